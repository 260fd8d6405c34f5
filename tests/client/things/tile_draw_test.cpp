/*
 * Draws tiles built from scene things and checks which things are drawn, in what order, where and
 * with which draw order. Things write a line to a shared log when drawn, such as "item 100 @64,32
 * o0", and record() returns the lines of one frame; the fill square shows only among the pool's
 * objects. Further tests cover the light pass, the tiles a lying corpse covers and the flags
 * canRender() leaves for tiles near the edge of the view. The last test draws through OpenGL and
 * compares a picture. Rules, world hooks and application switches are global, so changes to them
 * reach beyond one tile.
 */
#include <gtest/gtest.h>

#include <thread>

#include "client/game/gameconfig.h"
#include "client/things/text/statictext.h"
#include "client/things/thingrules.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/support/drawpooltest.h"
#include "graphics/support/fontfixture.h"
#include "graphics/support/recordingpool.h"
#include "graphics/text/fontmanager.h"
#include "support/goldenimage.h"
#include "support/tilescene.h"

using namespace assetgen;

namespace {

const MapPosInfo mapRect;

// Tiles drawn into the map pool recorded without OpenGL; each thing notes its draw calls.
class TileDrawTest : public TileScene<::testing::Test>
{
protected:
    void SetUp() override
    {
        TileScene::SetUp();
        g_app.optimize(false);
    }
    // Resets the effect switch here, not in the test that sets it, so it is undone even when that
    // test stops early.
    void TearDown() override
    {
        g_app.optimize(true);
        g_app.setDrawEffectOnTop(false);
        TileScene::TearDown();
    }
    // The log is cleared first, so the result holds this frame's lines only. The pool's objects
    // can still be read after the call.
    std::vector<std::string> record(const std::function<void()>& draw)
    {
        log->clear();
        g_drawPool.get(DrawPoolType::MAP)->repaint();
        EXPECT_TRUE(drawtest::RecordingPools::frame(DrawPoolType::MAP, draw));
        return drawn();
    }

