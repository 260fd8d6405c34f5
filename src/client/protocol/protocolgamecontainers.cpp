// The messages that fill item windows: an opened container and a removed slot, the NPC shop with
// the player's money and goods, both sides of a player trade, and the supply stash.
#include <utility>
#include <vector>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirecounts.h"
#include "net/inputmessage.h"

namespace {

// Decodes the item window messages into items, names, amounts and prices, then hands each finished
// result to g_game, or to a script event for the stash. Version and feature checks choose between
// narrow and wide fields and decide which extra fields are present; the extras without a use are
// read and dropped so that later fields stay aligned. Containers and both sides of a trade share
// getItems for their item lists.
constexpr auto NpcNames = Krv::GameFeature(5);
constexpr auto DoubleShopSellAmount = Krv::GameFeature(39);
constexpr auto DoubleMoney = Krv::GameFeature(98);
// From 1281 several of these messages carry extra fields, and the shop's money comes from the
// player's resource balances.
constexpr uint16_t ExtraFieldsVersion = 1281;
constexpr uint16_t WideNpcListVersion = 900;
constexpr uint16_t WideGoodsListVersion = 1334;
constexpr uint16_t ContainerTrailerVersion = 1340;
constexpr uint16_t StashTrailerBelowProtocol = 1410;
// The shop's answer for "not for sale" or "not bought".
constexpr uint32_t NoPrice = 0xFFFFFFFF;
// The resource balances that together make the money a shop sees.
constexpr uint8_t BankBalance = 0, InventoryMoney = 1;
// An item record holds at least its id; a stash entry is an item id and a count.
constexpr uint32_t ShortestItem = 2, StashEntrySize = 2 + 4;

// Turns the no-price mark into 0, so the shop receives 0 for a side of the trade that is not
// offered.
uint32_t price(uint32_t value) { return value == NoPrice ? 0 : value; }

} // namespace

// The count is one byte, so a list holds at most 255 items. The reservation goes through
// checkedCount with the smallest record size, while the loop reads as many items as the count
// states.
std::vector<ItemPtr> ProtocolGame::getItems(const InputMessagePtr& msg)
{
    const uint8_t count = msg->getU8();
    std::vector<ItemPtr> items;
    items.reserve(wire::checkedCount(*msg, count, ShortestItem));
    for(uint8_t i = 0; i < count; ++i)
        items.push_back(getItem(msg));
    return items;
}

void ProtocolGame::parseOpenContainer(const InputMessagePtr& msg)
{
    const uint8_t containerId = msg->getU8();
    const ItemPtr containerItem = getItem(msg);
    const std::string name = msg->getString();
    const uint8_t capacity = msg->getU8();
    const bool hasParent = msg->getU8() != 0;
    if(g_game.getClientVersion() >= ExtraFieldsVersion)
        msg->getU8();
    // These values stand when pagination is off: unlocked, no pages, and size and first index 0.
    bool unlocked = true;
    bool hasPages = false;
    uint16_t containerSize = 0;
    uint16_t firstIndex = 0;
    if(g_game.getFeature(Krv::GameContainerPagination)) {
        unlocked = msg->getU8() != 0;
        hasPages = msg->getU8() != 0;
        containerSize = msg->getU16();
        firstIndex = msg->getU16();
    }
    const std::vector<ItemPtr> items = getItems(msg);
    // The filter block is dropped, but each entry holds a string of its own length, so it has to
    // be read entry by entry to reach what follows.
    if(g_game.getFeature(Krv::GameContainerFilter)) {
        msg->getU8();
        const uint8_t filters = msg->getU8();
        for(uint8_t i = 0; i < filters; ++i) {
            msg->getU8();
            msg->getString();
        }
    }
    if(g_game.getClientVersion() >= ContainerTrailerVersion) {
        msg->getU8();
        msg->getU8();
    }
    g_game.processOpenContainer(containerId, containerItem, name, capacity, hasParent, items, unlocked, hasPages,
                                containerSize, firstIndex);
}

