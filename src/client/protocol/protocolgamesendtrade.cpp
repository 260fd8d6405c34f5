// The client messages of trades with players and NPCs, the stash and quick loot.
#include "client/game/game.h"
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"

namespace {

// Amounts bought and sold from NPCs are two bytes wide.
constexpr auto DoubleShopSellAmount = Krv::GameFeature(39);

namespace ClientOpcode {
constexpr uint8_t Stash = 0x28;
constexpr uint8_t InspectNpcTrade = 0x79;
constexpr uint8_t BuyItem = 0x7A;
constexpr uint8_t SellItem = 0x7B;
constexpr uint8_t CloseNpcTrade = 0x7C;
constexpr uint8_t RequestTrade = 0x7D;
constexpr uint8_t InspectTrade = 0x7E;
constexpr uint8_t AcceptTrade = 0x7F;
constexpr uint8_t RejectTrade = 0x80;
constexpr uint8_t QuickLoot = 0x8F;
constexpr uint8_t OpenContainerQuickLoot = 0x90;
constexpr uint8_t QuickLootList = 0x91;
} // namespace ClientOpcode

// Stash actions: 0 stows a counted part of a stack, 3 withdraws.
constexpr uint8_t StashStowCounted = 0;
// Not for use with sendStashAction, which writes a full thing reference; sendStashWithdraw has its
// own layout for this action.
constexpr uint8_t StashWithdraw = 3;
// From this version the quick-loot request names its variant; variant 2 names no item.
constexpr uint16_t QuickLootVariantVersion = 1332;
// With this variant the position is all that identifies the loot, so item id and stack position
// are left out.
constexpr uint8_t QuickLootWholeTile = 2;
// The container request's action that sets the fallback flag.
constexpr uint8_t QuickLootFallbackAction = 3;

using clientmessage::addCountField;
using clientmessage::addPosition;
using clientmessage::addThingReference;
using clientmessage::withOpcode;

// False, and nothing written, for an amount wider than its field.
bool addAmount(OutputMessage& msg, const char* request, uint32_t amount, bool wide)
{
    // The limit follows the field's width, 65535 or 255. The check has to come before the cast
    // below: with a one-byte field an amount of 300 is refused here, where a plain narrowing to a
    // byte would turn it into 44.
    if(!clientmessage::fitsField(request, amount, wide ? UINT16_MAX : UINT8_MAX))
        return false;
    addCountField(msg, static_cast<uint16_t>(amount), wide);
    return true;
}

// Which fields the quick-loot container request carries for its action.
bool quickLootActionHasCategory(uint8_t action) { return action <= 2 || (action >= 4 && action <= 6); }
// Together with the category test this fixes the layouts: 0 and 4 carry category and item; 1, 2, 5
// and 6 the category alone; 3 neither of them, but the fallback flag; from 7 on just the action
// byte is sent.
bool quickLootActionHasItem(uint8_t action) { return action == 0 || action == 4; }

} // namespace

// The item's reference comes first, then the id of the creature to trade with. A null item sends
// nothing.
void ProtocolGame::sendRequestTrade(const ThingPtr& item, uint32_t creatureId)
{
    if(!item)
        return;
    const auto msg = withOpcode(ClientOpcode::RequestTrade);
    addThingReference(*msg, *item);
    msg->addU32(creatureId);
    send(msg);
}

// The first byte picks the side of the trade, 1 for the counter offer and 0 for the other, and the
// index then picks the item within that side.
void ProtocolGame::sendInspectTrade(bool counterOffer, uint8_t index)
{
    const auto msg = withOpcode(ClientOpcode::InspectTrade);
    msg->addU8(counterOffer ? 1 : 0);
    msg->addU8(index);
    send(msg);
}

void ProtocolGame::sendAcceptTrade() { send(withOpcode(ClientOpcode::AcceptTrade)); }

void ProtocolGame::sendRejectTrade() { send(withOpcode(ClientOpcode::RejectTrade)); }

void ProtocolGame::sendInspectNpcTrade(uint16_t itemId, uint16_t count)
{
    const auto msg = withOpcode(ClientOpcode::InspectNpcTrade);
    msg->addU16(itemId);
    // The width follows GameCountU16 here, while buying and selling follow DoubleShopSellAmount.
    // The two features are independent, so a count accepted for inspecting may still be refused
    // for buying.
    if(!addAmount(*msg, "inspectNpcTrade", count, g_game.getFeature(Krv::GameCountU16)))
        return;
    send(msg);
}

