/*
 * Loads generated thing types and sprites, draws them and checks what reaches the draw pool, or
 * the finished screen in the golden test. Most tests go through record(), which draws one frame
 * into a foreground pool that needs no OpenGL and hands back the recorded objects. The others call
 * getTexture() directly and follow a texture's life: built on demand or queued on a worker,
 * released after being idle, built again. Clock, thread pool, rules and registries are global, so
 * tests move or swap them and put back what would outlast them. In the golden test recording has
 * to finish before the pool is drawn.
 */
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "client/map/lightview.h"
#include "client/things/spriteappearances.h"
#include "client/things/texture/frametextures.h"
#include "client/things/texture/itemwidgetdrawing.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/support/drawpooltest.h"
#include "graphics/support/recordingpool.h"
#include "graphics/texture/texture.h"
#include "support/goldenimage.h"
#include "support/sheetwriter.h"
#include "support/thingtexturetest.h"

using namespace Krv;
using namespace assetgen;

namespace {

// The intensity goes first and the colour second, two bytes each: lightAttribute(7, 200) is read
// back as intensity 7 and colour 200.
std::string lightAttribute(uint16_t intensity, uint16_t color)
{
    return ByteWriter{}.u16(intensity).u16(color).bytes;
}

// Thing types drawn into a pool recorded without OpenGL.
class ThingTypeDrawTest : public ThingTextureTest
{
protected:
    // Returns plain pointers that own nothing, to objects the pool holds. The tests read one
    // result before they record the next frame.
    std::vector<const DrawObject*> record(const std::function<void()>& draw)
    {
        g_drawPool.get(DrawPoolType::FOREGROUND)->repaint();
        EXPECT_TRUE(drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND, draw));
        return drawtest::RecordingPools::objects(DrawPoolType::FOREGROUND);
    }

    drawtest::RecordingPools pools;
};

TEST_F(ThingTypeDrawTest, HalfOpaqueTypeIsRecordedWithItsOpacityAsAlpha)
{
    // The outer list holds categories, the inner ones their things; items are numbered from 100.
    // Sprite numbers start at 1, so {1} names patterned(5), the first sprite of the second
    // argument.
    load({{{thing(group(1, 1, {1}))}}}, {patterned(5)});
    type(100).setOpacity(0.5f);
    const auto drawn = record([] { type(100).draw(Point(40, 40), 0, 0, 0, 0, 0, Color::white); });
    ASSERT_EQ(drawn.size(), 1u);
    // The opacity goes into alpha alone: white keeps its three channels at 1, so the colour is not
    // multiplied by the 0.5.
    EXPECT_FLOAT_EQ(drawn[0]->state.color.rF(), 1.0f);
    EXPECT_FLOAT_EQ(drawn[0]->state.color.gF(), 1.0f);
    EXPECT_FLOAT_EQ(drawn[0]->state.color.bF(), 1.0f);
    EXPECT_FLOAT_EQ(drawn[0]->state.color.aF(), 0.5f);
    EXPECT_EQ(type(100).getOpaque(), 0) << "a translucent type is never opaque";
}

TEST_F(ThingTypeDrawTest, WithoutDrawingThingsOnlyTheLightIsAdded)
{
    DatThing lit = thing(group(2, 2, {1, 1, 1, 1}));
    lit.attr(22, lightAttribute(7, 200)); // the light attribute in this version band
    load({{{lit}}}, {patterned(5)});
    LightView light;
    light.setDark(true); // a lit view takes lights
    // The false turns off the drawing of things, which leaves the light view as the only receiver
    // of this call.
    const auto drawn = record([&] { type(100).draw(Point(64, 64), 0, 0, 0, 0, 0, Color::white, false, &light); });
    EXPECT_TRUE(drawn.empty());
    // Stops here if there is no source, since index 0 is read next. With inclusive corners the
    // centre on each axis is (32 + 95) / 2 = 63, rounded down.
    ASSERT_EQ(light.getSources().size(), 1u);
    // the 2 x 2 footprint reaches up and left of the destination: (32, 32) to (95, 95)
    EXPECT_EQ(light.getSources()[0].center, Point(63, 63));
    EXPECT_EQ(light.getSources()[0].light.intensity, 7);
    EXPECT_EQ(light.getSources()[0].light.color, 200);
}