    drawtest::RecordingPools pools;
};

using Lines = std::vector<std::string>;

TEST_F(TileDrawTest, AFillColourDrawsOnlyTheSquare)
{
    const TilePtr tile = build(tileAt(5, 5), {item(Ground), item(Common), creature(7), item(Top)});
    tile->addThing(effect(), -1);
    tile->setFill(Color(255, 0, 0, 128));
    // The log stays empty because no thing is asked to draw; the square itself is found among the
    // pool's objects.
    EXPECT_TRUE(record([&] { tile->draw(mapRect, Point(64, 32), 1); }).empty());
    const auto objects = drawtest::RecordingPools::objects(DrawPoolType::MAP);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_FALSE(objects[0]->state.texture);
    EXPECT_EQ(objects[0]->state.color, Color(255, 0, 0, 128));
    // The destination is stored even when only the fill is drawn.
    EXPECT_EQ(tile->getLastDrawDest(), Point(64, 32));

    tile->setFill(Color::alpha);
    EXPECT_FALSE(record([&] { tile->draw(mapRect, Point(64, 32), 1); }).empty()) << "a packed 0 turns the fill off";
}

TEST_F(TileDrawTest, LayersDrawInTheirOrderWithTheirDrawOrders)
{
    const TilePtr tile = tileAt(5, 5);
    // The explicit index fixes each thing's place in the stack; -1, used for the effect, leaves
    // the place to the tile.
    int index = 0;
    for(const ThingPtr& thing : std::vector<ThingPtr>{item(Ground), item(Border), item(Common), item(Splash), creature(7),
                                                      item(Top)})
        tile->addThing(thing, index++);
    tile->addThing(effect(), -1);
    auto diagonal = creature(8);
    diagonal->walking = true;
    diagonal->direction = Krv::NorthEast;
    // This step ends on another tile, which is what moves the creature ahead of the common items.
    // The straight walker below is drawn after the standing creature instead.
    diagonal->stepTo = Position(6, 4, 7);
    diagonal->setPosition(Position(5, 5, 7));
    tile->addWalkingCreature(diagonal);
    auto straight = creature(9);
    straight->walking = true;
    straight->direction = Krv::East;
    straight->setPosition(Position(5, 5, 7));
    tile->addWalkingCreature(straight);

    EXPECT_EQ(record([&] { tile->draw(mapRect, Point(64, 32), 1); }),
              (Lines{"item 100 @64,32 o0", "item 101 @64,32 o1",
                     "creature 8 @64,32 o3", "info 8 @64,32 o3",  // a diagonal step ending elsewhere: early
                     "item 106 @64,32 o1", "item 104 @64,32 o1",  // low common things, from the top down
                     "creature 7 @64,32 o3", "info 7 @64,32 o0",
                     "creature 9 @64,32 o3", "info 9 @64,32 o3",
                     "effect 1 @64,32 o3", "item 103 @64,32 o3"}));

    // The effect keeps its place as the eleventh line, index 10, and only its draw order rises
    // from 3 to 4.
    g_app.setDrawEffectOnTop(true);
    const Lines onTop = record([&] { tile->draw(mapRect, Point(64, 32), 1); });
    EXPECT_EQ(onTop[10], "effect 1 @64,32 o4");
}

TEST_F(TileDrawTest, ABottomItemEndsTheLowDrawOrderUnlessItIsASplash)
{
    const TilePtr tile = tileAt(5, 5);
    int index = 0;
    for(const ThingPtr& thing : std::vector<ThingPtr>{item(Ground), item(Bottom), item(Common)})
        tile->addThing(thing, index++);
    // The bottom item is already drawn with order 3 and the common item after it follows suit.
    // With a splash in the stack, as in the test above, common items stay at order 1.
    EXPECT_EQ(record([&] { tile->draw(mapRect, Point(0, 0), 0); }),
              (Lines{"item 100 @0,0 o0", "item 102 @0,0 o3", "item 104 @0,0 o3"}));
}

TEST_F(TileDrawTest, ElevatedItemsRaiseWhatFollowsUpToTheLimit)
{
    const TilePtr tile = tileAt(5, 5);
    int index = 0;
    for(const ThingPtr& thing :
        std::vector<ThingPtr>{item(Ground), item(Elevated16), item(Elevated16), creature(7), item(Top)})
        tile->addThing(thing, index++);
    // The first raised item stands at 64 and lifts the second by 16 to 48. Two of them would make
    // 32, but the limit stops at 24, so the creature is at 40. Its information and the top item
    // are not lifted.
    EXPECT_EQ(record([&] { tile->draw(mapRect, Point(64, 64), 0); }),
              (Lines{"item 100 @64,64 o0", "item 107 @64,64 o3", "item 107 @48,48 o3", "creature 7 @40,40 o3",
                     "info 7 @64,64 o0", "item 103 @64,64 o3"}));
}

TEST_F(TileDrawTest, ThePreWalkingLocalPlayerIsDrawnWhereItIsPredicted)
{
    const TilePtr left = build(tileAt(5, 5), {item(Ground)});
    const TilePtr right = build(tileAt(6, 5), {item(Ground)});
    auto player = creature(1);
    player->localPlayer = true;
    left->addThing(player, -1);
    // The player still belongs to the left tile; only the predicted position names the right one.
    // The left tile must leave it out, or it would be drawn twice.
    player->predicted = right->getPosition();
    tileWorld().localPlayer = [player] { return player; };
    EXPECT_EQ(record([&] { left->draw(mapRect, Point(0, 0), 0); }), (Lines{"item 100 @0,0 o0"}));
    EXPECT_EQ(record([&] { right->draw(mapRect, Point(32, 0), 0); }),
              (Lines{"item 100 @32,0 o0", "creature 1 @32,0 o3"}))
        << "without its information";
}

TEST_F(TileDrawTest, ADiagonalWalkerIsDrawnByTheTileWhereItsStepEnds)
{
    const TilePtr from = build(tileAt(5, 5), {item(Ground), item(Common)});
    const TilePtr to = build(tileAt(6, 4), {item(Ground), item(Common)});
    auto walker = creature(8);
    walker->walking = true;
    walker->direction = Krv::NorthEast;
    walker->stepFrom = from->getPosition();
    walker->stepTo = to->getPosition();
    walker->drawElevation = 4;
    walker->setPosition(to->getPosition());
    // Both tiles list the walker, since each of them has to draw it at its own point in the order.
    from->addWalkingCreature(walker);
    to->addWalkingCreature(walker);
    // seen from the old tile it stands one tile right and up, raised by its draw elevation
    EXPECT_EQ(record([&] { from->draw(mapRect, Point(32, 32), 0); }),
              (Lines{"item 100 @32,32 o0", "creature 8 @60,-4 o3", "info 8 @64,0 o3", "item 104 @32,32 o1"}));
    // Gives the same pixel as the old tile: 64 - 4 = 60 and 0 - 4 = -4, against 32 + 32 - 4 and 32
    // - 32 - 4 before. Here the walker comes after the common item, there before it.
    EXPECT_EQ(record([&] { to->draw(mapRect, Point(64, 0), 0); }),
              (Lines{"item 100 @64,0 o0", "item 104 @64,0 o1", "creature 8 @60,-4 o3", "info 8 @64,0 o3"}));
}

TEST_F(TileDrawTest, ALargeLyingCorpseDrawsTheCreaturesItCovers)
{
    for(uint16_t x = 8; x <= 10; ++x)
        for(uint16_t y = 8; y <= 10; ++y)
            build(tileAt(x, y), {item(Ground)});
    const TilePtr corpseTile = build(tileAt(10, 10), {item(Corpse3x3)});
    const TilePtr covered = tileAt(9, 9);
    covered->addThing(creature(7), -1);
    // Has to follow the placing of the corpse: it switches off creatures and top items on the
    // neighbours under the corpse, which then leave them to the corpse's tile.
    corpseTile->updateLyingCorpseNeighbours();
    int off = 0;
    for(const auto& [key, tile] : tiles)
        off += tile->isDrawingTopAndCreatures() ? 0 : 1;
    // The corpse covers x and y from 8 to 10, nine tiles, and its own tile stays on.
    EXPECT_EQ(off, 8);
    EXPECT_TRUE(corpseTile->isDrawingTopAndCreatures());

    EXPECT_EQ(record([&] { covered->draw(mapRect, Point(32, 32), 0); }), (Lines{"item 100 @32,32 o0"}));
    const Lines corpse = record([&] { corpseTile->draw(mapRect, Point(64, 64), 0); });
    // The corpse's tile draws the creature after the corpse, one tile up and left of its own
    // destination: 64 - 32 = 32.
    EXPECT_EQ(corpse, (Lines{"item 100 @64,64 o0", "item 115 @64,64 o1", "creature 7 @32,32 o3", "info 7 @32,32 o0"}));

    covered->updateLyingCorpseNeighbours();
    EXPECT_TRUE(covered->isDrawingTopAndCreatures()) << "its own update switches it on again";
}

// A lying corpse of no size covers no neighbour: it asks the map for no tile around it.
TEST_F(TileDrawTest, ALyingCorpseOfNoSizeCoversNothing)
{
    DatThing ground = thing(group(1, 1, {1}));
    ground.attr(attrByte(Krv::ThingAttrGround), u16Data(150));
    DatThing corpse = thing(group(0, 0, {}));
    corpse.attr(attrByte(Krv::ThingAttrLyingCorpse));
    // Items are numbered from 100 in the order listed, so Ground is the first thing here and
    // Ground + 1 the corpse, whatever that number means in the usual scene.
    load({{{ground, corpse}}}, {filled(90, 90, 90)});
    const TilePtr corpseTile = build(tileAt(10, 10), {item(Ground), item(SceneItem(Ground + 1))});
    ASSERT_TRUE(corpseTile->hasFlag(TileFlagHasLyingCorpse));
    const TilePtr neighbour = build(tileAt(9, 9), {item(Ground)});
    int lookups = 0;
    // Copied before the hook is replaced: calling thingWorld().getTile from inside the new lambda
    // would call the lambda itself without end.
    const auto getTile = thingWorld().getTile;
    thingWorld().getTile = [&](const Position& position) {
        ++lookups;
        return getTile(position);
    };
    corpseTile->updateLyingCorpseNeighbours();
    EXPECT_EQ(lookups, 0);
    EXPECT_TRUE(neighbour->isDrawingTopAndCreatures());
}

TEST_F(TileDrawTest, TheLightPassAddsLightsWithoutDrawing)
{
    const TilePtr tile = tileAt(5, 5);
    int index = 0;
    for(const ThingPtr& thing : std::vector<ThingPtr>{item(Ground), item(Elevated16), item(Lit), creature(7)})
        tile->addThing(thing, index++);
    tile->addThing(effect(), -1);
    LightView light;
    // The log shows the light pass walking the stack with the same lift as a normal draw: what
    // stands on the raised item is at 48, while the creature's information stays at 64.
    EXPECT_EQ(record([&] { tile->drawLight(mapRect, Point(64, 64), &light); }),
              (Lines{"light item 100 @64,64 o0", "light item 107 @64,64 o0", "light item 114 @48,48 o0",
                     "light creature 7 @48,48 o0", "info 7 @64,64 o0", "effect 1 @48,48 o0"}));
    ASSERT_EQ(light.getSources().size(), 0u) << "only a lit effect type would add one here";
}

TEST_F(TileDrawTest, TilesOutsideTheViewKeepOnlyTheFlagsTheyStillNeed)
{
    const Position camera(100, 100, 7);
    // Distances to the left, top, right and bottom. A tile exactly at one of them is already
    // outside: 100 - 8 = 92 is out and 93 is in, 100 + 9 = 109 is out unless a larger thing
    // reaches back into view.
    const Tile::ViewRange range{8, 6, 9, 7};
    const struct
    {
        Position position;
        const char* things; // G ground, W a 2 x 2 ground, C a creature, l a light
        // Outside the view a creature keeps bits 0x1c and a light keeps 0x02; a tile with both
        // keeps their union, 0x1e.
        uint32_t flagsAfter;
    } cases[] = {
        {{100, 100, 7}, "G", 0x1f},  {{93, 100, 7}, "G", 0x1f}, {{92, 100, 7}, "G", 0},  // left edge
        {{109, 100, 7}, "G", 0},     {{109, 100, 7}, "W", 0x1f},                          // right edge
        {{100, 107, 7}, "G", 0},     {{100, 107, 7}, "W", 0x1f},                          // bottom edge
        {{100, 95, 7}, "G", 0x1f},   {{100, 94, 7}, "G", 0},                              // top edge
        {{120, 100, 7}, "GC", 0x1c}, {{120, 100, 7}, "Gl", 0x02}, {{120, 100, 7}, "GCl", 0x1e},
        {{94, 96, 6}, "G", 0x1f},    {{93, 96, 6}, "G", 0},                               // projected a floor up
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.position.x << "," << c.position.y << "," << int(c.position.z) << " " << c.things);
        const TilePtr tile = tileAt(c.position.x, c.position.y, c.position.z);
        // Several cases use the same position and so the same tile; without this, the things of an
        // earlier case would still count.
        tile->clean();
        for(const char* k = c.things; *k; ++k)
            tile->addThing(*k == 'G' ? ThingPtr(item(Ground)) : *k == 'W' ? ThingPtr(item(LargeGround))
                           : *k == 'C' ? ThingPtr(creature(7)) : ThingPtr(item(Lit)), -1);
        uint32_t flags = 0x1f;
        // The flags go in as the wanted passes and come back reduced to those still needed. The
        // result is true as long as one bit is left. On floor 6 a tile counts as one further left
        // and up, so x 93 is tested as 92 and is out.
        EXPECT_EQ(tile->canRender(flags, camera, range), c.flagsAfter != 0);
        EXPECT_EQ(flags, c.flagsAfter);
    }
}

