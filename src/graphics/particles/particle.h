#pragma once

#include <memory>
#include <vector>

#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"

// One simulated particle. Velocities and accelerations point up; positions point down.
class Particle
{
public:
    Particle(const PointF& position, const Size& startSize, const Size& finalSize, const PointF& velocity,
             const PointF& acceleration, float duration, float ignorePhysicsAfter, std::vector<Color> colors,
             std::vector<float> colorsStops, int compositionMode, TexturePtr texture,
             AnimatedTexturePtr animatedTexture);

    void update(float elapsed);
    void render() const;

    bool hasFinished() const { return m_finished; }
    const PointF& getPosition() const { return m_position; }
    const PointF& getVelocity() const { return m_velocity; }
    void setPosition(const PointF& position) { m_position = position; }
    void setVelocity(const PointF& velocity) { m_velocity = velocity; }
    const Color& getColor() const { return m_color; }
    const Size& getSize() const { return m_size; }
    const Rect& getRect() const { return m_rect; }
    float getElapsedTime() const { return m_elapsedTime; }
    int getCompositionMode() const { return m_compositionMode; }

private:
    void updateColor();
    void updateSize();
    void takeColorPair();

    // What a step reads and writes comes first, so that it shares as few cache lines as it can;
    // the colour pair being blended is copied out of the lists, which are read only when it changes.
    PointF m_position;
    PointF m_velocity;
    PointF m_acceleration;
    Rect m_rect;
    Color m_color{Color::white};
    Color m_fromColor;
    Color m_toColor;
    float m_fromStop{0};
    float m_toStop{0};
    Size m_size;
    Size m_startSize;
    Size m_growthRate; // whole pixels a second
    float m_duration;
    float m_ignorePhysicsAfter;
    float m_elapsedTime{0};
    std::size_t m_colorIndex{0}; // the colours before it are used up
    std::size_t m_colorsLeft;
    AnimatedTexturePtr m_animatedTexture;
    bool m_finished{false};
    int m_compositionMode;
    std::vector<Color> m_colors;
    std::vector<float> m_colorsStops;
    TexturePtr m_texture;
};

using ParticlePtr = std::shared_ptr<Particle>;
