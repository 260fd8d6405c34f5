/*
 * Drives the client's walking, turning, attacking, following and fight modes, and checks both the
 * bytes a test server receives and the events scripts see. A test runs a Lua chunk or calls the
 * game directly, then compares the messages as hex text and the logged events as one line. Server
 * answers are played back either as real messages through the session or by direct calls on the
 * map and the game. The session, map, thing types and thing rules are global, so they are built
 * before the login and taken down in a fixed order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/game/game.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/mapbindings.h"
#include "client/lua/walkbindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/protocol/protocolgame.h"
#include "client/things/support/datwriter.h"
#include "client/things/support/thingkinds.h"
#include "client/things/thingrules.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "support/logsince.h"
#include "support/luaeval.h"
#include "support/testworld/sessiontest.h"
#include "support/testworld/worldmessages.h"

using namespace testworld;

namespace {

constexpr uint16_t Ground = 100, Wall = 101;
// The player's position when a test begins; a refused first step has to bring it back here.
const Position Start(100, 100, 7);

// Two uppercase digits per byte with single spaces between, so A0 and 01 give "A0 01" and no bytes
// give an empty text. The cast keeps each byte in 0 to 255 where char is signed.
std::string hex(const std::string& bytes)
{
    std::string text;
    for(const char byte : bytes)
        text += fmt::format("{}{:02X}", text.empty() ? "" : " ", static_cast<uint8_t>(byte));
    return text;
}

// A session in the world: the player (id 1, speed 220) stands at (100, 100, 7) on a 5 x 5 ground
// (x and y 98..102), with the monsters 16 at (102, 100) and 32 at (98, 100). Scripts log the
// g_game events of walking and combat, creatures by id.
class WalkActionsTest : public SessionTest, public ::testing::WithParamInterface<uint16_t>
{
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        // The temporary folder becomes a search path, so the file written below is found under
        // "/things".
        ASSERT_TRUE(g_resources.addSearchPath(assets.str()));
        // The lists are items, creatures, effects and missiles. Item ids start at 100 and creature
        // ids at 1, so the first item is Ground and the monsters' look is 1.
        const std::array<std::vector<assetgen::DatThing>, 4> types{
            {{assetgen::attr1100::ground(), assetgen::DatThing{}.attr(12).attr(15)}, {assetgen::DatThing{}}, {}, {}}};
        // The asset layout stays at 1100 for each tested version; only the session's protocol
        // follows the test parameter.
        assets.write("things.dat", assetgen::writeDat(0x4a10c0de, types, assetgen::DatLayout{1100}));
        g_things.init();
        ASSERT_TRUE(g_things.loadDat("/things", AssetVersion{1100, 1100, {}}));
        thingRules().version.clientVersion = 1100;
        registerMapLuaInterface();
        registerWalkLuaInterface();
        g_minimap.init();
        g_map.init();

        // The version has to be chosen before the login, which already speaks the chosen protocol.
        useVersion(GetParam());
        // A long delay keeps pings from turning up between the messages that the tests compare.
        g_game.setPingDelay(60000);
        loginAndTakeLoginMessage();
        world.send(messages::enterGame());
        // Entering the game makes the client send a message of its own. It is taken here, or the
        // first comparison of a test would contain it.
        ASSERT_TRUE(world.receive().has_value()) << "the fight modes of the game start";
        ASSERT_TRUE(g_game.canPerformGameAction());

        for(uint16_t x = 98; x <= 102; ++x)
            for(uint16_t y = 98; y <= 102; ++y)
                g_map.addThing(assetgen::makeItem(Ground), Position(x, y, 7), -1);
        g_map.setCentralPosition(Start);
        player = g_game.getLocalPlayer();
        // The id is set before the player joins the map, because the server's messages and the
        // scripts refer to creatures by id.
        player->setId(1);
        player->setSpeed(220);
        g_map.addCreature(player);
        g_map.addThing(player, Start, -1);
        for(const auto& [id, pos] : {std::pair{16u, Position(102, 100, 7)}, std::pair{32u, Position(98, 100, 7)}}) {
            CreaturePtr monster = assetgen::makeCreature(id, 1);
            g_map.addCreature(monster);
            g_map.addThing(monster, pos, -1);
        }
        // These three get handlers of their own because they carry creatures or a path, which are
        // logged as ids and a step count. A missing creature is written as "nil", so a first
        // attack on 16 reads "attack 16 nil".
        runLua(R"(
            local function id(creature) return creature and creature:getId() or "nil" end
            local function log(line) eventLog[#eventLog + 1] = line end
            function g_game.onAttackingCreatureChange(new, old) log("attack " .. id(new) .. " " .. id(old)) end
            function g_game.onFollowingCreatureChange(new, old) log("follow " .. id(new) .. " " .. id(old)) end
            function g_game.onAutoWalk(walker, path) log("onAutoWalk " .. id(walker) .. " " .. #path) end
        )");
        recordEvents("'onWalk', 'onForceWalk', 'onCancelAttackAndFollow', 'onFightModeChange', 'onChaseModeChange', "
                     "'onSafeFightChange', 'onPVPModeChange'");
        // Reading the log also empties it, so what the login and the setup fired doesn't reach the
        // test's first comparison.
        events();
    }
    void TearDown() override
    {
        // What the creatures' removal runs reaches the scripts before they end.
        g_map.clean();
        // Runs the work that cleaning the map has scheduled, while the Lua state still exists.
        pumpClient();
        // The test's own reference goes before the map and the session end.
        player.reset();
        g_map.terminate();
        g_minimap.terminate();
        g_things.unload();
        // The rules are global; without the reset the 1100 setting would carry over into later
        // tests.
        thingRules() = ThingRules();
        SessionTest::TearDown();
    }

    // The client messages a chunk makes the client send, in hex, one " | " between messages.
    std::string sent(const std::string& code)
    {
        // A Lua error is returned in place of the messages, so a failing chunk shows its error
        // text in the failed comparison.
        const std::string error = runLua(code);
        if(!error.empty())
            return error;
        return takeMessages();
    }
    // Reads everything sent so far and uses up the marker as well, so the next call starts clean.
    // Steps 66 and 67 come back as "66 | 67". A message that depends on a path search may follow
    // later than the marker; nextMessage is for those.
    std::string takeMessages()
    {
        if(!g_game.getProtocolGame())
            return "no session";
        // A marker message behind them shows that nothing else was sent.
        g_game.getProtocolGame()->sendRefreshContainer(0xEE);
        std::string bodies;
        while(true) {
            // Messages arrive in the order they were sent, so reaching the marker proves that the
            // list is complete. The loop also ends when nothing arrives.
            const auto body = world.receive();
            if(!body || *body == "\xCA\xEE")
                return bodies;
            bodies += (bodies.empty() ? "" : " | ") + hex(*body);
        }
    }
    // The next message that is not a marker, waiting for the path search behind it.
    std::string nextMessage()
    {
        const auto body = world.receive();
        return body ? hex(*body) : "none";
    }

    // The target field of an attack or follow: the id, then the sequence when the session carries one.
    static std::string target(uint32_t id, uint32_t sequence)
    {
        std::string bytes = hex(assetgen::ByteWriter{}.u32(id).bytes);
        // Only sessions with this feature carry the second four bytes, so expected texts built
        // here fit both tested versions.
        if(g_game.getFeature(Krv::GameAttackSeq))
            bytes += " " + hex(assetgen::ByteWriter{}.u32(sequence).bytes);
        return bytes;
    }
    // Predicted sequences count up before 963; from it they are the target's id, kept for a cancel.
    static uint32_t sequence(uint32_t count, uint32_t id) { return GetParam() < 963 ? count : id; }

    // The server moves the player, as its creature-move message does.
    void serverMove(const Position& to)
    {
        // The walk permission is given before the player is put back, so that its appearing can
        // count as a step. The order of the three calls matters.
        g_map.removeThing(player);
        player->allowAppearWalk();
        g_map.addThing(player, to, -1);
    }

    TempDir assets;
    LocalPlayerPtr player;
};

} // namespace

TEST_P(WalkActionsTest, StepsAndTurnsSendTheirMessagesAndEvents)
{
    // The step codes skip 69, which is stop: directions 0 to 3 are 65 to 68, and 4 to 7 are 6A to
    // 6D. Turns exist for 0 to 3 only. Direction 8 is refused by walk without an event, while
    // forceWalk still fires its event but sends nothing.
    const struct
    {
        const char* code;
        const char* messages;
        const char* events;
    } cases[]{
        {"g_game.walk(0)", "65", "onWalk 0; onForceWalk 0"},
        {"g_game.walk(1)", "66", "onWalk 1; onForceWalk 1"},
        {"g_game.walk(2)", "67", "onWalk 2; onForceWalk 2"},
        {"g_game.walk(3)", "68", "onWalk 3; onForceWalk 3"},
        {"g_game.walk(4)", "6A", "onWalk 4; onForceWalk 4"},
        {"g_game.walk(5)", "6B", "onWalk 5; onForceWalk 5"},
        {"g_game.walk(6)", "6C", "onWalk 6; onForceWalk 6"},
        {"g_game.walk(7)", "6D", "onWalk 7; onForceWalk 7"},
        {"assert(g_game.walk(8) == false)", "", ""},
        {"g_game.forceWalk(8)", "", "onForceWalk 8"},
        {"g_game.forceWalk(2)", "67", "onForceWalk 2"},
        {"g_game.turn(0)", "6F", ""},
        {"g_game.turn(1)", "70", ""},
        {"g_game.turn(2)", "71", ""},
        {"g_game.turn(3)", "72", ""},
        {"g_game.turn(4)", "", ""},
        {"g_game.stop()", "69", ""},
        {"g_game.changeMapAwareRange(9, 7)", "", ""}, // the server takes no aware range without its feature
    };
    // The cases share one session. Eight walks in a row are all sent, so g_game.walk itself
    // doesn't wait for an earlier step to end.
    for(const auto& c : cases) {
        EXPECT_EQ(sent(c.code), c.messages) << c.code;
        EXPECT_EQ(events(), c.events) << c.code;
    }
}

TEST_P(WalkActionsTest, APredictedStepIsSentAndConfirmedByTheServersMove)
{
    EXPECT_EQ(sent(R"(
        local player = g_game.getLocalPlayer()
        player:preWalk(1)
        assert(player:isPreWalking() and not player:canWalk())
        assert(g_game.walk(1))
    )"),
              "66");
    // The prediction moves the player at once, before the server has answered.
    EXPECT_EQ(player->getPosition(), Position(101, 100, 7));
    // The server's move to the predicted tile uses up the prediction and doesn't start a second
    // walk.
    serverMove(Position(101, 100, 7));
    EXPECT_FALSE(player->isPreWalking());
    EXPECT_FALSE(player->isServerWalking());
}

TEST_P(WalkActionsTest, TheServersCreatureMovesConfirmOrOverrulePredictedSteps)
{
    runLua("g_game.getLocalPlayer():preWalk(1) g_game.getLocalPlayer():preWalk(2) g_game.walk(1) g_game.walk(2)");
    EXPECT_EQ(takeMessages(), "66 | 67");
    // The predictions lead east to (101, 100) and then south to (101, 101); the two moves confirm
    // them in that order.
    world.send(messages::creatureMove(messages::mappedCreature(1), 101, 100, 7) +
               messages::creatureMove(messages::mappedCreature(1), 101, 101, 7));
    ASSERT_TRUE(pumpUntil([this] { return !player->isPreWalking(); }));
    EXPECT_FALSE(player->isServerWalking()) << "both steps were the client's";
    EXPECT_EQ(player->getPosition(), Position(101, 101, 7));

    // Predicts east to (102, 101), but the server moves the player west to (100, 101). The
    // prediction is dropped and the step counts as the server's.
    runLua("g_game.getLocalPlayer():preWalk(1)");
    world.send(messages::creatureMove(messages::mappedCreature(1), 100, 101, 7));
    ASSERT_TRUE(pumpUntil([this] { return !player->isPreWalking(); }));
    EXPECT_TRUE(player->isServerWalking()) << "the server's own step";
    EXPECT_EQ(player->getPosition(), Position(100, 101, 7));
}

TEST_P(WalkActionsTest, TheServersRefusalUndoesTheStepAndLocksWalking)
{
    runLua(R"(
        refused = ""
        g_game.getLocalPlayer().onCancelWalk = function(player, direction) refused = refused .. direction end
        g_game.getLocalPlayer():preWalk(1)
        g_game.walk(1)
    )");
    EXPECT_EQ(takeMessages(), "66");
    // South is the direction the server wants the player to face, not the refused step, which went
    // east. The script receives it as 2.
    g_game.processWalkCancel(Krv::South);
    EXPECT_EQ(evalLua<std::string>("return refused"), "2");
    EXPECT_EQ(player->getPosition(), Start);
    EXPECT_EQ(player->getDirection(), Krv::South);
    EXPECT_TRUE(evalLua<bool>("return g_game.getLocalPlayer():isWalkLocked()"));
}

TEST_P(WalkActionsTest, AnAutoWalkSendsTheFoundPathAndContinuesWhereALongPathWasCut)
{
    // Nothing is sent yet, because the path search finishes after the marker has gone out.
    EXPECT_EQ(sent("assert(g_game.getLocalPlayer():autoWalk({x = 102, y = 102, z = 7}))"), "");
    // After the code 64 come the step count and one byte per step. Here 01 is east and 07 is
    // south, a numbering different from the script's directions, where south is 2.
    EXPECT_EQ(nextMessage(), "64 04 01 07 07 01") << "east, south, south, east: diagonals cost three steps";
    EXPECT_EQ(events(), "onAutoWalk 1 4");

    // 201 straight steps: the first 127, then the rest from where they end.
    for(uint16_t x = 103; x <= 300; ++x)
        g_map.addThing(assetgen::makeItem(Ground), Position(x, 101, 7), -1);
    runLua("g_game.getLocalPlayer():autoWalk({x = 300, y = 101, z = 7})");
    const std::string first = nextMessage();
    EXPECT_EQ(first.substr(0, 5), "64 7F");
    // The message has 129 bytes: code, count and 127 steps. At two digits each and 128 spaces
    // between, that makes 386 characters.
    EXPECT_EQ(first.size(), 2 + 3 * 128u);
    // One step south and 126 east from (100, 100) end at (226, 101). Arriving there starts the
    // search for the rest, 300 - 226 = 74 steps, which is 4A.
    serverMove(Position(226, 101, 7));
    EXPECT_EQ(nextMessage().substr(0, 8), "64 4A 01") << "74 more steps east";
    serverMove(Position(300, 101, 7));
    EXPECT_FALSE(player->isAutoWalking());
}

TEST_P(WalkActionsTest, AnAutoWalkFromThePredictedPositionStartsItsFirstStepAtOnce)
{
    // Steps of 100 ms: the step ends long before the unconfirmed prediction is dropped.
    player->setSpeed(2000);
    player->preWalk(Krv::East);
    // Waits until the step's movement is over while its confirmation is still outstanding, which
    // is the state this test needs.
    ASSERT_TRUE(pumpUntil([this] { return !player->isWalking(); }));
    ASSERT_TRUE(player->isPreWalking());
    EXPECT_EQ(sent("g_game.autoWalk({2, 2}, {x = 101, y = 100, z = 7})"), "64 02 07 07");
    // The given start is where the prediction ended, so the first step south is predicted on top
    // of it: two predictions, now at (101, 101).
    EXPECT_EQ(player->getPreWalkCount(), 2u);
    EXPECT_EQ(player->getPosition(), Position(101, 101, 7));
    ASSERT_TRUE(pumpUntil([this] { return !player->isWalking(); }));
    // This path starts at (100, 100) while the predictions end at (101, 101). It is still sent,
    // but no step is predicted, so the count stays at 2.
    EXPECT_EQ(sent("g_game.autoWalk({2}, {x = 100, y = 100, z = 7})"), "64 01 07");
    EXPECT_EQ(player->getPreWalkCount(), 2u) << "not from where the predictions end";
}

TEST_P(WalkActionsTest, AnAutoWalkWithoutAWayTellsThePlayersScript)
{
    // The destination is on another floor. Results are appended to the text, so a second call
    // before the check would show as a longer text.
    runLua(R"(
        failed = ""
        g_game.getLocalPlayer().onAutoWalkFail = function(player, result) failed = failed .. result end
        g_game.getLocalPlayer():autoWalk({x = 100, y = 100, z = 6})
    )");
    ASSERT_TRUE(pumpUntil([] { return evalLua<std::string>("return failed") != ""; }));
    EXPECT_EQ(evalLua<std::string>("return failed"), "4");
    EXPECT_FALSE(player->isAutoWalking());
    EXPECT_EQ(takeMessages(), "");
}

TEST_P(WalkActionsTest, AGivenPathIsSentUpTo127Steps)
{
    LogSince log;
    log.mark();
    // A path of 128 steps is dropped whole and logged, not shortened.
    EXPECT_EQ(sent("local path = {} for i = 1, 128 do path[i] = 1 end g_game.autoWalk(path, {x = 100, y = 100, z = 7})"),
              "");
    EXPECT_EQ(log.count("Auto walk path too great"), 1);
    const std::string sentPath = sent("local path = {} for i = 1, 127 do path[i] = 2 end g_game.autoWalk(path, {x = 100, y = 100, z = 7})");
    EXPECT_EQ(sentPath.substr(0, 11), "64 7F 07 07");
    // The log wasn't read after the refused path, so this single entry also shows that the refusal
    // fired no event.
    EXPECT_EQ(events(), "onAutoWalk 1 127");
    EXPECT_EQ(sent("g_game.autoWalk({}, {x = 100, y = 100, z = 7})"), "");
}

TEST_P(WalkActionsTest, AttacksAndFollowsTakeTurnsAndCountTheirSequence)
{
    // The cases build on each other, so their order matters. Attacking the current target again
    // cancels it, sent as target 0. Starting an attack ends a follow first and the other way
    // round, each cancel taking a sequence number of its own. In the last case follow(nil) ends
    // the attack with a single empty follow message.
    const struct
    {
        const char* code;
        std::string messages;
        const char* events;
    } cases[]{
        {"g_game.attack(g_map.getCreatureById(16))", "A1 " + target(16, sequence(1, 16)), "attack 16 nil"},
        {"g_game.attack(g_map.getCreatureById(16))", "A1 " + target(0, sequence(2, 16)), "attack nil 16"},
        {"g_game.follow(g_map.getCreatureById(32))", "A2 " + target(32, sequence(3, 32)), "follow 32 nil"},
        {"g_game.attack(g_map.getCreatureById(16))",
         "A2 " + target(0, sequence(4, 32)) + " | A1 " + target(16, sequence(5, 16)), "follow nil 32; attack 16 nil"},
        {"g_game.follow(g_map.getCreatureById(32))",
         "A1 " + target(0, sequence(6, 16)) + " | A2 " + target(32, sequence(7, 32)), "attack nil 16; follow 32 nil"},
        {"g_game.stop()", "A2 " + target(0, sequence(8, 32)) + " | 69", "follow nil 32"},
        {"g_game.attack(g_game.getLocalPlayer())", "", ""},
        {"g_game.attack(g_map.getCreatureById(16)) g_game.follow(nil) g_game.cancelAttackAndFollow()",
         "A1 " + target(16, sequence(9, 16)) + " | A2 " + target(0, sequence(10, 16)) + " | BE",
         "attack 16 nil; attack nil 16; onCancelAttackAndFollow"},
    };
    for(const auto& c : cases) {
        EXPECT_EQ(sent(c.code), c.messages) << c.code;
        EXPECT_EQ(events(), c.events) << c.code;
    }
    EXPECT_FALSE(g_game.isAttacking());
    EXPECT_FALSE(g_game.isFollowing());
}

TEST_P(WalkActionsTest, TheServerCancelsAnAttackOfItsOwnSequenceAndAGoneTargetEndsIt)
{
    EXPECT_EQ(sent("g_game.attack(g_map.getCreatureById(16))"), "A1 " + target(16, sequence(1, 16)));
    // A sequence other than the current attack's leaves the attack alone, while 0 ends whichever
    // attack is running. The client then sends its own cancel as well.
    g_game.processAttackCancel(sequence(1, 16) + 1);
    EXPECT_TRUE(g_game.isAttacking()) << "another attack's cancel";
    g_game.processAttackCancel(0);
    EXPECT_FALSE(g_game.isAttacking());
    EXPECT_EQ(takeMessages(), "A1 " + target(0, sequence(2, 16)));

    EXPECT_EQ(sent("g_game.follow(g_map.getCreatureById(32))"), "A2 " + target(32, sequence(3, 32)));
    // Discards the attack's events and the follow's start, so the last check sees only the
    // follow's end.
    events();
    g_map.removeThing(g_map.getCreatureById(32));
    // The follow doesn't have to end within the removal itself, so the client is pumped until it
    // does.
    ASSERT_TRUE(pumpUntil([] { return !g_game.isFollowing(); }));
    EXPECT_EQ(takeMessages(), "A2 " + target(0, sequence(4, 32)));
    EXPECT_EQ(events(), "follow nil 32");
}

TEST_P(WalkActionsTest, ModesAreSentTogetherOnlyWhenOneChanges)
{
    // After A0 come the fight mode, the chase mode, the safe flag and, with feature 50, the PVP
    // mode. The first message shows the starting values: chase 0 and safe on. The PVP call without
    // the feature stores nothing, since the same value counts as a change once the feature is on.
    const struct
    {
        const char* code;
        const char* messages;
        const char* events;
    } cases[]{
        {"g_game.setFightMode(1)", "A0 01 00 01", "onFightModeChange 1"},
        {"g_game.setFightMode(1)", "", ""},
        {"g_game.setChaseMode(1)", "A0 01 01 01", "onChaseModeChange 1"},
        {"g_game.setSafeFight(false)", "A0 01 01 00", "onSafeFightChange false"},
        {"g_game.setPVPMode(2)", "", ""}, // without its feature
        {"g_game.enableFeature(50) g_game.setPVPMode(2)", "A0 01 01 00 02", "onPVPModeChange 2"},
    };
    for(const auto& c : cases) {
        EXPECT_EQ(sent(c.code), c.messages) << c.code;
        EXPECT_EQ(events(), c.events) << c.code;
    }
    // The getters joined without separators: fight 1, chase 1, safe false, PVP 2.
    EXPECT_EQ(evalLua<std::string>(
                  "return g_game.getFightMode() .. g_game.getChaseMode() .. tostring(g_game.isSafeFight()) .. g_game.getPVPMode()"),
              "11false2");
}

TEST_P(WalkActionsTest, NothingIsDoneOnceTheSessionIsOver)
{
    g_game.processDisconnect();
    EXPECT_FALSE(g_game.canPerformGameAction());
    // An empty result means that the chunk ran without a Lua error: the calls are ignored, not
    // failing.
    EXPECT_EQ(runLua("assert(g_game.walk(1) == false) g_game.turn(1) g_game.attack(nil) g_game.setFightMode(1)"), "");
    EXPECT_EQ(events(), "onGameEnd");
}

// One version on each side of 963, where the attack sequence changes from a running count to the
// target's id.
INSTANTIATE_TEST_SUITE_P(Versions, WalkActionsTest, ::testing::Values(962, 1100));
