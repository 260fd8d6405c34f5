#pragma once

// The store summary page of a character: what it bought and what it may still buy.
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

struct CyclopediaStoreSummary
{
    uint32_t firstTime{0};
    uint32_t secondTime{0};
    std::vector<std::tuple<std::string, uint8_t>> namedValues;
    uint8_t first{0};
    uint8_t second{0};
    bool firstFlag{false};
    uint8_t third{0};
    bool secondFlag{false};
    uint8_t fourth{0};
    std::vector<uint16_t> ids;
    std::vector<std::tuple<uint16_t, std::string, uint8_t>> entries;
};

// Raises the scripts' store summary event with the page's values in the server's order.
void raiseCyclopediaStoreSummary(const CyclopediaStoreSummary& summary);