// Elevations add up in full and stop at the cap: a sum past 255 does not wrap around to a low shift.
TEST_F(TileDrawTest, ElevationsAddUpToTheCapWithoutWrapping)
{
    DatThing ground = thing(group(1, 1, {1}));
    ground.attr(attrByte(Krv::ThingAttrGround), u16Data(150));
    DatThing high = thing(group(1, 1, {1}));
    high.attr(attrByte(Krv::ThingAttrElevation), u16Data(200));
    load({{{ground, high}}}, {filled(90, 90, 90)});
    // The limit is shared by every tile, so the old value is kept and put back before the checks.
    const uint8_t cap = thingRules().maxElevation;
    // 255 is the largest value a byte holds, so the limit itself cannot hide a sum that wrapped.
    thingRules().maxElevation = 255;
    const SceneItem raised = SceneItem(Ground + 1);
    const TilePtr tile = build(tileAt(5, 5), {item(Ground), item(raised), item(raised), item(raised)});
    const Lines lines = record([&] { tile->draw(mapRect, Point(300, 300), 0); });
    thingRules().maxElevation = cap;
    Lines raisedAt;
    for(const std::string& line : lines)
        if(line.starts_with("item 101 "))
            raisedAt.push_back(line.substr(9, line.find(' ', 9) - 9));
    // Lifts of 0, 200 and 400, the last cut to 255: 300 - 255 = 45. A sum wrapped to 400 - 256 =
    // 144 would have put the third item at 156.
    EXPECT_EQ(raisedAt, (Lines{"@300,300", "@100,100", "@45,45"}));
}

