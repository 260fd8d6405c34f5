#include "client/game/effect.h"

#include "client/things/thingtypemanager.h"

std::shared_ptr<Effect> Effect::create(uint16_t clientId)
{
    auto effect = std::make_shared<Effect>();
    effect->setId(clientId);
    return effect;
}

void Effect::setId(uint32_t id)
{
    m_clientId = uint16_t(id);
    m_thingType = g_things.getThingType(m_clientId, Krv::ThingCategoryEffect);
}
