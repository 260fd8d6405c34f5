#include <gtest/gtest.h>

#include <future>

#include "client/ui/uicreature.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/app/graphicalapplication.h"
#include "foundation/zrml/zrmldocument.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/recordingpool.h"
#include "support/goldenimage.h"
#include "support/widgettest.h"

using namespace widgettest;

namespace {

// Creature types up to 130 of one sprite, so that outfits of those look types are valid.
class UICreatureTest : public ClientWidgetTest
{
protected:
    void SetUp() override
    {
        ClientWidgetTest::SetUp();
        std::vector<assetgen::DatThing> creatures(130, thing(group(1, 1, {1})));
        load({{{thing(group(1, 1, {1}))}, creatures}}, {patterned(40)});
    }
};

} // namespace

TEST_F(UICreatureTest, WithoutACreatureTheDirectionIsInvalid)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    EXPECT_EQ(lua(widget, "w:setDirection(1) return w:getDirection()"), "8");
    EXPECT_FALSE(widget->getCreature());
}

TEST_F(UICreatureTest, FrameTilesStayBetweenTwoAndEight)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {2, 2}, {5, 5}, {8, 8}, {9, 8}, {255, 8}};
    for(const auto& [set, stored] : cases) {
        widget->setFrameTiles(uint8_t(set));
        EXPECT_EQ(widget->getFrameTiles(), stored) << set;
    }
}

TEST_F(UICreatureTest, StyleOutfitKeysBuildOnTheCurrentOutfit)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    widget->parseCustomStyle(ZRMLDocument::parseText("C\n  outfit-direction: 1\n  outfit-id: 128\n  outfit-head: 94\n"
                                                     "  creature-size: 48\n  creature-center: false\n",
                                                     "test")
                                 ->at("C"));
    ASSERT_TRUE(widget->getCreature());
    const Outfit& outfit = widget->getCreature()->getOutfit();
    EXPECT_EQ(outfit.getCategory(), Krv::ThingCategoryCreature);
    EXPECT_EQ(outfit.getId(), 128);
    EXPECT_EQ(outfit.getHead(), 94);
    EXPECT_EQ(widget->getDirection(), Krv::East);
    EXPECT_EQ(widget->getRect(), Rect(0, 0, 48, 48));
    EXPECT_FALSE(widget->isCentered());
}

TEST_F(UICreatureTest, AShaderSetEarlyReachesTheCreatureMadeLater)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    widget->setShader("unknown");
    EXPECT_FALSE(widget->hasShader());
    Outfit outfit;
    outfit.setCategory(Krv::ThingCategoryCreature);
    outfit.setId(5);
    widget->setOutfit(outfit);
    EXPECT_FALSE(widget->hasShader()) << "no shader of that name";
    EXPECT_EQ(widget->getCreature()->getOutfit().getId(), 5);
}

// The creature's "onOutfitChange" runs while the widget sets the outfit; when it hands the
// widget another creature, or none, the widget still finishes on the creature it started with.
TEST_F(UICreatureTest, AnOutfitHandlerThatChangesTheWidgetsCreatureLeavesItWhole)
{
    const struct
    {
        const char* handler;
        const char* shown; // the look types of the widget's creature afterwards (or nil) and of the first
    } cases[] = {
        {"w:setCreature(nil)", "nil 6"},
        {"local other = Creature.create() other:setOutfit({type = 3}) w:setCreature(other)", "3 6"},
        {"w:setOutfit({type = 7})", "7 7"},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.handler);
        const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
        widget->setShader("unknown");
        EXPECT_EQ(lua(widget, std::string("w:setOutfit({type = 5}) made = w:getCreature() "
                                          "function made:onOutfitChange() made.onOutfitChange = nil ") +
                                  c.handler + " end w:setOutfit({type = 6}) local now = w:getCreature() "
                                              "return (now and now:getOutfit().type or 'nil') .. ' ' .. "
                                              "made:getOutfit().type"),
                  c.shown);
    }
}

TEST_F(UICreatureTest, DrawingOnlyQueuesTheWriteBackForTheProcessingThread)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    const auto shown = std::make_shared<Creature>();
    Outfit outfit;
    outfit.setCategory(Krv::ThingCategoryCreature);
    outfit.setId(7);
    shown->setOutfit(outfit);
    widget->setCreature(shown);
    widget->setImageColor(Color(255, 0, 0));
    outfit.setId(9);
    widget->setOutfit(outfit);
    outfit.setId(11);
    shown->setOutfit(outfit); // the game changes it; the widget's copy is the reference

    drawtest::RecordingPools pools;
    drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND,
                                    [&] { widget->draw(widget->getRect(), DrawPoolType::FOREGROUND); });
    EXPECT_EQ(shown->getOutfit().getId(), 11) << "not while recording";
    EXPECT_FALSE(shown->isMarked());
    g_dispatcher.poll();
    EXPECT_EQ(shown->getOutfit().getId(), 9);
    EXPECT_TRUE(shown->isMarked());
}

