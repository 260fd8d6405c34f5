#include "client/game/item.h"

#include "client/things/thingtypemanager.h"

std::shared_ptr<Item> Item::create(uint16_t clientId)
{
    auto item = std::make_shared<Item>();
    item->setId(clientId);
    return item;
}

void Item::setId(uint32_t id)
{
    m_clientId = uint16_t(id);
    m_thingType = g_things.getThingType(m_clientId, Krv::ThingCategoryItem);
}
