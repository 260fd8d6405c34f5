// The client messages of the market.
#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"
#include "client/things/thingtypemanager.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t MarketLeave = 0xF4;
constexpr uint8_t MarketBrowse = 0xF5;
constexpr uint8_t MarketCreateOffer = 0xF6;
constexpr uint8_t MarketCancelOffer = 0xF7;
constexpr uint8_t MarketAcceptOffer = 0xF8;
} // namespace ClientOpcode

// Up to this version a browse names only what it browses; later ones name their kind first.
constexpr uint16_t BrowseValueOnlyUpTo = 1250;
// The browse kind that looks at one item, and so may name its tier.
constexpr uint8_t BrowseItem = 3;

using clientmessage::withOpcode;

// Tiers only exist for classified item types; an id that names no type is unclassified.
bool hasTiers(uint16_t itemId)
{
    return g_things.getThingType(itemId, Krv::ThingCategoryItem)->getClassification() > 0;
}

} // namespace

void ProtocolGame::sendMarketLeave() { send(withOpcode(ClientOpcode::MarketLeave)); }

void ProtocolGame::sendMarketBrowse(uint8_t browseKind, uint16_t browseValue, uint8_t tier)
{
    const auto msg = withOpcode(ClientOpcode::MarketBrowse);
    if(g_game.getClientVersion() <= BrowseValueOnlyUpTo) {
        msg->addU16(browseValue);
    } else {
        msg->addU8(browseKind);
        if(browseValue != 0) {
            msg->addU16(browseValue);
            if(browseKind == BrowseItem && hasTiers(browseValue))
                msg->addU8(tier);
        }
    }
    send(msg);
}

void ProtocolGame::sendMarketCreateOffer(uint8_t kind, uint16_t itemId, uint8_t tier, uint32_t amount, uint64_t price,
                                         uint8_t finalFlag)
{
    if(!clientmessage::fitsField("createMarketOffer", amount, UINT16_MAX))
        return;
    const auto msg = withOpcode(ClientOpcode::MarketCreateOffer);
    msg->addU8(kind);
    msg->addU16(itemId);
    if(hasTiers(itemId))
        msg->addU8(tier);
    msg->addU16(static_cast<uint16_t>(amount));
    msg->addU64(price);
    msg->addU8(finalFlag);
    send(msg);
}

void ProtocolGame::sendMarketCancelOffer(uint32_t timestamp, uint16_t counter)
{
    const auto msg = withOpcode(ClientOpcode::MarketCancelOffer);
    msg->addU32(timestamp);
    msg->addU16(counter);
    send(msg);
}

void ProtocolGame::sendMarketAcceptOffer(uint32_t timestamp, uint16_t counter, uint32_t amount)
{
    if(!clientmessage::fitsField("acceptMarketOffer", amount, UINT16_MAX))
        return;
    const auto msg = withOpcode(ClientOpcode::MarketAcceptOffer);
    msg->addU32(timestamp);
    msg->addU16(counter);
    msg->addU16(static_cast<uint16_t>(amount));
    send(msg);
}