TEST_F(ThingTypeDrawTest, FramesOutsideThePhaseDrawNothing)
{
    // One layer and two x patterns: x may be 0 or 1, while layer and y allow only 0. The cases
    // step just past each of these limits and once below zero, and a refused frame records no
    // object at all.
    load({{{thing(group(1, 1, {1, 1}, 2))}}}, {patterned(5)});
    const struct
    {
        int layer, x, y, z;
        std::size_t drawn;
    } cases[] = {{0, 0, 0, 0, 1}, {0, 1, 0, 0, 1}, {0, 2, 0, 0, 0}, {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}, {-1, 0, 0, 0, 0}};
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.x << " " << c.y << " " << c.z);
        EXPECT_EQ(record([&] { type(100).draw(Point(40, 40), c.layer, c.x, c.y, c.z, 0, Color::white); }).size(), c.drawn);
    }
}

TEST_F(ThingTypeDrawTest, ExactSizeComesFromTheFrameCellAndOffset)
{
    // Rows 0 to 19 are transparent and rows 20 to 31 opaque, so the visible part is 32 wide but
    // only 12 high.
    const SpritePixels lowHalf = makeSprite(S, [](int, int y) {
        return std::array<uint8_t, 4>{9, 9, 9, uint8_t(y >= 20 ? 255 : 0)};
    });
    load({{{thing(group(1, 1, {1, 2}, 2))}}}, {patterned(1), lowHalf});
    EXPECT_EQ(type(100).getExactSize(0, 0, 0, 0, 0), 32);
    EXPECT_EQ(type(100).getExactSize(0, 1, 0, 0, 0), 32) << "width 32 is the larger";
    // Unlike draw(), which refuses patterns beyond the counts, the size query falls back to an
    // existing frame, so it still has a usable answer.
    EXPECT_EQ(type(100).getExactSize(0, 5, 3, 2, 0), 32) << "patterns beyond the counts answer the last frame";
    EXPECT_EQ(type(100).getExactHeight(), 32);
    EXPECT_EQ(g_things.getNullThingType()->getExactSize(), 0);
}

TEST_F(ThingTypeDrawTest, HdTextureReplacesTheFramesOutsideItemWidgets)
{
    // 4 columns of 8 x 8 cells, 2 rows
    write("hd.png", Image(Size(32, 16), 4, std::vector<uint8_t>(32 * 16 * 4, 200).data()).encodePNG());
    load({{{thing(group(1, 1, {1}))}}}, {patterned(5)});
    // Category 0 is the items. A number past the known categories must leave the item with the
    // same id untouched.
    g_things.setHdTexture(4, 100, "/hd.png", 4);
    EXPECT_FALSE(type(100).getHdTexture()) << "category 4 is ignored";
    g_things.setHdTexture(0, 100, "/hd.png", 0);
    ASSERT_TRUE(type(100).getHdTexture());
    EXPECT_EQ(type(100).getHdColumns(), 1) << "0 columns count as 1";
    g_things.setHdTexture(0, 100, "/hd.png", 4);
    EXPECT_EQ(type(100).getHdColumns(), 4);

    // Pattern x 1 and phase 6 do not exist among this type's own frames, which would draw nothing
    // here. The HD texture is cut by its own columns and is not bound by those counts.
    const auto hd = record([] { type(100).draw(Point(40, 40), 0, 1, 0, 0, 6, Color::white); });
    ASSERT_EQ(hd.size(), 1u);
    EXPECT_EQ(hd[0]->state.texture, type(100).getHdTexture());
    const auto inWidget = record([] {
        // Works by its lifetime: while this object exists, draws count as inside an item widget
        // and use the type's own frames. It needs a name, as an unnamed temporary would be gone
        // before the draw.
        ItemWidgetDrawing widget;
        type(100).draw(Point(40, 40), 0, 0, 0, 0, 0, Color::white);
    });
    ASSERT_EQ(inWidget.size(), 1u);
    EXPECT_NE(inWidget[0]->state.texture, type(100).getHdTexture());

    g_things.clearHdTextures();
    EXPECT_FALSE(type(100).getHdTexture());
    EXPECT_TRUE(g_things.isHdDirectional());
    // A file that cannot be found leaves the type without an HD texture, so it goes on with its
    // own frames.
    g_things.setHdTexture(0, 100, "/missing.png", 1);
    EXPECT_FALSE(type(100).getHdTexture());
    g_things.clearHdTextures(); // the registry outlives the loaded types
}

