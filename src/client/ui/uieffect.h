#pragma once

#include "client/game/effect.h"
#include "client/ui/uithingwidget.h"

// A magic effect shown in the interface.
class UIEffect : public UIThingWidget<Effect>
{
public:
    // The keys "effect-id", "effect-visible", "virtual" and "show-id"; applied before the
    // base style.
    void parseOwnStyle(const ZRMLNodePtr& styleNode) override;
};
