// The store's messages besides its pages: the category tree, a page of the transaction history,
// errors, an offer's description and the coin balances of newer servers.
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/storerecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

constexpr auto CategoryStates = Krv::GameFeature(74);
constexpr auto FourthCoinFeature = Krv::GameFeature(92);
constexpr uint16_t CategoryCoinsLastVersion = 1100;
constexpr uint16_t NewStoreVersion = 1291;
constexpr uint16_t CategoryTrailerVersion = 1332;
constexpr uint16_t HistoryPagesVersion = 1097;
// Below the new store, entries have no type byte of their own and count as this one.
constexpr uint8_t OldHistoryEntryKind = 1;
// A name, an icon count and a parent; a time, type, amount and text.
constexpr uint32_t ShortestCategory = 2 + 1 + 2, ShortestHistoryEntry = 4 + 1 + 4 + 2;

// A tree holds each category at most three times (itself, and as a child inside and after its
// parent) while top-level names are unique. Top-level categories sharing one name would each list
// every child of that name, which grows with the square of the list: such a tree is refused.
constexpr uint64_t MaxTreeEntriesPerCategory = 3;

// Each top-level category with the categories that name it as parent, followed by those
// children as entries of their own; children of no top-level category are left out.
std::vector<StoreCategoryRecord> buildCategoryTree(const std::vector<StoreCategoryRecord>& categories)
{
    std::unordered_map<std::string_view, std::vector<std::size_t>> childrenOf;
    for(std::size_t i = 0; i < categories.size(); ++i)
        childrenOf[categories[i].parent].push_back(i);
    const auto children = [&childrenOf](const StoreCategoryRecord& root) -> const std::vector<std::size_t>* {
        const auto it = childrenOf.find(root.name);
        return it == childrenOf.end() ? nullptr : &it->second;
    };

    uint64_t entries = 0;
    for(const StoreCategoryRecord& root : categories) {
        if(!root.parent.empty())
            continue;
        const auto* list = children(root);
        entries += 1 + 2 * uint64_t(list ? list->size() : 0);
    }
    if(entries > MaxTreeEntriesPerCategory * categories.size())
        throw stdext::exception("ProtocolGame::parseStoreCategories: {} categories would make a tree of {} entries; "
                                "top-level categories share their names",
                                categories.size(), entries);

    std::vector<StoreCategoryRecord> tree;
    tree.reserve(entries);
    for(const StoreCategoryRecord& root : categories) {
        if(!root.parent.empty())
            continue;
        const auto* list = children(root);
        StoreCategoryRecord withChildren = root;
        if(list) {
            for(const std::size_t child : *list)
                withChildren.subCategories.push_back(categories[child]);
        }
        tree.push_back(std::move(withChildren));
        if(list) {
            for(const std::size_t child : *list)
                tree.push_back(categories[child]);
        }
    }
    return tree;
}

} // namespace

void ProtocolGame::parseStoreCategories(const InputMessagePtr& msg)
{
    const uint16_t version = g_game.getClientVersion();
    if(version <= CategoryCoinsLastVersion)
        parseCoinBalance(msg);
    const uint16_t count = msg->getU16();
    std::vector<StoreCategoryRecord> categories;
    categories.reserve(wire::checkedCount(*msg, count, ShortestCategory));
    for(uint16_t i = 0; i < count; ++i) {
        StoreCategoryRecord category;
        category.name = msg->getString();
        if(version < NewStoreVersion)
            msg->getString();
        if(g_game.getFeature(CategoryStates))
            category.state = msg->getU8();
        category.icons = wire::readStrings(*msg, msg->getU8());
        category.parent = msg->getString();
        categories.push_back(std::move(category));
    }
    if(version >= CategoryTrailerVersion) {
        msg->getU8();
        msg->getU8();
    }
    callGameEvent("onParseStoreGetCategories", buildCategoryTree(categories));
}

void ProtocolGame::parseStoreTransactionHistory(const InputMessagePtr& msg)
{
    const uint16_t version = g_game.getClientVersion();
    // Older servers send no page numbers: the scripts see page 0 of 0.
    uint32_t page = 0, pageCount = 0;
    if(version >= HistoryPagesVersion) {
        page = msg->getU32();
        pageCount = msg->getU32();
    } else {
        msg->getU16();
        msg->getU8();
    }
    const uint8_t count = msg->getU8();
    // {time, type, amount (signed), kind, description}.
    std::vector<std::tuple<uint32_t, uint8_t, int32_t, uint8_t, std::string>> entries;
    entries.reserve(wire::checkedCount(*msg, count, ShortestHistoryEntry));
    for(uint8_t i = 0; i < count; ++i) {
        if(version >= NewStoreVersion)
            msg->getU32();
        const uint32_t time = msg->getU32();
        const uint8_t type = msg->getU8();
        const auto amount = static_cast<int32_t>(msg->getU32());
        const uint8_t kind = version >= NewStoreVersion ? msg->getU8() : OldHistoryEntryKind;
        std::string description = msg->getString();
        if(version >= NewStoreVersion)
            msg->getU8();
        entries.emplace_back(time, type, amount, kind, std::move(description));
    }
    callGameEvent("onParseStoreGetHistory", page, pageCount, entries);
}

void ProtocolGame::parseStoreError(const InputMessagePtr& msg)
{
    const uint8_t type = msg->getU8();
    callGameEvent("onParseStoreError", msg->getString(), type);
}

void ProtocolGame::parseStoreOfferDescription(const InputMessagePtr& msg)
{
    const uint32_t offerId = msg->getU32();
    callGameEvent("onParseStoreOfferDescriptions", offerId, msg->getString());
}

void ProtocolGame::parseStoreCoinUpdate(const InputMessagePtr& msg)
{
    // Older servers send one byte that announces nothing.
    if(msg->getU8() == 0 || g_game.getClientVersion() < NewStoreVersion)
        return;
    msg->getU8();
    msg->getU8();
    const uint32_t coins = msg->getU32();
    const uint32_t transferableCoins = msg->getU32();
    msg->getU32();
    if(g_game.getFeature(FourthCoinFeature))
        msg->getU32();
    callGameEvent("onParseStoreGetCoin", coins, transferableCoins);
}
