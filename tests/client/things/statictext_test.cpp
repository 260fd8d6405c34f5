/*
 * Checks speech bubbles on simulated time: how long messages stay, how they join into one text,
 * when a bubble leaves the map and where its text is drawn. Tests add messages, then runDue()
 * moves the clock and polls both dispatchers, so expiry events that fall due shorten the message
 * list. The last expiry reaches the removeStaticText hook, which the fixture points at its own
 * list. The application and tile world are globals, so the fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "client/things/text/statictext.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tileworld.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/support/fontfixture.h"
#include "graphics/support/recordingpool.h"
#include "graphics/text/fontmanager.h"
#include "support/logsince.h"
#include "support/tempdir.h"

namespace {

class StaticTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_dispatcher.init();
        g_mapDispatcher.init();
        // Optimized mode halves the display time (3000 ms becomes 1500), so it stays off unless a
        // test turns it on.
        g_app.optimize(false);
        thingRules() = ThingRules();
        tileWorld().removeStaticText = [this](const StaticTextPtr& text) { removed.push_back(text); };
    }
    void TearDown() override
    {
        g_app.optimize(true);
        g_app.setStaticTextScale(1.0f);
        // The hook captures this fixture, so it goes before the remaining events run and before
        // the fixture is destroyed.
        tileWorld() = TileWorld();
        // what is still scheduled runs now, so no bubble outlives its test
        for(int i = 0; i < int(StaticText::MaxMessages) + 1; ++i)
            runDue(100000);
    }
    // The clock moves first, in one jump, so that events due within the span are ready when the
    // dispatchers are polled.
    static void runDue(int64_t millis)
    {
        drawtest::RecordingPools::advanceMillis(millis);
        g_dispatcher.poll();
        g_mapDispatcher.poll();
    }
    // Time left for the newest message; the list must not be empty.
    static int64_t lasts(const StaticText& text) { return text.getMessages().back().expireTime - g_clock.millis(); }

    std::vector<StaticTextPtr> removed;
};

TEST_F(StaticTextTest, MessagesLastByLengthAndMode)
{
    // The expected times fit 60 ms a byte with a floor of 3000, doubled for modes 3, 35 and 43 and
    // halved when optimized: 100 bytes in mode 3 give 100 * 60 * 2 = 12000, or 6000 optimized.
    const struct
    {
        std::size_t length;
        uint8_t mode;
        bool optimized;
        int64_t millis;
    } cases[] = {
        {10, 1, false, 3000},  {100, 1, false, 6000}, {10, 3, false, 6000}, {100, 3, false, 12000},
        {100, 35, false, 12000}, {100, 43, false, 12000}, {10, 1, true, 1500}, {100, 3, true, 6000},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " bytes, mode " << int(c.mode) << (c.optimized ? ", optimized" : ""));
        g_app.optimize(c.optimized);
        const auto text = StaticText::create();
        ASSERT_TRUE(text->addMessage("Name", c.mode, std::string(c.length, 'a')));
        EXPECT_EQ(lasts(*text), c.millis);
    }
}

TEST_F(StaticTextTest, HeadersAndColoursBySpeakMode)
{
    // Modes 9 and 44 show the text without a speaker header; the unknown mode 99 does too, in
    // white.
    const struct
    {
        uint8_t mode;
        const char* shown;
        Color color;
    } cases[] = {
        {1, "Ann says:\nhi", Color(239, 239, 0)},     {2, "Ann whispers:\nhi", Color(239, 239, 0)},
        {3, "Ann yells:\nhi", Color(239, 239, 0)},    {9, "hi", Color(254, 101, 0)},
        {44, "hi", Color(254, 101, 0)},               {10, "Ann says:\nhi", Color(95, 247, 247)},
        {51, "Ann says:\nhi", Color(95, 247, 247)},   {99, "hi", Color::white},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const auto text = StaticText::create();
        text->addMessage("Ann", c.mode, "hi");
        EXPECT_EQ(text->getText(), c.shown);
        EXPECT_EQ(text->getColor(), c.color);
    }
}

TEST_F(StaticTextTest, MessagesOfOneSpeakerJoinInOrder)
{
    LogSince logs;
    logs.mark();
    const auto text = StaticText::create();
    EXPECT_TRUE(text->addMessage("Name", 2, "A"));
    EXPECT_TRUE(text->addMessage("Name", 2, "B"));
    EXPECT_EQ(text->getText(), "Name whispers:\nA\nB");
    EXPECT_FALSE(text->addMessage("Other", 2, "C")) << "another speaker";
    EXPECT_FALSE(text->addMessage("Name", 1, "C")) << "another mode";
    EXPECT_EQ(text->getMessages().size(), 2u);
    EXPECT_EQ(text->getText(), "Name whispers:\nA\nB");

    const auto unknown = StaticText::create();
    unknown->addMessage("Name", 99, "x");
    unknown->addMessage("Name", 99, "y");
    EXPECT_EQ(logs.count("Unknown speak type: 99"), 2) << "on every compose";
}

TEST_F(StaticTextTest, TheTwelfthMessageDropsTheOldestAndReschedules)
{
    const auto text = StaticText::create();
    for(int i = 0; i < 11; ++i) {
        // m0 to m10 go in at 0 to 1000 ms, so the clock stands at 1100 when m11 arrives.
        text->addMessage("Name", 1, "m" + std::to_string(i));
        drawtest::RecordingPools::advanceMillis(100);
    }
    ASSERT_EQ(text->getMessages().size(), 11u);
    text->addMessage("Name", 1, "m11");
    ASSERT_EQ(text->getMessages().size(), 11u);
    EXPECT_EQ(text->getMessages().front().text, "m1");

    // m1, added 100 ms after m0 and lasting 3000 ms, expires 2000 ms from now
    runDue(3000 - 1000 - 1);
    // The clock is now at 3099, past the 3000 at which m0 would have expired, so a count of 11
    // shows that the dropped message's expiry removes nothing.
    EXPECT_EQ(text->getMessages().size(), 11u);
    runDue(1);
    EXPECT_EQ(text->getMessages().size(), 10u);
    EXPECT_EQ(text->getMessages().front().text, "m2");
}

TEST_F(StaticTextTest, TheLastExpiryTakesTheBubbleOffTheMap)
{
    // "one" expires at 3000 and "two" at 4000; the stops at 3000, 3999 and 4000 test both sides of
    // the last expiry.
    const auto text = StaticText::create();
    text->addMessage("Name", 1, "one");
    drawtest::RecordingPools::advanceMillis(1000);
    text->addMessage("Name", 1, "two");
    runDue(2000);
    EXPECT_EQ(text->getText(), "Name says:\ntwo");
    EXPECT_TRUE(removed.empty());
    runDue(999);
    EXPECT_TRUE(removed.empty());
    runDue(1);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0], text);
    EXPECT_TRUE(text->getMessages().empty());
}

class StaticTextPlacementTest : public StaticTextTest
{
protected:
    void SetUp() override
    {
        StaticTextTest::SetUp();
        g_resources.init(nullptr);
        g_resources.addSearchPath(dir.path().string());
        dir.write("fonts/bubble.png", fonttest::fontImage({{'a', 10}}));
        dir.write("fonts/bubble.zrfont", "Font\n  name: bubble\n  texture: bubble\n  height: 14\n  glyph-size: 10 14\n");
        ASSERT_TRUE(g_fonts.importFont("/fonts/bubble"));
    }
    void TearDown() override
    {
        g_fonts.clearFonts();
        g_resources.terminate();
        StaticTextTest::TearDown();
    }
    TempDir dir;
};

TEST_F(StaticTextPlacementTest, TheTextStaysInsideItsParentAtThePlainScale)
{
    const auto text = StaticText::create();
    text->setFont("bubble");
    text->setText("aaaa");
    const Size size = text->getCachedText().getTextSize();
    ASSERT_EQ(size, Size(40, 14));
    const Rect parent(Point(0, 0), Point(199, 99));
    // At scale 1 the text is centred across on dest with its bottom there, then shifted by (20,
    // 5): (100, 50) gives x = 100 - 20 + 20 = 100 and y = 50 - 14 + 5 = 41. Parent edges are
    // inclusive, so 40 pixels ending at 199 start at 160. At scale 2 nothing is clamped: x = 190 -
    // 20 + 10 = 180 runs past the edge.
    const struct
    {
        Point dest;
        float scale;
        Rect parent;
        Point topLeft;
    } cases[] = {
        {{100, 50}, 1.0f, parent, {100, 41}},                 // 20 right of the centre, 5 below
        {{190, 50}, 1.0f, parent, {160, 41}},                 // kept inside on the right
        {{100, 105}, 1.0f, parent, {100, 86}},                // and at the bottom
        {{-30, 5}, 1.0f, parent, {0, 0}},                     // left and top
        {{-30, 5}, 1.0f, Rect(), {-30, -4}},                  // no parent: nothing to keep to
        {{190, 50}, 2.0f, parent, {180, 38}},                 // at scale 2 the shift is 10 and 2, and free
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dest.x << "," << c.dest.y << " scale " << c.scale);
        g_app.setStaticTextScale(c.scale);
        const Rect rect = text->textRect(c.dest, c.parent);
        EXPECT_EQ(rect.topLeft(), c.topLeft);
        EXPECT_EQ(rect.width(), size.width());
        EXPECT_EQ(rect.height(), size.height());
    }
}

} // namespace
