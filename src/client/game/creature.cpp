/*
 * Stores an outfit and looks up its thing type: items by aux id, any other category among
 * creatures by id.
 */
#include "client/game/creature.h"

#include "client/things/thingtypemanager.h"

void Creature::setOutfit(const Outfit& outfit)
{
    m_outfit = outfit;
    const bool item = outfit.getCategory() == Krv::ThingCategoryItem;
    m_clientId = item ? outfit.getAuxId() : outfit.getId();
    m_thingType = g_things.getThingType(m_clientId, item ? Krv::ThingCategoryItem : Krv::ThingCategoryCreature);
}
