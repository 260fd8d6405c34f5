#pragma once

#include <cstdint>
#include <string>

// What the market shows of an item type.
struct MarketData
{
    std::string name;
    uint8_t category{0};
    uint16_t requiredLevel{0};
    uint16_t restrictVocation{0}; // bit mask of vocations
    uint16_t showAs{0};
    uint16_t tradeAs{0};
};

// One NPC's offer for an item type.
struct NPCData
{
    std::string name;
    std::string location;
    uint32_t salePrice{0};
    uint32_t buyPrice{0};
    uint32_t currencyObjectTypeId{0};
    std::string currencyQuestFlagDisplayName;
};
