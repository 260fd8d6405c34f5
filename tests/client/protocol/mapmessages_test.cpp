#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "client/game/animatedtext.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "support/mapsessiontest.h"

using namespace testworld;
using namespace maptest;

namespace {

using messages::Area;
using messages::Writer;

// The area of the default range: 18 x 14 tiles a floor, its corner 8 left of and 6 above the centre.
constexpr int FloorTiles = 18 * 14;

std::string ground() { return messages::item(Ground); }

// Ground on the first tile of each floor of an area.
std::string groundOnFirstTiles(int floors)
{
    Area area(floors * FloorTiles);
    for(int floor = 0; floor < floors; ++floor)
        area.tile(floor * FloorTiles, ground());
    return area.bytes();
}

// Ground on the centre tile of each floor (column 8, row 6), which stays in view whatever the
// floor's offset.
std::string groundOnCentreTiles(int floors)
{
    Area area(floors * FloorTiles);
    for(int floor = 0; floor < floors; ++floor)
        area.tile(floor * FloorTiles + 8 * 14 + 6, ground());
    return area.bytes();
}

class MapMessagesTest : public MapSessionTest
{
protected:
    // A full description at (100, 100, 7) with nothing on it.
    void describeGroundLevel() { deliver(messages::mapDescription(100, 100, 7, Area(8 * FloorTiles).bytes())); }
};

TEST_F(MapMessagesTest, AGroundLevelDescriptionReadsEightFloorsAndMakesTheMapKnown)
{
    Area area(8 * FloorTiles);
    for(int floor = 0; floor < 8; ++floor)
        area.tile(floor * FloorTiles, ground());
    area.tile(FloorTiles - 1, ground() + messages::item(Stackable) + Writer{}.u8(7).bytes);
    const std::string events = deliver(messages::mapDescription(100, 100, 7, area.bytes()));

    // Floor f has the offset 7 - f: the first tiles climb the diagonal as the floors rise.
    for(int floor = 0; floor < 8; ++floor)
        EXPECT_EQ(things(Position(uint16_t(92 + floor), uint16_t(94 + floor), uint8_t(7 - floor))), "100") << floor;
    EXPECT_EQ(things({109, 107, 7}), "100 101");
    EXPECT_EQ(g_map.getCentralPosition(), Position(100, 100, 7));
    EXPECT_EQ(g_game.getLocalPlayer()->getPosition(), Position(100, 100, 7));
    EXPECT_EQ(events, "onTeleport Knight 100,100,7 nowhere; onMapKnown; onMapDescription");

    // The map is known now: a second description does not move the player itself, nor say so
    // again. The player stands on no tile, so the map's check after the new centre puts it there.
    EXPECT_EQ(deliver(messages::mapDescription(101, 100, 7, Area(8 * FloorTiles).bytes())),
              "onTeleport Knight 101,100,7 100,100,7; onMapDescription");
    EXPECT_EQ(g_game.getLocalPlayer()->getPosition(), Position(101, 100, 7));

    // Above the ground floor the same eight floors are read, floor f offset by 5 - f (-2 to 5).
    g_map.clean();
    deliver(messages::mapDescription(100, 100, 5, area.bytes()));
    for(int floor = 0; floor < 8; ++floor)
        EXPECT_EQ(things(Position(uint16_t(90 + floor), uint16_t(92 + floor), uint8_t(7 - floor))), "100") << floor;
}

TEST_F(MapMessagesTest, SkipCountsRunOnIntoTheNextFloorAndEveryVisitedTileIsCleaned)
{
    // Underground at 8 the floors are 6 to 10; the last tile of floor 6 leaves five empty after it.
    g_map.addThing(Item::create(Plain), {93, 95, 7});
    const std::string area = Area(5 * FloorTiles).tile(FloorTiles - 1, ground()).tile(FloorTiles + 5, ground()).bytes();
    ASSERT_NE(area.find(Writer{}.u16(0xFF05).bytes), std::string::npos);
    deliver(messages::mapDescription(100, 100, 8, area));
    EXPECT_EQ(things({111, 109, 6}), "100");
    EXPECT_EQ(things({93, 95, 7}), "-");
    EXPECT_EQ(things({93, 100, 7}), "100");
    EXPECT_EQ(log.count("too many things"), 0);
}

// Near the map's edge a description reaches past the coordinate range: those tiles are read
// (the stream stays in step) and dropped, never wrapped onto the far side of the map.
TEST_F(MapMessagesTest, TilesDescribedPastTheMapsEdgeAreReadAndDropped)
{
    struct Case
    {
        const char* name;
        Position centre;
        int floors;
        int droppedTile;   // index in the area of a tile past the edge
        Position wrapped;  // where a 16-bit sum would put it
        int laterTile;     // a tile on the map read after it
        Position landed;
    };
    const Case cases[] = {
        {"left and top", {1, 1, 7}, 8, 0, {65529, 65531, 7}, 7 * 14 + 5, {0, 0, 7}},
        {"right and bottom", {65530, 65530, 7}, 8, 17 * 14 + 13, {3, 1, 7}, FloorTiles, {65523, 65525, 6}},
        {"the marker column 65535", {65530, 65530, 7}, 8, 13 * 14 + 6, {65535, 65530, 7}, 12 * 14 + 6, {65534, 65530, 7}},
        {"an underground floor's offset", {8, 6, 8}, 5, 4 * FloorTiles, {65534, 65534, 10}, 4 * FloorTiles + 2 * 14 + 2, {0, 0, 10}},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.mark();
        const std::string area = Area(c.floors * FloorTiles)
                                     .tile(c.droppedTile, ground() + messages::item(Stackable) + Writer{}.u8(3).bytes)
                                     .tile(c.laterTile, ground())
                                     .bytes();
        deliver(messages::mapDescription(c.centre.x, c.centre.y, c.centre.z, area));
        EXPECT_EQ(things(c.wrapped), "-");
        EXPECT_EQ(things(c.landed), "100");
        EXPECT_GE(log.count("described outside the map"), 1);
        EXPECT_EQ(log.count("ProtocolGame parse message exception"), 0) << "the message was read to its end";
        g_map.cleanTile(c.landed);
    }
}

struct TileCase
{
    const char* name;
    bool environment;
    std::string tile;
    int errors;
    std::string kept;
};

// One tile rewritten by its own message, then a thing added after it in the same message: the
// add lands only when the tile was read to its end.
TEST_F(MapMessagesTest, TilesEndAtTheirMarkerOrTheirLastStackPosition)
{
    const std::string plain = messages::item(Plain);
    const auto withPlains = [&](std::string tile, int count) {
        for(int i = 0; i < count; ++i)
            tile += plain;
        return tile;
    };
    const std::string eleven = withPlains(ground(), 10);
    const std::string end = Writer{}.u16(0xFF00).bytes;
    const std::string elevenKept = "100 102 102 102 102 102 102 102 102 102 102";
    const std::vector<TileCase> cases{
        {"eleven things fit", false, eleven + end, 0, elevenKept},
        {"the twelfth is logged and the tile keeps eleven", false, withPlains(ground(), 11) + end, 1, elevenKept},
        // Each thing past the limit pushes out the one at the limit's place: the last one stays.
        {"the last of many takes the limit's place", false,
         withPlains(ground(), 12) + messages::item(Stackable) + Writer{}.u8(3).bytes + end, 3,
         "100 102 102 102 102 102 102 102 102 102 101"},
        {"the environment value takes the first stack position", true, Writer{}.u16(7).bytes + eleven + end, 1, elevenKept},
        {"256 things end the tile without a marker", false, withPlains(ground(), 255), 245, elevenKept},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_game.setFeature(Krv::GameFeature(13), c.environment);
        log.mark();
        deliver(messages::updateTile(100, 100, 7, c.tile) + messages::tileAddThing(101, 100, 7, ground()));
        EXPECT_EQ(log.count("ProtocolGame::setTileDescription: too many things, pos=100,100,7, stackpos="), c.errors);
        EXPECT_EQ(things({100, 100, 7}), c.kept);
        EXPECT_EQ(things({101, 100, 7}), "100");
        g_map.cleanTile({101, 100, 7});
    }
}

TEST_F(MapMessagesTest, AFloorDescriptionOfTheOwnFloorAnnouncesTheMapBeforeItsTiles)
{
    const std::string tiles = Area(FloorTiles).tile(0, ground()).bytes();
    g_map.setCentralPosition({50, 50, 7});
    EXPECT_EQ(deliver(messages::floorDescription(100, 100, 7, 5, tiles)), "");
    EXPECT_EQ(things({94, 96, 5}), "100");
    EXPECT_EQ(g_map.getCentralPosition(), Position(50, 50, 7));

    // The player stood on no tile: the map's check after the first centre put it there.
    EXPECT_EQ(deliver(messages::floorDescription(100, 100, 7, 7, tiles)),
              "onTeleport Knight 100,100,7 50,50,7; onMapKnown; onMapDescription");
    EXPECT_EQ(things({92, 94, 7}), "100");
    EXPECT_EQ(g_map.getCentralPosition(), Position(100, 100, 7));
}

struct FloorChangeCase
{
    const char* name;
    uint8_t fromZ;
    bool up;
    // The floors read, in order, each with its offset.
    std::vector<std::pair<int, int>> floors;
};

TEST_F(MapMessagesTest, FloorChangesReadTheFloorsThatComeIntoView)
{
    const std::vector<FloorChangeCase> cases{
        {"down from the ground floor to the first underground floor", 7, false, {{8, -1}, {9, -2}, {10, -3}}},
        {"down deeper", 8, false, {{11, -3}}},
        {"down to the deepest floors reads none", 13, false, {}},
        {"up to the ground floor", 8, true, {{5, 3}, {4, 4}, {3, 5}, {2, 6}, {1, 7}, {0, 8}}},
        {"up underground", 10, true, {{7, 3}}},
        {"up above the ground floor reads none", 6, true, {}},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_map.setCentralPosition({100, 100, c.fromZ});
        const std::string change = messages::floorChange(c.up, groundOnFirstTiles(int(c.floors.size())));
        // A thing added after the floors shows that the message was read to its end.
        const std::string events = deliver(change + messages::tileAddThing(100, 101, c.fromZ, ground()));
        const int step = c.up ? 1 : -1;
        const int z = c.fromZ - step;
        EXPECT_EQ(g_map.getCentralPosition(), Position(uint16_t(100 + step), uint16_t(100 + step), uint8_t(z)));
        EXPECT_EQ(events, fmt::format("onTeleport Knight {0},{0},{1} 100,100,{1}", 100 + step, z));
        for(const auto& [floor, offset] : c.floors)
            EXPECT_EQ(things(Position(uint16_t(92 + offset), uint16_t(94 + offset), uint8_t(floor))), "100") << floor;
        EXPECT_EQ(things({100, 101, c.fromZ}), "100");
        g_map.clean();
    }
}

struct FloorSetup
{
    int seaFloor, undergroundFloor, range;
};

// Other floors configured: the offsets stay fixed (8 - f up to the sea floor, 3 up and -3 down
// underground), a single floor down is read only above the two deepest, and no floor past the top
// or the highest floor is read.
TEST_F(MapMessagesTest, FloorChangesKeepTheirOffsetsWhateverFloorsAreConfigured)
{
    const struct
    {
        FloorSetup setup;
        FloorChangeCase change;
    } cases[] = {
        {{5, 6, 2}, {"up to a higher sea floor", 6, true, {{3, 5}, {2, 6}, {1, 7}, {0, 8}}}},
        {{5, 6, 2}, {"down to the first underground floor below it", 5, false, {{6, -1}, {7, -2}, {8, -3}}}},
        {{7, 8, 1}, {"up to the sea floor seeing one floor", 8, true, {{6, 2}, {5, 3}, {4, 4}, {3, 5}, {2, 6}, {1, 7}, {0, 8}}}},
        {{7, 8, 1}, {"up underground seeing one floor", 9, true, {{7, 3}}}},
        {{7, 8, 1}, {"down underground seeing one floor", 8, false, {{10, -3}}}},
        {{7, 8, 1}, {"down to the second deepest floor reads none", 13, false, {}}},
        {{7, 8, 3}, {"up underground seeing three floors", 10, true, {{6, 3}}}},
        {{7, 8, 3}, {"down underground seeing three floors", 11, false, {{15, -3}}}},
        {{7, 8, 3}, {"down where the floor seen lies past the highest", 12, false, {}}},
        {{7, 14, 2}, {"down to an underground floor near the bottom", 13, false, {{14, -1}, {15, -2}}}},
        {{0, 1, 2}, {"up where the floor seen lies above the top", 2, true, {}}},
    };
    for(const auto& [setup, c] : cases) {
        SCOPED_TRACE(c.name);
        userDir.write("data/setup.zrml", fmt::format("game\n  map\n    sea-floor: {}\n    underground-floor: {}\n"
                                                     "    aware-underground-floor-range: {}\n",
                                                     setup.seaFloor, setup.undergroundFloor, setup.range));
        g_gameConfig.init();
        ASSERT_EQ(g_gameConfig.getMapAwareUndergroundFloorRange(), setup.range);
        g_map.setCentralPosition({100, 100, c.fromZ});
        const std::string change = messages::floorChange(c.up, groundOnCentreTiles(int(c.floors.size())));
        deliver(change + messages::tileAddThing(100, 101, c.fromZ, ground()));
        for(const auto& [floor, offset] : c.floors)
            EXPECT_EQ(things(Position(uint16_t(100 + offset), uint16_t(100 + offset), uint8_t(floor))), "100") << floor;
        EXPECT_EQ(things({100, 101, c.fromZ}), "100") << "the message was read to its end";
        EXPECT_EQ(log.count("ProtocolGame parse message exception"), 0);
        g_map.clean();
    }
}

TEST_F(MapMessagesTest, AFloorChangePastTheTopOrTheDeepestFloorEndsItsMessage)
{
    for(const bool up : {true, false}) {
        SCOPED_TRACE(up ? "up" : "down");
        const uint8_t z = up ? 0 : 15;
        g_map.setCentralPosition({100, 100, z});
        log.mark();
        EXPECT_EQ(deliver(messages::floorChange(up, "") + messages::tileAddThing(100, 101, z, ground())), "");
        EXPECT_EQ(log.count(up ? "no floor above 100,100,0" : "no floor below 100,100,15"), 1);
        EXPECT_EQ(g_map.getCentralPosition(), Position(100, 100, z));
        EXPECT_EQ(things({100, 101, z}), "-");
    }
}

struct MapMoveCase
{
    const char* name;
    uint8_t opcode;
    Position firstTile;
    Position center;
};

// From (100, 100, 7), with the range 8 left, 6 up, 9 right and 7 down.
TEST_F(MapMessagesTest, AStepReadsTheRowOrColumnThatComesIntoView)
{
    const std::vector<MapMoveCase> cases{
        {"north", 0x65, {92, 93, 7}, {100, 99, 7}},
        {"east", 0x66, {110, 94, 7}, {101, 100, 7}},
        {"south", 0x67, {92, 108, 7}, {100, 101, 7}},
        {"west", 0x68, {91, 94, 7}, {99, 100, 7}},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_map.setCentralPosition({100, 100, 7});
        const int tiles = (c.opcode == 0x65 || c.opcode == 0x67) ? 18 : 14;
        Area area(8 * tiles);
        area.tile(0, ground()).tile(7 * tiles, ground());
        deliver(Writer{}.u8(c.opcode).bytes + area.bytes());
        EXPECT_EQ(things(c.firstTile), "100");
        // Floor 0 lies seven tiles down and to the right.
        EXPECT_EQ(things(Position(uint16_t(c.firstTile.x + 7), uint16_t(c.firstTile.y + 7), 0)), "100");
        EXPECT_EQ(g_map.getCentralPosition(), c.center);
        g_map.clean();
    }
}

// The centre never wraps to the far side of the map: a step or floor change past its edge is a
// malformed message, which ends there and leaves the centre where it was.
TEST_F(MapMessagesTest, AStepOffTheMapsEdgeEndsItsMessageAndKeepsTheCentre)
{
    struct Case
    {
        const char* name;
        std::string message;
        Position center;
        const char* logged;
    };
    // Whole steps, with the empty row or column of each of the eight floors that come into view.
    const auto row = [](uint8_t opcode) { return Writer{}.u8(opcode).bytes + Area(8 * 18).bytes(); };
    const auto column = [](uint8_t opcode) { return Writer{}.u8(opcode).bytes + Area(8 * 14).bytes(); };
    const std::vector<Case> cases{
        {"west at x 0", column(0x68), {0, 100, 7}, "a step of -1,0 from 0,100,7 leaves the map"},
        {"north at y 0", row(0x65), {100, 0, 7}, "a step of 0,-1 from 100,0,7 leaves the map"},
        {"east at x 65535", column(0x66), {65535, 100, 7}, "a step of 1,0 from 65535,100,7 leaves the map"},
        {"south at y 65535", row(0x67), {100, 65535, 7}, "a step of 0,1 from 100,65535,7 leaves the map"},
        {"a floor up at the far corner", messages::floorChange(true, ""), {65535, 65535, 7},
         "a step of 1,1 from 65535,65535,6 leaves the map"},
        {"a floor down at the near corner", messages::floorChange(false, ""), {0, 0, 13},
         "a step of -1,-1 from 0,0,14 leaves the map"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_map.setCentralPosition(c.center);
        log.mark();
        EXPECT_EQ(deliver(c.message + messages::tileAddThing(c.center.x, c.center.y, c.center.z, ground())), "");
        EXPECT_EQ(log.count(c.logged), 1);
        EXPECT_EQ(g_map.getCentralPosition(), c.center);
        EXPECT_EQ(things(c.center), "-");
        g_map.clean();
    }
}

TEST_F(MapMessagesTest, TheAwareRangeKeepsTheOddTileRightAndBelow)
{
    EXPECT_EQ(deliver(Writer{}.u8(0x33).u8(18).u8(14).bytes), "onMapChangeAwareRange 18 14");
    EXPECT_EQ(g_map.getStoredAwareRange(), (AwareRange{8, 6, 9, 7}));
    deliver(Writer{}.u8(0x33).u8(21).u8(9).bytes);
    EXPECT_EQ(g_map.getStoredAwareRange(), (AwareRange{10, 4, 10, 4}));
}

// Narrowing the range takes what falls out of it off the map, and the handlers of what goes run: one
// that ends the session leaves the range's own event untold, in the lobby.
TEST_F(MapMessagesTest, AHandlerThatEndsTheSessionWhileTheRangeNarrowsLeavesItsEventUntold)
{
    describeGroundLevel();
    // Inside the configured range, outside the 11 x 9 one.
    const Position edge(108, 100, 7);
    deliver(messages::tileAddThing(edge.x, edge.y, edge.z, ground()));
    ASSERT_EQ(things(edge), "100");
    ASSERT_EQ(runLua("keptTile = g_map.getTile({x = 108, y = 100, z = 7})"
                     " function keptTile.onRemoveThing() g_game.forceLogout() end"),
              "");
    g_game.enableTileThingLuaCallback(true);
    world.send(Writer{}.u8(0x33).u8(11).u8(9).bytes);
    ASSERT_TRUE(pumpUntil([] { return !g_game.isOnline(); }));
    pumpClient();
    EXPECT_EQ(events(), "onGameEnd");
    runLua("keptTile = nil");
    g_game.enableTileThingLuaCallback(false);
}

// A range the server or a script set holds for its session: the next session's first description
// is read with the configured area, to its end, and so is what follows it in the message.
TEST_F(MapMessagesTest, ASessionsAwareRangeEndsWithIt)
{
    const AwareRange configured{8, 6, 9, 7};
    struct Case
    {
        const char* name;
        std::string message;
        const char* script;
    };
    const Case cases[] = {
        {"set by the server", Writer{}.u8(0x33).u8(11).u8(9).bytes, ""},
        {"set by a script", "", "g_map.setAwareRange({left = 5, top = 4, right = 5, bottom = 4})"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(g_map.getStoredAwareRange(), configured);
        if(!c.message.empty())
            deliver(c.message);
        ASSERT_EQ(runLua(c.script), "");
        ASSERT_EQ(g_map.getStoredAwareRange(), (AwareRange{5, 4, 5, 4}));
        g_game.forceLogout();
        EXPECT_EQ(g_map.getStoredAwareRange(), configured);
        startAnotherSession();
        // Ground on the last tile of floor 0, then the world light.
        const std::string area = Area(8 * FloorTiles).tile(8 * FloorTiles - 1, ground()).bytes();
        g_map.setLight({0, 215});
        EXPECT_EQ(deliver(messages::mapDescription(100, 100, 7, area) + Writer{}.u8(0x82).u8(9).u8(215).bytes),
                  "onTeleport Knight 100,100,7 nowhere; onWorldLightChange {color=215, intensity=9} {color=215, intensity=0}; "
                  "onMapKnown; onMapDescription");
        EXPECT_EQ(things({116, 114, 0}), "100");
        EXPECT_EQ(log.count("Unhandled opcode"), 0);
        EXPECT_EQ(log.count("parse message exception"), 0);
        g_game.forceLogout();
        startAnotherSession();
    }
    // The map's light outlives sessions (and tests).
    g_map.setLight({0, 215});
}

TEST_F(MapMessagesTest, TheWorldLightIsAnnouncedOnlyWhenItChanges)
{
    const std::string light = Writer{}.u8(0x82).u8(40).u8(100).bytes;
    EXPECT_EQ(deliver(light), "onWorldLightChange {color=100, intensity=40} {color=215, intensity=0}");
    EXPECT_EQ(deliver(light), "");
    EXPECT_EQ(g_map.getLight().intensity, 40);
}

TEST_F(MapMessagesTest, ThingsAreAddedTransformedAndRemovedOnTheirTile)
{
    deliver(messages::tileAddThing(100, 100, 7, ground()) + messages::tileAddThing(100, 100, 7, messages::item(Plain)));
    EXPECT_EQ(things({100, 100, 7}), "100 102");

    deliver(Writer{}.u8(0x6B).bytes + messages::mappedThing(100, 100, 7, 1) + messages::item(Stackable) +
            Writer{}.u8(3).bytes);
    EXPECT_EQ(things({100, 100, 7}), "100 101");
    const auto stacked = std::static_pointer_cast<Item>(g_map.getThing({100, 100, 7}, 1));
    EXPECT_EQ(stacked->getCountOrSubType(), 3);

    // A transform of nothing reads both records and changes nothing.
    deliver(Writer{}.u8(0x6B).bytes + messages::mappedThing(100, 100, 7, 5) + messages::item(Plain) +
            Writer{}.u8(0x6C).bytes + messages::mappedThing(100, 100, 7, 1));
    EXPECT_EQ(log.count("ProtocolGame::parseTileTransformThing: no thing"), 1);
    EXPECT_EQ(things({100, 100, 7}), "100");

    deliver(Writer{}.u8(0x6C).bytes + messages::mappedThing(100, 100, 7, 4));
    EXPECT_EQ(log.count("no thing at pos:(100, 100, 7), stackpos:4"), 1);
    EXPECT_EQ(log.count("ProtocolGame::parseTileRemoveThing: no thing"), 1);
}

TEST_F(MapMessagesTest, AnUnknownItemEndsTheMessageAndKeepsTheTilesAlreadyRead)
{
    const std::string area = Area(8 * FloorTiles).tile(0, ground()).tile(1, messages::item(900)).bytes();
    deliver(messages::mapDescription(100, 100, 7, area));
    EXPECT_EQ(things({92, 94, 7}), "100");
    EXPECT_EQ(log.count("ProtocolGame::getItem: unable to create item with invalid id 900"), 1);
}

// The client in the lobby, before any login.
class LobbyMapTest : public MapSessionTest
{
protected:
    bool logsIn() const override { return false; }
};

// A login resets the game's state, which takes what a script left on the map out of the configured
// range; the tile's handlers run then. One that logs in meanwhile makes the only login: the login
// that reset the state is refused as any second login is, and the world sees one connection.
TEST_F(LobbyMapTest, AHandlerThatLogsInWhileALoginResetsTheGameMakesTheOnlyLogin)
{
    useVersion(1100);
    g_game.enableTileThingLuaCallback(true);
    const Position far(300, 300, 7);
    g_map.addThing(Item::create(Ground), far);
    const std::string login = fmt::format(
        R"(g_game.loginWorld("account", "secret", "Test", "127.0.0.1", {}, "Knight", "", "", ""))", world.port());
    ASSERT_EQ(runLua("handled = 0 keptTile = g_map.getTile({x = 300, y = 300, z = 7})"
                     " function keptTile.onRemoveThing() handled = handled + 1 " +
                     login + " end"),
              "");
    const std::string refused = runLua(login);
    EXPECT_NE(refused.find("Unable to login into a world while already online or logging"), std::string::npos) << refused;
    g_lua.getGlobal("handled");
    EXPECT_EQ(g_lua.popInteger(), 1);
    EXPECT_FALSE(g_map.getTile(far));
    ASSERT_TRUE(world.accept());
    EXPECT_TRUE(world.receive().has_value());
    // A second connection comes in within milliseconds when there is one.
    EXPECT_FALSE(world.accept(std::chrono::milliseconds(1500)));
    runLua("keptTile = nil");
}

// Floating texts, read without a session so that each case can take its own version.
class AnimatedTextMessageTest : public MapSessionTest
{
protected:
    bool logsIn() const override { return false; }
    void SetUp() override
    {
        MapSessionTest::SetUp();
        g_mapDispatcher.init();
    }
};

TEST_F(AnimatedTextMessageTest, BeforeVersion1320ATextInAPaletteColourFloatsAtItsPosition)
{
    const std::string text = Writer{}.u8(0x84).u16(100).u16(101).u8(7).u8(180).str("25").bytes;
    g_game.setClientVersion(1100);
    EXPECT_EQ(parse(text), 0);
    g_mapDispatcher.poll();
    ASSERT_EQ(g_map.getAnimatedTexts().size(), 1u);
    const AnimatedTextPtr& shown = g_map.getAnimatedTexts().front();
    EXPECT_EQ(shown->getText(), "25");
    EXPECT_EQ(shown->getPosition(), Position(100, 101, 7));
    EXPECT_EQ(shown->getColor(), Color::from8bit(180));

    // From 1320 the opcode removes a magic effect instead: a position and an effect id.
    // The first message read started the game; a version changes only offline.
    g_game.processDisconnect();
    g_map.clean();
    g_game.setClientVersion(1320);
    EXPECT_EQ(parse(Writer{}.u8(0x84).u16(100).u16(101).u8(7).u8(180).bytes), 0);
    g_mapDispatcher.poll();
    EXPECT_TRUE(g_map.getAnimatedTexts().empty());
    EXPECT_EQ(log.count("Invalid effectId type 180"), 1);
}

} // namespace
