/*
 * Plays the server's side of a login and checks the client's answers, the script events and the
 * state kept in g_game and thingRules. Most tests go through exchange, which logs in afresh, sends
 * the bytes with a ping behind them and gathers the events once the ping is answered. The first
 * test walks the login by hand, from the pending state to entering the game and disconnecting.
 */
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

#include "client/game/game.h"
#include "client/things/thingrules.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

// Lets the tests name a feature by its number without repeating the cast.
constexpr auto Feature = [](int number) { return static_cast<Krv::GameFeature>(number); };
using messages::Writer;

// Without the client-ping feature 0x1E is the server's ping, which the client answers at once:
// a test sends it behind the messages it checks to know that the client has read them.
const std::string PingOpcode = messages::opcodeOnly(0x1E);
// The answer has the same opcode as the ping itself; the second name tells what is received from
// what is sent.
const std::string PingBack = messages::opcodeOnly(0x1E);

class SessionMessagesTest : public SessionTest
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        recordEvents("'onStoreInit', 'onParseStoreGetCoin', 'onParseStoreGetPurchaseStatus', 'onResourcesBalanceChange', "
                     "'onServerError', 'onTutorialHint', 'onGMActions', 'onAddAutomapFlag', 'onRemoveAutomapFlag', "
                     "'onRestingAreaState', 'onPassiveData'");
        // Counts in the tests start here, after the set-up's own log lines.
        log.mark();
    }

    // A fresh login (a version before numbered packets) with the features, the server's bytes, and the events they
    // raised (the ping that closes them left out).
    std::string exchange(uint16_t version, const std::vector<int>& features, const std::string& bytes)
    {
        // Ends the previous session on both sides before the next version and features are set.
        g_game.processDisconnect();
        world.close();
        useVersionWith(version, features);
        loginAndTakeLoginMessage();
        // This handler sits on the local player, not on g_game, so it is set after each login and
        // not in SetUp.
        runLua(R"(g_game.getLocalPlayer().onMultiOfflineTrainingDialog = function(player)
            eventLog[#eventLog + 1] = "training " .. player:getName() end)");
        // Takes the events of the login itself out of the log, so they do not mix with those of
        // the bytes under test.
        events();
        world.send(bytes + PingOpcode);
        // The client answers after reading what came before the ping, so events gathered earlier
        // could be incomplete.
        EXPECT_EQ(world.receive(), PingBack);
        return eventsBeforePing();
    }

    // Each case in a session of its own; every message read to its end.
    void exchangeAll(std::span<const MessageCase> cases)
    {
        for(const MessageCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(exchange(c.version, c.features, c.bytes), c.events);
            // The mark is set in SetUp and not moved here, so a line logged by one case also fails
            // the cases after it.
            EXPECT_EQ(log.count("Unhandled"), 0);
            EXPECT_EQ(log.count("parse message exception"), 0);
        }
    }

    LogSince log;
};

// Gives the bytes of value / 10^precision: scaled(3, 857360) is read back as 857.36, and scaled(0,
// 261) as 261.
std::string scaled(uint8_t precision, int32_t value)
{
    Writer writer;
    return messages::scaledDouble(writer, precision, value).bytes;
}

} // namespace