// The periodic clean-up leaves a type alone while a pool worker builds its textures, and the
// worker's textures reach the recording thread whole.
TEST_F(ThingTypeDrawTest, CleanUpSkipsTypesWhoseTexturesAreBeingBuilt)
{
    // The last 2 is the number of animation phases; each phase has its own texture slot, filled
    // separately.
    DatGroup animated = group(1, 1, {1, 2}, 1, 1, 2);
    load({{{thing(animated)}}}, {patterned(1), patterned(2)});
    ThingType& item = type(100);
    ASSERT_TRUE(item.getTexture(0)->texture);
    // One millisecond past the limit of 60000 used below, so the texture of phase 0 is already old
    // enough to go. What keeps it later is the pending build, not a recent use.
    drawtest::RecordingPools::advanceMillis(60001);
    ASSERT_EQ(item.getTextureData().size(), 2u);

    auto previousPool = std::move(g_threadPool);
    g_threadPool = std::make_unique<ThreadPool>(1);
    std::promise<void> release;
    // Occupies the only worker until the promise is set, so the build queued next cannot start and
    // the checks do not depend on timing. The future is shared so that the lambda holding it can
    // be copied.
    g_threadPool->detach([gate = release.get_future().share()] { gate.wait(); });
    g_app.setLoadingAsyncTexture(true);
    // While the build waits, getTexture() still returns an object, but one with an empty texture;
    // callers have to test the inner pointer.
    EXPECT_FALSE(item.getTexture(1)->texture) << "queued on the worker";
    drawtest::RecordingPools::advanceMillis(60001);
    EXPECT_FALSE(item.releaseUnusedTextures(60000)) << "the build holds the type";
    EXPECT_FALSE(item.getTexture(1)->texture) << "one build at a time";
    // Has to come before wait(): the worker is blocked on the gate, and waiting first would never
    // end.
    release.set_value();
    g_threadPool->wait();
    g_app.setLoadingAsyncTexture(false);
    g_threadPool = std::move(previousPool);

    // One load() takes a pointer that the following checks share, so they look at the same texture
    // data even if the slot changes.
    const TextureDataPtr built = item.getTextureData()[1].load();
    ASSERT_TRUE(built && built->texture);
    EXPECT_EQ(built->frames.size(), 1u);
    drawtest::RecordingPools::advanceMillis(60001);
    EXPECT_TRUE(item.releaseUnusedTextures(60000));
    EXPECT_FALSE(item.getTextureData()[0].load());
    EXPECT_TRUE(item.getTexture(0)->texture) << "built again on the next draw";
}

