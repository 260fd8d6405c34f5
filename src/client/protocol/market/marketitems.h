#pragma once

#include <cstdint>

#include "client/things/thingtypemanager.h"

namespace market {

// From this version classified items carry their tier wherever the market names them.
constexpr uint16_t TierVersion = 1281;

// Whether the item's type is classified, so that its tiers count apart. An item unknown to the
// thing types has none; a browse of thousands of such offers logs nothing.
inline bool hasTiers(uint16_t itemId)
{
    if(!g_things.isValidDatId(itemId, Krv::ThingCategoryItem))
        return false;
    return g_things.getRawThingType(itemId, Krv::ThingCategoryItem)->getClassification() != 0;
}

} // namespace market