TEST_F(SessionMessagesTest, APendingLoginIsEnteredAndTheLoginSuccessSettlesTheSession)
{
    useVersion(1100);
    // With this feature the login passes through a pending state before the login success.
    g_game.enableFeature(Feature(35));
    loginAndTakeLoginMessage();
    events();

    world.send(messages::pendingGame());
    EXPECT_EQ(world.receive(), std::string("\x0F", 1)); // the client enters
    EXPECT_EQ(events(), "onPendingGame");

    // Scripts see the session values from their onLogin on.
    runLua(R"(g_game.onLogin = function()
        eventLog[#eventLog + 1] = "onLogin " .. g_game.getLocalPlayer():getId() .. " " .. g_game.getServerBeat() .. " " ..
            tostring(g_game.canReportBugs())
    end)");
    // Id, beat, can report bugs, a dropped byte, the session flag.
    world.send(messages::loginSuccess(0x01020304, 100, std::string("\x01\x00\x01", 3)) + PingOpcode);
    EXPECT_EQ(world.receive(), PingBack);
    // 16909060 is 0x01020304 in decimal. The handler already sees id, beat and bug flag, so they
    // must be stored before onLogin is raised.
    EXPECT_EQ(events(), "onLogin 16909060 100 true; onPing");
    EXPECT_EQ(g_game.getLocalPlayer()->getId(), 0x01020304u);
    EXPECT_EQ(g_game.getServerBeat(), 100);
    // The beat is held in two places, g_game and thingRules, and both must follow the message.
    EXPECT_EQ(thingRules().serverBeat, 100);
    EXPECT_TRUE(g_game.canReportBugs());
    EXPECT_TRUE(g_game.getSessionFlag());
    // A login success alone does not put the game online; onGameStart comes after the enter-game
    // message.
    EXPECT_FALSE(g_game.isOnline());

    world.send(messages::enterGame());
    EXPECT_EQ(world.receive(), std::string("\xA0\x02\x00\x01", 4));
    EXPECT_EQ(events(), "onEnterGame; onGameStart");
    // The session's end gives things the default beat again.
    g_game.processDisconnect();
    EXPECT_EQ(thingRules().serverBeat, Game::DefaultServerBeat);
}

TEST_F(SessionMessagesTest, TheLoginSuccessReadsTheFieldsOfItsVersionAndFeatures)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        std::vector<int> features;
        uint8_t opcode;
        // The bytes that follow the beat, which differ by version and features.
        std::string rest;
        std::string events;
        bool canReportBugs;
        bool exiva;
    };
    // At 1100 three bytes follow the beat: bug flag, dropped byte and session flag. Version 1000
    // has the bug flag alone, and feature 111 takes the bug flag away, leaving two. Feature 73
    // appends a text and a two-byte number, and onStoreInit then comes before onLogin.
    const Case cases[]{
        {"before the dropped byte", 1000, {}, 0x17, "\x01", "onLogin", true, false},
        {"no bug byte with feature 111", 1100, {111}, 0x17, std::string("\x00\x01", 2), "onLogin", false, false},
        {"0x0A without feature 35", 1100, {}, 0x0A, std::string("\x01\x00\x00", 3), "onLogin", true, false},
        {"the store's fields", 1100, {73}, 0x17, std::string("\x00\x00\x00", 3) + Writer{}.str("https://img").u16(25).bytes,
         "onStoreInit https://img 25; onLogin", false, false},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string message = messages::loginSuccess(77, 60, c.rest);
        // loginSuccess builds a whole message with the opcode in front, so replacing its first
        // byte lets one builder serve both 0x17 and 0x0A.
        message[0] = static_cast<char>(c.opcode);
        EXPECT_EQ(exchange(c.version, c.features, message), c.events);
        EXPECT_EQ(g_game.getLocalPlayer()->getId(), 77u);
        EXPECT_EQ(g_game.getServerBeat(), 60);
        EXPECT_EQ(g_game.canReportBugs(), c.canReportBugs);
        EXPECT_EQ(g_game.canExivaOptions(), c.exiva);
        EXPECT_EQ(log.count("Unhandled"), 0);
        EXPECT_EQ(log.count("parse message exception"), 0);
    }
}

TEST_F(SessionMessagesTest, TheSpeedLawAndTheBeatAreTakenOnlyWhenUsable)
{
    // Feature 36: three scaled doubles after the beat.
    const std::string coefficients = scaled(3, 857360) + scaled(0, 261) + scaled(3, -4795);
    EXPECT_EQ(exchange(1100, {36}, messages::loginSuccess(1, 0, coefficients + std::string("\x00\x00\x00", 3))), "onLogin");
    EXPECT_EQ(g_game.getSpeedLawCoefficients(), (std::array<double, 3>{857.36, 261.0, -4.795}));
    // A beat of 0 would leave walking nothing to round to.
    EXPECT_EQ(g_game.getServerBeat(), Game::DefaultServerBeat);
    EXPECT_EQ(thingRules().serverBeat, Game::DefaultServerBeat);
    // The log is checked because the default takes over without raising an event for scripts.
    EXPECT_EQ(log.count("The server sent a beat of 0 ms; using 50 ms"), 1);

    // The coefficients outlive the session; a login message without them keeps them.
    EXPECT_EQ(exchange(1100, {}, messages::loginSuccess(1, 40, std::string("\x00\x00\x00", 3))), "onLogin");
    EXPECT_EQ(g_game.getSpeedLawCoefficients()[0], 857.36);
    EXPECT_EQ(g_game.getServerBeat(), 40);
}

TEST_F(SessionMessagesTest, ControlMessagesReachTheScriptsAndTheLocalPlayer)
{
    // A death of type 2 ends after the type and is reported with 100, while type 0 is followed by
    // its penalty byte, 0x1E or 30. In a coin balance, {5, 0} raises one event, since the second
    // balance was already 0.
    const MessageCase cases[]{
        {"advice", 1100, {35}, Writer{}.u8(0x15).str("Be nice").bytes, "onLoginAdvice Be nice"},
        {"waiting list", 1100, {35}, Writer{}.u8(0x16).str("Full").u8(9).bytes, "onLoginWait Full 9"},
        {"update needed", 1100, {35}, Writer{}.u8(0x11).str("sig").bytes, "onUpdateNeeded sig"},
        {"session end", 1100, {35}, std::string("\x18\x03", 2), "onSessionEnd 3"},
        {"death with type and no penalty", 1100, {35, 70, 4}, std::string("\x28\x02", 2), "onDeath 2 100"},
        {"death with its penalty", 1100, {35, 70, 4}, std::string("\x28\x00\x1E", 3), "onDeath 0 30"},
        {"training dialog", 1100, {35}, std::string("\x1B", 1), "training Knight"},
        {"no coins", 1100, {35}, messages::coinBalance({}), ""},
        {"two coin balances, one of them unchanged", 1100, {35}, messages::coinBalance({5, 0}),
         "onResourcesBalanceChange 5 0 90"},
        {"purchase with coins", 1100, {35}, Writer{}.u8(0xFE).u8(0).str("Done").u32(10).u32(20).bytes,
         "onParseStoreGetCoin 10 20; onParseStoreGetPurchaseStatus Done"},
    };
    exchangeAll(cases);
}

