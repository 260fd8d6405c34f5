// Messages about items rather than the map: the containers quick looting fills, a looted item
// for the loot statistics, and short texts about items.
#include <string>
#include <tuple>
#include <vector>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirecounts.h"
#include "net/inputmessage.h"

namespace {

constexpr uint16_t FallbackContainerVersion = 1332;
// A category and an item id; an item id, a count and a text.
constexpr uint32_t ShortestLootContainer = 1 + 2, ShortestItemInfo = 2 + 1 + 2;

} // namespace

void ProtocolGame::parseQuickLootContainers(const InputMessagePtr& msg)
{
    const bool flag = msg->getU8() != 0;
    const uint8_t count = msg->getU8();
    const bool fallback = g_game.getClientVersion() >= FallbackContainerVersion;
    // {category, item id, second item id}.
    std::vector<std::tuple<uint8_t, uint16_t, uint16_t>> containers;
    containers.reserve(wire::checkedCount(*msg, count, ShortestLootContainer));
    for(uint8_t i = 0; i < count; ++i) {
        const uint8_t category = msg->getU8();
        const uint16_t itemId = msg->getU16();
        const uint16_t secondItemId = fallback ? msg->getU16() : 0;
        containers.emplace_back(category, itemId, secondItemId);
    }
    callGameEvent("onQuickLootContainers", flag, containers);
}

void ProtocolGame::parseLootTracker(const InputMessagePtr& msg)
{
    const ItemPtr item = getItem(msg);
    callGameEvent("onLootStats", item, msg->getString());
}

void ProtocolGame::parseItemInfo(const InputMessagePtr& msg)
{
    const uint8_t count = msg->getU8();
    std::vector<std::tuple<ItemPtr, std::string>> entries;
    entries.reserve(wire::checkedCount(*msg, count, ShortestItemInfo));
    for(uint8_t i = 0; i < count; ++i) {
        // An id no item type has makes an item of id 0.
        const ItemPtr item = Item::create(msg->getU16());
        item->setCountOrSubType(g_game.getFeature(Krv::GameCountU16) ? msg->getU16() : msg->getU8());
        item->updatePatterns();
        entries.emplace_back(item, msg->getString());
    }
    callGameEvent("onItemInfo", entries);
}
