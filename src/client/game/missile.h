#pragma once

#include <cstdint>
#include <memory>

#include "client/things/categorything.h"
#include "foundation/dispatch/timer.h"

// A projectile flying from one tile to another over a time that grows with the square root of
// the distance; the map keeps it in its floor's list until its flight ends. Processing thread only.
class Missile : public CategoryThing<Krv::ThingCategoryMissile>
{
public:
    static std::shared_ptr<Missile> create() { return std::make_shared<Missile>(); }

    bool isMissile() const override { return true; }
    // Ids outside the missile types store 0.
    void setId(uint32_t id) override;
    // Starts the flight and schedules the removal; the missile must be held by a shared reference.
    void setPath(const Position& from, const Position& to);
    // The direction and the sprite column and row that show it.
    void setDirection(Krv::Direction direction);
    void draw(const Point& dest, bool drawThings, LightView* lightView) override;

    void setSourceKind(uint8_t kind) { m_sourceKind = kind; }
    uint8_t getSourceKind() const { return m_sourceKind; }
    Krv::Direction getDirection() const { return m_direction; }
    float getDuration() const { return m_duration; }
    uint8_t getDistance() const { return m_distance; }
    const Point& getDelta() const { return m_delta; }

private:
    Timer m_animationTimer;
    Point m_delta;
    float m_duration{0.0f};
    Krv::Direction m_direction{Krv::InvalidDirection};
    uint8_t m_distance{0};
    uint8_t m_sourceKind{0};
};

using MissilePtr = std::shared_ptr<Missile>;
