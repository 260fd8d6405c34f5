#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <thread>

#include "client/lua/creaturebindings.h"
#include "client/lua/tilebindings.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/clock.h"
#include "graphics/app/graphicalapplication.h"
#include "lua/luainterface.h"
#include "support/thingkinds.h"
#include "support/thingtexturetest.h"

using namespace Krv;
using namespace assetgen;

namespace {

// Item ids of the generated types.
enum ItemId : uint16_t
{
    Ground = 100, Border, Bottom, Top, CommonA, CommonB, Splash, Elevated16, Elevated20, Lit, Large
};

class TileTest : public ThingTextureTest
{
protected:
    void SetUp() override
    {
        ThingTextureTest::SetUp();
        DatThing large = thing(group(2, 2, {1, 1, 1, 1}));
        DatThing largeEffect = thing(group(2, 2, {1, 1, 1, 1}));
        load({{{attr1100::ground(), attr1100::border(), attr1100::bottom(), attr1100::top(), DatThing{}, DatThing{},
                attr1100::splash(), attr1100::elevated(16), attr1100::elevated(20), attr1100::lit(), large},
               {DatThing{}},
               {DatThing{}, attr1100::topEffect(), largeEffect}}},
             {patterned(1)});
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        thingRules().version.clientVersion = 1100;
        tile = std::make_shared<Tile>(Position(100, 200, 7));
    }
    void TearDown() override
    {
        g_app.optimize(true);
        g_app.forceEffectOptimization(true);
        tile.reset();
        ThingTextureTest::TearDown();
    }

    // One thing of a kind named by a letter: G ground, B border, b bottom, T top, C creature,
    // A and X common items.
    ThingPtr make(char kind)
    {
        switch(kind) {
            case 'G': return makeItem(Ground, log);
            case 'B': return makeItem(Border, log);
            case 'b': return makeItem(Bottom, log);
            case 'T': return makeItem(Top, log);
            case 'C': return makeCreature(0x10000000 + uint32_t(++creatures), 1);
            case 'A': return makeItem(CommonA, log);
            default: return makeItem(CommonB, log);
        }
    }

    // The stack as kind letters, * for the marked thing.
    std::string stackKinds(const ThingPtr& marked) const
    {
        std::string kinds;
        for(const ThingPtr& thing : tile->getThings())
            kinds += thing == marked ? '*' : thing->isCreature() ? 'C' : kindOf.at(uint16_t(thing->getId()));
        return kinds;
    }

    // Tile events reach this list through a script handler.
    void listenFromLua()
    {
        thingRules().tileThingLuaCallback = true;
        g_lua.registerClass<Recorded<Item>, Item>(); // scripts are handed the recording items
        g_lua.bindGlobalFunction("record", [this](const std::string& line) { log->push_back(line); });
        g_lua.pushObject(tile);
        g_lua.setGlobal("tile");
        g_lua.loadBuffer("function tile.onAddThing(self, thing) record('onAddThing ' .. thing:getId()) end\n"
                         "function tile.onRemoveThing(self, thing) record('onRemoveThing ' .. thing:getId()) end",
                         "test");
        g_lua.protectedCall(0, 0);
    }