TEST_F(UICreatureTest, AMarkGivenToTheShownCreatureYieldsToTheWidgetsColourAtTheNextFrame)
{
    const auto widget = make<UICreature>(Rect(0, 0, 32, 32));
    const auto shown = std::make_shared<Creature>();
    widget->setCreature(shown);
    widget->setImageColor(Color(0, 255, 0));
    const auto frame = [&] {
        drawtest::RecordingPools pools;
        drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND,
                                        [&] { widget->draw(widget->getRect(), DrawPoolType::FOREGROUND); });
        g_dispatcher.poll();
    };
    frame();
    ASSERT_EQ(shown->getMarkedRgba(), Color(0, 255, 0).rgba());
    // a selection or a script marks it later, or a tile clears the mark when it leaves
    for(const Color& other : {Color(0, 0, 255), Color::white}) {
        shown->setMarked(other);
        frame();
        EXPECT_EQ(shown->getMarkedRgba(), Color(0, 255, 0).rgba());
    }
}

namespace {

// Creature 1: one tile facing four ways, red only facing South (the widget's direction); creature
// 2: two by two tiles of four colours, the same every way.
class UICreatureGoldenTest : public ClientWidgetGoldenTest
{
protected:
    void SetUp() override
    {
        ClientWidgetGoldenTest::SetUp();
        if(IsSkipped())
            return;
        std::vector<uint32_t> quarters;
        for(int direction = 0; direction < 4; ++direction)
            quarters.insert(quarters.end(), {3, 4, 5, 6});
        load({{{thing(group(1, 1, {2}))}, {thing(group(1, 1, {2, 2, 1, 2}, 4)), thing(group(2, 2, quarters, 4))}}},
             {filled(200, 30, 30), filled(90, 90, 90), filled(30, 200, 30), filled(30, 30, 200), filled(200, 200, 30),
              filled(30, 200, 200)});
    }

    std::shared_ptr<UICreature> shown(const Rect& rect, uint16_t lookType)
    {
        const auto widget = make<UICreature>(rect);
        Outfit outfit;
        outfit.setCategory(Krv::ThingCategoryCreature);
        outfit.setId(lookType);
        widget->setOutfit(outfit);
        return widget;
    }

    // Pixels of exactly the colour inside the rectangle (all of the picture when it is null).
    static int count(const Image& image, const Color& color, const Rect& inside = Rect())
    {
        int n = 0;
        for(int y = 0; y < image.getHeight(); ++y)
            for(int x = 0; x < image.getWidth(); ++x) {
                const uint8_t* p = image.getPixel(x, y);
                n += (!inside.isValid() || inside.contains(Point(x, y))) && p[0] == color.r() && p[1] == color.g() &&
                     p[2] == color.b();
            }
        return n;
    }
    // The two by two outfit shown whole in a 64 x 64 widget at (72, 4): its bottom right tile
    // (the first sprite) at the bottom right.
    static void expectQuarters(const Image& picture)
    {
        const std::pair<Color, Rect> quarters[] = {{Color(30, 200, 200), Rect(72, 4, 32, 32)},
                                                   {Color(200, 200, 30), Rect(104, 4, 32, 32)},
                                                   {Color(30, 30, 200), Rect(72, 36, 32, 32)},
                                                   {Color(30, 200, 30), Rect(104, 36, 32, 32)}};
        for(const auto& [color, rect] : quarters)
            EXPECT_EQ(count(picture, color, rect), 32 * 32) << rect.x1 << "," << rect.y1;
    }
};

} // namespace

