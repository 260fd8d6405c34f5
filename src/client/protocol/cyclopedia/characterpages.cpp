// The cyclopedia's character pages of lists: recent deaths and kills, the item summary, owned
// appearances, the store summary and badges.
#include "client/game/game.h"
#include "client/protocol/cyclopedia/characterpages.h"
#include "client/protocol/cyclopedia/cyclopediawire.h"
#include "client/protocol/cyclopedia/storesummary.h"
#include "client/protocol/market/marketitems.h"

using namespace cyclopedia::wire;

namespace {

// Ids of the store summary's list count from here.
constexpr uint16_t StoreSummaryIdBase = 1000;

// Only classified items carry a tier.
std::vector<ItemSummaryEntryRecord> readItemSummaryList(InputMessage& msg)
{
    // The smallest entry is six bytes, a two-byte id and a four-byte amount; the tier is left out
    // of that minimum because not every entry has one. Three entries of which one has a tier take
    // 19 bytes, against a minimum of 18.
    return readEntries(msg, msg.getU16(), 6, [&] {
        ItemSummaryEntryRecord entry;
        entry.itemId = msg.getU16();
        // The tier byte sits between id and amount and nothing on the wire announces it, so
        // hasTiers must agree with the server about the item: a wrong answer would shift the
        // amount and every later read by one byte.
        if(market::hasTiers(entry.itemId))
            entry.tier = msg.getU8();
        entry.amount = msg.getU32();
        return entry;
    });
}

// Takes four bytes in the fixed order head, body, legs, feet and writes them through the
// references, so one helper fills both the outfit and the mount colours of the same record.
void readLookColors(InputMessage& msg, uint8_t& head, uint8_t& body, uint8_t& legs, uint8_t& feet)
{
    head = msg.getU8();
    body = msg.getU8();
    legs = msg.getU8();
    feet = msg.getU8();
}

} // namespace

