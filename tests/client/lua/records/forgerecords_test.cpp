/*
 * Pushes forge, imbuement, wheel gem, blessing, daily reward and party records to Lua and compares
 * the tables with expected text. Helpers build the nested records, taking as parameters just the
 * parts the rows vary: the convergence flag, the inner fusion lists, the item pointer and the
 * occupied tracker slots. The first test covers key sets and nesting, the second number widths,
 * missing items and gaps in the slot table. Nested entries mostly use different small numbers, so
 * exchanged fields change the output.
 */
#include "client/lua/records/forgerecords.h"
#include "client/lua/records/recordstest.h"
#include "client/lua/records/rewardrecords.h"
#include "client/lua/records/wheelrecords.h"

namespace {

// The forge, imbuement, wheel, blessing, daily reward and party analyzer records.
using ForgeRecordsTest = RecordsTest;

ForgeData forgeData(bool convergence)
{
    ForgeData data;
    // Three levels deep: class 1 has a list of tiers, and its single entry is tier 2 at a price of
    // 3000000000.
    data.classPrices = {{1, {{2, 3000000000ull}}}};
    data.fusionGrades = {{1, 2}};
    // The price is exactly 2^32, which would become 0 if any step kept only 32 bits.
    data.convergenceFusionPrices = {{3, 4294967296ull}};
    // The flag is always pushed, and it alone decides whether convergenceDustFusion and
    // convergenceDustTransfer exist.
    data.hasConvergence = convergence;
    return data;
}

// The keys without convergence. The two convergence price lists remain even then; only the two
// dust amounts are missing.
const std::string ForgeDataKeys = "classPrices convergenceFusionPrices convergenceTransferPrices dustPercent "
                                  "dustPercentUpgrade dustToSliver fusionChanceBase fusionChanceImproved "
                                  "fusionGrades fusionReduceTierLoss hasConvergence maxDustCap maxDustLevel "
                                  "normalDustFusion normalDustTransfer sliverToCore";

// Takes the convergence lists as a parameter because their nesting is what the rows vary: an empty
// inner list must keep its place, so {{}, {{1, 2, 3}}} becomes entries 1 and 2 with the first one
// empty.
ForgeOpenData forgeWindow(std::vector<std::vector<ForgeItem>> convergenceFusion)
{
    ForgeOpenData data;
    data.fusionItems = {{3031, 1, 2}};
    data.convergenceFusion = std::move(convergenceFusion);
    // One transfer with one donor, {1, 2, 3}, and one receiver, {4, 5, 6}, each in the order id,
    // tier, count.
    data.transfers = {{{{1, 2, 3}}, {{4, 5, 6}}}};
    data.dustLevel = 100;
    return data;
}

// The source may be null; its entry then keeps the description and has no item key.
Imbuement imbuement(ItemPtr source)
{
    Imbuement record;
    record.id = 3000000000u;
    record.name = "Vampirism";
    record.sources = {{std::move(source), "vampire teeth"}};
    return record;
}

// Occupies only the slots named by the caller, while totalSlots stays 3 whatever the list holds.
ImbuementTrackerItem tracker(std::initializer_list<uint8_t> slots, ItemPtr item)
{
    ImbuementTrackerItem record;
    record.slot = 1;
    record.totalSlots = 3;
    record.item = std::move(item);
    // Slots are numbered from 0 here but from 1 in Lua, and each entry also carries its own
    // 0-based id. Slots 0 and 2 therefore become keys 1 and 3 with nothing at 2, so a script
    // should walk them with pairs and not rely on the length operator.
    for(const uint8_t slot : slots)
        record.slots[slot] = {"Vampirism", 5, 3600, true};
    return record;
}

BlessDialogRecord blessDialog()
{
    BlessDialogRecord dialog;
    // The order is blessBitwise, playerBlessCount, store; the log below is timestamp, colour,
    // message.
    dialog.blesses = {{1, 2, 3}};
    dialog.logs = {{3000000000u, 1, "bought"}};
    return dialog;
}

DailyRewardRecord dailyReward()
{
    // Redeem mode 1 and two items to select come first, then the selectable items and the bundle
    // items. Their entries differ in shape: a selectable item starts with the item id and ends
    // with its weight, a bundle item starts with the bundle type and ends with a count.
    DailyRewardDayRecord day{1, 2, {{3031, "gold coin", 3000000000u}}, {{1, 3031, "gold coin", 5}}};
    DailyRewardRecord reward;
    reward.days = 7;
    reward.freeRewards = {day};
    // The same day twice, against once for the free rewards, so the counts "1 2" tell the two
    // lists apart.
    reward.premiumRewards = {day, day};
    reward.bonuses = {{"Allow Hotkey", 2}};
    return reward;
}

} // namespace

