#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <absl/container/flat_hash_set.h>

#include "client/things/light.h"
#include "foundation/text/color.h"
#include "graphics/geometry.h"
#include "graphics/painter/coordsbuffer.h"

class DrawPool;
class Texture;

// The light map of a map view: one texel per drawn tile, lit by the ambient light and the light
// sources that things add while the light pass records. Computed on the recording thread into one
// of two pixel buffers, uploaded and drawn over the map with a multiplying blend on the main
// thread; the swap and the upload take a spin lock.
class LightView
{
public:
    struct Source
    {
        Point center; // pixel centre in the map frame buffer
        Light light;
        float brightness{1.0f};
    };

    // Ambient intensities from this value on need no light map.
    static constexpr uint8_t DarkLimit = 250;

    LightView() = default;
    LightView(const LightView&) = delete;
    LightView& operator=(const LightView&) = delete;

    void resize(const Size& mapSize, uint16_t tileSize);
    const Size& getMapSize() const { return m_mapSize; }
    uint16_t getTileSize() const { return m_tileSize; }
    // Switches the light draw pool.
    void setEnabled(bool enabled);
    bool isEnabled() const;
    void setDark(bool dark) { m_isDark = dark; }
    bool isDark() const { return m_isDark; }
    void setGlobalLight(const Color& color) { m_globalColor = color; }
    const Color& getGlobalColor() const { return m_globalColor; }

    // The light pass.
    void clear();
    void addLightSource(const Point& center, const Light& light, float brightness = 1.0f);
    void resetShade(const Point& pos);
    // Recomputes the light map when the frame's lights changed and records its drawing.
    void draw(const Rect& dest, const Rect& src);
    const std::vector<Source>& getSources() const { return m_lights; }

    // The light map last computed, RGBA row by row.
    std::vector<uint8_t> getPixels() const;

private:
    // What the main thread reads: the finished pixels and the texture they go to. Shared with
    // the recorded draw actions, so a replay never outlives it.
    struct Upload
    {
        std::atomic<bool> lock{false};
        std::vector<uint8_t> pixels;
        Size size;
        bool hasNewPixels{false};
        uint16_t tileSize{32};
        std::shared_ptr<Texture> texture;
        Rect dest, src;
        CoordsBuffer coords;

        void acquire();
        void release() { lock.store(false, std::memory_order_release); }
        void draw(const Rect& dest, const Rect& src);
    };

    void computePixels();
    DrawPool* pool() const;

    bool m_isDark{false};
    Size m_mapSize{-1, -1};
    uint16_t m_tileSize{32};
    Color m_globalColor{Color::white};
    std::vector<uint64_t> m_tiles; // per tile, the first light that may reach it
    std::vector<Source> m_lights;
    absl::flat_hash_set<uint64_t> m_frameLights;
    uint64_t m_frameHash{0};
    uint64_t m_lastFrameHash{0};
    std::vector<uint8_t> m_pixels; // filled here, then swapped into the upload
    std::shared_ptr<Upload> m_upload{std::make_shared<Upload>()};
};
