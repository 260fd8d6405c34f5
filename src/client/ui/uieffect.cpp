/*
 * Passes each style child to parseThingStyle with the effect keys.
 */
#include "client/ui/uieffect.h"

void UIEffect::parseOwnStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& node : styleNode->children())
        parseThingStyle(*node, "effect-id", "effect-visible");
}
