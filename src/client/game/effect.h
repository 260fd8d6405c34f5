#pragma once

#include <cstdint>
#include <memory>

#include "client/things/categorything.h"
#include "foundation/dispatch/timer.h"

// A magic effect shown on a tile, outside its stack: its animation plays once (or for ever, when
// permanent) and then the effect takes itself off the map. Processing thread only.
class Effect : public CategoryThing<Krv::ThingCategoryEffect>
{
public:
    static std::shared_ptr<Effect> create(uint16_t clientId) { return createWithId<Effect>(clientId); }

    // Ids outside the effect types are ignored.
    void setId(uint32_t id) override;
    // Also picks the patterns of the position; nothing happens before the id is set.
    void setPosition(const Position& position, uint8_t stackPos = 0) override;
    // Starts the animation and schedules the removal unless permanent.
    void onAppear() override;
    void draw(const Point& dest, bool drawSprite, LightView* lightView) override;

    // Asked of this new effect for an effect already on its tile: false drops the new one, which
    // would start too soon after the first; otherwise it waits for part of the first's animation.
    virtual bool waitFor(const Effect& first);

    void setPermanent(bool permanent) { m_permanent = permanent; }
    bool isPermanent() const { return m_permanent; }
    void setSourceKind(uint8_t kind) { m_sourceKind = kind; }
    uint8_t getSourceKind() const { return m_sourceKind; }
    int getDuration() const { return m_duration; }
    int getStartDelay() const { return m_startDelay; }

private:
    // Milliseconds per animation phase without animation records.
    int ticksPerFrame() const;
    int currentPhase();

    Timer m_animationTimer;
    int m_duration{0};
    int m_startDelay{0};
    uint8_t m_sourceKind{0};
    bool m_permanent{false};
};

using EffectPtr = std::shared_ptr<Effect>;
