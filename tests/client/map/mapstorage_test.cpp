/*
 * Checks how the map stores tiles, things, missiles and creatures, and how changes reach the
 * minimap and scripts. Most tests place things with addThing and read them back through the tile,
 * the map or a Lua snippet run by evalLua. The later tests let script handlers drop tiles or the
 * whole map while addThing, removeThingByPos or cleanTile is still at work on them. The centre is
 * set to (100, 100, 7) first, and the positions used lie inside the window known around it, apart
 * from those meant to be refused or to drop tiles.
 */
#include <gtest/gtest.h>

#include <functional>

#include "client/game/item.h"
#include "mapfixture.h"
#include "support/luaeval.h"

using namespace maptest;

namespace {

// A thing in flight between tiles.
class TestMissile : public Thing
{
public:
    bool isMissile() const override { return true; }
    // Counts calls, so the test can tell that adding the missile announces it exactly once.
    void onAppear() override { ++appeared; }
    int appeared{0};
};

class MapStorageTest : public MapTest
{
protected:
    void SetUp() override
    {
        MapTest::SetUp();
        g_map.setCentralPosition(Position(100, 100, 7));
    }
};

} // namespace

// Failed checks are collected rather than stopping the script, so one run reports them all. The
// checks build on each other: three tiles exist when they are counted, (101, 100, 7) made empty,
// (100, 100, 7) with its ground, and (98, 99, 6), while the item with id 0 added none. The size
// check packs both numbers into one, 18 * 100 + 14 = 1814.
TEST_F(MapStorageTest, ScriptsReachTilesThingsAndCreatures)
{
    // Each line is one call from a script and what it must answer.
    const std::string result = evalLua<std::string>(R"(
        local results = {}
        local function check(name, got, want)
            if got ~= want then table.insert(results, name .. ": " .. tostring(got) .. " ~= " .. tostring(want)) end
        end
        check("no tile yet", g_map.getTile({x = 100, y = 100, z = 7}), nil)
        check("x 65535 has no tile", g_map.getTile({x = 65535, y = 100, z = 7}), nil)
        check("x 65535 makes no tile", g_map.createTile({x = 65535, y = 100, z = 7}), nil)
        check("floor 16 makes no tile", g_map.createTile({x = 100, y = 100, z = 16}), nil)
        check("a made tile", g_map.createTile({x = 101, y = 100, z = 7}) ~= nil, true)
        check("the made tile is found", g_map.getTile({x = 101, y = 100, z = 7}) ~= nil, true)

        g_map.addThing(Item.create(100), {x = 100, y = 100, z = 7}, -1)
        g_map.addThing(Item.create(102), {x = 100, y = 100, z = 7}, -1)
        local tile = g_map.getTile({x = 100, y = 100, z = 7})
        check("two things", #tile:getThings(), 2)
        check("the ground at 0", g_map.getThing({x = 100, y = 100, z = 7}, 0):getId(), 100)
        check("the item at 1", g_map.getThing({x = 100, y = 100, z = 7}, 1):getId(), 102)
        check("nothing at 2", g_map.getThing({x = 100, y = 100, z = 7}, 2), nil)
        check("remove by position", g_map.removeThingByPos({x = 100, y = 100, z = 7}, 1), true)
        check("one thing left", #tile:getThings(), 1)
        check("no tile to remove from", g_map.removeThingByPos({x = 90, y = 90, z = 7}, 0), false)
        check("id 0 makes no tile", (function() g_map.addThing(Item.create(0), {x = 102, y = 100, z = 7}, -1)
                                           return g_map.getTile({x = 102, y = 100, z = 7}) end)(), nil)

        g_map.addThing(Item.create(100), {x = 98, y = 99, z = 6}, -1)
        check("tiles of every floor", #g_map.getTiles(-1), 3)
        check("tiles of floor 7", #g_map.getTiles(7), 2)
        check("tiles of floor 16", #g_map.getTiles(16), 0)

        g_map.cleanTile({x = 100, y = 100, z = 7})
        check("a cleaned tile is dropped", g_map.getTile({x = 100, y = 100, z = 7}), nil)
        check("no creature 7", g_map.getCreatureById(7), nil)
        g_map.removeCreatureById(0)
        g_map.setWidth(18); g_map.setHeight(14)
        check("size", g_map.getSize().width * 100 + g_map.getSize().height, 1814)
        check("centre", g_map.getCentralPosition().x, 100)
        check("aware", g_map.isAwareOfPosition({x = 92, y = 100, z = 7}), true)
        check("range", g_map.getAwareRange().right, 9)
        -- a coordinate past 65535 is refused, not wrapped onto the map
        check("x 70000", pcall(g_map.getTile, {x = 70000, y = 1, z = 7}), false)
        return table.concat(results, "; ")
    )");
    // An empty string means no check failed; otherwise it lists name, value got and value wanted.
    EXPECT_EQ(result, "");
}

TEST_F(MapStorageTest, EffectsOnTilesWithoutGround)
{
    // An effect needs either ground below it or the floating setting; only the case with neither
    // shows nothing.
    const struct
    {
        bool floating;
        bool withGround;
        bool shown;
    } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}, {true, true, true}};
    uint16_t x = 95;
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "floating " << c.floating << ", ground " << c.withGround);
        // A new column for each case, 96 to 99, so no ground or effect is left from the one
        // before.
        const Position pos(++x, 101, 7);
        g_map.setFloatingEffect(c.floating);
        if(c.withGround)
            groundTile(pos);
        g_map.addThing(Effect::create(1), pos, -1);
        const TilePtr& tile = g_map.getTile(pos);
        // The tile may be null when the effect was refused, so it is tested before its effects are
        // read.
        EXPECT_EQ(tile && !tile->getEffects().empty(), c.shown);
    }
}

TEST_F(MapStorageTest, MissilesStayOutOfTiles)
{
    // Being a missile sends it to the list of its floor instead of a tile, so adding it creates no
    // tile either.
    const auto missile = std::make_shared<TestMissile>();
    g_map.addThing(missile, Position(100, 100, 7), -1);
    EXPECT_EQ(g_map.getTile(Position(100, 100, 7)), nullptr);
    EXPECT_EQ(g_map.getFloorMissiles(7).size(), 1u);
    EXPECT_EQ(missile->appeared, 1);
    EXPECT_EQ(missile->getPosition(), Position(100, 100, 7));
    EXPECT_TRUE(g_map.removeThing(missile));
    EXPECT_FALSE(g_map.removeThing(missile)) << "no longer in its floor's list";
    EXPECT_TRUE(g_map.getFloorMissiles(7).empty());
}

TEST_F(MapStorageTest, KnownCreaturesOutliveTheirTiles)
{
    const CreaturePtr creature = creatureAt(0x10000001, Position(100, 100, 7));
    EXPECT_EQ(g_map.getCreatureById(0x10000001), creature);
    // Taking a creature off its tile and forgetting it are two steps: the map still finds it by id
    // until removeCreatureById.
    EXPECT_TRUE(g_map.removeThing(creature));
    EXPECT_EQ(g_map.getCreatureById(0x10000001), creature) << "off its tile, still known";
    g_map.removeCreatureById(0x10000001);
    EXPECT_EQ(g_map.getCreatureById(0x10000001), nullptr);

    creatureAt(0x10000002, Position(100, 100, 7));
    // Does both at once: known creatures are forgotten, and the tile, which held nothing but the
    // creature, goes as well.
    g_map.cleanDynamicThings();
    EXPECT_EQ(g_map.knownCreatureCount(), 0u);
    EXPECT_TRUE(g_map.getTiles(-1).empty());
}

TEST_F(MapStorageTest, ItemChangesReachTheMinimap)
{
    groundTile(Position(100, 100, 7));
    g_map.addThing(assetgen::makeItem(Wall), Position(101, 100, 7), -1);
    // Each expected tile is flags, colour and speed, with speed in tens: the ground's 150 is kept
    // as 15. A place never filled has no flags, colour 255 and speed 10.
    const struct
    {
        Position pos;
        MinimapTile want;
    } cases[] = {
        {{100, 100, 7}, {MinimapFlagSeen, 30, 15}},
        // the wall is a common thing: as in the tile's own colour rule, it gives no colour
        {{101, 100, 7}, {MinimapFlagSeen | MinimapFlagNotPathable | MinimapFlagNotWalkable, 255, 10}},
        {{102, 100, 7}, {0, 255, 10}},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pos.x);
        EXPECT_EQ(g_minimap.getTile(c.pos), c.want);
    }
    g_map.cleanTile(Position(100, 100, 7));
    // A cleaned place differs from one never filled: it is no longer seen, but is marked as
    // blocked for walking and paths.
    EXPECT_EQ(g_minimap.getTile(Position(100, 100, 7)), (MinimapTile{MinimapFlagNotPathable | MinimapFlagNotWalkable, 255, 10}));
}

