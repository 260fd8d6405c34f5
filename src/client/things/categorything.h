#pragma once

#include <memory>

#include "client/things/thing.h"
#include "client/things/thingtypemanager.h"

// A thing drawn from the type of its client id in one category (items, effects, missiles).
template<Krv::ThingCategory Category>
class CategoryThing : public Thing
{
public:
    // An unknown id is logged and gets the null type.
    void setId(uint32_t id) override
    {
        m_clientId = uint16_t(id);
        m_thingType = g_things.getThingType(m_clientId, Category);
    }
    // Id 0, without a type and without the log of a type lookup.
    void clearId()
    {
        m_clientId = 0;
        m_thingType = nullptr;
    }
    // final: a thing of a category draws with the type of its id, and its own calls are direct
    const ThingTypePtr& getThingType() const final { return m_thingType; }

protected:
    template<typename Derived>
    static std::shared_ptr<Derived> createWithId(uint16_t clientId)
    {
        auto thing = std::make_shared<Derived>();
        thing->setId(clientId);
        return thing;
    }

private:
    ThingTypePtr m_thingType;
};
