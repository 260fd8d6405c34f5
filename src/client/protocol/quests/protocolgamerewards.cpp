// The blessings dialog, the daily reward with its collection state, the reward wall and the
// reward history: data the client only passes on to the windows.
#include <string>
#include <tuple>

#include "client/lua/gameevents.h"
#include "client/lua/records/rewardrecords.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "net/inputmessage.h"

namespace {

// How a day's reward is redeemed: items to choose from, or a fixed bundle.
constexpr uint8_t RedeemBySelection = 1, RedeemBundle = 2;
// The kinds of bundle entries: an item, prey wildcards, an experience boost.
constexpr uint8_t BundleItem = 1, BundlePreyWildcards = 2, BundleXpBoost = 3;
// The smallest entries of each list.
constexpr std::size_t MinBlessSize = 2 + 1 + 1;
// A text counts with the two bytes of its length, as it may be empty: time 4, color 1 and text 2
// make 7 bytes.
constexpr std::size_t MinBlessLogSize = 4 + 1 + 2;
// Item id, name length and weight: 8 bytes.
constexpr std::size_t MinSelectableSize = 2 + 2 + 4;
// An entry of an unknown type consists of its type byte alone.
constexpr std::size_t MinBundleSize = 1;
constexpr std::size_t MinBonusSize = 2 + 1;
constexpr std::size_t MinRewardDaySize = 2;
// Time, flag, text length and a closing two-byte number: 9 bytes.
constexpr std::size_t MinHistorySize = 4 + 1 + 2 + 2;

// The type byte decides which fields follow, and fields that a type does not carry keep the
// record's initial values. Wildcards bring only a count and the boost only a two-byte number, kept
// in `itemId`; their names are filled in here because none is sent.
DailyRewardBundleRecord readBundleEntry(InputMessage& msg)
{
    DailyRewardBundleRecord entry;
    entry.bundleType = msg.getU8();
    switch(entry.bundleType) {
        case BundleItem:
            entry.itemId = msg.getU16();
            entry.name = msg.getString();
            entry.count = msg.getU8();
            break;
        case BundlePreyWildcards:
            entry.name = "Prey Wildcards";
            entry.count = msg.getU8();
            break;
        case BundleXpBoost:
            entry.itemId = msg.getU16();
            entry.name = "XP Boost";
            break;
        default: break; // nothing more, and nothing of the entry before
    }
    return entry;
}

// Selection mode holds the number of items to pick and then the list to pick from; bundle mode
// holds only a list. With another mode nothing but the mode byte is consumed, so the next reward
// starts directly behind it.
DailyRewardDayRecord readRewardDay(InputMessage& msg)
{
    DailyRewardDayRecord day;
    day.redeemMode = msg.getU8();
    if(day.redeemMode == RedeemBySelection) {
        day.itemsToSelect = msg.getU8();
        // The list's length is an argument of the call, so it is read before the lambda reads the
        // first item.
        day.selectableItems = wire::readList<DailyRewardItemRecord>(msg, msg.getU8(), MinSelectableSize, [&msg] {
            DailyRewardItemRecord item;
            item.itemId = msg.getU16();
            item.name = msg.getString();
            item.weight = msg.getU32();
            return item;
        });
    } else if(day.redeemMode == RedeemBundle)
        day.bundleItems = wire::readList<DailyRewardBundleRecord>(msg, msg.getU8(), MinBundleSize,
                                                                  [&msg] { return readBundleEntry(msg); });
    return day;
}

} // namespace