TEST_F(SessionMessagesTest, TheBugReportFlagAndTheCoinBalancesAreKept)
{
    // The events read new value, old value, kind. The second message repeats the 5, so kind 90
    // stays silent and kind 91 goes from 7 to 8.
    EXPECT_EQ(exchange(1100, {35}, std::string("\x1A\x01", 2) + messages::coinBalance({5, 7}) + messages::coinBalance({5, 8})),
              "onResourcesBalanceChange 5 0 90; onResourcesBalanceChange 7 0 91; onResourcesBalanceChange 8 7 91");
    EXPECT_TRUE(g_game.canReportBugs());
    // runLua returns an empty text on success, so a failed assert would show up here as its error
    // message.
    EXPECT_EQ(runLua("assert(g_game.canReportBugs() and g_game.getLocalPlayer():getResourceBalance(91) == 8)"), "");
    world.send(std::string("\x1A\x00", 2) + PingOpcode);
    EXPECT_EQ(world.receive(), PingBack);
    EXPECT_FALSE(g_game.canReportBugs());
}

TEST_F(SessionMessagesTest, NoticesReachTheScriptsWithTheFieldsOfTheirVersion)
{
    // Writes the opcode and then the bytes 1 to count. The message carries no count of its own, so
    // the client must take the number of actions from its version: 32 at 800, 23 at 845 and 20 at
    // 1100.
    const auto gmActions = [](int count) {
        Writer writer;
        writer.u8(0x0B);
        for(int i = 1; i <= count; ++i)
            writer.u8(uint8_t(i));
        return writer.bytes;
    };
    const auto numbers = [](int count) {
        std::string list;
        for(int i = 1; i <= count; ++i)
            list += (i > 1 ? ", " : "") + std::to_string(i);
        return "onGMActions {" + list + "}";
    };
    // Takes the writer by value, with the opcode already in it, and returns it so that a case can
    // append the add or remove byte of feature 38.
    const auto mark = [](Writer writer) { return writer.u16(100).u16(200).u8(7).u8(3).str("Home"); };
    const MessageCase cases[]{
        {"server error", 1100, {35}, Writer{}.u8(0xED).u8(7).str("Oops").bytes, "onServerError 7 Oops"},
        {"tutorial hint", 1100, {35}, std::string("\xDC\x05", 2), "onTutorialHint 5"},
        {"32 game-master actions before 840", 800, {35}, gmActions(32), numbers(32)},
        {"23 game-master actions from 840", 845, {35}, gmActions(23), numbers(23)},
        {"20 game-master actions from 850", 1100, {35}, gmActions(20), numbers(20)},
        {"a map mark is always added without feature 38", 1100, {35}, mark(Writer{}.u8(0xDD)).bytes,
         "onAddAutomapFlag {x=100, y=200, z=7} 3 Home"},
        {"a map mark kept with feature 38", 1100, {35, 38}, mark(Writer{}.u8(0xDD)).u8(0).bytes,
         "onAddAutomapFlag {x=100, y=200, z=7} 3 Home"},
        {"a map mark removed with feature 38", 1100, {35, 38}, mark(Writer{}.u8(0xDD)).u8(1).bytes,
         "onRemoveAutomapFlag {x=100, y=200, z=7} 3 Home"},
        {"a resting area", 1100, {35}, Writer{}.u8(0xA9).u8(1).u8(2).str("Zone").bytes, "onRestingAreaState 1 2 Zone"},
        {"passive values", 1100, {35}, Writer{}.u8(0x5E).u8(9).u8(0).u32(4000000000u).u32(2).u8(1).bytes,
         "onPassiveData 4000000000 2 true"},
        {"passive data without values", 1100, {35}, Writer{}.u8(0x5E).u8(9).u8(1).u8(5).u8(6).bytes, ""},
        {"passive data of another kind reads no further", 1100, {35}, Writer{}.u8(0x5E).u8(9).u8(2).bytes, ""},
    };
    // The passive data cases with no events still prove something: had the client read too few or
    // too many bytes, the closing ping would not be read as a ping.
    exchangeAll(cases);
}