namespace cyclopedia {

void readRecentDeathsPage(InputMessage& msg)
{
    // Two numbers come before the count and are dropped; without these reads the first of them
    // would be taken for the count.
    msg.getU16();
    msg.getU16();
    const std::vector<RecentDeathRecord> deaths = readEntries(msg, msg.getU16(), 4 + StringBytes, [&] {
        RecentDeathRecord death;
        death.timestamp = msg.getU32();
        death.cause = msg.getString();
        return death;
    });
    g_game.processCyclopediaCharacterRecentDeaths(deaths);
}

void readRecentKillsPage(InputMessage& msg)
{
    msg.getU16();
    msg.getU16();
    // Seven bytes at least: the timestamp, the length of an empty description and the status.
    const std::vector<RecentKillRecord> kills = readEntries(msg, msg.getU16(), 4 + StringBytes + 1, [&] {
        RecentKillRecord kill;
        kill.timestamp = msg.getU32();
        kill.description = msg.getString();
        kill.status = msg.getU8();
        return kill;
    });
    g_game.processCyclopediaCharacterRecentPvpKills(kills);
}

void readItemSummaryPage(InputMessage& msg)
{
    CharacterItemSummaryRecord summary;
    // The five lists carry no tag, so their order alone tells them apart. Each has its own count
    // even when empty, so a page with no items is still ten bytes long.
    summary.inventory = readItemSummaryList(msg);
    summary.store = readItemSummaryList(msg);
    summary.stash = readItemSummaryList(msg);
    summary.depot = readItemSummaryList(msg);
    summary.inbox = readItemSummaryList(msg);
    g_game.processCyclopediaCharacterItemSummary(summary);
}

void readAppearancesPage(InputMessage& msg)
{
    AppearanceColorsRecord colors;
    // Ten bytes at least: look type 2, empty name 2, then addons, type and the four-byte isCurrent
    // for 6. Mounts and familiars have no addons and so need nine.
    const std::vector<OutfitEntryRecord> outfits = readEntries(msg, msg.getU16(), 2 + StringBytes + 6, [&] {
        OutfitEntryRecord outfit;
        outfit.lookType = msg.getU16();
        outfit.name = msg.getString();
        outfit.addons = msg.getU8();
        outfit.type = msg.getU8();
        outfit.isCurrent = msg.getU32();
        return outfit;
    });
    // Each list is followed by its colours, even when it is empty.
    readLookColors(msg, colors.lookHead, colors.lookBody, colors.lookLegs, colors.lookFeet);
    const std::vector<MountEntryRecord> mounts = readEntries(msg, msg.getU16(), 2 + StringBytes + 5, [&] {
        MountEntryRecord mount;
        mount.mountId = msg.getU16();
        mount.name = msg.getString();
        mount.type = msg.getU8();
        mount.isCurrent = msg.getU32();
        return mount;
    });
    readLookColors(msg, colors.lookMountHead, colors.lookMountBody, colors.lookMountLegs, colors.lookMountFeet);
    // Familiars end the page and have no colours behind them.
    const std::vector<FamiliarEntryRecord> familiars = readEntries(msg, msg.getU16(), 2 + StringBytes + 5, [&] {
        FamiliarEntryRecord familiar;
        familiar.lookType = msg.getU16();
        familiar.name = msg.getString();
        familiar.type = msg.getU8();
        familiar.isCurrent = msg.getU32();
        return familiar;
    });
    g_game.processCyclopediaCharacterAppearances(colors, outfits, mounts, familiars);
}

void readStoreSummaryPage(InputMessage& msg)
{
    CyclopediaStoreSummary summary;
    summary.firstTime = msg.getU32();
    summary.secondTime = msg.getU32();
    summary.namedValues = readEntries(msg, msg.getU8(), StringBytes + 1, [&] {
        std::string name = msg.getString();
        return std::tuple<std::string, uint8_t>{std::move(name), msg.getU8()};
    });
    summary.first = msg.getU8();
    summary.second = msg.getU8();
    // The order around the && matters: the flag byte is read only when the feature is on. Swapping
    // the two sides would consume a byte without the feature too and misplace the fields after it.
    summary.firstFlag = g_game.getFeature(StoreSummaryFlag) && msg.getU8() != 0;
    summary.third = msg.getU8();
    summary.secondFlag = msg.getU8() != 0;
    summary.fourth = msg.getU8();
    // Each id is one byte on the wire; a byte of 5 becomes 1005, and the largest possible id is
    // 1255.
    summary.ids = readEntries(msg, msg.getU8(), 1, [&] { return uint16_t(StoreSummaryIdBase + msg.getU8()); });
    // A run of single bytes that is passed over; its length comes from the server, so it is
    // checked before the skip.
    const uint8_t dropped = msg.getU8();
    checkCount(msg, dropped, 1);
    msg.skipBytes(dropped);
    summary.entries = readEntries(msg, msg.getU16(), 2 + StringBytes + 1, [&] {
        const uint16_t id = msg.getU16();
        std::string name = msg.getString();
        return std::tuple<uint16_t, std::string, uint8_t>{id, std::move(name), msg.getU8()};
    });
    raiseCyclopediaStoreSummary(summary);
}

void readBadgesPage(InputMessage& msg)
{
    const uint8_t first = msg.getU8();
    const uint8_t second = msg.getU8();
    const uint8_t third = msg.getU8();
    const std::string name = msg.getString();
    const std::vector<Badge> badges = readEntries(msg, msg.getU8(), 4 + StringBytes, [&] {
        const uint32_t id = msg.getU32();
        return Badge{id, msg.getString()};
    });
    g_game.processCyclopediaCharacterGeneralStatsBadge(first, second, third, name, badges);
}

void skipUnusedListPage(InputMessage& msg)
{
    msg.getU8();
    const uint8_t count = msg.getU8();
    // Two empty strings and two single bytes make six bytes the least an entry can take.
    checkCount(msg, count, 2 * StringBytes + 2);
    for(uint8_t i = 0; i < count; ++i) {
        msg.getString();
        msg.getString();
        msg.getU8();
        msg.getU8();
    }
}

} // namespace cyclopedia
