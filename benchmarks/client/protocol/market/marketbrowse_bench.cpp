// A market browse answer of 4,000 offers (the most a 64 KiB message holds of an item's offers),
// through the dispatcher into the scripts' per-offer and browse handlers, beside the floor: the
// same fields read one by one and the same handler calls made by hand.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "../protocolbenchenv.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "net/inputmessage.h"

namespace {

constexpr int Offers = 4000;
constexpr uint16_t BrowsedItem = 101;

std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }
std::string u32(uint32_t v) { return u16(uint16_t(v)) + u16(uint16_t(v >> 16)); }

// Half buy and half sell offers of other players, each with a one-letter holder name.
const std::string& browse()
{
    static const std::string bytes = [] {
        std::string out = "\xF9" + u16(BrowsedItem);
        for(int list = 0; list < 2; ++list) {
            out += u32(Offers / 2);
            for(int i = 0; i < Offers / 2; ++i)
                out += u32(1700000000u + uint32_t(i)) + u16(uint16_t(i)) + u16(uint16_t(1 + i % 100)) + u32(uint32_t(1000 + i)) +
                       u16(1) + char('A' + i % 26);
        }
        return out;
    }();
    return bytes;
}

void readyScripts()
{
    static const bool ready = [] {
        // Its Lua state, with the session classes, is the one the handlers run in.
        readyProtocolBench();
        g_lua.loadBuffer("g_game = g_game or {} browsed = 0 "
                         "function g_game.onMarketReadOffer() end "
                         "function g_game.onMarketBrowse(offers, names) browsed = browsed + #offers end",
                         "=bench");
        g_lua.protectedCall(0, 0);
        return true;
    }();
    (void)ready;
}

int64_t offersBrowsed()
{
    g_lua.getGlobal("browsed");
    return g_lua.popInteger();
}

void BM_MarketBrowse(benchmark::State& state)
{
    readyScripts();
    g_logger.setLevel(Fw::LogWarning);
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto msg = InputMessage::create();
    const int64_t before = offersBrowsed();
    for(auto _ : state) {
        msg->setBuffer(browse());
        protocol->parseMessage(msg);
        if(msg->getUnreadSize() != 0) {
            state.SkipWithError("the browse was not read to its end");
            return;
        }
    }
    if(offersBrowsed() - before != int64_t(state.iterations()) * Offers)
        state.SkipWithError("the browse handler did not see every offer");
    state.SetItemsProcessed(state.iterations() * Offers);
}
BENCHMARK(BM_MarketBrowse);

void BM_MarketBrowseFloor(benchmark::State& state)
{
    readyScripts();
    const auto msg = InputMessage::create();
    for(auto _ : state) {
        msg->setBuffer(browse());
        msg->getU8();
        const uint16_t item = msg->getU16();
        std::vector<std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, uint64_t, uint8_t, uint32_t, uint16_t, uint8_t>> offers;
        std::vector<std::string> names;
        for(uint16_t action = 0; action < 2; ++action) {
            const uint32_t count = msg->getU32();
            for(uint32_t i = 0; i < count; ++i) {
                const uint32_t timestamp = msg->getU32();
                const uint16_t counter = msg->getU16();
                const uint16_t amount = msg->getU16();
                const uint64_t price = msg->getU32();
                std::string name = msg->getString();
                g_lua.callGlobalField("g_game", "onMarketReadOffer", action, amount, counter, item, name, price,
                                      uint8_t(0), timestamp, item, uint8_t(0));
                offers.emplace_back(action, amount, counter, item, price, 0, timestamp, item, 0);
                names.push_back(std::move(name));
            }
        }
        g_lua.callGlobalField("g_game", "onMarketBrowse", offers, names);
    }
    state.SetItemsProcessed(state.iterations() * Offers);
}
BENCHMARK(BM_MarketBrowseFloor);

} // namespace