TEST_F(ForgeRecordsTest, EveryTableHasExactlyItsKeys)
{
    // Records written in place are filled by member order, which need not match the order shown,
    // because show sorts by key. For the forge result, 7 is the last member, coreCount, yet it
    // prints between convergence and leftItemId.
    check({
        {"forge data without convergence", pushing(forgeData(false)), "keys(pushed)", ForgeDataKeys},
        {"forge data with convergence", pushing(forgeData(true)), "keys(pushed)",
         "classPrices convergenceDustFusion convergenceDustTransfer convergenceFusionPrices "
         "convergenceTransferPrices dustPercent dustPercentUpgrade dustToSliver fusionChanceBase "
         "fusionChanceImproved fusionGrades fusionReduceTierLoss hasConvergence maxDustCap maxDustLevel "
         "normalDustFusion normalDustTransfer sliverToCore"},
        {"its lists", pushing(forgeData(false)),
         "show({pushed.classPrices, pushed.fusionGrades, pushed.convergenceFusionPrices, "
         "pushed.convergenceTransferPrices})",
         "{1={1={classId=1, tiers={1={price=3000000000, tier=2}}}}, 2={1={exaltedCores=2, tier=1}}, "
         "3={1={price=4294967296, tier=3}}, 4={}}"},
        {"forge window", pushing(forgeWindow({})), "show(pushed)",
         "{convergenceFusion={}, convergenceTransfers={}, dustLevel=100, fusionItems={1={count=2, id=3031, tier=1}}, "
         "transfers={1={donors={1={count=3, id=1, tier=2}}, receivers={1={count=6, id=4, tier=5}}}}}"},
        {"an empty inner convergence list", pushing(forgeWindow({{}, {{1, 2, 3}}})), "show(pushed.convergenceFusion)",
         "{1={}, 2={1={count=3, id=1, tier=2}}}"},
        {"forge result", pushing(ForgeResult{1, true, false, 2, 3, 4, 5, 6, 7}), "show(pushed)",
         "{actionType=1, bonus=6, convergence=true, coreCount=7, leftItemId=2, leftTier=3, rightItemId=4, "
         "rightTier=5, success=false}"},
        {"forge history", pushing(ForgeHistoryEntry{3000000000u, 1, "fused", 2}), "show(pushed)",
         "{actionType=1, bonus=2, createdAt=3000000000, description=fused}"},
        {"imbuement", pushing(imbuement(markedItem())), "keys(pushed)",
         "cost description duration group id imageId name premiumOnly protectionCost sources successRate"},
        {"imbuement source", pushing(imbuement(markedItem())), "keys(pushed.sources[1])",
         "description item"},
        {"imbuement tracker", pushing(tracker({0, 1, 2}, markedItem())), "keys(pushed)",
         "item slot slots totalSlots"},
        {"tracked slot", pushing(tracker({0}, nullptr)), "show(pushed.slots)",
         "{1={duration=3600, iconId=5, id=0, name=Vampirism, state=true}}"},
        {"wheel gem", pushing(WheelGemRecord{1, 2, 3, 4, 5, 6, 7}), "show(pushed)",
         "{gemDomain=3, gemID=1, gemType=4, lesserBonus=5, locked=2, regularBonus=6, supremeBonus=7}"},
        {"blessing dialog", pushing(blessDialog()), "keys(pushed)",
         "aol blesses equipPveLoss equipPvpLoss logs premium promotion pveExpLoss pvpMaxXpLoss pvpMinXpLoss skull "
         "totalBless"},
        {"blessing dialog lists", pushing(blessDialog()), "show({pushed.blesses, pushed.logs})",
         "{1={1={blessBitwise=1, playerBlessCount=2, store=3}}, "
         "2={1={colorMessage=1, historyMessage=bought, timestamp=3000000000}}}"},
        {"daily reward", pushing(dailyReward()),
         "keys(pushed) .. ' ' .. #pushed.freeRewards .. ' ' .. #pushed.premiumRewards",
         "bonuses days freeRewards maxUnlockableDragons premiumRewards 1 2"},
        {"reward day", pushing(dailyReward()), "show(pushed.freeRewards[1])",
         "{bundleItems={1={bundleType=1, count=5, itemId=3031, name=gold coin}}, itemsToSelect=2, redeemMode=1, "
         "selectableItems={1={itemId=3031, name=gold coin, weight=3000000000}}}"},
        {"reward bonuses", pushing(dailyReward()), "show(pushed.bonuses)", "{1={id=2, name=Allow Hotkey}}"},
        {"an empty daily reward", pushing(DailyRewardRecord{}), "show(pushed)",
         "{bonuses={}, days=0, freeRewards={}, maxUnlockableDragons=0, premiumRewards={}}"},
        {"party member", pushing(PartyMemberStatsRecord{1, 2, 3, 4, 5, 6}), "show(pushed)",
         "{damage=5, healing=6, highlight=2, loot=3, memberID=1, supply=4}"},
        {"party member name", pushing(PartyMemberNameRecord{1, "Knight"}), "show(pushed)",
         "{memberID=1, memberName=Knight}"},
    });
}