// Past the right edge a wide, displaced tile stays in view only on a raised stack: a creature
// walking across it does not carry it there.
TEST_F(TileDrawTest, PastTheRightEdgeOnlyARaisedStackKeepsAWideDisplacedTile)
{
    // Two tiles wide and displaced: at x 110 it reaches back only to 109, which is still outside.
    // The lift of a raised stack is needed to bring it further left.
    DatThing wide = thing(group(2, 1, {1, 1}));
    wide.attr(attrByte(Krv::ThingAttrDisplacement), u16Data(4, 4));
    DatThing raised = thing(group(1, 1, {1}));
    raised.attr(attrByte(Krv::ThingAttrElevation), u16Data(8));
    load({{{wide, raised}}}, {filled(90, 90, 90)});
    const Position camera(100, 100, 7);
    const Tile::ViewRange range{8, 6, 9, 7};
    const struct
    {
        const char* name;
        bool raisedBelow;
        bool walkedOn;
        uint32_t flagsAfter;
    } cases[] = {
        {"alone", false, false, 0},
        {"walked on", false, true, 0x1c}, // outside: the walker keeps only the creature passes
        {"on a raised stack", true, false, 0x1f},
        {"on a raised stack and walked on", true, true, 0x1f},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TilePtr tile = tileAt(110, 100, 7);
        tile->clean();
        if(c.raisedBelow)
            tile->addThing(item(SceneItem(Ground + 1)), -1);
        tile->addThing(item(Ground), -1);
        // Confirms that the tile carries the flags this case is about, so an unexpected result
        // comes from canRender() and not from the setup.
        ASSERT_TRUE(tile->hasFlag(TileFlagWiderThanOne) && tile->hasFlag(TileFlagHasDisplacement));
        ASSERT_EQ(tile->hasFlag(TileFlagElevatedStack), c.raisedBelow);
        const SceneCreaturePtr walker = creature(7);
        if(c.walkedOn)
            tile->addWalkingCreature(walker);
        uint32_t flags = 0x1f;
        EXPECT_EQ(tile->canRender(flags, camera, range), c.flagsAfter != 0);
        EXPECT_EQ(flags, c.flagsAfter);
        // The tile is the same object in every case, so the walker is taken off before the next
        // one begins.
        if(c.walkedOn)
            tile->removeWalkingCreature(walker);
    }
}