// The outfit is drawn into a frame buffer of frame tiles x 32 pixels a side, at the middle of it
// (centred) or in its bottom right corner, and the buffer is drawn into the padding rectangle, a
// square of the creature size at its corner, widened by frame tiles / 2 for more than two tiles.
TEST_F(UICreatureGoldenTest, OutfitsAreFittedIntoThePaddingRectangle)
{
    const Color red(200, 30, 30);
    const struct
    {
        const char* name;
        Rect widget;
        int padding;
        bool center;
        uint8_t frameTiles;
        uint8_t creatureSize;
        Rect sprite; // where the 32 x 32 sprite lands on the screen
    } cases[] = {
        // a 64 buffer, the sprite at (64 - 32) / 2 = 16, drawn 1:1
        {"centred", Rect(4, 4, 64, 64), 0, true, 2, 0, Rect(20, 20, 32, 32)},
        // padding rectangle (144, 8, 48, 48); the sprite at 32 of 64, scaled 48 / 64
        {"in the corner", Rect(140, 4, 56, 56), 4, false, 2, 0, Rect(144 + 24, 8 + 24, 24, 24)},
        // a 128 buffer, the sprite at 48; the 32 square widened to 64 about its middle,
        // (4 - 16, 68 - 16), and scaled 64 / 128
        {"four tiles", Rect(4, 68, 32, 32), 0, true, 4, 0, Rect(-12 + 24, 52 + 24, 16, 16)},
        // the widget becomes 32 x 32 at (48, 68), its padding rectangle (52, 72, 24, 24); the
        // buffer goes into the 32 square at (52, 72), the sprite at 16 scaled by a half
        {"creature size", Rect(48, 68, 10, 10), 4, true, 2, 32, Rect(52 + 8, 72 + 8, 16, 16)},
    };
    int reds = 0;
    for(const auto& c : cases) {
        const auto widget = shown(c.widget, 1);
        widget->setPadding(c.padding);
        widget->setCenter(c.center);
        widget->setFrameTiles(c.frameTiles);
        if(c.creatureSize != 0)
            widget->setCreatureSize(c.creatureSize);
        reds += c.sprite.width() * c.sprite.height();
    }
    m_widgets.front()->setBackgroundColor(Color(60, 60, 60)); // under the outfit
    // two by two tiles: its exact size, 64, fills the buffer (at 64 - 64 + 64 - 32 = 32, its
    // bottom right tile's corner)
    shown(Rect(72, 4, 64, 64), 2);

    show(m_widgets);
    const Image picture = screen();
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(count(picture, red, c.sprite), c.sprite.width() * c.sprite.height());
    }
    EXPECT_EQ(count(picture, red), reds) << "nothing red elsewhere";
    EXPECT_EQ(count(picture, Color(90, 90, 90)), 0) << "only the South pattern";
    EXPECT_EQ(count(picture, Color(60, 60, 60)), 64 * 64 - 32 * 32) << "the background around the outfit";
    expectQuarters(picture);
    EXPECT_TRUE(golden::matches(picture, "tests/client/ui/golden/creatures.png", 2));
}

// An outfit whose textures a worker builds is fitted by the size it has once built: the first
// frame, before the build, does not fix it at one sprite.
TEST_F(UICreatureGoldenTest, AnOutfitBuiltOnAWorkerIsFittedByItsBuiltSize)
{
    auto previousPool = std::move(g_threadPool);
    g_threadPool = std::make_unique<ThreadPool>(1);
    std::promise<void> release;
    g_threadPool->detach([gate = release.get_future().share()] { gate.wait(); });
    g_app.setLoadingAsyncTexture(true);
    shown(Rect(72, 4, 64, 64), 2);
    show(m_widgets);
    EXPECT_EQ(count(screen(), Color(30, 200, 200)), 0) << "still queued on the worker";
    release.set_value();
    g_threadPool->wait();
    g_app.setLoadingAsyncTexture(false);
    g_threadPool = std::move(previousPool);

    show(m_widgets);
    const Image picture = screen();
    expectQuarters(picture);
}

// A creature shown in a widget and on the map is asked its exact size by the foreground task and
// by the map pass at once; both get the built size (the cache is shared between them: run with
// the thread sanitizer to see it kept safe).
TEST_F(UICreatureGoldenTest, TwoRecordingThreadsAskTheExactSizeAtOnce)
{
    const auto widget = shown(Rect(72, 4, 64, 64), 2);
    const CreaturePtr creature = widget->getCreature();
    ASSERT_EQ(creature->getExactSize(), 64) << "built here, before the threads";
    Outfit small, large;
    small.setCategory(Krv::ThingCategoryCreature);
    small.setId(1);
    large = small;
    large.setId(2);
    for(int round = 0; round < 50; ++round) {
        creature->setOutfit(small);
        creature->setOutfit(large); // forgets the size
        std::promise<void> start;
        const std::shared_future<void> go = start.get_future().share();
        const auto ask = [&] {
            go.wait();
            return creature->getExactSize();
        };
        auto foreground = std::async(std::launch::async, ask);
        auto map = std::async(std::launch::async, ask);
        start.set_value();
        EXPECT_EQ(foreground.get(), 64);
        EXPECT_EQ(map.get(), 64);
    }
}
