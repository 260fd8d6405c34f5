/*
 * Checks what a draw pool keeps of the primitives recorded in a frame: which merge into one
 * object, which are dropped, in what order they replay and with what state. Tests draw through
 * g_drawPool inside the callback of RecordingPools::frame, then read the finished frame with
 * RecordingPools::objects. State changes such as opacity, clip, transform and layers go to the
 * current pool and affect the draws recorded after them. Merging and dropping show in the number
 * of objects and of vertices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <numbers>

#include "graphics/image/image.h"
#include "graphics/support/recordingpool.h"
#include "graphics/texture/texture.h"

using drawtest::RecordingPools;

namespace {

class DrawPoolRecordingTest : public ::testing::Test
{
protected:
    // A filled rectangle is two triangles, 6 vertices, and a filled triangle is 3, so the count
    // tells how many shapes an object holds.
    static int vertices(const DrawObject* object) { return object->coords->getVertexCount(); }

    RecordingPools pools;
};

// LAST is left out: it selects no pool, as the test of recording outside a frame shows.
const DrawPoolType allPools[] = {DrawPoolType::MAP, DrawPoolType::CREATURE_INFORMATION, DrawPoolType::LIGHT,
                                 DrawPoolType::FOREGROUND_MAP, DrawPoolType::FOREGROUND};

TEST_F(DrawPoolRecordingTest, RunsOfEqualStateMergeIntoOneObjectInEveryPool)
{
    for(DrawPoolType type : allPools) {
        // Names the pool in a failure message, since all of them run the same checks.
        SCOPED_TRACE(int(type));
        ASSERT_TRUE(RecordingPools::frame(type, [] {
            g_drawPool.addFilledRect(Rect(0, 0, 10, 10), Color::red);
            g_drawPool.addFilledRect(Rect(20, 0, 10, 10), Color::red);
        }));
        auto objects = RecordingPools::objects(type);
        ASSERT_EQ(objects.size(), 1u);
        // Two rectangles of 6 vertices in a single object.
        EXPECT_EQ(vertices(objects[0]), 12);
        EXPECT_EQ(objects[0]->state.color, Color::red);

        ASSERT_TRUE(RecordingPools::frame(type, [] {
            g_drawPool.addFilledRect(Rect(0, 0, 10, 10), Color::red);
            g_drawPool.addFilledRect(Rect(20, 0, 10, 10), Color::blue);
        }));
        // Read again, because the earlier list belongs to the frame before.
        objects = RecordingPools::objects(type);
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[1]->state.color, Color::blue);
    }
}

TEST_F(DrawPoolRecordingTest, GroupedPoolsJoinAnyEarlierObjectOfTheSameState)
{
    const auto texts = [] {
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4), Color::red);
        g_drawPool.addFilledRect(Rect(10, 0, 4, 4), Color::blue);
        g_drawPool.addFilledRect(Rect(20, 0, 4, 4), Color::red);
    };
    RecordingPools::frame(DrawPoolType::CREATURE_INFORMATION, texts);
    auto grouped = RecordingPools::objects(DrawPoolType::CREATURE_INFORMATION);
    // The second red rectangle skips back over the blue one and joins the first, leaving red with
    // 12 vertices and blue with 6. It is then drawn before the blue, which is why only some pools
    // group.
    ASSERT_EQ(grouped.size(), 2u);
    EXPECT_EQ(grouped[0]->state.color, Color::red);
    EXPECT_EQ(vertices(grouped[0]), 12);

    // the ungrouped pools keep the order of the three
    RecordingPools::frame(DrawPoolType::LIGHT, texts);
    EXPECT_EQ(RecordingPools::objects(DrawPoolType::LIGHT).size(), 3u);
}

TEST_F(DrawPoolRecordingTest, HigherOrdersReplayAfterLowerOnesWhateverTheRecordingOrder)
{
    RecordingPools::frame(DrawPoolType::FOREGROUND, [] {
        // Recorded first but with the higher order, so the blue one has to come out last.
        g_drawPool.getCurrentPool()->setDrawOrder(5);
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4), Color::blue);
        g_drawPool.getCurrentPool()->setDrawOrder(0);
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4), Color::red);
    });
    const auto objects = RecordingPools::objects(DrawPoolType::FOREGROUND);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]->state.color, Color::red);
    EXPECT_EQ(objects[1]->state.color, Color::blue);
}

TEST_F(DrawPoolRecordingTest, ExactRepeatsAreDroppedOnlyInFrameBufferPools)
{
    const auto twice = [] {
        g_drawPool.addFilledRect(Rect(5, 5, 10, 10), Color::red);
        g_drawPool.addFilledRect(Rect(5, 5, 10, 10), Color::red);
    };
    RecordingPools::frame(DrawPoolType::FOREGROUND, twice);
    // The second rectangle is dropped, leaving 6 vertices; the light pool below keeps both and has
    // 12.
    EXPECT_EQ(vertices(RecordingPools::objects(DrawPoolType::FOREGROUND)[0]), 6);
    RecordingPools::frame(DrawPoolType::LIGHT, twice);
    EXPECT_EQ(vertices(RecordingPools::objects(DrawPoolType::LIGHT)[0]), 12);

    // geometry given as a buffer is never taken for a repeat
    auto coords = std::make_shared<CoordsBuffer>();
    coords->addRect(Rect(0, 0, 8, 8), Rect(0, 0, 8, 8));
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8)));
    RecordingPools::frame(DrawPoolType::MAP, [&] {
        g_drawPool.addTexturedCoordsBuffer(texture, coords);
        g_drawPool.addTexturedCoordsBuffer(texture, coords);
    });
    EXPECT_EQ(vertices(RecordingPools::objects(DrawPoolType::MAP)[0]), 12);
}

// Rectangles that share a corner but not a size, and outlines that share a width but not a
// place, are different drawings: neither is dropped as a repeat.
TEST_F(DrawPoolRecordingTest, SameCornerOrSameWidthIsNoRepeat)
{
    for(DrawPoolType type : {DrawPoolType::MAP, DrawPoolType::FOREGROUND}) {
        SCOPED_TRACE(int(type));
        RecordingPools::frame(type, [] {
            g_drawPool.addFilledRect(Rect(5, 5, 10, 10), Color::red);
            g_drawPool.addFilledRect(Rect(5, 5, 30, 20), Color::red);
        });
        // Both rectangles survive in one object, since they share their colour: 6 + 6.
        EXPECT_EQ(vertices(RecordingPools::objects(type)[0]), 12);
        RecordingPools::frame(type, [] {
            g_drawPool.addBoundingRect(Rect(0, 0, 10, 10), Color::red, 1);
            g_drawPool.addBoundingRect(Rect(40, 0, 10, 10), Color::red, 1);
        });
        // An outline is four strips of 6 vertices, 24 in all, so two outlines give 48. A lost one
        // would leave 24.
        EXPECT_EQ(vertices(RecordingPools::objects(type)[0]), 48);
        RecordingPools::frame(type, [] {
            // The two triangles differ in their first point only.
            g_drawPool.addFilledTriangle(Point(0, 15), Point(10, 10), Point(20, 20), Color::red);
            g_drawPool.addFilledTriangle(Point(1, 0), Point(10, 10), Point(20, 20), Color::red);
        });
        // Three vertices for each triangle; a dropped one would leave 3.
        EXPECT_EQ(vertices(RecordingPools::objects(type)[0]), 6);
    }
}

TEST_F(DrawPoolRecordingTest, FrameHashFollowsEveryChangeOfWhatIsDrawn)
{
    // Records a frame with a single rectangle and returns the hash the map pool has for it.
    const auto hashOf = [](const Rect& rect, const Color& color) {
        RecordingPools::frame(DrawPoolType::MAP, [&] { g_drawPool.addFilledRect(rect, color); });
        return g_drawPool.get(DrawPoolType::MAP)->getFrameHash();
    };
    const uint64_t base = hashOf(Rect(5, 5, 10, 10), Color::red);
    // The same drawing has to give the same hash again. The lines after it change one thing at a
    // time: width, height, place and colour.
    EXPECT_EQ(hashOf(Rect(5, 5, 10, 10), Color::red), base);
    EXPECT_NE(hashOf(Rect(5, 5, 11, 10), Color::red), base);
    EXPECT_NE(hashOf(Rect(5, 5, 10, 11), Color::red), base);
    EXPECT_NE(hashOf(Rect(6, 5, 10, 10), Color::red), base);
    EXPECT_NE(hashOf(Rect(5, 5, 10, 10), Color::blue), base);

    // geometry handed over in a buffer counts as well
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8)));
    const auto bufferHash = [&](const Rect& rect) {
        // A new buffer for every call, so equal hashes show that the contents count and not the
        // buffer's address.
        auto coords = std::make_shared<CoordsBuffer>();
        coords->addRect(rect, Rect(0, 0, 8, 8));
        RecordingPools::frame(DrawPoolType::MAP, [&] { g_drawPool.addTexturedCoordsBuffer(texture, coords); });
        return g_drawPool.get(DrawPoolType::MAP)->getFrameHash();
    };
    EXPECT_EQ(bufferHash(Rect(0, 0, 8, 8)), bufferHash(Rect(0, 0, 8, 8)));
    // The target moves by one pixel while the source rectangle stays the same.
    EXPECT_NE(bufferHash(Rect(0, 0, 8, 8)), bufferHash(Rect(1, 0, 8, 8)));
}

TEST_F(DrawPoolRecordingTest, InvalidPrimitivesRecordNothing)
{
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8)));
    // Each call lacks something to draw: a valid rectangle, a valid source, a texture, three
    // distinct corners, a line width, or any vertices.
    RecordingPools::frame(DrawPoolType::LIGHT, [&] {
        g_drawPool.addFilledRect(Rect());
        g_drawPool.addTexturedRect(Rect(0, 0, 8, 8), texture, Rect());
        g_drawPool.addTexturedRect(Rect(0, 0, 8, 8), nullptr, Rect());
        g_drawPool.addFilledTriangle(Point(1, 1), Point(1, 1), Point(5, 9));
        g_drawPool.addBoundingRect(Rect(0, 0, 8, 8), Color::white, 0);
        g_drawPool.addTexturedCoordsBuffer(texture, std::make_shared<CoordsBuffer>());
    });
    EXPECT_TRUE(RecordingPools::objects(DrawPoolType::LIGHT).empty());
}

TEST_F(DrawPoolRecordingTest, OnlyOnceChangesAreConsumedByTheNextCallEvenWhenItDrawsNothing)
{
    RecordingPools::frame(DrawPoolType::LIGHT, [] {
        DrawPool& pool = *g_drawPool.getCurrentPool();
        // The second argument limits the change to the next draw call; after that the earlier
        // value is back.
        pool.setOpacity(0.5f, true);
        pool.setClipRect(Rect(0, 0, 50, 50), true);
        g_drawPool.addFilledRect(Rect()); // consumes both
        // Drawn at full opacity and without a clip, because the empty rectangle before it used up
        // both settings.
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
        pool.setOpacity(0.25f, true);
        g_drawPool.addFilledRect(Rect(10, 0, 4, 4));
        g_drawPool.addFilledRect(Rect(20, 0, 4, 4));
    });
    const auto objects = RecordingPools::objects(DrawPoolType::LIGHT);
    // The opacities are 1, 0.25 and 1. The light pool does not group, so the third rectangle
    // cannot join the first across the one between them.
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0]->state.opacity, 1.0f);
    EXPECT_FALSE(objects[0]->state.clipRect.isValid());
    EXPECT_EQ(objects[1]->state.opacity, 0.25f);
    EXPECT_EQ(objects[2]->state.opacity, 1.0f);
}

TEST_F(DrawPoolRecordingTest, TexturesAreHeldUntilTheyHaveANameAndDrawnByNameOtherwise)
{
    // Fresh from an image, the textures have no GL name yet, so the recorded state must hold the
    // object itself.
    auto pending = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8)));
    auto other = std::make_shared<Texture>(std::make_shared<Image>(Size(8, 8)));
    RecordingPools::frame(DrawPoolType::FOREGROUND, [&] {
        g_drawPool.addTexturedRect(Rect(0, 0, 8, 8), pending);
        g_drawPool.addTexturedRect(Rect(8, 0, 8, 8), pending);
        g_drawPool.addTexturedRect(Rect(16, 0, 8, 8), other);
    });
    const auto objects = RecordingPools::objects(DrawPoolType::FOREGROUND);
    ASSERT_EQ(objects.size(), 2u); // one per texture
    EXPECT_EQ(objects[0]->state.texture, pending);
    // Both rectangles with the pending texture share one object, 6 + 6 vertices.
    EXPECT_EQ(vertices(objects[0]), 12);
    EXPECT_TRUE(objects[0]->coords->hasTexCoords());
}

TEST_F(DrawPoolRecordingTest, LayersTintTheirCompositeAndKeepTheOuterStateAfterwards)
{
    RecordingPools::frame(DrawPoolType::FOREGROUND, [] {
        DrawPool& pool = *g_drawPool.getCurrentPool();
        // The colour belongs to the layer's composite, not to what is drawn inside the layer.
        pool.bindFrameBuffer(Size(32, 32), Color::red);
        EXPECT_EQ(pool.currentState().color, Color::white); // a fresh state inside the layer
        g_drawPool.addFilledRect(Rect(0, 0, 8, 8), Color::blue);
        pool.releaseFrameBuffer(Rect(0, 0, 32, 32));
        // Once the layer is released, the colour given to the bind is the current one.
        EXPECT_EQ(pool.currentState().color, Color::red);
        g_drawPool.addFilledRect(Rect(0, 0, 8, 8), Color::blue);
    });
    const auto objects = RecordingPools::objects(DrawPoolType::FOREGROUND);
    // the same rectangle inside and outside the layer are different draws
    ASSERT_EQ(objects.size(), 2u);
    // This pool drops exact repeats, so the states must differ in their hash for both rectangles
    // to stay.
    EXPECT_NE(objects[0]->state.hash, objects[1]->state.hash);
    EXPECT_EQ(RecordingPools::actionCount(DrawPoolType::FOREGROUND), 3u); // bind, release, screen quad
}

TEST_F(DrawPoolRecordingTest, UnbalancedLayersAndTransformsAreRefusedNotOverrun)
{
    RecordingPools::frame(DrawPoolType::FOREGROUND, [] {
        DrawPool& pool = *g_drawPool.getCurrentPool();
        pool.releaseFrameBuffer(Rect(0, 0, 4, 4)); // nothing to release
        // More binds than there is room for; the surplus ones must be refused without writing past
        // the states.
        for(int i = 0; i < 15; ++i)
            pool.bindFrameBuffer(Size(8, 8), Color::white);
        // Only nine of these find a layer to release; the others must do nothing. That makes 18
        // actions, and the one added in the count below is the screen quad.
        for(int i = 0; i < 15; ++i)
            pool.releaseFrameBuffer(Rect(0, 0, 4, 4));
        pool.setOpacity(0.5f);
        EXPECT_EQ(pool.getOpacity(), 0.5f); // the outer state again
        pool.translate(3, 4);
        pool.popTransformMatrix(); // without a push: the transform stays
        // The origin still maps to x = 3, so the translation was not lost.
        EXPECT_EQ(pool.currentState().transform.map(0, 0)[0], 3.0f);
    });
    // nine layers fit in the ten states: nine binds and nine releases were recorded
    EXPECT_EQ(RecordingPools::actionCount(DrawPoolType::FOREGROUND), 9u * 2 + 1);

    // a frame left inside layers does not leak them into the next one
    RecordingPools::frame(DrawPoolType::FOREGROUND, [] { g_drawPool.getCurrentPool()->bindFrameBuffer(Size(8, 8)); });
    RecordingPools::frame(DrawPoolType::FOREGROUND, [] {
        // The frame before ended inside a layer, yet this one starts from a fresh outer state.
        EXPECT_EQ(g_drawPool.getCurrentPool()->currentState().opacity, 1.0f);
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
    });
    // Zero is the hash of a state with nothing changed; a layer left over from the frame before
    // would show here.
    EXPECT_EQ(RecordingPools::objects(DrawPoolType::FOREGROUND)[0]->state.hash, 0u);
}

TEST_F(DrawPoolRecordingTest, TransformsComposeAfterTheCurrentOne)
{
    RecordingPools::frame(DrawPoolType::LIGHT, [] {
        DrawPool& pool = *g_drawPool.getCurrentPool();
        pool.translate(10, 5);
        auto p = pool.currentState().transform.map(0, 0);
        EXPECT_FLOAT_EQ(p[0], 10);
        EXPECT_FLOAT_EQ(p[1], 5);
        // Saves the plain translation, which the pop below brings back.
        pool.pushTransformMatrix();
        pool.rotate(10, 10, float(std::numbers::pi / 2));
        // The pivot is given in translated coordinates. (11, 10) lies at (1, 0) from it, and a
        // quarter turn makes that (0, 1), so the point ends at (10, 11). Rotating before the
        // translation would give (25, 6).
        p = pool.currentState().transform.map(1, 5); // (11, 10) after the translation
        // Compared with a tolerance, since pi / 2 is rounded to a float.
        EXPECT_NEAR(p[0], 10, 1e-4);
        EXPECT_NEAR(p[1], 11, 1e-4);
        pool.popTransformMatrix();
        EXPECT_FLOAT_EQ(pool.currentState().transform.map(0, 0)[0], 10);
        pool.scale(2);
        // 3 * 2 = 6; had the translation by 10 stayed, the result would be larger.
        EXPECT_FLOAT_EQ(pool.currentState().transform.map(3, 0)[0], 6); // replaces the transform
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
    });
    // The scale is part of the state, so its hash differs from the zero of an unchanged one.
    EXPECT_NE(RecordingPools::objects(DrawPoolType::LIGHT)[0]->state.hash, 0u);
}

TEST_F(DrawPoolRecordingTest, FlushJoinsTheSeamBetweenFloors)
{
    RecordingPools::frame(DrawPoolType::MAP, [] {
        DrawPool& pool = *g_drawPool.getCurrentPool();
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4), Color::red);
        pool.flush();
        // Same state as the last object before the flush, so it joins that object instead of
        // starting a new one.
        g_drawPool.addFilledRect(Rect(8, 0, 4, 4), Color::red);
        g_drawPool.addFilledRect(Rect(16, 0, 4, 4), Color::blue);
        pool.flush();
    });
    const auto objects = RecordingPools::objects(DrawPoolType::MAP);
    // One red object with both rectangles and one blue; without the join across the flush there
    // would be three.
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(vertices(objects[0]), 12);
}

TEST_F(DrawPoolRecordingTest, CoordinateBuffersAreReusedAfterWarmUp)
{
    const auto record = [] {
        // Neighbours differ in colour and the light pool does not group, so each of the 50
        // rectangles becomes an object with its own coordinate buffer.
        for(int i = 0; i < 50; ++i)
            g_drawPool.addFilledRect(Rect(i, 0, 4, 4), i % 2 ? Color::red : Color::blue);
    };
    const auto buffersOfFrames = [&](int frames) {
        // Collects addresses only; the buffers are not read through these pointers later.
        std::set<const CoordsBuffer*> buffers;
        for(int i = 0; i < frames; ++i) {
            RecordingPools::frame(DrawPoolType::LIGHT, record);
            for(const DrawObject* object : RecordingPools::objects(DrawPoolType::LIGHT))
                buffers.insert(object->coords.get());
        }
        return buffers;
    };
    // three frames are alive at most: replayed, waiting, and being recorded
    const auto warmUp = buffersOfFrames(3);
    const auto later = buffersOfFrames(5);
    // Every buffer seen later must already have appeared in the warm-up, so the pool made no new
    // ones. std::includes needs sorted ranges, which the sets provide in the same order.
    EXPECT_TRUE(std::includes(warmUp.begin(), warmUp.end(), later.begin(), later.end()));
}

TEST_F(DrawPoolRecordingTest, RecordingOutsideAFrameIsIgnored)
{
    // LAST stands for no pool, so nothing is current while the next calls run.
    g_drawPool.select(DrawPoolType::LAST);
    EXPECT_FALSE(g_drawPool.isValid());
    // Has to return without a pool to write to; the loop below confirms that no frame appeared
    // anywhere.
    g_drawPool.addFilledRect(Rect(0, 0, 4, 4));
    EXPECT_FALSE(g_drawPool.isShaderActive());
    for(DrawPoolType type : allPools)
        EXPECT_FALSE(g_drawPool.get(type)->hasFrame());
}

TEST_F(DrawPoolRecordingTest, StatsNameMissingAtlasesDisabled)
{
    // These pools run without texture atlases, and the statistics must still name both places
    // instead of leaving them out.
    EXPECT_EQ(g_drawPool.getStats(), "map=disabled | fg=disabled");
}

} // namespace