// The amount stands between the subtype and the two flags. If it does not fit its field, the
// half-built message is abandoned and nothing is sent, so the server never sees a shortened or
// partial order.
void ProtocolGame::sendBuyItem(uint16_t itemId, uint8_t subType, uint32_t amount, bool ignoreCapacity, bool buyWithBackpack)
{
    const auto msg = withOpcode(ClientOpcode::BuyItem);
    msg->addU16(itemId);
    msg->addU8(subType);
    if(!addAmount(*msg, "buyItem", amount, g_game.getFeature(DoubleShopSellAmount)))
        return;
    msg->addU8(ignoreCapacity ? 1 : 0);
    msg->addU8(buyWithBackpack ? 1 : 0);
    send(msg);
}

// Laid out like a purchase but with a single flag at the end. An amount that is too large again
// cancels the whole request.
void ProtocolGame::sendSellItem(uint16_t itemId, uint8_t subType, uint32_t amount, bool ignoreEquipped)
{
    const auto msg = withOpcode(ClientOpcode::SellItem);
    msg->addU16(itemId);
    msg->addU8(subType);
    if(!addAmount(*msg, "sellItem", amount, g_game.getFeature(DoubleShopSellAmount)))
        return;
    msg->addU8(ignoreEquipped ? 1 : 0);
    send(msg);
}

void ProtocolGame::sendCloseNpcTrade() { send(withOpcode(ClientOpcode::CloseNpcTrade)); }

// The action byte comes before the thing reference, as the reader needs it to know whether a count
// follows.
void ProtocolGame::sendStashAction(const Position& position, uint16_t itemId, uint32_t count, uint8_t stackPos, uint8_t action)
{
    const auto msg = withOpcode(ClientOpcode::Stash);
    msg->addU8(action);
    addThingReference(*msg, position, itemId, stackPos);
    // Just action 0 names a part of the stack and sends the four-byte count. For other actions the
    // count argument is ignored.
    if(action == StashStowCounted)
        msg->addU32(count);
    send(msg);
}

// Uses the stash opcode too, but names the item by its id without a position. The count is always
// sent, and the stack position comes after it.
void ProtocolGame::sendStashWithdraw(uint16_t itemId, uint32_t count, uint8_t stackPos)
{
    const auto msg = withOpcode(ClientOpcode::Stash);
    msg->addU8(StashWithdraw);
    msg->addU16(itemId);
    msg->addU32(count);
    msg->addU8(stackPos);
    send(msg);
}

void ProtocolGame::sendQuickLoot(uint8_t variant, const Position& position, uint16_t itemId, uint8_t stackPos)
{
    const auto msg = withOpcode(ClientOpcode::QuickLoot);
    // Version 1332 is included; older clients begin directly with the position.
    if(g_game.getClientVersion() >= QuickLootVariantVersion)
        msg->addU8(variant);
    addPosition(*msg, position);
    if(variant != QuickLootWholeTile) {
        msg->addU16(itemId);
        msg->addU8(stackPos);
    }
    send(msg);
}

// An empty list is sent as well, as the filter and a count of 0. The order of the ids is kept, and
// duplicates are not removed.
void ProtocolGame::requestQuickLootBlackWhiteList(uint8_t filter, const std::vector<uint16_t>& itemIds)
{
    const auto msg = withOpcode(ClientOpcode::QuickLootList);
    msg->addU8(filter);
    // The count is the list's own (a list too long for it cannot fit the message either).
    msg->addU16(static_cast<uint16_t>(itemIds.size()));
    for(const uint16_t itemId : itemIds)
        msg->addU16(itemId);
    send(msg);
}

// The optional fields keep the order category, item reference, fallback flag. Action 0 sends the
// action, category and reference; action 3 sends the action and the flag; action 5 sends the
// action and category.
void ProtocolGame::openContainerQuickLoot(uint8_t action, uint8_t category, const Position& position, uint16_t itemId,
                                          uint8_t stackPos, uint8_t useMainAsFallback)
{
    const auto msg = withOpcode(ClientOpcode::OpenContainerQuickLoot);
    msg->addU8(action);
    if(quickLootActionHasCategory(action))
        msg->addU8(category);
    // For actions without an item the position, item id and stack position are ignored, so callers
    // may pass anything for them.
    if(quickLootActionHasItem(action))
        addThingReference(*msg, position, itemId, stackPos);
    if(action == QuickLootFallbackAction)
        msg->addU8(useMainAsFallback);
    send(msg);
}