// The game changes its versions and sprite size (a login, a script setter) between the builds it
// queues on pool workers: each build composes with the rules in force when it was queued, whole,
// whatever the game writes while it runs.
TEST_F(ThingTypeDrawTest, WorkerBuildsKeepTheRulesTheyWereQueuedWith)
{
    // Each round sets one case of rules, queues a build per type, overwrites the rules many times,
    // waits, and then compares size and colour with the case that was in force at queueing.
    constexpr int Types = 24;
    load({{std::vector<DatThing>(Types, thing(group(1, 1, {1})))}}, {filled(200, 0, 0)});
    // sprite 1 of the sheets: 64 x 64 and green; of the sprite file: 32 x 32 and red
    write("sheets/a.bmp.lzma", writeSheetFile(makeSheet([](int, int) -> std::array<uint8_t, 4> {
              return {0, 200, 0, 255};
          })));
    g_spriteAppearances.setPath("/sheets/");
    g_spriteAppearances.addSpriteSheet(std::make_shared<SpriteSheet>(1, 36, 3, "a.bmp.lzma"));

    struct Rules
    {
        uint16_t protocol;
        bool spritesFromFile;
        uint8_t spriteSize;
        Color drawn; // of the source these rules pick
    };
    // A build that mixed two cases would show: 64 pixels in red or 32 pixels in green fits none of
    // them. The first and last expect the same result but reach the sprite file by different
    // rules.
    const std::vector<Rules> cases{
        {1100, false, 32, Color(200, 0, 0)},
        {1281, false, 64, Color(0, 200, 0)},
        {1281, true, 32, Color(200, 0, 0)},
    };

    auto previousPool = std::move(g_threadPool);
    g_threadPool = std::make_unique<ThreadPool>(3);
    g_app.setLoadingAsyncTexture(true);
    // The options are copied first so that only the async switch changes and the rest carries
    // over.
    SpriteManager::Options options = g_sprites.getOptions();
    options.asyncTextureLoading = true;
    g_sprites.setOptions(options);
    g_sprites.init();

    // Writes the shared rules field by field. Between two of these writes they form a mixture that
    // need not match any case, which a running build must not pick up.
    const auto apply = [&](const Rules& rules) {
        thingRules().version.protocolVersion = rules.protocol;
        thingRules().version.features.setFeature(GameSpritesFromFile, rules.spritesFromFile);
        thingRules().spriteSize = rules.spriteSize;
    };
    // Abandoned builds are skipped below, so a case could pass without one comparison. These
    // counts let the end of the test demand at least one per case.
    std::vector<int> checked(cases.size(), 0);
    for(int round = 0; round < 60; ++round) {
        const int queued = round % int(cases.size());
        apply(cases[queued]);
        for(int i = 0; i < Types; ++i) {
            ThingType& item = type(uint16_t(100 + i));
            // A limit of -1 is exceeded even by an idle time of 0, so the texture goes at once and
            // the next getTexture() has to queue a new build.
            item.releaseUnusedTextures(-1);
            EXPECT_FALSE(item.getTexture(0)->texture) << "queued on a worker";
        }
        // the game goes on changing them while the workers build
        for(int change = 0; change < 200; ++change)
            apply(cases[(queued + 1 + change) % cases.size()]);
        // The last of the 200 changes applies case (queued + 200) % 3, which is two further on
        // than the queued one. The live rules therefore differ from the expected ones while the
        // remaining builds run.
        g_threadPool->wait();

        const Rules& rules = cases[queued];
        for(int i = 0; i < Types; ++i) {
            const TextureDataPtr data = type(uint16_t(100 + i)).getTextureData()[0].load();
            if(!data || !data->texture)
                continue; // abandoned while a sprite was busy
            ASSERT_EQ(data->frames.size(), 1u);
            const Rect& cell = data->frames[0].full;
            EXPECT_EQ(cell.width(), rules.spriteSize) << "type " << i << ", rules " << queued;
            const ImagePtr& image = data->texture->getImage();
            ASSERT_TRUE(image);
            // Sampled one pixel inside the cell's corner, relative to where the cell lies in the
            // composed image.
            const uint8_t* pixel = image->getPixel(cell.x1 + 1, cell.y1 + 1);
            EXPECT_EQ(Color(pixel[0], pixel[1], pixel[2]), rules.drawn) << "type " << i << ", rules " << queued;
            ++checked[queued];
        }
    }
    g_app.setLoadingAsyncTexture(false);
    g_threadPool = std::move(previousPool);
    g_spriteAppearances.unload();

    for(std::size_t c = 0; c < cases.size(); ++c)
        EXPECT_GT(checked[c], 0) << "rules " << c << " built nothing";
    EXPECT_TRUE(errors().empty());
}

TEST_F(ThingTypeDrawTest, PeriodicCleanUpVisitsEachCategoryInTurn)
{
    load({{{thing(group(1, 1, {1})), thing(group(1, 1, {1}))}, {thing(group(1, 1, {1}))}}}, {patterned(1)});
    ASSERT_TRUE(type(100).getTexture(0)->texture);
    ASSERT_TRUE(type(1, ThingCategoryCreature).getTexture(0)->texture);
    // Item 100 and the creature are used at 0 and item 101 at 30000. At 60001 the first two have
    // been idle for 60001 and item 101 for only 30001, below the limit.
    drawtest::RecordingPools::advanceMillis(30000);
    ASSERT_TRUE(type(101).getTexture(0)->texture); // used since
    drawtest::RecordingPools::advanceMillis(30001);
    // Each call handles one category and moves on to the next, so the order of these calls is part
    // of the check.
    EXPECT_EQ(g_things.releaseUnusedTextures(), 1) << "items: only the one unused for a minute";
    // Reads the slot directly: getTexture() would build a released texture again and hide the
    // difference.
    EXPECT_TRUE(type(101).getTextureData()[0].load());
    EXPECT_EQ(g_things.releaseUnusedTextures(), 1) << "then the creatures";
    EXPECT_EQ(g_things.releaseUnusedTextures(), 0) << "effects";
    EXPECT_EQ(g_things.releaseUnusedTextures(), 0) << "missiles";
    drawtest::RecordingPools::advanceMillis(60001);
    EXPECT_EQ(g_things.releaseUnusedTextures(), 1) << "items again";
}

