/*
 * Plays the client's global game objects against a local world session over a loopback connection,
 * and checks the login service separately over HTTP. The fixture runs the session on a second
 * thread, while the test thread pumps the client until an awaited state or event shows up. Client
 * state is global, so SetUp builds it and TearDown takes it apart around each test. The text from
 * events() is used up as it is read, which is why the tests gather it or drain it at chosen
 * points.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "client/game/creature/localplayer.h"
#include "client/lua/mapbindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "foundation/crypt/crypt.h"
#include "gamesession.h"
#include "loginservice.h"
#include "net/connection.h"
#include "net/http/loginhttp.h"
#include "support/logsince.h"
#include "support/testworld/sessiontest.h"
#include "worldassets.h"

namespace {

using worldserver::Account;

constexpr uint32_t GuardId = 0x40000001;

// The local world's session played on a thread of its own against the client of this process,
// which knows the world's generated assets.
class GameSessionTest : public testworld::SessionTest
{
protected:
    // The order matters: the assets must be on disk before loadDat reads them, and version,
    // features and public key must be set before a login is sent. The client gets the public half
    // of the same key the session was built with, so the session can decrypt its login block.
    void SetUp() override
    {
        SessionTest::SetUp();
        worldserver::writeWorldAssets(userDir.path());
        g_things.init();
        AssetVersion version;
        version.clientVersion = 1100;
        ASSERT_TRUE(g_things.loadDat("/things", version));
        registerMapLuaInterface();
        g_minimap.init();
        g_map.init();
        useVersionWith(1100, {Krv::GameAccountNames, Krv::GameLoginPacketEncryption});
        ASSERT_TRUE(g_crypt.rsaSetPublicKey(key.modulus(), key.exponent()));
        recordEvents(R"("onTalk", "onGameEnd", "onLoginError")");
        // Plays one session after another until playNext returns false, so a test can log in
        // several times. It starts after the client's set-up is done.
        server = std::thread([this] {
            while(session.playNext(stopping)) {
            }
        });
        log.mark();
    }
    void TearDown() override
    {
        // Set before the join, since the thread's loop runs until playNext, which is given this
        // flag, returns false. Once joined, the thread no longer uses the fixture's members, and
        // the client side can be taken down.
        stopping = true;
        server.join();
        g_game.processDisconnect();
        g_map.terminate();
        // The creatures' disappearance events run while their Lua state lives.
        testworld::pumpClient();
        g_minimap.terminate();
        g_things.unload();
        SessionTest::TearDown();
    }

    // The default password is the account's own, so tests name one only to be refused.
    void enter(const std::string& password = "test")
    {
        g_game.loginWorld("test", password, "Korvo", "127.0.0.1", served.port(), "Knight", "", "", "");
    }
    // Logged in and standing at the start; the events so far are read.
    bool enterAndWait()
    {
        enter();
        const bool entered = testworld::pumpUntil([] { return g_game.isOnline() && standsAt({100, 100, 7}); });
        // Drains the login's events, so that a later exact comparison sees just what the test
        // itself caused.
        events();
        return entered;
    }
    // False while there is no player yet and during a step, so waiting on it means the player has
    // arrived and come to rest.
    static bool standsAt(const Position& position)
    {
        const LocalPlayerPtr& player = g_game.getLocalPlayer();
        return player && !player->isWalking() && player->getPosition() == position;
    }
    // The items in the tile's order. A tile the client doesn't know gives an empty list, just as
    // one without items does.
    static std::vector<uint16_t> itemIds(const Position& position)
    {
        std::vector<uint16_t> ids;
        if(const TilePtr tile = g_map.getTile(position))
            for(const ThingPtr& item : tile->getItems())
                ids.push_back(uint16_t(item->getId()));
        return ids;
    }
    void expectCleanParse()
    {
        EXPECT_EQ(log.count("Unhandled"), 0);
        EXPECT_EQ(log.count("parse message exception"), 0);
        EXPECT_EQ(log.count("ProtocolGame::"), 0);
    }

    testworld::TestWorld served{0, [] {}};
    const worldserver::WorldMap map{};
    const Account account{"test", "test", "Knight"};
    const testworld::WorldRsaKey key;
    // Built from the four members above, which must therefore be declared before it; they are also
    // destroyed after it.
    worldserver::GameSession session{served, map, account, key};
    std::atomic<bool> stopping{false};
    std::thread server;
    LogSince log;
};

TEST_F(GameSessionTest, TheLoginShowsTheMapAroundThePlayerWithTheGuardAndTheStatistics)
{
    ASSERT_TRUE(enterAndWait());
    EXPECT_EQ(itemIds({100, 100, 7}), std::vector<uint16_t>{worldserver::Grass});
    EXPECT_EQ(itemIds({97, 100, 7}), std::vector<uint16_t>{worldserver::Path});
    // The roof one floor up, drawn from the surface's description.
    EXPECT_EQ(itemIds({107, 95, 6}), std::vector<uint16_t>{worldserver::Roof});
    const CreaturePtr guard = g_map.getCreatureById(GuardId);
    // Stops the test here if the guard is missing, as the next line dereferences it.
    ASSERT_TRUE(guard);
    EXPECT_EQ(guard->getPosition(), Position(103, 99, 7));
    EXPECT_EQ(g_game.getLocalPlayer()->getHealth(), 185);
    EXPECT_EQ(g_game.getLocalPlayer()->getMaxMana(), 90);
    expectCleanParse();
}

// One step of a walk in which each case starts where the one before it ended. The expected tiles
// show how far the view reaches: 9 columns to the right (101 to 110), 8 to the left (101 to 93), 7
// rows down (101 to 108) and 6 up (101 to 95).
struct StepCase
{
    Krv::Direction direction;
    Position to;
    Position newlyKnown; // a tile of the row or column that came into view
};

TEST_F(GameSessionTest, StepsMoveThePlayerAndBringTheNextRowOrColumnIntoView)
{
    ASSERT_TRUE(enterAndWait());
    const std::vector<StepCase> steps{
        {Krv::East, {101, 100, 7}, {110, 100, 7}},
        {Krv::South, {101, 101, 7}, {101, 108, 7}},
        {Krv::SouthEast, {102, 102, 7}, {111, 102, 7}},
        {Krv::North, {102, 101, 7}, {102, 95, 7}},
        {Krv::West, {101, 101, 7}, {93, 101, 7}},
    };
    for(const StepCase& step : steps) {
        SCOPED_TRACE(int(step.direction));
        // Without this check the one after the step would prove nothing. For the steps north and
        // west it also requires that the client has dropped tiles it once knew: column 93 is in
        // view from x 100, where the walk starts, but not from x 102.
        EXPECT_FALSE(g_map.getTile(step.newlyKnown)) << "not in view before the step";
        ASSERT_TRUE(g_game.walk(step.direction));
        EXPECT_TRUE(testworld::pumpUntil([&] { return standsAt(step.to); }));
        EXPECT_FALSE(itemIds(step.newlyKnown).empty());
    }
    expectCleanParse();
}

TEST_F(GameSessionTest, ATurnIsAnsweredAndAStepOntoARockIsRefusedFacingThatWay)
{
    ASSERT_TRUE(enterAndWait());
    const LocalPlayerPtr& player = g_game.getLocalPlayer();
    // Facing north first makes the later turn to the south a sign of the refused step, whatever
    // way the player faced at login.
    g_game.turn(Krv::North);
    EXPECT_TRUE(testworld::pumpUntil([&] { return player->getDirection() == Krv::North; }));
    // Makes sure that the rock really lies on the tile to the south, so that the step has
    // something to be refused for.
    ASSERT_EQ(itemIds({100, 101, 7}), (std::vector<uint16_t>{worldserver::Grass, worldserver::Rock}));
    g_game.forceWalk(Krv::South); // sent without the client's own check
    EXPECT_TRUE(testworld::pumpUntil([&] { return player->getDirection() == Krv::South; })) << "the refusal turns the player";
    EXPECT_TRUE(standsAt({100, 100, 7}));
    expectCleanParse();
}

TEST_F(GameSessionTest, ASaidLineIsSpokenBackByThePlayer)
{
    ASSERT_TRUE(enterAndWait());
    g_game.talk("Hello, world");
    std::string seen;
    // Each call of events() hands over just the new text, so it is added up until the line has
    // come.
    EXPECT_TRUE(testworld::pumpUntil([&] { return (seen += events()).find("onTalk") != std::string::npos; }));
    EXPECT_EQ(seen, "onTalk Knight 0 1 Hello, world 0 {x=100, y=100, z=7}");
}

TEST_F(GameSessionTest, TheLogoutEndsTheSessionAndTheWorldTakesTheNextOne)
{
    ASSERT_TRUE(enterAndWait());
    g_game.safeLogout();
    EXPECT_TRUE(testworld::pumpUntil([] { return !g_game.isOnline(); }));
    EXPECT_EQ(events(), "onGameEnd");
    // The same session object serves this login, through the loop of the server thread. The wait
    // includes the start position.
    ASSERT_TRUE(enterAndWait()) << "a second stay starts at the start again";
}

struct IdleCase
{
    const char* name;
    std::chrono::milliseconds pingInterval; // zero: the world sends nothing of its own
    bool staysOnline;
};

// The client drops a connection whose reads wait past its time limit; a world that pings keeps
// an idle player online, as a game server does.
TEST_F(GameSessionTest, AnIdlePlayerStaysOnlineWhileTheWorldPings)
{
    constexpr std::chrono::milliseconds TimeLimit{1000};
    // The time limit is shared by all connections of the process, so the destructor restores the
    // default even when an ASSERT leaves the test early.
    struct TimeLimitGuard
    {
        TimeLimitGuard() { Connection::setTimeLimit(TimeLimit); }
        ~TimeLimitGuard() { Connection::setTimeLimit(Connection::DefaultTimeLimit); }
    } guard;
    const std::vector<IdleCase> cases{
        {"a pinging world", std::chrono::milliseconds(100), true},
        {"a silent world", std::chrono::milliseconds(0), false},
    };
    for(const IdleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A ping each 100 ms comes well inside the limit of 1000 ms; with zero the client's reads
        // run into it.
        session.setPingInterval(c.pingInterval);
        ASSERT_TRUE(enterAndWait());
        // Three time limits without a step or a word.
        const bool dropped = testworld::pumpUntil([] { return !g_game.isOnline(); }, 3 * TimeLimit);
        // The silent world ends the wait early by the drop, while the pinging one has to last the
        // full 3000 ms.
        EXPECT_EQ(dropped, !c.staysOnline);
        if(!dropped) {
            // The world answers the client's own ping too.
            g_game.ping();
            EXPECT_TRUE(testworld::pumpUntil([] { return g_game.getPing() >= 0; }));
            g_game.safeLogout();
            EXPECT_TRUE(testworld::pumpUntil([] { return !g_game.isOnline(); }));
        }
        // Holds for both cases, as the logout and the drop each end the game.
        EXPECT_NE(events().find("onGameEnd"), std::string::npos);
        g_game.processDisconnect();
    }
}

struct RefusalCase
{
    const char* name;
    bool encrypted;
    std::string password;
    std::string error;
};

TEST_F(GameSessionTest, AWrongPasswordOrALoginInClearEndsTheLoginWithAnError)
{
    const std::vector<RefusalCase> cases{
        {"a wrong password", true, "wrong", "Account name, password or character is not correct."},
        {"the right one in clear", false, "test", "with account names and its own RSA key only."},
    };
    for(const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Turned off, the login goes out unencrypted. The password is right in that case, so the
        // refusal must come from the missing encryption.
        g_game.setFeature(Krv::GameLoginPacketEncryption, c.encrypted);
        enter(c.password);
        std::string seen;
        EXPECT_TRUE(testworld::pumpUntil([&] { return (seen += events()).find("onLoginError") != std::string::npos; }));
        EXPECT_NE(seen.find(c.error), std::string::npos) << seen;
        // Waits for the login to be over before the next case starts another one.
        EXPECT_TRUE(testworld::pumpUntil([] { return !g_game.isOnline() && !g_game.isLogging(); }));
        g_game.processDisconnect();
    }
}

struct LoginCase
{
    const char* name;
    std::string password;
    bool success;
    std::string expected; // in the worlds on success, else the message
};

TEST(LoginServiceTest, TheAccountGetsItsWorldAndCharacterAndAWrongPasswordAnError)
{
    const Account account{"test", "test", "Knight"};
    const testworld::WorldRsaKey key;
    worldserver::LoginService service(account, 7172, key);
    // Port 0 lets the system choose a free port, which is returned; 0 as the result means that the
    // service did not start.
    const uint16_t port = service.start(0);
    ASSERT_NE(port, 0);
    const std::vector<LoginCase> cases{
        {"right", "test", true, R"("externaladdress":"127.0.0.1","externalport":7172)"},
        {"the world's key", "test", true, R"("rsaexponent":")" + key.exponent() + R"(","rsamodulus":")" + key.modulus()},
        {"wrong", "nope", false, "Account name or password is not correct."},
    };
    // Port 7172 is just the game port the service announces; this test doesn't connect to it. The
    // key's case looks for exponent and modulus as one text, so they must stand side by side in
    // that order.
    for(const LoginCase& c : cases) {
        SCOPED_TRACE(c.name);
        const LoginHttp::Outcome outcome = LoginHttp::loginWorker({"127.0.0.1", "/login", port, "test", c.password, "", 1, true});
        EXPECT_EQ(outcome.success, c.success);
        // The whole answer is printed on a failure, whichever of the two texts was searched.
        EXPECT_NE((c.success ? outcome.worlds : outcome.message).find(c.expected), std::string::npos)
            << outcome.worlds << outcome.message;
        if(c.success)
            EXPECT_NE(outcome.characters.find(R"("name":"Knight")"), std::string::npos) << outcome.characters;
        else
            EXPECT_EQ(outcome.code, 3);
    }
}

} // namespace