void ProtocolGame::parseContainerRemoveItem(const InputMessagePtr& msg)
{
    const uint8_t containerId = msg->getU8();
    // Paged containers send a two-byte slot followed by an item id. An id of 0 means no item
    // follows and lastItem stays null; any other id has already been taken from the message, so it
    // is handed to getItem.
    const bool paged = g_game.getFeature(Krv::GameContainerPagination);
    const uint16_t slot = paged ? msg->getU16() : msg->getU8();
    ItemPtr lastItem;
    if(paged) {
        if(const uint16_t lastItemId = msg->getU16(); lastItemId != 0)
            lastItem = getItem(msg, lastItemId);
    }
    g_game.processContainerRemoveItem(containerId, slot, lastItem);
}

void ProtocolGame::parseOpenNpcTrade(const InputMessagePtr& msg)
{
    if(g_game.getFeature(NpcNames))
        msg->getString();
    if(g_game.getClientVersion() >= ExtraFieldsVersion) {
        msg->getU16();
        msg->getString();
    }
    // The count takes two bytes from version 900 on; reading the wrong width would shift every
    // entry after it.
    const uint16_t count = g_game.getClientVersion() >= WideNpcListVersion ? msg->getU16() : msg->getU8();
    Game::NpcTradeItems entries;
    for(uint16_t i = 0; i < count; ++i) {
        const uint16_t itemId = msg->getU16();
        const uint8_t countOrSubType = msg->getU8();
        const ItemPtr item = Item::create(itemId);
        item->setCountOrSubType(countOrSubType);
        item->updatePatterns();
        std::string name = msg->getString();
        const uint32_t weight = msg->getU32();
        const uint32_t buyPrice = price(msg->getU32());
        const uint32_t sellPrice = price(msg->getU32());
        entries.emplace_back(item, std::move(name), weight, buyPrice, sellPrice);
    }
    g_game.processOpenNpcTrade(entries);
}

void ProtocolGame::parsePlayerGoods(const InputMessagePtr& msg)
{
    uint64_t money = 0;
    if(g_game.getClientVersion() >= ExtraFieldsVersion) {
        // From 1281 on no money is read from this message: the sum comes from balances the player
        // object already holds, and is 0 while there is no local player.
        if(m_localPlayer)
            money = m_localPlayer->getResourceBalance(BankBalance) + m_localPlayer->getResourceBalance(InventoryMoney);
    } else {
        money = g_game.getFeature(DoubleMoney) ? msg->getU64() : msg->getU32();
    }
    const uint16_t count = g_game.getClientVersion() >= WideGoodsListVersion ? msg->getU16() : msg->getU8();
    std::vector<std::tuple<ItemPtr, uint16_t>> goods;
    for(uint16_t i = 0; i < count; ++i) {
        const ItemPtr item = Item::create(msg->getU16());
        const uint16_t amount = g_game.getFeature(DoubleShopSellAmount) ? msg->getU16() : msg->getU8();
        goods.emplace_back(item, amount);
    }
    g_game.processPlayerGoods(money, goods);
}

void ProtocolGame::parseOwnTrade(const InputMessagePtr& msg)
{
    // The name is read before the call because it precedes the items in the message, and the
    // evaluation order of call arguments is not fixed.
    const std::string name = g_game.formatCreatureName(msg->getString());
    g_game.processOwnTrade(name, getItems(msg));
}

void ProtocolGame::parseCounterTrade(const InputMessagePtr& msg)
{
    const std::string name = g_game.formatCreatureName(msg->getString());
    g_game.processCounterTrade(name, getItems(msg));
}

void ProtocolGame::parseSupplyStash(const InputMessagePtr& msg)
{
    const uint16_t count = msg->getU16();
    std::vector<std::vector<uint32_t>> stash;
    // An entry takes six bytes, so three entries fill 18. Each becomes a pair of item id and
    // count, in that order.
    stash.reserve(wire::checkedCount(*msg, count, StashEntrySize));
    for(uint16_t i = 0; i < count; ++i) {
        const uint16_t itemId = msg->getU16();
        stash.push_back({itemId, msg->getU32()});
    }
    // This check uses the protocol version, not the client version as the others here do. Below
    // 1410 two more bytes follow the entries and are dropped.
    if(g_game.getProtocolVersion() < StashTrailerBelowProtocol)
        msg->getU16();
    callGameEvent("onSupplyStashEnter", stash);
}
