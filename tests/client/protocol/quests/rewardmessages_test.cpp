/*
 * Checks the messages for the blessings dialog, the daily rewards, the reward wall and the reward
 * history against the event lines they raise. The bytes of the larger messages are put together in
 * steps, so that cases can share a head or a block. Tables reach the event line with sorted keys,
 * which is why its order differs from that of the bytes.
 */
#include <gtest/gtest.h>

#include "support/testworld/playersessiontest.h"
#include "support/testworld/socialmessages.h"

using namespace testworld;

namespace {

using messages::Writer;

class RewardMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents("'onUpdateBlessDialog', 'onDailyReward', 'onDailyRewardCollectionState', 'onOpenRewardWall', "
                     "'onRewardHistory'");
    }

    // The nine bytes from "premium" to "aol": 1 to 9.
    static Writer& penalties(Writer& writer)
    {
        // The bytes are added to the caller's writer, which comes back by reference. The head must
        // already be in it, and the log is chained on behind. Nine different values make swapped
        // fields visible in the dialog.
        for(uint8_t value = 1; value <= 9; ++value)
            writer.u8(value);
        return writer;
    }
};

// The dialog as the event line shows it (keys in order), with the nine bytes of penalties().
std::string blessDialog(const std::string& blesses, const std::string& logs, int total)
{
    return "onUpdateBlessDialog {aol=9, blesses=" + blesses + ", equipPveLoss=7, equipPvpLoss=6, logs=" + logs +
           ", premium=1, promotion=2, pveExpLoss=5, pvpMaxXpLoss=4, pvpMinXpLoss=3, skull=8, totalBless=" +
           std::to_string(total) + "}";
}

} // namespace

TEST_F(RewardMessagesTest, TheBlessingsDialogCarriesItsBlessingsPenaltiesAndLog)
{
    Writer empty;
    empty.u8(0x9B).u8(0);
    Writer full;
    // One blessing: 0x0102 is shown as 258, followed by the count 2 and the store value 1.
    full.u8(0x9B).u8(1).u16(0x0102).u8(2).u8(1);
    expectAll({
        {"no blessings, no log", 1100, {}, penalties(empty).u8(0).bytes, blessDialog("{}", "{}", 0)},
        {"a blessing and a log line", 1100, {}, penalties(full).u8(1).u32(4000000000u).u8(3).str("Blessed").bytes,
         blessDialog("{{blessBitwise=258, playerBlessCount=2, store=1}}",
                     "{{colorMessage=3, historyMessage=Blessed, timestamp=4000000000}}", 1)},
    });
}

TEST_F(RewardMessagesTest, DailyRewardsReadEachDaysFreeAndPremiumReward)
{
    // One day, with its free reward before its premium one, and the bonuses after the days. Mode 1
    // is a choice from a list of items, mode 2 a bundle whose entries differ in length by their
    // kind: kind 2 sends a count and kind 3 a number. Their names, Prey Wildcards and XP Boost,
    // are not in the message, so the client supplies them.
    Writer day;
    day.u8(0xE4).u8(1);
    day.u8(1).u8(2).u8(1).u16(Apple).str("Apple").u32(5); // free: choose 2 of one item
    day.u8(2).u8(4).u8(1).u16(Coins).str("Coins").u8(10).u8(2).u8(3).u8(3).u16(77).u8(9); // premium: a bundle
    day.u8(1).str("Double").u8(4).u8(6);
    expectAll({
        {"no days still has its bonuses", 1100, {}, Writer{}.u8(0xE4).u8(0).u8(1).str("Double").u8(4).u8(6).bytes,
         "onDailyReward {bonuses={{id=4, name=Double}}, days=0, freeRewards={}, maxUnlockableDragons=6, premiumRewards={}}"},
        // An entry of an unknown kind is only its kind.
        {"a day of each kind", 1100, {}, day.bytes,
         "onDailyReward {bonuses={{id=4, name=Double}}, days=1, "
         "freeRewards={{bundleItems={}, itemsToSelect=2, redeemMode=1, selectableItems={{itemId=105, name=Apple, weight=5}}}}, "
         "maxUnlockableDragons=6, "
         "premiumRewards={{bundleItems={{bundleType=1, count=10, itemId=100, name=Coins}, "
         "{bundleType=2, count=3, itemId=0, name=Prey Wildcards}, {bundleType=3, count=0, itemId=77, name=XP Boost}, "
         "{bundleType=9, count=0, itemId=0, name=}}, itemsToSelect=0, redeemMode=2, selectableItems={}}}}"},
        {"the collection state", 1100, {}, Writer{}.u8(0xDE).u8(3).bytes, "onDailyRewardCollectionState 3"},
    });
}

TEST_F(RewardMessagesTest, TheRewardWallReadsItsMiddleByItsFourthByte)
{
    // The head ends with d. When it is 0, one byte, four bytes and two bytes follow, here 7, 8 and
    // 6, and the event prints them as 6, 8 and, at the very end, 7. Otherwise a string and the
    // byte e follow, and e decides whether f is sent.
    const auto head = [](uint8_t d) { return Writer{}.u8(0xE2).u8(1).u32(3000000000u).u8(2).u8(d); };
    expectAll({
        {"d 0: g, h, f", 1100, {}, head(0).u8(7).u32(8).u16(6).u16(9).bytes, "onOpenRewardWall 1 3000000000 2 0  6 8 9 7"},
        {"d set, e 0: no f", 1100, {}, head(1).str("s").u8(0).u16(9).bytes, "onOpenRewardWall 1 3000000000 2 1 s 0 0 9 0"},
        {"d set, e set: f", 1100, {}, head(1).str("s").u8(1).u16(6).u16(9).bytes,
         "onOpenRewardWall 1 3000000000 2 1 s 6 0 9 0"},
    });
}

TEST_F(RewardMessagesTest, RewardHistoryEntriesAreFourValueArrays)
{
    // The second value is a flag: 2 arrives as true, so anything but 0 counts as set. The time
    // 4000000000 does not fit a signed 32-bit integer and must stay positive.
    expectAll({
        {"two entries", 1100, {}, messages::rewardHistory({{4000000000u, 2, "Daily", 5}, {1, 0, "", 0}}),
         "onRewardHistory {{4000000000, true, Daily, 5}, {1, false, , 0}}"},
        {"none", 1100, {}, messages::rewardHistory({}), "onRewardHistory {}"},
    });
}
