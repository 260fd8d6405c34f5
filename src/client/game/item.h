#pragma once

#include <memory>

#include "client/things/thing.h"

// A thing of the item category, drawn from the item type of its client id.
class Item : public Thing
{
public:
    // An item of a client id; an unknown id is logged and gets the null type.
    static std::shared_ptr<Item> create(uint16_t clientId);

    void setId(uint32_t id) override;
    bool isItem() const override { return true; }
    const ThingTypePtr& getThingType() const override { return m_thingType; }

private:
    ThingTypePtr m_thingType;
};

using ItemPtr = std::shared_ptr<Item>;