// A map frame holds the textures its things draw with: a type released meanwhile draws on with
// the held texture until the frame ends, and builds its textures again at its next draw after it.
TEST_F(ThingTypeDrawTest, AMapFrameDrawsOnWithTheTexturesItHolds)
{
    load({{{thing(group(1, 1, {1})), thing(group(1, 1, {2}))}}}, {patterned(5), patterned(9)});
    ThingType& item = type(100);
    TexturePtr held;
    const auto drawn = record([&] {
        // The frame lasts as long as this object, here to the end of the lambda, so both draws of
        // the item fall inside it.
        const FrameTextures frame;
        item.draw(Point(0, 0), 0, 0, 0, 0, 0, Color::white);
        type(101).draw(Point(40, 0), 0, 0, 0, 0, 0, Color::white);
        ASSERT_TRUE(item.getTextureData()[0].load());
        // This copy also keeps the texture alive to the end of the test, so a texture built later
        // cannot get the same address and pass for it.
        held = item.getTextureData()[0].load()->texture;
        ASSERT_TRUE(item.releaseUnusedTextures(-1));
        item.draw(Point(80, 0), 0, 0, 0, 0, 0, Color::white);
        EXPECT_FALSE(item.getTextureData()[0].load()) << "not built again while the frame holds it";
    });
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_EQ(drawn[0]->state.texture, held);
    EXPECT_NE(drawn[1]->state.texture, held) << "each type its own texture";
    EXPECT_EQ(drawn[2]->state.texture, held);
    // One rectangle is two triangles, hence 6 vertices. The first x shows that the held texture is
    // drawn at the new destination, not at the old one.
    EXPECT_EQ(drawn[2]->coords->getVertexCount(), 6) << "one rectangle at (80, 0)";
    EXPECT_EQ(drawn[2]->coords->getVertices()[0], 80.0f);

    const auto after = record([&] { item.draw(Point(0, 0), 0, 0, 0, 0, 0, Color::white); });
    ASSERT_EQ(after.size(), 1u);
    EXPECT_TRUE(item.getTextureData()[0].load()) << "built again outside the frame";
    EXPECT_NE(after[0]->state.texture, held);
}

// Generated thing types composed from generated sprites and drawn through OpenGL.
using ThingTypeGoldenTest = ThingTextureFixture<gltest::DrawPoolTest>;

TEST_F(ThingTypeGoldenTest, GeneratedThingTypesDrawTheirComposedFrames)
{
    // Opaque where the squared distance from (16, 16) lies between 100 and 225, that is, from
    // radius 10 to radius 15.
    const SpritePixels ring = makeSprite(S, [](int x, int y) {
        const int dx = x - 16, dy = y - 16, d = dx * dx + dy * dy;
        return d < 100 || d > 225 ? std::array<uint8_t, 4>{0, 0, 0, 0} : std::array<uint8_t, 4>{255, 200, 0, 255};
    });
    // item 100: one tile; 101: 2 x 2 tiles of four sprites; 102: two patterns; creature 1: a mask slot
    std::vector<uint32_t> creature;
    for(int layer = 0; layer < 2; ++layer)
        creature.push_back(layer == 0 ? 5 : 6);
    load({{{thing(group(1, 1, {1})), thing(group(2, 2, {2, 3, 4, 1})), thing(group(1, 1, {4, 5}, 2))},
           {thing(group(1, 1, creature, 1, 2))}}},
         {patterned(40), filled(200, 30, 30), filled(30, 200, 30), filled(30, 30, 200), ring, masked()});

    // Recording runs on a thread of its own and is joined before draw(), so the pool is complete
    // when this thread renders it.
    std::thread([] {
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [] {
            type(100).draw(Point(4, 4), 0, 0, 0, 0, 0, Color::white);
            // A 2 x 2 type reaches one tile up and left of its destination: from (40, 4) to (103,
            // 67), which keeps clear of its neighbours at x 4 and x 110.
            type(101).draw(Point(72, 36), 0, 0, 0, 0, 0, Color::white);
            type(102).draw(Point(110, 4), 0, 0, 0, 0, 0, Color::white);
            type(102).draw(Point(110, 50), 0, 1, 0, 0, 0, Color::white);
            type(1, ThingCategoryCreature).draw(Point(150, 4), 0, 0, 0, 0, 0, Color::white);
            type(1, ThingCategoryCreature).draw(Point(150, 50), 1, 0, 0, 0, 0, Color(0, 255, 255));
            // Set between two draws of the same type: the object recorded at (4, 4) keeps its full
            // opacity, and only the one at (4, 50) is half transparent.
            type(100).setOpacity(0.5f);
            type(100).draw(Point(4, 50), 0, 0, 0, 0, 0, Color::white);
        });
    }).join();
    g_drawPool.draw();
    // nearest sampling at the sprites' own size is exact; a little room for the rasteriser's blending
    EXPECT_TRUE(golden::matches(screen(), "tests/client/things/golden/thingtypes.png", 2));
}

} // namespace
