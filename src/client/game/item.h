#pragma once

#include <memory>

#include "client/things/categorything.h"

// A thing of the item category.
class Item : public CategoryThing<Krv::ThingCategoryItem>
{
public:
    static std::shared_ptr<Item> create(uint16_t clientId) { return createWithId<Item>(clientId); }

    bool isItem() const override { return true; }
};

using ItemPtr = std::shared_ptr<Item>;