// The first byte serves twice: as the total given to the handlers and as the number of blessing
// entries that follow. Nine single values and the log come after them.
void ProtocolGame::parseBlessDialog(const InputMessagePtr& msg)
{
    BlessDialogRecord dialog;
    dialog.totalBless = msg->getU8();
    dialog.blesses = wire::readList<BlessEntryRecord>(*msg, dialog.totalBless, MinBlessSize, [&msg] {
        BlessEntryRecord entry;
        entry.blessBit = msg->getU16();
        entry.playerBlessCount = msg->getU8();
        entry.storeCount = msg->getU8();
        return entry;
    });
    // The order of these addresses is the order on the wire; swapping two of them would put the
    // values into the wrong fields without any error.
    for(uint8_t* value : {&dialog.premium, &dialog.promotion, &dialog.pvpMinXpLoss, &dialog.pvpMaxXpLoss, &dialog.pveExpLoss,
                          &dialog.equipPvpLoss, &dialog.equipPveLoss, &dialog.skull, &dialog.aol})
        *value = msg->getU8();
    dialog.logs = wire::readList<BlessLogRecord>(*msg, msg->getU8(), MinBlessLogSize, [&msg] {
        BlessLogRecord entry;
        entry.timestamp = msg->getU32();
        entry.colorMessage = msg->getU8();
        entry.message = msg->getString();
        return entry;
    });
    callGameEvent("onUpdateBlessDialog", dialog);
}

void ProtocolGame::parseDailyReward(const InputMessagePtr& msg)
{
    DailyRewardRecord reward;
    reward.days = msg->getU8();
    // Each day holds a free and a premium reward of at least one byte each.
    wire::checkedCount(*msg, reward.days, MinRewardDaySize);
    // Each day is a pair, the free reward before the premium one, so 7 days mean 14 calls of
    // `readRewardDay` and at least 14 bytes. Both lists end up with one element per day, at
    // matching indexes.
    for(uint8_t day = 0; day < reward.days; ++day) {
        reward.freeRewards.push_back(readRewardDay(*msg));
        reward.premiumRewards.push_back(readRewardDay(*msg));
    }
    reward.bonuses = wire::readList<DailyRewardBonusRecord>(*msg, msg->getU8(), MinBonusSize, [&msg] {
        DailyRewardBonusRecord bonus;
        bonus.name = msg->getString();
        bonus.id = msg->getU8();
        return bonus;
    });
    reward.maxUnlockableDragons = msg->getU8();
    callGameEvent("onDailyReward", reward);
}

void ProtocolGame::parseDailyRewardCollectionState(const InputMessagePtr& msg)
{
    callGameEvent("onDailyRewardCollectionState", msg->getU8());
}

// The byte `d` selects one of two layouts, and the closing number `i` is common to both. Values
// missing from the chosen layout stay 0 or empty and are still passed, so the event has the same
// nine arguments in either case. `g` goes last there, not in reading order.
void ProtocolGame::parseOpenRewardWall(const InputMessagePtr& msg)
{
    const uint8_t a = msg->getU8();
    const uint32_t b = msg->getU32();
    const uint8_t c = msg->getU8();
    const uint8_t d = msg->getU8();
    std::string s;
    uint16_t f = 0;
    uint8_t g = 0;
    uint32_t h = 0;
    // In this layout `f` is itself optional: a zero byte after the text means that it is not sent
    // and stays 0. In the other layout it is read without such a byte.
    if(d != 0) {
        s = msg->getString();
        if(msg->getU8() != 0)
            f = msg->getU16();
    } else {
        g = msg->getU8();
        h = msg->getU32();
        f = msg->getU16();
    }
    const uint16_t i = msg->getU16();
    callGameEvent("onOpenRewardWall", a, b, c, d, s, f, h, i, g);
}

void ProtocolGame::parseRewardHistory(const InputMessagePtr& msg)
{
    using Entry = std::tuple<uint32_t, bool, std::string, uint16_t>;
    // Time, flag and text are read in statements of their own, which fixes their order ahead of
    // the last number, read while the tuple is built.
    const auto entries = wire::readList<Entry>(*msg, msg->getU8(), MinHistorySize, [&msg] {
        const uint32_t time = msg->getU32();
        const bool flag = msg->getU8() != 0;
        std::string description = msg->getString();
        return Entry{time, flag, std::move(description), msg->getU16()};
    });
    // An empty history is announced too, with an empty list.
    callGameEvent("onRewardHistory", entries);
}
