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

    std::vector<Color> m_colors;
    std::vector<float> m_colorsStops;
    std::size_t m_colorIndex{0}; // the colours before it are used up
    TexturePtr m_texture;
    AnimatedTexturePtr m_animatedTexture;
    PointF m_position;
    PointF m_velocity;
    PointF m_acceleration;
    Rect m_rect;
    Color m_color{Color::white};
    Size m_size;
    Size m_startSize;
    Size m_finalSize;
    float m_duration;
    float m_ignorePhysicsAfter;
    float m_elapsedTime{0};
    int m_compositionMode;
    bool m_finished{false};
};

using ParticlePtr = std::shared_ptr<Particle>;
