#include "client/ui/uieffect.h"

void UIEffect::parseCustomStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& node : styleNode->children())
        parseThingStyle(*node, "effect-id", "effect-visible");
}