// Tiles drawn through OpenGL and compared with a golden picture.
using TileGoldenTest = TileScene<gltest::DrawPoolTest>;

TEST_F(TileGoldenTest, TilesDrawTheirLayersElevationFillAndTexts)
{
    g_app.optimize(false);
    // The font has glyphs for 0, 1, 2, the dot, h and i only, so the timer and text below have to
    // keep to these.
    write("fonts/blocks.png", fonttest::fontImage({{'0', 3}, {'1', 3}, {'2', 3}, {'.', 1}, {'h', 4}, {'i', 2}}));
    write("fonts/blocks.zrfont", "Font\n  name: blocks\n  texture: blocks\n  height: 14\n  glyph-size: 10 14\n");
    ASSERT_TRUE(g_fonts.importFont("/fonts/blocks"));
    // Set before loadFonts(), because the fonts it cannot find by name fall back to the default
    // one.
    g_fonts.setDefaultFont(g_fonts.getFont("blocks"));
    g_gameConfig.loadFonts(); // the configured names are unknown here: every text font is the default

    const TilePtr layers = tileAt(1, 1);
    int index = 0;
    for(const ThingPtr& thing : std::vector<ThingPtr>{item(Ground), item(Border), item(Common), creature(7), item(Top)})
        layers->addThing(thing, index++);
    const TilePtr elevated = tileAt(2, 1);
    index = 0;
    for(const ThingPtr& thing :
        std::vector<ThingPtr>{item(Ground), item(Elevated16), item(Elevated16), item(Common2)})
        elevated->addThing(thing, index++);
    const TilePtr filled = build(tileAt(3, 1), {item(Ground), item(Common)});
    filled->setFill(Color(0, 160, 255, 255));
    const TilePtr texts = build(tileAt(4, 1), {item(Ground)});
    texts->setTimer(12000, Color(255, 255, 0));
    texts->setText("hi", Color(0, 255, 0));
    // Asks for the first texture of each thing before the recording thread starts. Things without
    // a type have none to ask for and are passed over.
    for(const TilePtr& tile : {layers, elevated, filled, texts})
        for(const ThingPtr& thing : tile->getThings())
            if(thing->getThingType())
                thing->getThingType()->getTexture(0);

    std::thread([&] {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
            layers->draw(mapRect, Point(10, 40), 0);
            elevated->draw(mapRect, Point(60, 40), 0);
            filled->draw(mapRect, Point(110, 40), 0);
            texts->draw(mapRect, Point(150, 60), 0);
            // Timer and text are not part of draw(): they need this separate call, with a
            // destination of their own.
            texts->drawTexts(Point(150, 50));
        });
    }).join();
    g_drawPool.draw();
    // The fonts go only after draw(), since the recorded texts still need them; by now the picture
    // is on the screen.
    g_gameConfig.reset();
    g_fonts.clearFonts();
    // nearest sampling at the sprites' own size is exact; a little room for the rasteriser's blending
    EXPECT_TRUE(golden::matches(screen(), "tests/client/things/golden/tiles.png", 2));
}

} // namespace
