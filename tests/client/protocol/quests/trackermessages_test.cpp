/*
 * Feeds tracker messages from the test world's server side into a client session and compares the
 * script events they raise, written out as text, with the expected text. The fixture hooks those
 * events before a test body runs. Table tests hand their cases to expectAll, while the two party
 * analyzer tests start the session themselves, because they need two messages in one burst or a
 * clock they control.
 */
#include <gtest/gtest.h>

#include "client/game/game.h"
#include "support/testworld/playersessiontest.h"
#include "support/testworld/socialmessages.h"

using namespace testworld;

namespace {

using messages::Writer;

class TrackerMessagesTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        // onKillTracker is missing from this list because its outfit and item arguments need the
        // handler below to turn them into text.
        recordEvents("'onImpactTracker', 'onSupplyTracker', 'onPartyAnalyzer', 'onReceiveExivaOptions'");
        // The kill's outfit by its look type, its items by id.
        ASSERT_EQ(runLua(R"(
            g_game.onKillTracker = function(name, outfit, items)
                local ids = {}
                for i, item in ipairs(items) do ids[i] = item:getId() end
                eventLog[#eventLog + 1] = "onKillTracker " .. name .. " " .. outfit.type .. " {" .. table.concat(ids, ", ") .. "}"
            end
        )"),
                  "");
    }
};

} // namespace

TEST_F(TrackerMessagesTest, KillsImpactsAndSuppliesReachTheirTrackers)
{
    // The world knows no creature types: the look is an invisible one.
    const auto kill = [](uint8_t items) { return Writer{}.u8(0xD1).str("Rat").u8(0).u16(0).u8(items); };
    // kill() writes just the item count, so a case with loot appends its items. The Coins entry
    // has a byte more than the Apple entry: 105 comes out right if that 5 is read with the coins.
    expectAll({
        {"a kill without loot", 1100, {}, kill(0).bytes, "onKillTracker Rat 0 {}"},
        {"a kill with loot", 1100, {}, kill(2).u16(Coins).u8(5).u16(Apple).bytes, "onKillTracker Rat 0 {100, 105}"},
        {"an impact of no element", 1100, {}, Writer{}.u8(0xCC).u8(0).u32(4000000000u).bytes,
         "onImpactTracker 0 4000000000 0 "},
        {"an impact of an element", 1100, {}, Writer{}.u8(0xCC).u8(1).u32(5).u8(3).bytes, "onImpactTracker 1 5 3 "},
        {"an impact of an element from a source", 1100, {}, Writer{}.u8(0xCC).u8(2).u32(5).u8(3).str("Rat").bytes,
         "onImpactTracker 2 5 3 Rat"},
        {"a supply used", 1100, {}, Writer{}.u8(0xCE).u16(Apple).bytes, "onSupplyTracker 105"},
    });
}

TEST_F(TrackerMessagesTest, ExivaOptionsAreSixFlagsAndFourNameLists)
{
    // The flags arrive as booleans, and a 2 counts as true just like a 1.
    expectAll({
        {"four empty lists", 1100, {}, messages::exivaOptions({1, 0, 2, 0, 0, 1}, {{}, {}, {}, {}}),
         "onReceiveExivaOptions true false true false false true {} {} {} {}"},
        {"names", 1100, {}, messages::exivaOptions({0, 0, 0, 0, 0, 0}, {{"Ann", "Bob"}, {}, {"Cid"}, {}}),
         "onReceiveExivaOptions false false false false false false {Ann, Bob} {} {Cid} {}"},
    });
}

TEST_F(TrackerMessagesTest, ThePartyAnalyzerDeliversOneOfABurstWithWholeFigures)
{
    startSession(1100, {});
    const std::string members = "{{damage=30, healing=40, highlight=1, loot=3000000000, memberID=7, supply=20}}";
    // Both messages travel in one send, and the second (loot 1, no name) must leave no event.
    EXPECT_EQ(send(messages::partyAnalyzer(7, 3000000000ull, "Ann") + messages::partyAnalyzer(7, 1, "")),
              "onPartyAnalyzer 1 2 3 " + members + " {{memberID=7, memberName=Ann}}");
    // A new session's analyzer starts afresh.
    startSession(1100, {});
    EXPECT_EQ(send(messages::partyAnalyzer(7, 3000000000ull, "")), "onPartyAnalyzer 1 2 3 " + members + " {}");
}

TEST_F(TrackerMessagesTest, ThePartyAnalyzerFiresAtMostOnceASecondByTheRealClock)
{
    startSession(1100, {});
    int64_t now = 0;
    // The clock reads now by reference, so assigning to it moves time for the session.
    g_game.getProtocolGame()->setRealMillisClock([&now] { return now; });
    const std::string fired = "onPartyAnalyzer 1 2 3 {{damage=30, healing=40, highlight=1, loot=5, memberID=7, supply=20}} {}";
    struct Step
    {
        // In milliseconds: 50999 is 999 after the firing at 50000 and stays silent, 51000 is
        // exactly 1000 after it and fires, and 51999 is measured from 51000.
        int64_t at;
        const char* events;
    };
    // A dropped message is still read whole and moves nothing: the next second counts from the last one fired.
    const Step steps[]{{50000, fired.c_str()}, {50400, ""}, {50999, ""}, {51000, fired.c_str()}, {51999, ""}, {52000, fired.c_str()}};
    for(const Step& step : steps) {
        SCOPED_TRACE(step.at);
        now = step.at;
        EXPECT_EQ(send(messages::partyAnalyzer(7, 5, "")), step.events);
    }
    EXPECT_EQ(log.count("parse message exception"), 0);
}
