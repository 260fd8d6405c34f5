/*
 * Calls the client's script functions in a live session and compares the bytes the test world
 * receives, as hex text, with the expected message bodies. Table tests go through expectAll and
 * sentBy, which start a session for each case, run the call and collect what was sent. A few tests
 * call the protocol object directly instead. Multi-byte numbers in the expected texts are
 * little-endian, and a string is led by its length in two bytes, so 'ab' reads 02 00 61 62.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "support/testworld/clientbodies.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

// One client message of the feature windows: the session's version and features, the script's
// call, and the bodies the world receives (in hex; empty when nothing may be sent).
struct FeatureMessageCase
{
    const char* name;
    uint16_t version;
    // Plain numbers, cast to Krv::GameFeature where they are enabled one by one.
    std::vector<int> features;
    std::string call;
    std::string expected;
};

// Versions from this one frame their messages in blocks and need a session of their own.
constexpr uint16_t BlockFrameVersion = 1405;

// Joins the bytes with single spaces and leaves none at either end, so zeros(3) gives "00 00 00"
// and a count of 0 gives an empty text. Callers add the spaces around it.
std::string zeros(int count)
{
    std::string text;
    for(int i = 0; i < count; ++i)
        text += i ? " 00" : "00";
    return text;
}

class FeatureMessagesTest : public PlayerSessionTest
{
protected:
    // The bodies a script's call sends in a session of that version and those features.
    std::string sentBy(uint16_t version, const std::vector<int>& features, const std::string& call)
    {
        // The block-frame start takes just the version, so the features are enabled after it; the
        // other start takes them along.
        if(version >= BlockFrameVersion) {
            startBlockFrameSession(version);
            for(const int feature : features)
                g_game.enableFeature(static_cast<Krv::GameFeature>(feature));
        } else {
            startSession(version, features);
        }
        // Filled in while clientBodiesOf runs the lambda. Returning it in place of the bodies
        // makes a failing script call show its message in the comparison, and keeps it from
        // passing as a case that expects nothing to be sent.
        std::string error;
        const std::string bodies = clientBodiesOf(world, [&] { error = runLua(call); });
        return error.empty() ? bodies : error;
    }

    // Cases run in the order given against the same world, so a block-frame case belongs at the
    // end of its table.
    void expectAll(const std::vector<FeatureMessageCase>& cases)
    {
        for(const auto& c : cases)
            EXPECT_EQ(sentBy(c.version, c.features, c.call), c.expected) << c.name;
    }
};

} // namespace

// The browse value is an item id in two bytes: 104 is 68 00. At 1250 it goes out alone; at 1251
// the kind leads it, and the tier follows for kind 3 with a classified item. The same item under
// kind 1 gets no tier, nor does item 105 under kind 3. An offer has its tier between id and amount
// under the same item rule, and its price takes eight bytes: 1000 is E8 03 and six zeros.
TEST_F(FeatureMessagesTest, Market)
{
    // Item 104 is classified, 105 is not, 999 names no item type.
    expectAll({
        {"leave", 1100, {}, "g_game.leaveMarket()", "F4"},
        {"browse by value alone", 1250, {}, "g_game.browseMarket(3, 104, 5)", "F5 68 00"},
        {"browse an item with its tier", 1251, {}, "g_game.browseMarket(3, 104, 5)", "F5 03 68 00 05"},
        {"browse without a value", 1251, {}, "g_game.browseMarket(2, 0, 5)", "F5 02"},
        {"browse an unclassified item", 1251, {}, "g_game.browseMarket(3, 105, 5)", "F5 03 69 00"},
        {"browse another kind of a classified item", 1251, {}, "g_game.browseMarket(1, 104, 5)", "F5 01 68 00"},
        {"create an offer with a tier", 1251, {}, "g_game.createMarketOffer(1, 104, 2, 10, 1000, 1)",
         "F6 01 68 00 02 0A 00 E8 03 00 00 00 00 00 00 01"},
        {"create an offer without a tier", 1251, {}, "g_game.createMarketOffer(1, 105, 2, 10, 1000, 1)",
         "F6 01 69 00 0A 00 E8 03 00 00 00 00 00 00 01"},
        {"create an offer of an unknown item", 1251, {}, "g_game.createMarketOffer(0, 999, 2, 1, 5, 0)",
         "F6 00 E7 03 01 00 05 00 00 00 00 00 00 00 00"},
        {"cancel", 1100, {}, "g_game.cancelMarketOffer(0x01020304, 7)", "F7 04 03 02 01 07 00"},
        {"accept", 1100, {}, "g_game.acceptMarketOffer(0x01020304, 7, 3)", "F8 04 03 02 01 07 00 03 00"},
    });
}

TEST_F(FeatureMessagesTest, StoreCoinsAndTransactionHistory)
{
    // The opcode and offer id 16 in four bytes. The purchase cases append the kind and the fields
    // that kind asks for: 1 adds a name, 3 a name and a byte, 5 a name, a byte and a second name,
    // while 0 and 6 add nothing.
    const std::string offer = "FC 10 00 00 00";
    // The history request swaps its field widths between 1096 and 1097. Page 2 with size 20 is a
    // two-byte page and a four-byte size at 1096 (02 00, 14 00 00 00), and a four-byte page and a
    // one-byte size at 1097 (02 00 00 00, 14).
    expectAll({
        {"open the store", 1100, {}, "g_game.openStore(2, 'ab')", "FA"},
        {"open the store at a category", 1100, {75}, "g_game.openStore(2, 'ab')", "FA 02 02 00 61 62"},
        {"home", 1100, {}, "g_game.sendRequestStoreHome()", "FB 00"},
        {"premium boost", 1100, {}, "g_game.sendRequestStorePremiumBoost()", "FB 01 01"},
        {"offers", 1100, {}, "g_game.requestStoreOffers('a', 'b', 1, 2)", "FB 02 01 00 61 01 00 62 01 02"},
        {"useful things", 1100, {}, "g_game.sendRequestUsefulThings(7)", "FB 03 07"},
        {"offer by id", 1100, {}, "g_game.sendRequestStoreOfferById(0x01020304, 1, 2)", "FB 04 04 03 02 01 01 02"},
        {"search", 1100, {}, "g_game.sendRequestStoreSearch('ab', 1, 2)", "FB 05 02 00 61 62 01 02"},
        {"buy a plain offer", 1100, {}, "g_game.buyStoreOffer(16, 0, 'n', 9, 'm')", offer + " 00"},
        {"buy a kind beyond the named ones", 1100, {}, "g_game.buyStoreOffer(16, 6, 'n', 9, 'm')", offer + " 06"},
        {"buy a named offer", 1100, {}, "g_game.buyStoreOffer(16, 1, 'n', 9, 'm')", offer + " 01 01 00 6E"},
        {"buy a named offer with a byte", 1100, {}, "g_game.buyStoreOffer(16, 3, 'n', 9, 'm')",
         offer + " 03 01 00 6E 09"},
        {"buy an offer with two names", 1100, {}, "g_game.buyStoreOffer(16, 5, 'n', 9, 'm')",
         offer + " 05 01 00 6E 09 01 00 6D"},
        {"open the history", 1100, {}, "g_game.openTransactionHistory(20)", "FD 14"},
        {"history page, narrow", 1096, {}, "g_game.requestTransactionHistory(2, 20)", "FE 02 00 14 00 00 00"},
        {"history page, wide", 1097, {}, "g_game.requestTransactionHistory(2, 20)", "FE 02 00 00 00 14"},
        {"transfer coins", 1100, {}, "g_game.transferCoins('ab', 500)", "EF 02 00 61 62 F4 01 00 00"},
        {"transfer the most coins", 1100, {}, "g_game.transferCoins('ab', 65535)", "EF 02 00 61 62 FF FF 00 00"},
    });
}

TEST_F(FeatureMessagesTest, AmountsBeyondTheirFieldAreRefusedNotCut)
{
    struct RefusedCase
    {
        const char* name;
        uint16_t version;
        std::vector<int> features;
        std::string call;
        std::string logged; // empty: sent as given
        std::string expected;
    };
    // Script text that is spliced into the buy and sell calls, so the item is created inside the
    // session under test.
    const std::string item = "Item.create(105)";
    // Limits follow the version and features. Page 70000 is refused at 1096 but goes out at 1097
    // as 70 11 01 00, which is 0x11170 in four bytes. Page size is the other way round: 256 is
    // refused at 1097, while 300 fits at 1096 as 2C 01 00 00. Feature 39 widens the trade amount,
    // so 65535 passes with it and 256 is refused without it.
    const RefusedCase cases[]{
        {"coins", 1100, {}, "g_game.transferCoins('ab', 70000)", "transferCoins: 70000", ""},
        {"market offer", 1251, {}, "g_game.createMarketOffer(1, 105, 0, 70000, 5, 0)", "createMarketOffer: 70000", ""},
        {"accepted market offer", 1100, {}, "g_game.acceptMarketOffer(1, 2, 65536)", "acceptMarketOffer: 65536", ""},
        {"narrow history page", 1096, {}, "g_game.requestTransactionHistory(70000, 20)", "requestTransactionHistory: 70000",
         ""},
        {"history page size", 1097, {}, "g_game.requestTransactionHistory(2, 256)", "requestTransactionHistory: 256", ""},
        {"wide history page", 1097, {}, "g_game.requestTransactionHistory(70000, 20)", "", "FE 70 11 01 00 14"},
        {"wide history page size", 1096, {}, "g_game.requestTransactionHistory(2, 300)", "", "FE 02 00 2C 01 00 00"},
        {"narrow purchase", 1100, {}, "g_game.buyItem(" + item + ", 256, false, false)", "buyItem: 256", ""},
        {"narrow sale", 1100, {}, "g_game.sellItem(" + item + ", 300, false)", "sellItem: 300", ""},
        {"wide purchase", 1100, {39}, "g_game.buyItem(" + item + ", 70000, false, false)", "buyItem: 70000", ""},
        {"widest wide sale", 1100, {39}, "g_game.sellItem(" + item + ", 65535, false)", "", "7B 69 00 00 FF FF 00"},
    };
    for(const RefusedCase& c : cases) {
        // Moves the start of the count to this case, so a refusal logged by an earlier one cannot
        // satisfy it.
        log.mark();
        EXPECT_EQ(sentBy(c.version, c.features, c.call), c.expected) << c.name;
        // Cases that are sent as given are checked by their bytes alone.
        if(!c.logged.empty()) {
            EXPECT_EQ(log.count(c.logged + " is more than the message can carry"), 1) << c.name;
        }
    }
}

TEST_F(FeatureMessagesTest, AQuickLootListIsCountedByTheIdsItHolds)
{
    // The script's count is not the list's: the list's own length leads it.
    expectAll({
        {"fewer ids than said", 1100, {}, "g_game.requestQuickLootBlackWhiteList(1, 5, {0x0BCD})", "91 01 01 00 CD 0B"},
        {"more ids than said", 1100, {}, "g_game.requestQuickLootBlackWhiteList(0, 0, {1, 2})", "91 00 02 00 01 00 02 00"},
    });
    // A list too long for one message fails the call and sends nothing.
    const std::string error =
        sentBy(1100, {}, "local ids = {} for i = 1, 40000 do ids[i] = 1 end g_game.requestQuickLootBlackWhiteList(0, 0, ids)");
    // sentBy hands back the script's error in place of the bodies. At two bytes an id, 40000 ids
    // would need 80000 bytes.
    EXPECT_NE(error.find("OutputMessage max buffer size reached"), std::string::npos) << error;
    // Collects around an action that does nothing, so bytes left over from the failed call would
    // turn up here.
    EXPECT_EQ(clientBodiesOf(world, [] {}), "");
}

TEST_F(FeatureMessagesTest, DailyRewards)
{
    // The number of items goes out in one byte, so 300 items are cut to the first 255 by id and
    // the count reads FF.
    std::string manyItems = "local items = {} for id = 1, 300 do items[id] = 1 end g_game.requestGetRewardDaily(4, items)";
    std::string firstItems = "DA 04 FF";
    // Builds the entries as id, low byte first, and an amount of 1: id 255 gives "FF 00 01". Ids
    // 256 to 300 must be missing from the message.
    for(int id = 1; id <= 255; ++id)
        firstItems += fmt::format(" {:02X} {:02X} 01", id & 0xFF, id >> 8);
    expectAll({
        {"reward wall", 1100, {}, "g_game.sendOpenRewardWall()", "D8"},
        {"reward history", 1100, {}, "g_game.requestOpenRewardHistory()", "D9"},
        {"claim, in item id order", 1100, {}, "g_game.requestGetRewardDaily(1, {[300] = 2, [5] = 1})",
         "DA 01 02 05 00 01 2C 01 02"},
        {"claim of more items than the count holds", 1100, {}, manyItems, firstItems},
    });
}

TEST_F(FeatureMessagesTest, ImbuementsAndForge)
{
    // A position is x and y in two bytes each and z in one, so the item case reads 02 01, 04 03,
    // 07 before its id. A forge conversion sends its action byte alone, whatever the other
    // arguments are. The history page goes out as the low byte of its argument: 0x0103 becomes 03.
    // Opening the portable forge and requesting prey send the same single byte, ED.
    expectAll({
        {"durations", 1100, {}, "g_game.imbuementDurations(true)", "60 01"},
        {"select an item", 1100, {}, "g_game.selectImbuementItem(0x0BCD, {x = 0x0102, y = 0x0304, z = 7}, 2)",
         "B2 01 02 01 04 03 07 CD 0B 02"},
        {"select a scroll", 1100, {}, "g_game.selectImbuementScroll()", "B2 02"},
        {"apply with protection", 1100, {}, "g_game.applyImbuement(1, 0x01020304, true)", "D5 01 04 03 02 01 01"},
        {"apply before protection went", 1404, {}, "g_game.applyImbuement(1, 0x01020304, false)", "D5 01 04 03 02 01 00"},
        {"clear", 1100, {}, "g_game.clearImbuement(2)", "D6 02"},
        {"close", 1100, {}, "g_game.closeImbuingWindow()", "D7"},
        {"fusion", 1100, {}, "g_game.forgeRequest(0, true, 0x0102, 3, 0x0405, false, true)",
         "BF 00 01 02 01 03 05 04 00 01"},
        {"transfer", 1100, {}, "g_game.forgeRequest(1, false, 1, 2, 3, true, false)", "BF 01 00 01 00 02 03 00 01 00"},
        {"conversion", 1100, {}, "g_game.forgeRequest(2, true, 1, 2, 3, true, true)", "BF 02"},
        {"history page", 1100, {}, "g_game.sendForgeBrowseHistoryRequest(0x0103)", "C0 03"},
        {"portable forge", 1100, {}, "g_game.openPortableForgeRequest()", "ED"},
        {"prey request", 1100, {}, "g_game.preyRequest()", "ED"},
        // Last: a session in block frames keeps the world in them.
        {"apply without protection", 1510, {}, "g_game.applyImbuement(1, 0x01020304, true)", "D5 01 04 03 02 01"},
    });
}

TEST_F(FeatureMessagesTest, PreyBestiaryAndBosstiary)
{
    // The second prey argument decides how much of the option is sent. Of 0x0105, actions 2 and 5
    // send the low byte 05, action 4 sends both bytes as 05 01, and action 0 sends none. The
    // bestiary overview branches on its flag: clear sends the category name, set sends a two-byte
    // count and the race ids.
    expectAll({
        {"prey option byte", 1100, {}, "g_game.preyAction(1, 2, 0x0105)", "EB 01 02 05"},
        {"prey second option byte", 1100, {}, "g_game.preyAction(1, 5, 0x0105)", "EB 01 05 05"},
        {"prey wide option", 1100, {}, "g_game.preyAction(1, 4, 0x0105)", "EB 01 04 05 01"},
        {"prey without option", 1100, {}, "g_game.preyAction(1, 0, 0x0105)", "EB 01 00"},
        {"bestiary", 1100, {}, "g_game.requestBestiary()", "E1"},
        {"overview of a category", 1100, {}, "g_game.requestBestiaryOverview('ab', false, {})", "E2 00 02 00 61 62"},
        {"overview of races", 1100, {}, "g_game.requestBestiaryOverview('ab', true, {5, 0x0102})",
         "E2 01 02 00 05 00 02 01"},
        {"search", 1100, {}, "g_game.requestBestiarySearch(0x0102)", "E3 02 01"},
        {"charm rune", 1100, {}, "g_game.BuyCharmRune(1, 2, 0x0304)", "E4 01 02 04 03"},
        {"tracker", 1100, {}, "g_game.sendStatusTrackerBestiary(0x0102, true)", "2A 02 01 01"},
        {"bosstiary", 1100, {}, "g_game.requestBosstiaryInfo()", "AE"},
        {"boss slots", 1100, {}, "g_game.requestBossSlootInfo()", "AF"},
        {"boss slot action", 1100, {}, "g_game.requestBossSlotAction(1, 0x01020304)", "B0 01 04 03 02 01"},
    });
}

// The one-byte values that scripts often give as flags go out as the numbers given; a boolean as
// 1 or 0.
TEST_F(FeatureMessagesTest, FlagBytesGivenAsNumbersGoOutAsTheyAre)
{
    // A forge flag of 2 must arrive as 02, not be folded into 01. In the overview, 2 also picks
    // the race list as true would. The tracker accepts other script values too: 'yes' becomes 1,
    // the text '0' becomes 0, and a missing argument becomes 0. The case at 1410 is last because
    // it runs in block frames.
    expectAll({
        {"durations", 1100, {}, "g_game.imbuementDurations(0)", "60 00"},
        {"apply", 1100, {}, "g_game.applyImbuement(1, 0x01020304, 0)", "D5 01 04 03 02 01 00"},
        {"fusion", 1100, {}, "g_game.forgeRequest(0, 0, 0x0102, 3, 0x0405, 2, 1)", "BF 00 00 02 01 03 05 04 02 01"},
        {"overview of a category", 1100, {}, "g_game.requestBestiaryOverview('ab', 0, {5})", "E2 00 02 00 61 62"},
        {"overview of races", 1100, {}, "g_game.requestBestiaryOverview('ab', 2, {5})", "E2 02 01 00 05 00"},
        {"tracker", 1100, {}, "g_game.sendStatusTrackerBestiary(0x0102, 0)", "2A 02 01 00"},
        {"tracker by truth", 1100, {}, "g_game.sendStatusTrackerBestiary(0x0102, 'yes')", "2A 02 01 01"},
        {"tracker by a text of a number", 1100, {}, "g_game.sendStatusTrackerBestiary(0x0102, '0')", "2A 02 01 00"},
        {"tracker without a value", 1100, {}, "g_game.sendStatusTrackerBestiary(0x0102)", "2A 02 01 00"},
        {"quick loot fallback", 1100, {}, "g_game.openContainerQuickLoot(3, 9, {x = 1, y = 2, z = 7}, 0x0BCD, 2, 0)",
         "90 03 00"},
        {"rule violation", 1100, {}, "g_game.reportRuleViolation('Bob', 1, 2, 'c', 's', 0x0102, 0)",
         "E7 03 00 42 6F 62 01 02 01 00 63 01 00 73 02 01 00"},
        {"tracked quests", 1410, {}, "g_game.sendRequestTrackerQuestLog({0x0102}, 0, 2, 3)", "D0 01 02 01 00 02 03"},
    });
}

TEST_F(FeatureMessagesTest, HighscoresHouseAuctionsAndBlessings)
{
    // The arguments 1, 2 and 3 of the auction call as they look on the wire: two four-byte numbers
    // and one eight-byte number.
    const std::string first = "01 00 00 00", second = "02 00 00 00", value = "03 00 00 00 00 00 00 00";
    // The action fills the braces, and the other arguments stay fixed, so differences between the
    // expected bodies come from the action alone. fmt::runtime is needed because this text is not
    // a compile-time constant. Action 1 takes the first number and the value, 2 both numbers, 3
    // both with the name between them and the value, 4 and 7 the first number, and 8 nothing.
    const std::string auction = "g_game.sendCyclopediaHouseAuction({}, 1, 2, 3, 'a')";
    expectAll({
        {"highscores", 1100, {}, "g_game.requestHighscore(1, 2, 0x01020304, 'a', 3, 4, 0x0506, 7)",
         "B1 01 02 04 03 02 01 01 00 61 03 04 06 05 07"},
        {"auction of a town", 1100, {}, fmt::format(fmt::runtime(auction), 0), "AD 00 01 00 61"},
        {"bid", 1100, {}, fmt::format(fmt::runtime(auction), 1), "AD 01 " + first + " " + value},
        {"move out", 1100, {}, fmt::format(fmt::runtime(auction), 2), "AD 02 " + first + " " + second},
        {"transfer", 1100, {}, fmt::format(fmt::runtime(auction), 3), "AD 03 " + first + " " + second + " 01 00 61 " + value},
        {"a house", 1100, {}, fmt::format(fmt::runtime(auction), 4), "AD 04 " + first},
        {"the last house action", 1100, {}, fmt::format(fmt::runtime(auction), 7), "AD 07 " + first},
        {"beyond the actions", 1100, {}, fmt::format(fmt::runtime(auction), 8), "AD 08"},
        {"blessings", 1100, {}, "g_game.requestBless()", "CF"},
    });
}

TEST_F(FeatureMessagesTest, WheelProficiencyAndTraining)
{
    // Wheel points fill 72 bytes, two for each of 36 values; missing ones are zero, so {1, 2} is
    // four bytes followed by zeros(68). The four gem arguments follow: 0xFFFF becomes a lone 00,
    // another id becomes 01 and two bytes, so 5 is 01 05 00. One more zero closes both messages.
    // Proficiency pairs are interleaved up to the shorter list: {1, 2, 3} with {4, 5} gives a
    // count of 2, then 01 04 and 02 05.
    expectAll({
        {"open the wheel", 1100, {}, "g_game.openWheel(0x01020304)", "61 04 03 02 01"},
        {"no points and no gems", 1100, {}, "g_game.sendApplyWheelPoints({}, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF)",
         "62 " + zeros(72) + " 00 00 00 00 00"},
        {"points and a gem", 1100, {}, "g_game.sendApplyWheelPoints({1, 2}, 5, 0xFFFF, 0x0102, 0xFFFF)",
         "62 01 00 02 00 " + zeros(68) + " 01 05 00 00 01 02 01 00 00"},
        {"wide gem parameter", 1100, {}, "g_game.gemAction(0, 0x0102, 9)", "E7 00 02 01"},
        {"byte gem parameter", 1100, {}, "g_game.gemAction(1, 0x0102, 9)", "E7 01 02"},
        {"gem with a position", 1100, {}, "g_game.gemAction(4, 0x0102, 9)", "E7 04 02 09"},
        {"proficiency with a value", 1100, {}, "g_game.sendWeaponProficiencyAction(2, 5)", "B3 02 05 00"},
        {"proficiency without a value", 1100, {}, "g_game.sendWeaponProficiencyAction(1, 5)", "B3 01"},
        {"proficiency pairs of the shorter list", 1100, {}, "g_game.sendWeaponProficiencyApply(0x0102, {1, 2, 3}, {4, 5})",
         "B3 03 02 01 02 01 04 02 05"},
        {"offline training", 1100, {}, "g_game.sendStartOfflineTraining(6)", "74 06"},
        {"offline training beyond the choices", 1100, {}, "g_game.sendStartOfflineTraining(7)", ""},
        {"soulseal", 1100, {}, "g_game.soulsealFightAction(0x0102)", "BA 02 01"},
        {"soulseal without an id", 1100, {}, "g_game.soulsealFightAction(0)", ""},
    });
}

TEST_F(FeatureMessagesTest, ProficiencyPairsStopAtWhatTheCountHolds)
{
    // The same list serves as both halves of the pairs, so a pair is one byte written twice. The
    // modulo keeps the values within a byte for the entries past 255.
    const std::string call =
        "local a = {} for i = 1, 300 do a[i] = i % 256 end g_game.sendWeaponProficiencyApply(1, a, a)";
    // Action 3, id 1 in two bytes, and the full count of 255; the remaining 45 pairs are left out.
    std::string expected = "B3 03 01 00 FF";
    for(int i = 1; i <= 255; ++i)
        expected += fmt::format(" {0:02X} {0:02X}", i % 256);
    EXPECT_EQ(sentBy(1100, {}, call), expected);
}

TEST_F(FeatureMessagesTest, TaskBoardFieldsByAction)
{
    startSession(1100, {});
    // Calls the protocol object directly, with both numbers given for each action, so the bytes
    // show which of them that action uses and how wide it writes them.
    const auto board = [this](uint8_t action, uint16_t first, uint16_t second) {
        return clientBodiesOf(world, [&] { g_game.getProtocolGame()->sendTaskBoardAction(action, first, second); });
    };
    EXPECT_EQ(board(0, 5, 6), "5F 00");
    // 300 becomes FF: the value is held at 255 rather than cut to its low byte, which would be 2C.
    EXPECT_EQ(board(2, 300, 6), "5F 02 FF");
    EXPECT_EQ(board(9, 3, 6), "5F 09 03");
    EXPECT_EQ(board(11, 300, 4), "5F 0B FF 04");
    // Action 12 writes its first number in two bytes and ignores the second, where action 11
    // writes both in one byte each.
    EXPECT_EQ(board(12, 0x0102, 4), "5F 0C 02 01");
    EXPECT_EQ(board(16, 0x0102, 0x0304), "5F 10 02 01 04 03");
    log.mark();
    // An action without a known layout sends nothing at all and leaves one log line.
    EXPECT_EQ(board(17, 1, 1), "");
    EXPECT_EQ(log.count("Unknown task board action option 17"), 1);
}

TEST_F(FeatureMessagesTest, VipGroupsStopAtWhatTheCountHolds)
{
    startSession(1100, {96});
    // After DE come the id 7 in four bytes, the empty text's length in two, the 0 in four and the
    // false flag in one. FF is the group count, since 300 groups are given and the count is a
    // single byte.
    std::string expected = "DE 07 00 00 00 00 00 00 00 00 00 00 FF";
    for(int i = 0; i < 255; ++i)
        expected += " 01";
    EXPECT_EQ(clientBodiesOf(world,
                             [] { g_game.getProtocolGame()->sendEditVip(7, "", 0, false, std::vector<uint8_t>(300, 1)); }),
              expected);
}
