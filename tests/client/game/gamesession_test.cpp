/*
 * Runs whole game sessions against a local TestWorld: scripts log in through Lua, the world reads
 * and sends raw messages, and the checks compare the bytes on the wire, the state in g_game and
 * the script events. The usual path is loginAndTakeLoginMessage(), then startGame(), after which
 * messages go either way until one side ends the session. pumpUntil() keeps the client running
 * while a case waits for a condition. Many cases have a handler log in again while a session is
 * being ended or begun; others cover pings, the first bytes of the stream, and recording with
 * playback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "net/gamelink.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

// The cast lets a case switch on a feature that it knows only by number.
constexpr auto Feature = [](int number) { return static_cast<Krv::GameFeature>(number); };

class GameSessionTest : public SessionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first; events() then empties the event line, so that a case
        // sees only its own events.
        SessionTest::SetUp();
        useVersion(1100);
        events();
    }

    // The client's answer to the game start: its fight modes.
    void startGame()
    {
        world.send(messages::enterGame());
        // The explicit length is needed because the bytes contain a zero, at which a string built
        // from a plain literal would end. The same holds for the longer messages below.
        ASSERT_EQ(world.receive(), std::string("\xA0\x02\x00\x01", 4));
        ASSERT_TRUE(g_game.isOnline());
        // Reading the events also removes them, so what a case checks after startGame() happened
        // later. Events still unread from before the call would make this check fail.
        ASSERT_EQ(events(), "onEnterGame; onGameStart");
    }

    // Passes the result through the Lua global named value: the chunk stores the text there, and
    // getGlobal() and popString() bring it to C++. tostring() turns booleans and numbers into
    // text, so callers compare with "true" or "-1".
    std::string luaText(const std::string& expression)
    {
        runLua("value = tostring(" + expression + ")");
        g_lua.getGlobal("value");
        return g_lua.popString();
    }
};

} // namespace

TEST_F(GameSessionTest, AScriptLogsIntoTheWorldAndTheGameStarts)
{
    // login() leaves the login message unread, unlike loginAndTakeLoginMessage(), so the case can
    // compare its bytes.
    login();
    EXPECT_EQ(luaText("g_game.isLogging()"), "true");
    // The login message without encryption and without an RSA key: opcode, operating system,
    // protocol version, then 0, account 0 (the name is no number), character and password.
    EXPECT_EQ(world.receive(), std::string("\x0A\x0A\x00\x4C\x04\x00\x00\x00\x00\x00\x06\x00Knight\x06\x00secret", 26));
    EXPECT_EQ(luaText("g_game.getCharacterName()"), "Knight");
    EXPECT_EQ(luaText("g_game.getWorldName()"), "Test");
    EXPECT_EQ(luaText("g_game.getLocalPlayer():getName()"), "Knight");
    startGame();
    EXPECT_EQ(luaText("g_game.isOnline()"), "true");
    EXPECT_EQ(luaText("g_game.getRecivedPacketsCount()"), "1");
    // The size the transport counts includes the frame's size field.
    EXPECT_EQ(luaText("g_game.getRecivedPacketsSize()"), "3");
}

TEST_F(GameSessionTest, TheLocalPlayerIsCreatedBeforeItIsNamedAndVersionsStayWhileOnline)
{
    // The handler writes the name between brackets, so that the empty name at creation can be
    // seen.
    runLua("function LocalPlayer:onCreate() eventLog[#eventLog + 1] = 'onCreate [' .. self:getName() .. ']' end");
    loginAndTakeLoginMessage();
    EXPECT_EQ(events(), "onCreate []");
    EXPECT_EQ(g_game.getLocalPlayer()->getName(), "Knight");
    startGame();
    // runLua() returns the error text, and find() looks for the reason inside it.
    EXPECT_NE(runLua("g_game.setClientVersion(1200)").find("Unable to change client version while online"), std::string::npos);
    EXPECT_NE(runLua("g_game.setProtocolVersion(1200)").find("Unable to change protocol version while online"),
              std::string::npos);
    EXPECT_EQ(g_game.getClientVersion(), 1100);
    EXPECT_EQ(events(), "");
    runLua("LocalPlayer.onCreate = nil");
}

TEST_F(GameSessionTest, LoginIsRefusedWhileLoggingAndWithoutAProtocolVersion)
{
    // The argument list stays open after the host; each call below adds its own port, the
    // character and the closing parenthesis.
    const std::string args = R"(("a", "b", "Test", "127.0.0.1", )";
    g_game.setProtocolVersion(0);
    EXPECT_NE(runLua("g_game.loginWorld" + args + R"(7171, "c", "", "", ""))").find("Must set a valid game protocol version before logging."),
              std::string::npos);
    EXPECT_NE(runLua(R"(g_game.playRecord("any"))").find("Must set a valid game protocol version before logging."), std::string::npos);
    g_game.setProtocolVersion(1100);
    // 70000 does not fit a port, whose largest value is 65535.
    EXPECT_NE(runLua("g_game.loginWorld" + args + R"(70000, "c", "", "", ""))").find("Invalid world port 70000"), std::string::npos);
    // A recording that cannot play says why, as a Lua error to the caller: under pcall nothing is
    // logged, and no playback starts.
    userDir.write("records/client-only.rec", "> 0 1e01\n");
    // In a recording > marks what the client sent and < what the server sent, so the file above
    // has a line but nothing to play.
    userDir.write("records/empty.rec", "");
    // Each reason is only a piece of the message; the first one stops before the directory that
    // the message goes on to name.
    const std::pair<const char*, const char*> records[] = {
        {"missing.rec", "Unable to play record 'missing.rec': there is no such file in "},
        {"../missing.rec", "Unable to play record '../missing.rec': it is no plain file name in the records directory"},
        {"client-only.rec", "Unable to play record 'client-only.rec': it holds no server messages"},
        {"empty.rec", "Unable to play record 'empty.rec': it holds no server messages"},
    };
    for(const auto& [file, reason] : records) {
        LogSince log;
        log.mark();
        // Sets playError to the error text, or to "no error" if the playback starts, which matches
        // none of the reasons.
        ASSERT_EQ(runLua(fmt::format(R"(local ok, e = pcall(g_game.playRecord, "{}") playError = ok and 'no error' or e)", file)), "");
        EXPECT_NE(luaText("playError").find(reason), std::string::npos) << file;
        EXPECT_EQ(log.count("Unable to play record"), 0) << file;
        EXPECT_FALSE(g_game.getProtocolGame()) << file;
    }

    loginAndTakeLoginMessage();
    // Kept to show that the refused second login leaves the pending one, with its protocol object
    // and its character, in place.
    const auto first = g_game.getProtocolGame();
    EXPECT_NE(runLua("g_game.loginWorld" + args + R"(7171, "c", "", "", ""))")
                  .find("Unable to login into a world while already online or logging."),
              std::string::npos);
    EXPECT_EQ(g_game.getProtocolGame(), first);
    EXPECT_EQ(g_game.getCharacterName(), "Knight");
}

TEST_F(GameSessionTest, LogoutsBeforeTheGameStartOnlyCancelTheLogin)
{
    loginAndTakeLoginMessage();
    // Both leave the login as it is, since there is no game to leave. cancelLogin() then sends
    // 0x14 and closes the connection, without an onGameEnd for a game that never started.
    runLua("g_game.safeLogout() g_game.forceLogout()");
    EXPECT_TRUE(g_game.isLogging());
    runLua("g_game.cancelLogin()");
    EXPECT_EQ(world.receive(), std::string("\x14"));
    EXPECT_FALSE(g_game.getProtocolGame());
    EXPECT_TRUE(world.sawClientClose());
    EXPECT_EQ(events(), "");
    // Offline, it does nothing at all.
    EXPECT_EQ(runLua("g_game.cancelLogin()"), "");
    EXPECT_EQ(events(), "");
}

TEST_F(GameSessionTest, ThePingCycleRunsWithItsFeatureAndWaitsForEachAnswer)
{
    // Feature 24 turns the ping cycle on. With a delay of 0 the next ping follows an answer at
    // once, so the case need not wait for it.
    g_game.enableFeature(Feature(24));
    g_game.setPingDelay(0);
    loginAndTakeLoginMessage();
    // -1 means that no ping has been measured yet.
    EXPECT_EQ(luaText("g_game.getPing()"), "-1");
    startGame();
    EXPECT_EQ(world.receive(), std::string("\x1D"));
    // No second ping while the first is unanswered.
    EXPECT_FALSE(world.receive(std::chrono::milliseconds(50)).has_value());
    // With this feature the client's 0x1D is answered by 0x1E.
    world.send(messages::opcodeOnly(0x1E));
    EXPECT_EQ(world.receive(), std::string("\x1D"));
    EXPECT_NE(events().find("onPingBack "), std::string::npos);
    EXPECT_NE(luaText("g_game.getPing()"), "-1");

    // The server's own ping is answered.
    world.send(messages::opcodeOnly(0x1D));
    // The client's second ping is still unanswered, so no further 0x1D can come ahead of this
    // reply.
    EXPECT_EQ(world.receive(), std::string("\x1E"));
    EXPECT_EQ(events(), "onPing");
}

TEST_F(GameSessionTest, WithoutThePingFeaturesOnlyTheScriptsPingsGoOut)
{
    // Even with no delay nothing goes out by itself, because without the feature there is no
    // cycle.
    g_game.setPingDelay(0);
    loginAndTakeLoginMessage();
    startGame();
    EXPECT_FALSE(world.receive(std::chrono::milliseconds(50)).has_value());
    runLua("g_game.ping()");
    EXPECT_EQ(world.receive(), std::string("\x1D"));
    // Without feature 24 the answer comes as 0x1D.
    world.send(messages::opcodeOnly(0x1D));
    // getPing() leaves -1 only when an answer has been measured, so 0 or more shows that it
    // arrived.
    EXPECT_TRUE(pumpUntil([&] { return g_game.getPing() >= 0; }));
    EXPECT_NE(events().find("onPingBack "), std::string::npos);
    // The answer starts no cycle of its own.
    EXPECT_FALSE(world.receive(std::chrono::milliseconds(50)).has_value());
    runLua("g_game.ping()");
    EXPECT_EQ(world.receive(), std::string("\x1D"));
}

TEST_F(GameSessionTest, APingOnTheExtendedChannelIsTriedAgainUntilTheServerOpensIt)
{
    // Feature 25 sends the ping as extended opcode 2. As long as the server has not opened that
    // channel, sending fails with the log line below and the cycle tries again after its delay;
    // two such lines prove the repeat.
    g_game.enableFeature(Feature(25));
    g_game.setPingDelay(20);
    loginAndTakeLoginMessage();
    LogSince log;
    log.mark();
    startGame();
    const char* const closed = "Unable to send extended opcode 2, extended opcodes are not enabled";
    EXPECT_TRUE(pumpUntil([&] { return log.count(closed) >= 2; })) << "a ping that could not go out awaits no answer";

    // Opened late: the cycle's next ping goes out on it.
    world.send(messages::extendedOpcode(0, ""));
    // 0x32 marks an extended message, 2 is its inner opcode, and the last two bytes are the length
    // 0 of its empty text.
    EXPECT_EQ(world.receive(), std::string("\x32\x02\x00\x00", 4));
    EXPECT_TRUE(g_game.getProtocolGame()->isExtendedOpcodesEnabled());
    world.send(messages::extendedOpcode(2, ""));
    EXPECT_TRUE(pumpUntil([&] { return g_game.getPing() >= 0; }));
    EXPECT_NE(events().find("onPingBack "), std::string::npos);
}

TEST_F(GameSessionTest, AnAnswerToNoPingIsLoggedAndThePingsGoOn)
{
    g_game.enableFeature(Feature(24));
    g_game.setPingDelay(0);
    loginAndTakeLoginMessage();
    LogSince log;
    log.mark();
    // The game has not started and the client has sent no ping, so this answer matches nothing. It
    // is logged without an onPingBack event, and a ping goes out after it.
    world.send(messages::opcodeOnly(0x1E));
    EXPECT_EQ(world.receive(), std::string("\x1D"));
    EXPECT_EQ(log.count("Got an invalid ping from server"), 1);
    EXPECT_EQ(events(), "");
    // The ping that followed is answered and measured.
    world.send(messages::opcodeOnly(0x1E));
    EXPECT_EQ(world.receive(), std::string("\x1D"));
    EXPECT_NE(events().find("onPingBack "), std::string::npos);
    EXPECT_EQ(log.count("Got an invalid ping from server"), 1);
}

TEST_F(GameSessionTest, AServerCloseEndsTheSessionWithoutAConnectionError)
{
    loginAndTakeLoginMessage();
    startGame();
    world.close();
    // The protocol object is gone once the session has ended, so its absence is the sign to wait
    // for before the state is checked.
    EXPECT_TRUE(pumpUntil([] { return !g_game.getProtocolGame(); }));
    EXPECT_EQ(events(), "onGameEnd");
    EXPECT_FALSE(g_game.isOnline());
    EXPECT_EQ(g_game.getWorldName(), "");
    EXPECT_FALSE(g_game.getLocalPlayer());
}

TEST_F(GameSessionTest, AForcedLogoutSendsTheLogoutAndEndsTheSession)
{
    loginAndTakeLoginMessage();
    startGame();
    // Unlike before the game start, the logout now ends a game, so onGameEnd is reported.
    runLua("g_game.forceLogout()");
    EXPECT_EQ(world.receive(), std::string("\x14"));
    EXPECT_EQ(events(), "onGameEnd");
    EXPECT_TRUE(world.sawClientClose());
}

TEST_F(GameSessionTest, ASilentServerIsReportedOnceAndItsReturnOnce)
{
    loginAndTakeLoginMessage();
    startGame();
    // events() empties the line at each call, so its results are gathered here across the repeated
    // calls. The pieces are joined without a separator, which is why the text compared at the end
    // has none either.
    std::string seen;
    const auto sawEvent = [&](const std::string& event) {
        return pumpUntil(
            [&] {
                seen += events();
                return seen.find(event) != std::string::npos;
            },
            std::chrono::seconds(10));
    };
    EXPECT_TRUE(sawEvent("onConnectionFailing true"));
    EXPECT_FALSE(g_game.isConnectionOk());
    world.send(messages::opcodeOnly(0x9A));
    EXPECT_TRUE(sawEvent("onConnectionFailing false"));
    // The whole text is compared: a repeated report in either direction would add a piece.
    EXPECT_EQ(seen, "onConnectionFailing trueonConnectionFailing false");
    EXPECT_TRUE(g_game.isConnectionOk());
}

TEST_F(GameSessionTest, AProtocolWithoutAConnectionIsNotOk)
{
    EXPECT_EQ(luaText("g_game.isConnectionOk()"), "false");
    // Checked in the chunk that logs in: the connect has not completed, so there is no connection yet.
    runLua(fmt::format(R"(g_game.loginWorld("a", "secret", "Test", "127.0.0.1", {}, "Knight", "", "", "")
                          connectingOk = g_game.isConnectionOk())",
                       world.port()));
    EXPECT_EQ(luaText("connectingOk"), "false");
    ASSERT_TRUE(world.accept());
    ASSERT_TRUE(world.receive().has_value());
    EXPECT_EQ(luaText("g_game.isConnectionOk()"), "true");
}

TEST_F(GameSessionTest, DeathAndLoginMessagesReachTheScripts)
{
    g_game.enableFeature(Feature(70));
    g_game.enableFeature(Feature(4));
    loginAndTakeLoginMessage();
    // Both messages go out together, the error first. Once the extended opcodes are on, the error
    // has been handled too, so its event can be read without a further wait. The session itself
    // goes on, as startGame() shows.
    world.send(messages::loginError("Wrong password") + messages::extendedOpcode(0, ""));
    EXPECT_TRUE(pumpUntil([] { return g_game.getProtocolGame()->isExtendedOpcodesEnabled(); }));
    EXPECT_EQ(events(), "onLoginError Wrong password");
    startGame();
    world.send(messages::death(0, 50));
    EXPECT_TRUE(pumpUntil([] { return g_game.isDead(); }));
    EXPECT_EQ(events(), "onDeath 0 50");
}

// A handler of a session's end that logs in again at once starts a session the end leaves alone:
// the end of the connection, a connection error and a login the client refuses to send.
TEST_F(GameSessionTest, ALoginFromTheHandlerOfASessionsEndIsKept)
{
    struct Case
    {
        // Used twice: reloginOn() wraps the script handler of this name, and the event line is
        // searched for it afterwards.
        const char* event;
        // Brings a session to its end; the login that follows comes from the handler, not from the
        // case.
        std::function<void()> endSession;
    };
    const Case cases[] = {
        {"onGameEnd",
         [&] {
             loginAndTakeLoginMessage();
             startGame();
             world.close();
         }},
        {"onConnectionError",
         [&] {
             // The handler turns this feature off before it logs in, or the new session would
             // expect a size in front of its first message as well.
             g_game.enableFeature(Feature(61));
             loginAndTakeLoginMessage();
             world.send(std::string("\x05\x00\x0F", 3)); // a first message of the wrong size
         }},
        {"onLoginError",
         [&] {
             g_game.enableFeature(Krv::GameLoginPacketEncryption); // and no key to encrypt with
             // The plain login() is used because no login message arrives that could be taken.
             login();
         }},
    };
    // The handler logs in once, with the features that made the first session fail off.
    ASSERT_EQ(runLua(fmt::format(R"(
        function reloginOn(name)
            local record = g_game[name]
            g_game[name] = function(...)
                record(...)
                g_game[name] = record
                g_game.cancelLogin()
                g_game.disableFeature(61)
                g_game.disableFeature({})
                g_game.loginWorld("account", "secret", "Again", "127.0.0.1", {}, "Knight", "", "", "")
            end
        end)",
                                 int(Krv::GameLoginPacketEncryption), world.port())),
              "");
    for(const Case& c : cases) {
        SCOPED_TRACE(c.event);
        // Repeated for each case, since the wrapper puts the recorded handler back on its first
        // call.
        ASSERT_EQ(runLua(fmt::format(R"(reloginOn("{}"))", c.event)), "");
        c.endSession();
        // Drops the world's end of the old connection, so that accept() and receive() serve the
        // handler's login.
        world.close();
        ASSERT_TRUE(world.accept());
        EXPECT_TRUE(world.receive().has_value()) << "the new session's login";
        EXPECT_NE(events().find(c.event), std::string::npos);
        // Nothing of the old session's end comes after.
        EXPECT_FALSE(pumpUntil([] { return !g_game.isLogging(); }, std::chrono::milliseconds(300)));
        ASSERT_TRUE(g_game.getLocalPlayer());
        EXPECT_EQ(g_game.getLocalPlayer()->getName(), "Knight");
        EXPECT_EQ(g_game.getWorldName(), "Again");
        // The new session has to work, not just exist, so a game is started in it before it is
        // ended for the next case.
        startGame();
        g_game.processDisconnect();
        world.close();
        events();
    }
}

TEST_F(GameSessionTest, ALoginThatTheNewPlayersHandlerStartsIsKept)
{
    // One server message makes the file playable, so playRecord() below is stopped by the login
    // made in the handler and not by the file.
    userDir.write("records/one.rec", "< 0 1e\n");
    struct Case
    {
        const char* handler;
        const char* call;
    };
    const std::string login = fmt::format(R"(g_game.loginWorld("account", "secret", "Test", "127.0.0.1", {}, "Knight", "", "", ""))",
                                          world.port());
    const Case cases[] = {
        {"onCreate", login.c_str()},
        {"onChangeName", login.c_str()},
        {"onChangeName", R"(g_game.playRecord("one.rec"))"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(std::string(c.handler) + ": " + c.call);
        // The handler removes itself first, since the inner login creates a local player too and
        // would call it again. The inner loginWorld() runs while the outer call is still setting
        // up its player; the inner login stays and the outer call ends with the error.
        ASSERT_EQ(runLua(fmt::format(R"(
            function LocalPlayer:{0}()
                LocalPlayer.{0} = nil
                g_game.loginWorld("account", "secret", "Inner", "127.0.0.1", {1}, "Squire", "", "", "")
            end)",
                                     c.handler, world.port())),
                  "");
        EXPECT_NE(runLua(c.call).find("Unable to login into a world while already online or logging."), std::string::npos);
        ASSERT_TRUE(world.accept());
        const auto loginMessage = world.receive();
        ASSERT_TRUE(loginMessage.has_value());
        EXPECT_NE(loginMessage->find("Squire"), std::string::npos);
        EXPECT_EQ(g_game.getCharacterName(), "Squire");
        EXPECT_EQ(g_game.getWorldName(), "Inner");
        ASSERT_TRUE(g_game.getLocalPlayer());
        EXPECT_EQ(g_game.getLocalPlayer()->getName(), "Squire");
        // The kept login is the one connected: the refused call made no connection of its own.
        EXPECT_TRUE(g_game.isLogging());
        EXPECT_FALSE(world.accept(std::chrono::milliseconds(100)));
        g_game.processDisconnect();
        world.close();
        events();
    }
}

TEST_F(GameSessionTest, AnEnterGameHandlerThatEndsTheLoginStartsNoGame)
{
    struct Case
    {
        const char* name;
        const char* handler;
        bool logsInAgain;
    };
    const std::string relogin = fmt::format(
        R"(g_game.cancelLogin() g_game.loginWorld("account", "secret", "Inner", "127.0.0.1", {}, "Squire", "", "", ""))",
        world.port());
    const Case cases[] = {
        {"a cancelled login", "g_game.cancelLogin()", false},
        {"a new login", relogin.c_str(), true},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The handler runs between the enter-game message and the game start. It removes itself,
        // so it acts only once per case.
        ASSERT_EQ(runLua(fmt::format("function g_game.onEnterGame() g_game.onEnterGame = nil {} end", c.handler)), "");
        loginAndTakeLoginMessage();
        world.send(messages::enterGame());
        // A cancelled login shows as no longer logging. A new one is logging just as before, so it
        // is told apart by its world name.
        EXPECT_TRUE(pumpUntil([] { return !g_game.isLogging() || g_game.getWorldName() == "Inner"; }));
        EXPECT_FALSE(g_game.isOnline());
        EXPECT_EQ(events().find("onGameStart"), std::string::npos);
        EXPECT_EQ(g_game.isLogging(), c.logsInAgain);
        if(c.logsInAgain) {
            // The world still holds the first connection; closing it lets the new login be
            // accepted and read.
            world.close();
            ASSERT_TRUE(world.accept());
            EXPECT_TRUE(world.receive().has_value());
        }
        g_game.processDisconnect();
        world.close();
        events();
    }
}

TEST_F(GameSessionTest, WithTheChallengeFeatureTheLoginMessageWaitsForTheChallenge)
{
    // Feature 3 holds the login message back until the challenge; the wait of 100 ms shows that
    // connecting alone does not send it.
    g_game.enableFeature(Feature(3));
    login();
    EXPECT_FALSE(world.receive(std::chrono::milliseconds(100)).has_value());
    // 1234 is 0x04D2, sent as D2 04 00 00 with the low byte first, and 7 is the single byte 07.
    // These five bytes follow the 26 of the plain login, which makes 31.
    world.send(messages::challenge(1234, 7));
    // The login message carries the challenge's values behind the credentials.
    EXPECT_EQ(world.receive(),
              std::string("\x0A\x0A\x00\x4C\x04\x00\x00\x00\x00\x00\x06\x00Knight\x06\x00secret\xD2\x04\x00\x00\x07", 31));
}

TEST_F(GameSessionTest, AWrongFirstMessageSizeEndsTheSession)
{
    g_game.enableFeature(Feature(61));
    loginAndTakeLoginMessage();
    LogSince log;
    log.mark();
    // 05 00 is a size of 5 with the low byte first, but a single byte follows it.
    world.send(std::string("\x05\x00\x0F", 3));
    EXPECT_TRUE(pumpUntil([] { return !g_game.getProtocolGame(); }));
    EXPECT_EQ(log.count("invalid message size"), 1);
    EXPECT_NE(events().find("onConnectionError "), std::string::npos);
}

// From version 1200 the world name opens the stream unframed: a control character in it would
// write bytes of the name's choosing into the game stream.
TEST_F(GameSessionTest, AWorldNameWithAControlCharacterNeverReachesTheWire)
{
    struct Case
    {
        const char* luaName; // as a Lua string literal
        std::optional<std::string> line; // what the world reads first, nothing when refused
    };
    // 195 and 182 are the UTF-8 bytes C3 B6, which are no control characters, so that name passes.
    // 127 is refused like tab, carriage return and newline, which lie below 32.
    const Case cases[] = {
        {R"("Test")", "Test"},
        {R"("W\195\182rld")", "W\xC3\xB6rld"},
        {R"("Te\nst")", std::nullopt},
        {R"("Test\r\n\10\0\0")", std::nullopt},
        {R"("Tab\tbed")", std::nullopt},
        {R"("Del\127")", std::nullopt},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.luaName);
        // Each name gets a world of its own, set to the client's version before the login.
        TestWorld server;
        server.setClientVersion(1200);
        useVersion(1200);
        LogSince log;
        log.mark();
        ASSERT_EQ(runLua(fmt::format(R"(g_game.loginWorld("account", "secret", {}, "127.0.0.1", {}, "Knight", "", "", ""))", c.luaName,
                                     server.port())),
                  "");
        ASSERT_TRUE(server.accept());
        if(c.line) {
            EXPECT_EQ(server.receiveLine(), *c.line);
            EXPECT_EQ(log.count("control character"), 0);
            g_game.processDisconnect();
        } else {
            EXPECT_TRUE(server.sawClientClose()) << "nothing was sent and the session ended";
            EXPECT_FALSE(g_game.getProtocolGame());
            EXPECT_EQ(log.count("The world name holds a control character; the session is closed"), 1);
            EXPECT_NE(events().find("onConnectionError "), std::string::npos);
        }
        events();
    }
}

TEST_F(GameSessionTest, AFirstMessageSizeThatFitsIsSkipped)
{
    g_game.enableFeature(Feature(61));
    loginAndTakeLoginMessage();
    // The size 1 matches the one byte after it. That byte, 0x0F, is then read as the message that
    // starts the game.
    world.send(std::string("\x01\x00\x0F", 3));
    EXPECT_TRUE(pumpUntil([] { return g_game.isOnline(); }));
    EXPECT_EQ(events(), "onEnterGame; onGameStart");
}

TEST_F(GameSessionTest, FromVersion1405TheFirstByteIsSkippedAndLaterMessagesAreNot)
{
    useVersion(1405);
    world.enableSequencedPackets();
    login();
    // The world name comes first, as a plain line ahead of the login message.
    EXPECT_EQ(world.receiveLine(), "Test");
    ASSERT_TRUE(world.receive().has_value());
    // From here on the session is encrypted, as the login message asks.
    const Xtea::Key key{1, 2, 3, 4};
    // The login message is read before this key is set on either side. From here both ends need
    // the same key, so both are switched before the next message is sent.
    world.enableXtea(key);
    g_game.getProtocolGame()->setXteaKey(key[0], key[1], key[2], key[3]);
    g_game.getProtocolGame()->enableXteaEncryption();
    // 0x63 is the byte to skip and 0x0F the message. If later messages lost their first byte too,
    // nothing would be left of the lone 0x1E below and no answer would come.
    world.send(std::string("\x63\x0F", 2));
    EXPECT_EQ(world.receive(), std::string("\xA0\x02\x00\x01", 4));
    EXPECT_TRUE(g_game.isOnline());
    world.send(messages::opcodeOnly(0x1E));
    EXPECT_EQ(world.receive(), std::string("\x1E"));
}

TEST_F(GameSessionTest, ALoginWithARefusedRecordNameLogsItAndGoesOnUnrecorded)
{
    LogSince log;
    log.mark();
    login("../session.rec");
    EXPECT_EQ(log.count("Unable to record packets: '../session.rec' is no plain file name in the records directory"), 1);
    ASSERT_TRUE(world.receive().has_value());
    startGame();
    // The first path is where ../ leads from the records directory, the second is the bare name
    // inside it.
    EXPECT_FALSE(std::filesystem::exists(userDir / "session.rec"));
    EXPECT_FALSE(std::filesystem::exists(userDir / "records" / "session.rec"));
}

TEST_F(GameSessionTest, ARecordedSessionPlaysBackWithoutItsLoginMessage)
{
    login("session.rec");
    ASSERT_TRUE(world.receive().has_value());
    world.send(messages::enterGame());
    ASSERT_TRUE(world.receive().has_value());
    // Without feature 24 the two incoming opcodes change roles: 0x1E is the server's ping and 0x1D
    // the answer to the client's. The client replies to a ping with 0x1E in both cases.
    world.send(messages::opcodeOnly(0x1E));
    ASSERT_EQ(world.receive(), std::string("\x1E"));
    world.close();
    // The recording is complete when the session has ended.
    ASSERT_TRUE(pumpUntil([] { return !g_game.getProtocolGame(); }));
    events();

    std::ifstream in(userDir / "records" / "session.rec");
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    std::string recording((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The recording spells bytes as hex. 0a0a00 is how the login message starts, and 73 65 63 72
    // 65 74 is the word secret.
    EXPECT_EQ(recording.find("0a0a00"), std::string::npos);
    EXPECT_EQ(recording.find("736563726574"), std::string::npos) << "the password in clear";
    EXPECT_NE(recording.find("< "), std::string::npos);

    LogSince playback;
    playback.mark();
    // The recorded messages are handled like those of a live session, so the same events appear.
    // World and character get fixed names here, since the recording has no login message to take
    // them from.
    runLua(R"(g_game.playRecord("session.rec"))");
    EXPECT_EQ(g_game.getWorldName(), "Record");
    EXPECT_EQ(g_game.getCharacterName(), "Player");
    EXPECT_TRUE(pumpUntil([] { return !g_game.getProtocolGame(); }));
    EXPECT_EQ(events(), "onEnterGame; onGameStart; onPing; onGameEnd");
    // Nothing is sent during playback: no login is built, and nothing is said about one.
    for(const char* text : {"account", "password", "Unable to log into the game world"})
        EXPECT_EQ(playback.count(text), 0) << text;

    // The test world serves the same recording to a live session.
    TestWorld second;
    second.setClientVersion(1100);
    runLua(fmt::format(R"(g_game.loginWorld("a", "b", "Test", "127.0.0.1", {}, "Knight", "", "", ""))", second.port()));
    ASSERT_TRUE(second.accept());
    ASSERT_TRUE(second.receive().has_value());
    std::istringstream replay(recording);
    // Two server messages were recorded, the game start and the ping. The recorded client messages
    // are not sent, and the live client answers both anew.
    EXPECT_EQ(second.sendRecorded(replay), 2);
    EXPECT_EQ(second.receive(), std::string("\xA0\x02\x00\x01", 4));
    EXPECT_EQ(second.receive(), std::string("\x1E"));
    EXPECT_EQ(events(), "onEnterGame; onGameStart; onPing");
}

// Spells bytes the way a recording does, for example "se" as 7365.
std::string hexOf(const std::string& bytes)
{
    std::string hex;
    // Plain char may be signed, and a byte from 0x80 up would then be negative and not come out as
    // its two hex digits.
    for(const unsigned char byte : bytes)
        hex += fmt::format("{:02x}", byte);
    return hex;
}

// Runs its cases on the GameSessionTest fixture once for each client version that the suite below
// lists.
class RecordedLoginTest : public GameSessionTest, public ::testing::WithParamInterface<uint16_t>
{};

// With the challenge the login message is not the first one sent: a script's message may go
// before it. Whatever surrounds it, the recording keeps everything but the credentials.
TEST_P(RecordedLoginTest, ARecordingNeverHoldsTheCredentialsWhateverIsSentAroundTheLogin)
{
    const uint16_t version = GetParam();
    // The challenge feature makes the login wait, which leaves a stretch in which a script's
    // message can go out first.
    useVersionWith(version, {int(Krv::GameAccountNames), int(Krv::GameChallengeOnLogin)});
    if(version >= GameLink::WorldNameLineVersion)
        world.enableSequencedPackets();
    loginAs("account", "Knight", "login.rec");
    if(version >= GameLink::WorldNameLineVersion) {
        ASSERT_EQ(world.receiveLine(), "Test");
    }
    // No login message can be awaited yet, so the case waits for the connection itself before it
    // sends the report.
    ASSERT_TRUE(pumpUntil([] { return g_game.getProtocolGame()->isConnected(); }));
    ASSERT_EQ(runLua(R"(g_game.debugReport("before", "b", "c", "d"))"), "");
    const auto before = world.receive();
    ASSERT_TRUE(before && before->find("before") != std::string::npos);
    world.send(messages::challenge(7, 8));
    const auto login = world.receive();
    ASSERT_TRUE(login.has_value());
    // The credentials have to be on the wire in clear; otherwise their absence from the recording
    // would prove nothing.
    ASSERT_NE(login->find("secret"), std::string::npos) << "the login went out with the password in clear";
    ASSERT_NE(login->find("account"), std::string::npos);
    world.send(messages::enterGame());
    ASSERT_TRUE(world.receive().has_value());
    ASSERT_EQ(runLua(R"(g_game.debugReport("after", "b", "c", "d"))"), "");
    ASSERT_TRUE(world.receive().has_value());
    world.close();
    ASSERT_TRUE(pumpUntil([] { return !g_game.getProtocolGame(); }));

    std::ifstream in(userDir / "records" / "login.rec");
    const std::string recording((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(recording.find(hexOf("secret")), std::string::npos) << recording;
    EXPECT_EQ(recording.find(hexOf("account")), std::string::npos) << recording;
    EXPECT_NE(recording.find(hexOf("before")), std::string::npos) << "the message sent before the login is kept";
    EXPECT_NE(recording.find(hexOf("after")), std::string::npos) << "the message sent after the login is kept";
}

// The two versions differ in how the stream opens: only 1200 sends the world name line and uses
// sequenced packets.
INSTANTIATE_TEST_SUITE_P(Versions, RecordedLoginTest, ::testing::Values(1100, 1200));

TEST_F(GameSessionTest, AMalformedMessageIsRecordedAndTheSessionGoesOn)
{
    loginAndTakeLoginMessage();
    startGame();
    // The message announces a text of 5 bytes with 05 00, but only 61 follows. Reading the text
    // runs past the end, which leaves that one byte unread for the record.
    world.send(std::string("\x14\x05\x00\x61", 4));
    // This ping comes after the broken message, so its answer shows that the client is done with
    // that one and packet.log can be read.
    world.send(messages::opcodeOnly(0x1E));
    EXPECT_EQ(world.receive(), std::string("\x1E"));
    std::ifstream in(userDir / "packet.log");
    std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // rfind() with position 0 matches only at the very start of the text.
    EXPECT_EQ(record.rfind("[EXCEPTION] 1 unread bytes at pos: ", 0), 0u) << record;
    EXPECT_NE(record.find("error: InputMessage eof reached\nBytes: 61 \n"), std::string::npos) << record;
    EXPECT_TRUE(g_game.isOnline());
}
