/*
 * Runs Lua calls for tasks, the hunting shop and the market, and compares the hex bytes that reach
 * the test world, the log and the script events with the expected ones. Most tests are tables of
 * cases which expectAll() plays one after another in a single session. The last test ends the game
 * first and checks that the same kind of call then leaves no trace.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/game/game.h"
#include "support/testworld/clientbodies.h"
#include "support/testworld/playersessiontest.h"

using namespace testworld;

namespace {

// A script's call, what the world receives for it, and the warning it logs (or none).
struct ActionCase
{
    std::string call;
    // Hex bytes of the message; an empty string means that nothing may be sent.
    std::string sent;
    std::string warning;
};

class FeatureActionsTest : public PlayerSessionTest
{
protected:
    void SetUp() override
    {
        PlayerSessionTest::SetUp();
        recordEvents(R"("onMarketLeave")");
    }

    void expectAll(const std::vector<ActionCase>& cases)
    {
        startSession(1100, {});
        for(const auto& c : cases) {
            // Marked anew for each case, so the counts below cover the messages of this call
            // alone.
            log.mark();
            std::string error;
            EXPECT_EQ(clientBodiesOf(world, [&] { error = runLua(c.call); }), c.sent) << c.call;
            EXPECT_EQ(error, "") << c.call;
            if(!c.warning.empty()) {
                EXPECT_EQ(log.count(c.warning), 1) << c.call;
            }
            // Checks the total as well, so a second or unexpected message fails even when the
            // wanted warning is there.
            EXPECT_EQ(log.messages().size(), c.warning.empty() ? 0u : 1u) << c.call;
        }
    }
};

const std::string InvalidDifficulty = "ToServerDifficulty received invalid UI difficulty 0";

} // namespace

TEST_F(FeatureActionsTest, BountyTasksBecomeTheServersActions)
{
    // Action 3 sends the difficulty one lower and at most 03: 1 becomes 00, 3 becomes 02, 7
    // becomes 03. A 0 is sent as 01 with a warning. Action 1 passes its value on; the others
    // ignore the 9.
    expectAll({
        {"g_game.bountyTaskAction(0, 9)", "5F 03", ""},
        {"g_game.bountyTaskAction(1, 9)", "5F 05 09", ""},
        {"g_game.bountyTaskAction(2, 9)", "5F 06", ""},
        {"g_game.bountyTaskAction(3, 0)", "5F 02 01", InvalidDifficulty},
        {"g_game.bountyTaskAction(3, 1)", "5F 02 00", ""},
        {"g_game.bountyTaskAction(3, 3)", "5F 02 02", ""},
        {"g_game.bountyTaskAction(3, 7)", "5F 02 03", ""},
        {"g_game.bountyTaskAction(4, 9)", "5F 00", ""},
        {"g_game.bountyTaskAction(5, 9)", "5F 04", ""},
        {"g_game.bountyTaskAction(6, 9)", "", "Unknown bounty task action type 6"},
    });
}

TEST_F(FeatureActionsTest, PreferredBountiesNeedTheirValues)
{
    // Types 2 and 3 need both values, while 1 needs the first. A missing value drops the call
    // silently, but an unknown type is logged. Values take two bytes, low byte first.
    expectAll({
        {"g_game.bountyPreferredAction(0, 0, 0)", "5F 00", ""},
        {"g_game.bountyPreferredAction(1, 5, 0)", "5F 0C 05 00", ""},
        {"g_game.bountyPreferredAction(1, 0, 0)", "", ""},
        {"g_game.bountyPreferredAction(2, 5, 0)", "", ""},
        {"g_game.bountyPreferredAction(2, 5, 1)", "5F 0F 05 00 01 00", ""},
        {"g_game.bountyPreferredAction(3, 5, 1)", "5F 10 05 00 01 00", ""},
        {"g_game.bountyPreferredAction(3, 0, 1)", "", ""},
        {"g_game.bountyPreferredAction(4, 5, 0)", "5F 0D 05 00", ""},
        {"g_game.bountyPreferredAction(5, 5, 0)", "5F 0E 05 00", ""},
        {"g_game.bountyPreferredAction(6, 5, 1)", "", "Unknown bounty preferred action type 6"},
    });
}

TEST_F(FeatureActionsTest, TalismanWeeklyTasksAndTheHuntingShop)
{
    // 300 does not fit a byte and is capped at FF; cutting it off would give 2C.
    expectAll({
        {"g_game.bountyTalismanUpgrade(3)", "5F 07 03", ""},
        {"g_game.bountyTalismanUpgrade(4)", "", "BountyTalismanUpgrade: invalid pathIndex 4"},
        {"g_game.weeklyTaskAction(0, 2)", "5F 09 01", ""},
        {"g_game.weeklyTaskAction(0, 0)", "5F 09 01", InvalidDifficulty},
        {"g_game.weeklyTaskAction(1, 300)", "5F 08 FF", ""},
        {"g_game.weeklyTaskAction(2, 9)", "5F 01", ""},
        {"g_game.weeklyTaskAction(3, 1)", "", "Unknown weekly task action type 3"},
        {"g_game.taskHuntingShopRequest()", "5F 0A", ""},
        {"g_game.taskHuntingShopPurchase(7)", "5F 0B 07 00", ""},
    });
}

TEST_F(FeatureActionsTest, LeavingTheMarketTellsTheScripts)
{
    startSession(1100, {});
    EXPECT_EQ(clientBodiesOf(world, [&] { runLua("g_game.leaveMarket()"); }), "F4");
    EXPECT_EQ(events(), "onMarketLeave");
}

TEST_F(FeatureActionsTest, NothingLeavesWithoutAGame)
{
    startSession(1100, {});
    g_game.processDisconnect();
    // Throws away what the disconnect itself reported, so the check below sees the calls alone.
    events();
    log.mark();
    // Action 9 and path 9 would log a warning in a running game. The empty log shows that the game
    // is checked before the values.
    EXPECT_EQ(runLua("g_game.leaveMarket() g_game.bountyTaskAction(9, 0) g_game.bountyTalismanUpgrade(9)"
                     " g_game.transferCoins('a', 70000) g_game.openStore(1, 'a') g_game.openWheel(1)"),
              "");
    EXPECT_EQ(events(), "");
    EXPECT_TRUE(log.messages().empty());
    // Waits 200 ms, as a message would arrive with some delay.
    EXPECT_FALSE(world.receive(std::chrono::milliseconds(200)).has_value());
}