TEST_F(ForgeRecordsTest, ValuesKeepTheirKindAndWholeNumber)
{
    // The damage is 2^53, up to which a double holds every whole number exactly. It is formatted
    // with %.0f because joining a double directly keeps about 14 significant digits and would give
    // an exponent form; the other figures have ten digits and can be joined as they are. The rows
    // without an item check that the key is absent.
    check({
        {"no convergence", pushing(forgeData(false)), "tostring(pushed.hasConvergence)", "false"},
        {"a 64-bit tier price", pushing(ForgeTierPrice{1, 3000000000ull}), "pushed.price", "3000000000"},
        {"a tier price of 2^32", pushing(ForgeTierPrice{1, 4294967296ull}), "pushed.price", "4294967296"},
        {"party figures", pushing(PartyMemberStatsRecord{4000000000u, 1, 3000000000ull, 4294967296ull, 1ull << 53, 0}),
         "pushed.memberID .. ' ' .. pushed.loot .. ' ' .. pushed.supply .. ' ' .. string.format('%.0f', "
         "pushed.damage)",
         "4000000000 3000000000 4294967296 9007199254740992"},
        {"the imbuement's source item", pushing(imbuement(markedItem())),
         "pushed.id .. ' ' .. pushed.sources[1].item.marker", "3000000000 7"},
        {"a source without its item", pushing(imbuement(nullptr)), "keys(pushed.sources[1])", "description"},
        {"tracked slots 0 and 2", pushing(tracker({0, 2}, nullptr)), "keys(pushed.slots) .. ' ' .. keys(pushed)",
         "1 3 slot slots totalSlots"},
        {"the tracked item", pushing(tracker({}, markedItem())), "pushed.item.marker", "7"},
    });
}