TEST_F(MapStorageTest, ScriptsMayChangeTheMapFromTileEvents)
{
    // Each handler drops the tile, or the whole map, while the tile is being changed.
    const char* handlers[] = {
        "function tile.onRemoveThing() fired = true g_map.clean() end",
        "function tile.onRemoveThing() fired = true g_map.cleanTile({x = 100, y = 100, z = 7}) end",
        "function tile.onAddThing() fired = true g_map.clean() end",
        "function tile.onAddThing() fired = true g_map.setCentralPosition({x = 300, y = 300, z = 7}) end",
    };
    thingRules().tileThingLuaCallback = true;
    for(const char* handler : handlers) {
        SCOPED_TRACE(handler);
        // A handler may have moved the centre away, and a tile placed outside the window could be
        // dropped again.
        g_map.setCentralPosition(Position(100, 100, 7));
        const Position pos(100, 100, 7);
        groundTile(pos);
        g_lua.pushObject(g_map.getTile(pos));
        g_lua.setGlobal("tile");
        // The flag is cleared after the handler is defined and before the change, so it shows that
        // the handler ran in this round.
        evalLua<bool>(std::string(handler) + " fired = false return true");
        g_map.addThing(assetgen::makeItem(Plain), pos, -1);
        g_map.cleanTile(pos);
        EXPECT_EQ(g_map.getTile(pos), nullptr);
        EXPECT_TRUE(evalLua<bool>("return fired"));
        // The script lets go of the tile, which would otherwise stay referenced after the map
        // dropped it.
        g_lua.pushNil();
        g_lua.setGlobal("tile");
    }
    thingRules().tileThingLuaCallback = false;
}

