#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/game/creature/creature.h"
#include "client/game/creature/outfit.h"
#include "foundation/zrml/zrmlnode.h"
#include "ui/uiwidget.h"

// A creature's outfit in the interface: a creature handed in (a battle list entry) or one the
// widget makes for an outfit set by a script or a style. The widget's outfit copy is the
// reference; the creature is brought in line with it (and takes the image colour as its marked
// colour) on the processing thread, never while the pools record, since the map may be reading
// the same creature then.
class UICreature : public UIWidget
{
public:
    void drawSelf(DrawPoolType drawPane) override;
    void setShader(std::string_view name) override;
    bool hasShader() const override { return m_creature && m_creature->getShader(); }

    // Takes the creature's direction and outfit; none resets the outfit.
    void setCreature(const CreaturePtr& creature);
    const CreaturePtr& getCreature() const { return m_creature; }
    // Makes a creature when there is none.
    void setOutfit(const Outfit& outfit);
    // The shown creature's outfit, made from the initial outfit when there is no creature.
    Outfit getOutfit();
    // The widget's rectangle becomes size x size at its corner.
    void setCreatureSize(uint8_t size);
    uint8_t getCreatureSize() const { return m_creatureSize; }
    void setDirection(Krv::Direction direction);
    // InvalidDirection without a creature.
    Krv::Direction getDirection() const { return m_creature ? m_creature->getDirection() : Krv::InvalidDirection; }
    void setCenter(bool center) { m_center = center; }
    bool isCentered() const { return m_center; }
    // Clamped to 2..8.
    void setFrameTiles(uint8_t tiles);
    uint8_t getFrameTiles() const { return m_frameTiles; }

    // Brings the creature in line with the widget's outfit and image colour (processing thread).
    void syncCreature();

    // The keys "creature-center", "creature-size", "outfit-id", "outfit-head", "outfit-body",
    // "outfit-legs", "outfit-feet" and "outfit-direction", then the widget's own style.
    void parseCustomStyle(const ZRMLNodePtr& styleNode) override;

private:
    bool needsSync() const;

    std::string m_shaderName;
    CreaturePtr m_creature;
    uint8_t m_creatureSize{0};
    Krv::Direction m_direction{Krv::South};
    Outfit m_outfit;
    bool m_center{true};
    uint8_t m_frameTiles{2};
    std::atomic<bool> m_syncQueued{false};
};
