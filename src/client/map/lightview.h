#pragma once

#include <vector>

#include "client/things/light.h"
#include "graphics/geometry.h"

// The light of one map frame: the light sources that the things drawn in it add.
class LightView
{
public:
    struct Source
    {
        Point center;
        Light light;
        float brightness{1.0f};
    };

    void addLightSource(const Point& center, const Light& light, float brightness = 1.0f)
    {
        m_sources.push_back({center, light, brightness});
    }
    const std::vector<Source>& getSources() const { return m_sources; }
    void clear() { m_sources.clear(); }

private:
    std::vector<Source> m_sources;
};
