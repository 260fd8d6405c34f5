#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "client/game/creature/localplayer.h"
#include "support/mapsessiontest.h"

using namespace testworld;
using namespace maptest;

namespace {

using messages::Area;

constexpr int FloorTiles = 18 * 14;
constexpr uint32_t PlayerId = 0x10000001;
const Position Start(100, 100, 7);

// Where the server puts the local player, and what that does to its walk: the messages of the
// test world server, the player's own events in the event line.
class LocalPlayerPlacementTest : public MapSessionTest
{
protected:
    void SetUp() override
    {
        MapSessionTest::SetUp();
        ASSERT_EQ(runLua(R"(
            local function at(pos) return pos and pos.x .. "," .. pos.y .. "," .. pos.z or "nowhere" end
            local player = g_game.getLocalPlayer()
            function player:onPositionChange(new, old)
                eventLog[#eventLog + 1] = "onPositionChange " .. at(new) .. " " .. at(old)
            end
            function player:onWalkFinish() eventLog[#eventLog + 1] = "onWalkFinish" end
        )"),
                  "");
    }

    // A ground-level description around the centre, ground on floor 7 under the centre and east of
    // it, and the player on the centre's tile when `withPlayer`: its first record names it, later
    // ones give its id alone.
    std::string describe(const Position& centre, bool withPlayer)
    {
        const auto index = [&](int dx) { return (8 + dx) * 14 + 6; };
        std::string here = messages::item(Ground);
        if(withPlayer)
            here += g_map.getCreatureById(PlayerId) ? messages::knownCreature(PlayerId)
                                                    : messages::newCreature(0, PlayerId, 0, "Knight");
        const std::string area = Area(8 * FloorTiles).tile(index(0), here).tile(index(1), messages::item(Ground)).bytes();
        return deliver(messages::mapDescription(centre.x, centre.y, centre.z, area));
    }

    static LocalPlayer& player() { return *g_game.getLocalPlayer(); }

};

} // namespace

// After each new centre the map checks on the player: one that stands on no tile is put on the
// centre, one on its own tile stays where the server put it.
TEST_F(LocalPlayerPlacementTest, APlayerOnNoTileIsPutOnTheNewCentre)
{
    struct Case
    {
        const char* name;
        bool described; // the player stands on its tile at the start
        Position centre;
        Position after;
    };
    const Case cases[] = {
        {"on no tile: put on the centre", false, Position(104, 100, 7), Position(104, 100, 7)},
        {"on its own tile: stays", true, Position(101, 100, 7), Start},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if(c.described) {
            describe(Start, true);
            ASSERT_EQ(player().getPosition(), Start);
        } else
            ASSERT_FALSE(player().getPosition().isValid());
        ASSERT_NE(g_map.getCentralPosition(), c.centre);
        ASSERT_EQ(runLua(fmt::format("g_map.setCentralPosition({{x = {}, y = {}, z = {}}})", c.centre.x, c.centre.y, c.centre.z)),
                  "");
        pumpClient();
        EXPECT_EQ(player().getPosition(), c.after);
    }
}

// A description that holds the player places it where it says, over the steps it walked ahead.
TEST_F(LocalPlayerPlacementTest, ADescriptionHoldingThePlayerDropsItsPredictedSteps)
{
    describe(Start, true);
    events();
    player().preWalk(Krv::East);
    ASSERT_EQ(player().getPosition(), Position(101, 100, 7));
    EXPECT_EQ(events(), "onPositionChange 101,100,7 100,100,7");

    const Position far(120, 100, 7);
    const std::string seen = describe(far, true);
    EXPECT_FALSE(player().isPreWalking());
    EXPECT_EQ(player().getPosition(), far);
    EXPECT_NE(seen.find("onPositionChange 120,100,7 "), std::string::npos) << seen;
}

TEST_F(LocalPlayerPlacementTest, DeathEndsTheWalkBeforeItIsTold)
{
    describe(Start, true);
    player().preWalk(Krv::East);
    ASSERT_TRUE(player().isWalking());
    events();
    EXPECT_EQ(deliver(messages::opcodeOnly(0x28)), "onWalkFinish; onDeath 0 100");
    EXPECT_FALSE(player().isWalking());
    EXPECT_TRUE(g_game.isDead());
}

// A handler of the player's first place that ends the session stops the description there: none
// of its tiles or creatures reach the map of the lobby.
TEST_F(LocalPlayerPlacementTest, ASessionEndedWhereThePlayerIsFirstPlacedReadsNoMoreOfTheDescription)
{
    const std::string here =
        messages::item(Ground) + messages::newCreature(0, PlayerId, 0, "Knight") + messages::newCreature(0, 5, 1, "guard");
    const int centre = 8 * 14 + 6;
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"map description", messages::mapDescription(100, 100, 7, Area(8 * FloorTiles).tile(centre, here).bytes())},
        {"description of the own floor", messages::floorDescription(100, 100, 7, 7, Area(FloorTiles).tile(centre, here).bytes())},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if(!g_game.isOnline())
            startAnotherSession();
        ASSERT_EQ(runLua("local player = g_game.getLocalPlayer() function player:onPositionChange() g_game.forceLogout() end"),
                  "");
        world.send(c.bytes);
        ASSERT_TRUE(pumpUntil([] { return !g_game.isOnline(); }));
        pumpClient();
        EXPECT_FALSE(g_map.getTile(Start));
        EXPECT_TRUE(g_map.getTiles(-1).empty());
        EXPECT_EQ(g_map.knownCreatureCount(), 0u);
        EXPECT_FALSE(g_map.getCreatureById(5));
        EXPECT_EQ(log.count("parse message exception"), 0);
    }
}

// A death whose walk's end ended the session is not told, neither in the lobby nor in the session
// a handler of that end started.
TEST_F(LocalPlayerPlacementTest, ADeathWhoseWalkEndEndedTheSessionIsNotTold)
{
    struct Case
    {
        const char* name;
        const char* onGameEnd;
        bool loggedInAgain;
    };
    const Case cases[] = {
        {"ended", "function g_game.onGameEnd() eventLog[#eventLog + 1] = 'onGameEnd' end", false},
        {"logged in again", "function g_game.onGameEnd() eventLog[#eventLog + 1] = 'onGameEnd' g_game.cancelLogin()"
                            " g_game.loginWorld('account', 'secret', 'Test', '127.0.0.1', port, 'Knight', '', '', '') end",
         true},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if(!g_game.isOnline())
            startAnotherSession();
        describe(Start, true);
        ASSERT_EQ(runLua(fmt::format("port = {} {} local player = g_game.getLocalPlayer()"
                                     " function player:onWalkFinish() eventLog[#eventLog + 1] = 'onWalkFinish'"
                                     " g_game.forceLogout() end",
                                     world.port(), c.onGameEnd)),
                  "");
        player().preWalk(Krv::East);
        ASSERT_TRUE(player().isWalking());
        events();
        world.send(messages::opcodeOnly(0x28));
        ASSERT_TRUE(pumpUntil([] { return !g_game.isOnline(); }));
        if(c.loggedInAgain) {
            ASSERT_TRUE(world.accept());
            ASSERT_TRUE(world.receive().has_value());
            EXPECT_TRUE(g_game.isLogging());
        }
        pumpClient();
        EXPECT_EQ(events(), "onWalkFinish; onGameEnd");
        EXPECT_FALSE(g_game.isDead());
        g_game.processDisconnect();
    }
}
