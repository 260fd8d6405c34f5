/*
 * Passes a direction on to the held missile; without one it is lost, so the "direction" key
 * belongs after "missile-id", which resets to South.
 */
#include "client/ui/uimissile.h"

void UIMissile::setDirection(Krv::Direction direction)
{
    if(m_thing)
        m_thing->setDirection(direction);
}

void UIMissile::parseOwnStyle(const ZRMLNodePtr& styleNode)
{
    for(const ZRMLNodePtr& node : styleNode->children()) {
        if(!parseThingStyle(*node, "missile-id", "missile-visible") && node->tag() == "direction")
            setDirection(static_cast<Krv::Direction>(node->value<int>()));
    }
}
