// The market's messages: what the player can offer when the market opens, the offers of a
// browse request, and the details of one item with its price statistics.
#include <chrono>
#include <string>
#include <tuple>
#include <vector>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/market/marketitems.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirecounts.h"
#include "net/inputmessage.h"

namespace {

constexpr uint16_t WideBalanceVersion = 981;
constexpr uint16_t LocalVocationVersion = 950;
constexpr uint16_t WideStatisticsVersion = 1281;
// From 1281 a browse answer starts with a kind; only kind 3 names an item.
constexpr uint8_t ItemBrowseKind = 3;
// The placeholders of the balance and vocation that newer market openings do not carry.
constexpr int NotSent = -1;
// An item id and a count; a timestamp, counter, amount and 4-byte price.
constexpr uint32_t ShortestItemEntry = 4, ShortestOffer = 12;

// The start of the current day in seconds since the epoch; the statistics rows of one message
// all date from the day before it.
uint64_t currentDay()
{
    constexpr uint64_t SecondsPerDay = 86400;
    const auto now = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
    return static_cast<uint64_t>(now.count()) / SecondsPerDay * SecondsPerDay;
}

} // namespace

void ProtocolGame::parseMarketEnter(const InputMessagePtr& msg)
{
    const uint8_t offerCount = msg->getU8();
    const uint16_t itemCount = msg->getU16();
    std::vector<std::tuple<uint16_t, uint8_t, uint16_t>> items;
    items.reserve(wire::checkedCount(*msg, itemCount, ShortestItemEntry));
    for(uint16_t i = 0; i < itemCount; ++i) {
        const uint16_t itemId = msg->getU16();
        const uint8_t tier = market::hasTiers(itemId) ? msg->getU8() : 0;
        items.emplace_back(itemId, tier, msg->getU16());
    }
    callGameEvent("onMarketEnter", items, offerCount, NotSent, NotSent);
}

void ProtocolGame::parseMarketEnterOld(const InputMessagePtr& msg)
{
    const uint16_t version = g_game.getClientVersion();
    const uint64_t balance = version >= WideBalanceVersion ? msg->getU64() : msg->getU32();
    uint8_t vocation = 0;
    if(version < LocalVocationVersion)
        vocation = msg->getU8();
    else if(m_localPlayer)
        vocation = m_localPlayer->getVocation();
    const uint8_t offerCount = msg->getU8();
    const uint16_t itemCount = msg->getU16();
    std::vector<std::tuple<uint16_t, uint16_t>> items;
    items.reserve(wire::checkedCount(*msg, itemCount, ShortestItemEntry));
    for(uint16_t i = 0; i < itemCount; ++i) {
        const uint16_t itemId = msg->getU16();
        items.emplace_back(itemId, msg->getU16());
    }
    callGameEvent("onMarketEnter", items, offerCount, balance, vocation);
}

void ProtocolGame::parseMarketBrowse(const InputMessagePtr& msg)
{
    uint16_t request = 0;
    if(g_game.getClientVersion() >= market::TierVersion) {
        request = msg->getU8();
        if(request == ItemBrowseKind) {
            request = msg->getU16();
            if(market::hasTiers(request))
                msg->getU8();
        }
    } else {
        request = msg->getU16();
    }
    // {action, amount, counter, item id, price, state, timestamp, request, tier}, buy offers first.
    std::vector<std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, uint64_t, uint8_t, uint32_t, uint16_t, uint8_t>> offers;
    std::vector<std::string> names;
    for(uint8_t action = 0; action < 2; ++action) {
        // The counts are 32 bits wide: each is held against what the message can still carry.
        const uint32_t count = wire::checkedCount(*msg, msg->getU32(), ShortestOffer);
        offers.reserve(offers.size() + count);
        names.reserve(names.size() + count);
        for(uint32_t i = 0; i < count; ++i) {
            MarketOffer offer = parseMarketOffer(msg, action, request);
            offers.emplace_back(offer.action, offer.amount, offer.counter, offer.itemId, offer.price, offer.state,
                                offer.timestamp, offer.requestId, offer.tier);
            names.push_back(std::move(offer.holderName));
        }
    }
    callGameEvent("onMarketBrowse", offers, names);
}

void ProtocolGame::parseMarketDetail(const InputMessagePtr& msg)
{
    const uint16_t version = g_game.getClientVersion();
    const uint16_t itemId = msg->getU16();
    const uint8_t tier = parseMarketItemTier(msg, itemId, version);
    const MarketItemDescriptions descriptions = parseMarketItemDescriptions(msg, version);
    const uint64_t day = currentDay();
    const bool wide = version >= WideStatisticsVersion;
    const auto purchases = parseMarketStatistics(msg, false, day, wide);
    const auto sales = parseMarketStatistics(msg, true, day, wide);
    callGameEvent("onMarketDetail", itemId, descriptions, purchases, sales, tier);
}
