#pragma once

#include "client/game/missile.h"
#include "client/ui/uithingwidget.h"

// A missile shown in the interface, flying in a chosen direction (South when its id is set).
class UIMissile : public UIThingWidget<Missile>
{
public:
    void setDirection(Krv::Direction direction);
    // InvalidDirection without a missile.
    Krv::Direction getDirection() const { return m_thing ? m_thing->getDirection() : Krv::InvalidDirection; }

    // The keys "missile-id", "missile-visible", "virtual", "show-id" and "direction"; applied
    // before the base style.
    void parseOwnStyle(const ZRMLNodePtr& styleNode) override;

protected:
    void onThingIdSet() override { m_thing->setDirection(Krv::South); }
};
