// The records that several market messages share: an item's attribute texts and tier, one offer,
// and an item's purchase or sale statistics.
#include <vector>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/market/marketitems.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirecounts.h"
#include "net/inputmessage.h"

namespace {

constexpr auto AttributeSixteen = Krv::GameFeature(110);
constexpr int OptionalAttribute = 16;
constexpr uint16_t WideOfferVersion = 1281;
// The browse requests whose offers name their item; the first two also carry a state, the
// others the holder's name, and any other request is itself the item id.
constexpr uint16_t OwnOffers = 1, OwnHistory = 2, OldOwnHistory = 0xFFFE, OldOwnOffers = 0xFFFF;
constexpr uint64_t SecondsPerDay = 86400;
// The transactions and three values of at least four bytes each.
constexpr uint32_t ShortestStatisticsRow = 4 + 3 * 4;

int attributeCount(uint16_t version)
{
    if(version >= 1510)
        return 26;
    if(version >= 1500)
        return 25;
    if(version >= 1282)
        return 23;
    if(version >= 1270)
        return 22;
    if(version >= 1100)
        return 17;
    return 15;
}

bool namesItem(uint16_t requestId)
{
    return requestId == OwnOffers || requestId == OwnHistory || requestId == OldOwnHistory || requestId == OldOwnOffers;
}

} // namespace

MarketItemDescriptions ProtocolGame::parseMarketItemDescriptions(const InputMessagePtr& msg, uint16_t version)
{
    MarketItemDescriptions descriptions;
    const int count = attributeCount(version);
    for(int attribute = 1; attribute <= count; ++attribute) {
        if(attribute == OptionalAttribute && !g_game.getFeature(AttributeSixteen))
            continue;
        // A zero length is an absent attribute; any other is the length of its text.
        if(msg->peekU16() == 0) {
            msg->getU16();
            continue;
        }
        descriptions.emplace(attribute, msg->getString());
    }
    return descriptions;
}

uint8_t ProtocolGame::parseMarketItemTier(const InputMessagePtr& msg, uint16_t itemId, uint16_t version)
{
    return version >= market::TierVersion && market::hasTiers(itemId) ? msg->getU8() : 0;
}

MarketOffer ProtocolGame::parseMarketOffer(const InputMessagePtr& msg, uint8_t action, uint16_t requestId)
{
    const uint16_t version = g_game.getClientVersion();
    MarketOffer offer;
    offer.action = action;
    offer.requestId = requestId;
    offer.timestamp = msg->getU32();
    offer.counter = msg->getU16();
    if(namesItem(requestId)) {
        offer.itemId = msg->getU16();
        offer.tier = parseMarketItemTier(msg, offer.itemId, version);
    } else {
        offer.itemId = requestId;
    }
    offer.amount = msg->getU16();
    offer.price = version >= WideOfferVersion ? msg->getU64() : msg->getU32();
    if(requestId == OwnOffers || requestId == OldOwnOffers)
        offer.state = msg->getU8();
    else if(!namesItem(requestId))
        offer.holderName = msg->getString();
    callGameEvent("onMarketReadOffer", offer.action, offer.amount, offer.counter, offer.itemId, offer.holderName,
                  offer.price, offer.state, offer.timestamp, offer.requestId, offer.tier);
    return offer;
}

std::vector<MarketStatisticsRow> ProtocolGame::parseMarketStatistics(const InputMessagePtr& msg, bool sales,
                                                                     uint64_t day, bool wide)
{
    const uint8_t count = msg->getU8();
    std::vector<MarketStatisticsRow> rows;
    rows.reserve(wire::checkedCount(*msg, count, ShortestStatisticsRow));
    const uint64_t time = day - SecondsPerDay;
    for(uint8_t i = 0; i < count; ++i) {
        const uint32_t transactions = msg->getU32();
        uint64_t values[3];
        for(uint64_t& value : values)
            value = wide ? msg->getU64() : msg->getU32();
        rows.emplace_back(time, sales ? 1 : 0, transactions, values[0], values[1], values[2]);
    }
    return rows;
}