    std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
    TilePtr tile;
    int creatures{0};
    const std::map<uint16_t, char> kindOf{{Ground, 'G'}, {Border, 'B'}, {Bottom, 'b'}, {Top, 'T'}, {CommonA, 'A'},
                                          {CommonB, 'X'}};
};

TEST_F(TileTest, ThingsLandAtTheirStackPositions)
{
    const struct
    {
        const char* before; // appended in order
        char added;
        int stackPos;
        uint16_t clientVersion;
        const char* after;
    } cases[] = {
        // a common item goes below the common items, or above them with -2 (* marks the new thing)
        {"GBCA", 'X', -1, 1100, "GBC*A"},
        {"GBCA", 'X', -2, 1100, "GBCA*"},
        // creatures go above creatures from 854 on, below them before
        {"GC", 'C', -1, 854, "GC*"},
        {"GC", 'C', -1, 853, "G*C"},
        {"GA", 'C', -1, 853, "G*A"},
        // bottom and top items go after their kind whatever the version
        {"GbC", 'b', -1, 1100, "Gb*C"},
        {"GbC", 'b', -1, 760, "Gb*C"},
        {"GTC", 'T', -1, 1100, "GT*C"},
        {"GA", 'G', -1, 1100, "G*A"},
        {"GA", 'B', -1, 1100, "G*A"},
        {"", 'A', -1, 1100, "*"},
        // an index is clamped to the stack; 255 and other negative values place by priority
        {"GA", 'X', 9, 1100, "GA*"},
        {"GA", 'X', 0, 1100, "*GA"},
        {"GBA", 'X', 255, 1100, "GB*A"},
        {"GBA", 'X', -7, 1100, "GB*A"},
        {"GBA", 'C', 255, 1100, "GB*A"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before << " + " << c.added << " at " << c.stackPos << ", version "
                                        << c.clientVersion);
        tile = std::make_shared<Tile>(Position(100, 200, 7));
        thingRules().version.clientVersion = c.clientVersion;
        for(const char kind : std::string(c.before))
            tile->addThing(make(kind), int(tile->getThings().size()));
        const ThingPtr added = make(c.added);
        tile->addThing(added, c.stackPos);
        EXPECT_EQ(stackKinds(added), c.after);
        for(std::size_t i = 0; i < tile->getThings().size(); ++i)
            EXPECT_EQ(tile->getThings()[i]->getStackPos(), int(i));
        EXPECT_EQ(added->getPosition(), Position(100, 200, 7));
    }
}

TEST_F(TileTest, TheCreatureRangeFollowsTheStack)
{
    // the creature range follows insertions before, between and after the creatures
    thingRules().version.clientVersion = 854;
    const ThingPtr first = make('C');
    tile->addThing(make('G'), -1);
    tile->addThing(first, -1);
    tile->addThing(make('A'), -1);
    EXPECT_EQ(tile->getFirstCreatureIndex(), 1);
    EXPECT_EQ(tile->getLastCreatureIndex(), 1);
    tile->addThing(make('C'), -1);
    EXPECT_EQ(tile->getFirstCreatureIndex(), 1);
    EXPECT_EQ(tile->getLastCreatureIndex(), 2);
    tile->addThing(make('B'), -1);
    EXPECT_EQ(tile->getFirstCreatureIndex(), 2);
    EXPECT_EQ(tile->getLastCreatureIndex(), 3);
    EXPECT_TRUE(tile->removeThing(first));
    EXPECT_EQ(tile->getFirstCreatureIndex(), 2);
    EXPECT_EQ(tile->getLastCreatureIndex(), 2);
}

TEST_F(TileTest, AFullStackPushesOutTheThingAtTheLimit)
{
    listenFromLua();
    thingRules().maxThings = 10;
    for(int i = 0; i < 11; ++i)
        tile->addThing(makeItem(Ground, log), -1);
    log->clear();
    // the twelfth: a common item above the grounds; the ground at index 10 leaves first
    const ThingPtr pushedOut = tile->getThings()[10];
    const ThingPtr added = makeItem(CommonA, log);
    tile->addThing(added, -1);
    EXPECT_EQ(tile->getThings().size(), 11u);
    EXPECT_EQ(pushedOut->getStackPos(), -1);
    EXPECT_EQ(added->getStackPos(), 10);
    EXPECT_EQ(*log, (std::vector<std::string>{"disappear 100", "onRemoveThing 100", "position 104 100", "appear 104",
                                              "onAddThing 104"}));
}

// A new thing that lands at the limit's index is itself the one pushed out: it must not claim a
// stack position on the tile nor appear there.
TEST_F(TileTest, ANewThingPushedOutOfAFullStackGetsNoPlaceAndNoAppearance)
{
    listenFromLua();
    thingRules().maxThings = 10;
    for(int i = 0; i < 11; ++i)
        tile->addThing(makeItem(Ground, log), -1);
    log->clear();
    const ThingPtr added = makeItem(CommonA, log);
    tile->addThing(added, 10);
    EXPECT_EQ(tile->getThings().size(), 11u);
    EXPECT_EQ(std::count(tile->getThings().begin(), tile->getThings().end(), added), 0);
    EXPECT_FALSE(added->getPosition().isValid());
    EXPECT_EQ(*log, (std::vector<std::string>{"disappear 104", "onRemoveThing 104"}));
    for(std::size_t i = 0; i < tile->getThings().size(); ++i)
        EXPECT_EQ(tile->getThings()[i]->getStackPos(), int(i));
}

// Stack positions are 8-bit: a configured limit beyond what they can number is held to 125.
TEST_F(TileTest, AnOversizedLimitStillNumbersEveryThing)
{
    thingRules().maxThings = 255;
    for(int i = 0; i < 200; ++i)
        tile->addThing(make('A'), -1);
    ASSERT_EQ(tile->getThings().size(), std::size_t(Tile::MaxThingsLimit) + 1);
    for(std::size_t i = 0; i < tile->getThings().size(); ++i)
        ASSERT_EQ(tile->getThings()[i]->getStackPos(), int(i));
}

TEST_F(TileTest, RemovingAndCleaning)
{
    listenFromLua();
    const ThingPtr ground = make('G');
    const ThingPtr item = make('A');
    const EffectPtr effect = Effect::create(1);
    tile->addThing(ground, -1);
    tile->addThing(item, -1);
    tile->addThing(effect, -1);
    log->clear();

    item->setMarked(Color::red);
    tile->setSelectedIndex(1);
    EXPECT_FALSE(tile->removeThing(make('X'))) << "not on the tile";
    EXPECT_FALSE(tile->removeThing(nullptr));
    EXPECT_EQ(tile->getThings().size(), 2u);
    EXPECT_TRUE(tile->removeThing(effect));
    EXPECT_TRUE(tile->getEffects().empty());
    EXPECT_TRUE(log->empty()) << "removing an effect notifies nobody";

    tile->addThing(effect, -1);
    EXPECT_TRUE(tile->removeThing(item));
    EXPECT_EQ(item->getStackPos(), -1);
    EXPECT_FALSE(item->isMarked());
    EXPECT_EQ(tile->getSelectedIndex(), -1);

    tile->addThing(item, -1);
    log->clear();
    tile->clean();
    EXPECT_TRUE(tile->getThings().empty());
    EXPECT_EQ(tile->getFlags(), 0u);
    EXPECT_EQ(tile->getEffects().size(), 1u) << "effects survive a clean";
    EXPECT_EQ(*log, (std::vector<std::string>{"disappear 100", "onRemoveThing 100", "disappear 104", "onRemoveThing 104"}));
}

// A clean takes away what the tile held when it began: a thing a handler puts on meanwhile stays.
TEST_F(TileTest, ACleanTakesAwayWhatTheTileHeldWhenItBegan)
{
    listenFromLua();
    tile->addThing(make('G'), -1);
    tile->addThing(make('A'), -1);
    const ThingPtr late = make('X');
    auto put = std::make_shared<bool>(false);
    g_lua.bindGlobalFunction("putBack", [this, late, put] {
        if(!*put) {
            *put = true;
            tile->addThing(late, -1);
        }
    });
    g_lua.loadBuffer("function tile.onRemoveThing(self, thing) putBack() end", "test");
    g_lua.protectedCall(0, 0);
    tile->clean();
    EXPECT_EQ(stackKinds(nullptr), "X");
}

TEST_F(TileTest, ScriptEventsOnlyWhileTheGameAsksForThem)
{
    listenFromLua();
    thingRules().tileThingLuaCallback = false;
    const ThingPtr item = make('A');
    tile->addThing(item, -1);
    tile->removeThing(item);
    EXPECT_EQ(*log, (std::vector<std::string>{"position 104 100", "appear 104", "disappear 104"}));
}

TEST_F(TileTest, ElevationAccumulatesUpToTheLimit)
{
    const ItemPtr low = makeItem(Elevated16);
    const ItemPtr high = makeItem(Elevated20);
    tile->addThing(low, -1);
    EXPECT_EQ(tile->getDrawElevation(), 16);
    tile->addThing(high, -1);
    EXPECT_EQ(tile->getDrawElevation(), 24);
    EXPECT_EQ(tile->getElevatedCount(), 2);
    EXPECT_TRUE(tile->hasFlag(TileFlagElevatedStack));
    tile->removeThing(high);
    EXPECT_EQ(tile->getDrawElevation(), 16);
    EXPECT_FALSE(tile->hasFlag(TileFlagElevatedStack));
    tile->removeThing(low);
    EXPECT_EQ(tile->getDrawElevation(), 0);
    EXPECT_EQ(tile->getElevatedCount(), 0);
}

// When an elevated thing is pushed out, the recount already includes the new thing.
TEST_F(TileTest, ElevationOfANewThingIsCountedOnceWhenAnElevatedThingIsPushedOut)
{
    thingRules().maxThings = 2;
    tile->addThing(make('A'), 0);
    tile->addThing(makeItem(Elevated16), 1);
    tile->addThing(make('X'), 2);
    ASSERT_EQ(tile->getDrawElevation(), 16);
    tile->addThing(makeItem(Elevated20), 0); // pushes the elevated item out of index 2
    EXPECT_EQ(tile->getThings().size(), 3u);
    EXPECT_EQ(tile->getDrawElevation(), 20);
}

TEST_F(TileTest, FlagsOfEachThing)
{
    thingRules().version.clientVersion = 1100;
    const struct
    {
        std::function<ThingPtr()> make;
        uint32_t flags;
    } cases[] = {
        {[] { return makeItem(Ground); }, 0},
        {[] { return makeItem(Border); }, TileFlagHasGroundBorder},
        {[] { return makeItem(Bottom); }, TileFlagHasBottomItem},
        {[] { return makeItem(Top); }, TileFlagHasTopItem},
        {[] { return makeItem(CommonA); }, TileFlagHasCommonItem},
        {[] { return makeCreature(1, 1); }, TileFlagHasCreature},
        {[] { return makeItem(Elevated16); }, TileFlagHasCommonItem | TileFlagNotSingleDimension},
        {[] { return makeItem(Lit); }, TileFlagHasCommonItem | TileFlagHasLight},
        {[] { return makeItem(Large); },
         TileFlagHasCommonItem | TileFlagNotSingleDimension | TileFlagTallerThanOne | TileFlagWiderThanOne | TileFlagLargeItem},
        {[] { return std::make_shared<Thing>(); }, TileFlagHasCommonItem | TileFlagNotSingleDimension},
    };
    for(std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        tile = std::make_shared<Tile>(Position(1, 1, 7));
        const ThingPtr thing = cases[i].make();
        tile->addThing(thing, -1);
        EXPECT_EQ(tile->getFlags(), cases[i].flags);
        tile->removeThing(thing);
        EXPECT_EQ(tile->getFlags(), 0u);
    }
}

TEST_F(TileTest, WalkingCreaturesSetFlagsUntilARecount)
{
    const CreaturePtr walker = makeCreature(7, 1);
    tile->addWalkingCreature(walker);
    EXPECT_TRUE(tile->hasFlag(TileFlagHasCreature));
    EXPECT_TRUE(tile->getThings().empty());
    tile->removeWalkingCreature(makeCreature(8, 1));
    EXPECT_EQ(tile->getWalkingCreatures().size(), 1u);
    tile->removeWalkingCreature(walker);
    EXPECT_TRUE(tile->getWalkingCreatures().empty());
    EXPECT_FALSE(tile->hasFlag(TileFlagHasCreature));
}

// An effect that refuses to start beside another.
class ShyEffect : public Effect
{
public:
    bool waitFor(const Effect&) override { return false; }
};

TEST_F(TileTest, EffectsStayBesideTheStack)
{
    g_app.optimize(false);
    g_app.forceEffectOptimization(false);
    const EffectPtr plain = Effect::create(1);
    const EffectPtr onTop = Effect::create(2);
    tile->addThing(plain, -1);
    tile->addThing(onTop, -1);
    // the same effect again once the first has played a while
    g_clock.setCachedMicros(g_clock.micros() + 100'000);
    const EffectPtr front = Effect::create(1);
    tile->addThing(front, -1);
    EXPECT_TRUE(tile->getThings().empty());
    EXPECT_EQ(tile->getEffects(), (std::vector<EffectPtr>{front, plain, onTop}));
    EXPECT_EQ(front->getPosition(), Position(100, 200, 7));

    // an effect that may not start after the same effect is dropped; other ids are not compared
    const auto shy = std::make_shared<ShyEffect>();
    shy->setId(3);
    tile->addThing(shy, -1);
    EXPECT_EQ(tile->getEffects().size(), 4u);
    const auto shySame = std::make_shared<ShyEffect>();
    shySame->setId(1);
    tile->addThing(shySame, -1);
    EXPECT_EQ(tile->getEffects().size(), 4u);

    // optimised, a larger new effect hides the smaller ones instead of waiting for them, and an
    // effect of the same size is compared whatever its id
    g_app.forceEffectOptimization(true);
    tile = std::make_shared<Tile>(Position(100, 200, 7));
    tile->addThing(plain, -1);
    g_clock.setCachedMicros(g_clock.micros() + 100'000);
    tile->addThing(onTop, -1);
    const EffectPtr large = Effect::create(3);
    tile->addThing(large, -1);
    EXPECT_FALSE(plain->isDrawable());
    EXPECT_FALSE(onTop->isDrawable());
    EXPECT_EQ(tile->getEffects().size(), 3u);
    const auto refused = std::make_shared<ShyEffect>();
    refused->setId(1);
    tile->addThing(refused, -1);
    EXPECT_EQ(tile->getEffects().size(), 3u);
}

// Tiles made on one thread (the main thread runs init.lua) and dropped on another (the processing
// thread cleans the map) leave their blocks to the thread that dropped them; it makes its own tiles
// from them while the first thread goes on making and dropping tiles, both at once.
TEST_F(TileTest, TilesDroppedOnAnotherThreadAreMadeAgainThere)
{
    constexpr int Tiles = 200, Rounds = 4;
    const auto fill = [](uint16_t firstX) {
        std::vector<TilePtr> tiles;
        for(int t = 0; t < Tiles; ++t) {
            TilePtr made = Tile::create(Position(uint16_t(firstX + t), 200, 7));
            made->addThing(makeItem(CommonA), -1);
            made->addThing(makeItem(Ground), -1);
            tiles.push_back(std::move(made));
        }
        return tiles;
    };
    // How many tiles hold their ground and item at their own position.
    const auto intact = [](const std::vector<TilePtr>& tiles, uint16_t firstX) {
        int count = 0;
        for(int t = 0; t < Tiles; ++t) {
            const Tile& made = *tiles[std::size_t(t)];
            const Position at(uint16_t(firstX + t), 200, 7);
            const ThingStack& things = made.getThings();
            count += made.getPosition() == at && things.size() == 2 && things[0]->getId() == Ground &&
                     things[1]->getId() == CommonA && things[0]->getPosition() == at && things[1]->getStackPos() == 1 &&
                     made.hasFlag(TileFlagHasCommonItem);
        }
        return count;
    };

    std::vector<TilePtr> handed = fill(1000);
    std::set<const void*> handedBlocks;
    for(const TilePtr& made : handed)
        handedBlocks.insert(made.get());
    int intactThere = 0;
    std::size_t reusedThere = 0;
    std::thread processing([&, tiles = std::move(handed)]() mutable {
        tiles.clear();
        for(int round = 0; round < Rounds; ++round) {
            const std::vector<TilePtr> own = fill(3000);
            intactThere += intact(own, 3000);
            if(round == 0)
                for(const TilePtr& made : own)
                    reusedThere += handedBlocks.count(made.get());
        }
    });
    int intactHere = 0;
    for(int round = 0; round < Rounds; ++round)
        intactHere += intact(fill(2000), 2000);
    processing.join();

    EXPECT_EQ(intactHere, Rounds * Tiles);
    EXPECT_EQ(intactThere, Rounds * Tiles);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(reusedThere, std::size_t(Tiles)) << "the dropping thread takes the blocks it was given back";
#endif
}

} // namespace
