#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <unordered_map>

// The market's shared records as the protocol reads them.

// One offer of a browse answer. Fields the offer does not carry stay 0 or empty.
struct MarketOffer
{
    uint32_t timestamp{0};
    uint16_t counter{0};
    // 0 for the answer's first list (buy offers), 1 for its second (sell offers).
    uint16_t action{0};
    uint16_t itemId{0};
    uint16_t amount{0};
    uint64_t price{0};
    std::string holderName;
    uint8_t state{0};
    // What was browsed: an item id, or one of the special requests the offer's fields depend on.
    uint16_t requestId{0};
    uint8_t tier{0};
};

// The attribute texts of an item, by attribute number from 1; absent attributes have no entry.
using MarketItemDescriptions = std::unordered_map<int, std::string>;

// {time, side (0 purchases, 1 sales), transactions, first, second and third value}.
using MarketStatisticsRow = std::tuple<uint64_t, uint8_t, uint32_t, uint64_t, uint64_t, uint64_t>;