TEST_F(MapStorageTest, ScriptsAskTheMapAboutSightItemsAndColours)
{
    groundTile(Position(100, 100, 7));
    groundTile(Position(101, 100, 7));
    g_map.addThing(assetgen::makeItem(Wall), Position(102, 100, 7), -1);
    EXPECT_TRUE(evalLua<bool>("return g_map.isLookPossible({x = 100, y = 100, z = 7})"));
    EXPECT_TRUE(evalLua<bool>("return g_map.isSightClear({x = 100, y = 100, z = 7}, {x = 101, y = 100, z = 7})"));
    EXPECT_EQ(evalLua<int>("return g_map.getMinimapColor({x = 100, y = 100, z = 7})"), 30);
    // The result is keyed by position, so its entries are counted with pairs. Two tiles carry item
    // 100; the wall has another id and is not found.
    EXPECT_EQ(evalLua<int>(R"(
        local n = 0
        for pos, item in pairs(g_map.findItemsById(100, 10)) do n = n + 1 end
        return n)"), 2);
    EXPECT_TRUE(evalLua<bool>(R"(
        local item = g_map.getTile({x = 100, y = 100, z = 7}):getThing(0)
        g_map.removeThingColor(item)
        return true)"));
    // The script changed the item that lies on the map, so the same object read from here has lost
    // its colour.
    const auto ground = std::static_pointer_cast<Item>(g_map.getTile(Position(100, 100, 7))->getGround());
    EXPECT_EQ(ground->getColor().rgba(), 0u);
}

// A handler that drops the tile being changed and fills others gives its block back only once the
// change is over: the tiles it makes (from the blocks of tiles dropped before) keep their things.
TEST_F(MapStorageTest, TilesMadeByAHandlerWhileATileIsDroppedKeepTheirThings)
{
    const Position pos(100, 100, 7);
    constexpr int Refilled = 34;
    // Two rows of 17 tiles: n 0 to 16 gives x 92 to 108 at y 96, n 17 to 33 the same columns at y
    // 104. All lie inside the known window, and none is pos, which is in row 100.
    const auto refilled = [](int n) { return Position(uint16_t(92 + n % 17), uint16_t(96 + n / 17 * 8), 7); };
    // The lambda refers to locals of this test, so scripts may call refill only while the test is
    // running.
    g_lua.bindGlobalFunction("refill", [&] {
        for(int n = 0; n < Refilled; ++n)
            g_map.addThing(assetgen::makeItem(Ground), refilled(n), -1);
    });
    const CreaturePtr creature = assetgen::makeCreature(0x10000001, 1);
    const std::string dropAndRefill = "() fired = true g_map.cleanTile({x = 100, y = 100, z = 7}) refill() end";
    // Each change fires its event at a different stage. The creature's handler runs while it is
    // being put on the tile, so the rest of the add still has to cope with a tile that is already
    // gone.
    const struct
    {
        const char* name;
        bool onCreature; // else on the tile
        const char* event;
        std::function<void()> change;
    } cases[] = {
        {"after an add", false, "onAddThing", [&] { g_map.addThing(assetgen::makeItem(Plain), pos, -1); }},
        {"after a removal", false, "onRemoveThing", [&] { g_map.removeThingByPos(pos, 0); }},
        {"in the middle of an add", true, "onPositionChange", [&] { g_map.addThing(creature, pos, -1); }},
    };
    thingRules().tileThingLuaCallback = true;
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filling and then cleaning these positions leaves blocks of dropped tiles behind, which
        // the handler's refill can take up again.
        for(int n = 0; n < Refilled; ++n)
            groundTile(refilled(n));
        for(int n = 0; n < Refilled; ++n)
            g_map.cleanTile(refilled(n));
        {
            // The inner scope ends this pointer before the change; a reference kept here would
            // hold the tile alive and hide the case under test.
            const TilePtr tile = groundTile(pos);
            g_lua.pushObject(c.onCreature ? LuaObjectPtr(creature) : LuaObjectPtr(tile));
        }
        g_lua.setGlobal("watched");
        // The handler is stored on the object itself, so it still fires after the global watched
        // is cleared.
        evalLua<bool>("function watched." + std::string(c.event) + dropAndRefill + " fired = false return true");
        // Only the map holds the tile now.
        evalLua<bool>("watched = nil collectgarbage() return true");
        c.change();
        EXPECT_TRUE(evalLua<bool>("return fired"));
        EXPECT_EQ(g_map.getTile(pos), nullptr);
        // If the block of the dropped tile were handed out before the change ended, the rest of
        // that change could touch a refilled tile. It would show here as a missing or extra thing,
        // or a wrong position or stack place.
        for(int n = 0; n < Refilled; ++n) {
            SCOPED_TRACE(testing::Message() << "refilled tile " << n);
            const TilePtr& tile = g_map.getTile(refilled(n));
            ASSERT_NE(tile, nullptr);
            EXPECT_EQ(tile->getPosition(), refilled(n));
            // Stops the test here on a wrong count, since the lines below read thing 0.
            ASSERT_EQ(tile->getThingCount(), 1);
            EXPECT_EQ(tile->getThing(0)->getId(), uint32_t(Ground));
            EXPECT_EQ(tile->getThing(0)->getPosition(), refilled(n));
            EXPECT_EQ(tile->getThing(0)->getStackPos(), 0);
        }
        // The creature outlives the round, unlike the tiles, so its handler has to be taken off by
        // hand.
        if(c.onCreature)
            creature->clearField(c.event);
        g_map.clean();
    }
    thingRules().tileThingLuaCallback = false;
}
