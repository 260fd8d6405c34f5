/*
 * Checks how floating texts on the map are merged, stacked, timed out and drawn. The fixture holds
 * the clock and polls the map's dispatcher itself, so a text appears or expires at a moment the
 * test picks. Placement tests add texts with show() and compare the map's list through shown(),
 * while drawing tests call drawText on one text and read the recorded vertices and colour. The
 * clock, fonts, game features and frame mode are global state, so the fixture sets them before
 * each test and clears up after it.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "client/game/animatedtext.h"
#include "client/game/game.h"
#include "client/lua/effectbindings.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/support/fontfixture.h"
#include "graphics/support/recordingpool.h"
#include "graphics/text/fontmanager.h"
#include "lua/luainterface.h"
#include "mapfixture.h"

namespace {

const Position Here(100, 100, 7);
constexpr int White = 215, Red = 180;

// Texts placed by the map on its dispatcher, under a clock the test holds, in a font of
// 6-pixel digits under the animated texts' configured name.
class AnimatedTextsTest : public maptest::MapTest
{
protected:
    static constexpr int64_t Start = 5'000'000; // ms

    void SetUp() override
    {
        MapTest::SetUp();
        g_mapDispatcher.init();
        std::map<int, int> ink{{'-', 6}, {'%', 6}};
        for(int digit = '0'; digit <= '9'; ++digit)
            ink[digit] = 6;
        // Both files and the description inside carry the configured name, and the import has to
        // come before loadFonts, which needs a font under that name.
        const std::string name = g_gameConfig.getAnimatedTextFontName();
        write("fonts/" + name + ".png", fonttest::fontImage(ink));
        write("fonts/" + name + ".zrfont",
              "Font\n  name: " + name + "\n  texture: " + name + "\n  height: 14\n  glyph-size: 10 14\n");
        ASSERT_TRUE(g_fonts.importFont("/fonts/" + name));
        g_gameConfig.loadFonts();
        // Late frames halve a text's life, so with this on the check at 999 ms would find no text
        // left.
        g_app.optimize(false);
        at(0);
    }
    void TearDown() override
    {
        // Later than any time the tests use, so removals still queued run here, before the base
        // class ends the map.
        at(1'000'000);
        g_app.optimize(true);
        // The last case of the drawing test leaves this feature on.
        g_game.setFeature(Krv::GameFeature(34), false);
        g_gameConfig.reset();
        g_fonts.clearFonts();
        MapTest::TearDown();
    }

    // The clock at Start plus millis; the map's due work runs.
    static void at(int64_t millis)
    {
        // The clock moves before the poll, so work due exactly at millis runs too: at(1000)
        // removes a text shown at 0.
        g_clock.setCachedMicros((Start + millis) * 1000);
        g_mapDispatcher.poll();
    }
    static AnimatedTextPtr show(const std::string& text, int color = White, const Position& pos = Here)
    {
        auto animated = std::make_shared<AnimatedText>(text, color);
        g_map.addAnimatedText(animated, pos);
        // Adding only queues the placement; without this poll shown() would miss the new text.
        g_mapDispatcher.poll();
        return animated;
    }
    static std::vector<std::string> shown()
    {
        std::vector<std::string> texts;
        // Entries read text@y in the map's own order, so 15@9 is the text 15 placed nine pixels
        // down.
        for(const AnimatedTextPtr& text : g_map.getAnimatedTexts())
            texts.push_back(text->getText() + "@" + std::to_string(text->getOffset().y));
        return texts;
    }

    drawtest::RecordingPools pools;
};

using Texts = std::vector<std::string>;

TEST_F(AnimatedTextsTest, NumbersAtOnePositionAddUpWhileYoungAndOthersStack)
{
    struct Case
    {
        const char* name;
        std::string first, second;
        int secondColor;
        int after; // ms between them; the life is 1000 ms
        Texts expected;
    };
    // The offsets fit a step of 12 pixels less what the upper text has risen at 48 pixels a
    // second: after 50 ms 12 - 2.4 = 9.6, cut to 9, and after 500 ms 12 - 24, held at 0. Numbers
    // still merge at 400 ms and no longer at 500.
    const Case cases[]{
        {"young numbers add up", "20", "15", White, 100, {"35@0"}},
        {"a minus leads", "-5", "10", White, 400, {"5@0"}},
        {"too old to add: stacked at no offset", "20", "15", White, 500, {"20@0", "15@0"}},
        {"another colour stacks below a young text", "20", "15", Red, 50, {"20@0", "15@9"}},
        {"not a number", "7%", "3", White, 0, {"7%@0", "3@12"}},
        {"a minus inside", "5-2", "3", White, 0, {"5-2@0", "3@12"}},
        {"a sum beyond 64 bits", "9223372036854775807", "1", White, 0, {"9223372036854775807@0", "1@12"}},
    };
    int64_t time = 0;
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases lie 10 seconds apart, so removals left over from one case run in the next at(time)
        // and find their texts already cleaned away.
        g_map.clean();
        at(time);
        show(c.first);
        at(time + c.after);
        show(c.second, c.secondColor);
        EXPECT_EQ(shown(), c.expected);
        time += 10'000;
    }
}

TEST_F(AnimatedTextsTest, AStackOfTextsGoesNoLowerThanOneStep)
{
    // Texts that do not add up, all at once: each after the first takes the step below the last,
    // but none lands below the first step.
    show("7%");
    show("8%");
    show("9%", Red);
    at(100);
    show("1%");
    EXPECT_EQ(shown(), (Texts{"7%@0", "8%@12", "9%@12", "1%@12"}));
}

TEST_F(AnimatedTextsTest, TextsAtOtherPositionsNeitherMergeNorStack)
{
    show("20");
    show("15", White, Position(101, 100, 7));
    show("15", White, Position(100, 100, 6));
    EXPECT_EQ(shown(), (Texts{"20@0", "15@0", "15@0"}));
}

TEST_F(AnimatedTextsTest, ATextLeavesTheMapAfterItsLife)
{
    const AnimatedTextPtr first = show("20");
    at(300);
    show("5"); // merged: its own removal finds nothing
    // The sum goes into the first object, which keeps its own start: it leaves at 1000, not at
    // 1300.
    EXPECT_EQ(first->getText(), "25");
    at(999);
    EXPECT_EQ(shown(), Texts{"25@0"});
    at(1000);
    EXPECT_TRUE(shown().empty());

    g_app.setDrawTexts(false);
    show("7");
    g_app.setDrawTexts(true);
    EXPECT_TRUE(shown().empty()) << "not placed while texts are not drawn";

    show("8");
    g_map.clean();
    EXPECT_TRUE(shown().empty());

    // while frames run late a text lives half as long (the idle test program counts as late)
    g_app.optimize(true);
    ASSERT_TRUE(g_app.mustOptimize());
    // The clock stands at 1000 and the life is now 500 ms, so this text is due at 1500.
    show("9");
    at(1499);
    EXPECT_EQ(shown(), Texts{"9@0"});
    at(1500);
    EXPECT_TRUE(shown().empty());
    g_app.optimize(false);
}

TEST_F(AnimatedTextsTest, ItRisesAndFadesOverItsLife)
{
    const AnimatedTextPtr text = show("12", White);
    const Size size = text->getCachedText().getTextSize();
    ASSERT_GT(size.width(), 0);
    const Point dest(100, 100);
    const Rect screen(0, 0, 400, 400);
    struct Case
    {
        int time;
        bool drifting; // game feature 34
        int x, y;
        float alpha;
    };
    // Halved as a float and cut only at the end: a width of 13 would give 117.5 and so 117, where
    // integer halving would give 118.
    const int left = int(24.0f - float(size.width()) * 0.5f + 100.0f);
    // The expected y is 108 less 48 pixels a second, cut to a whole number: 900 ms gives 64.8, so
    // 64. The text is opaque until 1000 / 1.2 = 833.3 ms and then fades evenly to the end of its
    // life, which leaves 0.6 at 900 ms.
    const Case cases[]{
        {0, false, left, 108, 1.0f},
        {500, false, left, 84, 1.0f},
        {833, false, left, 68, 1.0f},
        {900, false, left, 64, 1.0f - (900.0f - 1000.0f / 1.2f) / (1000.0f - 1000.0f / 1.2f)},
        {500, true, left - 4, 84, 1.0f}, // 8 * 0.25 + 4 * 0.5 to the left
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.time << (c.drifting ? " drifting" : ""));
        g_game.setFeature(Krv::GameFeature(34), c.drifting);
        // The last case sets the clock back from 900 to 500, so drawing has to depend on the
        // current time alone and not on earlier frames.
        g_clock.setCachedMicros((Start + c.time) * 1000);
        g_drawPool.get(DrawPoolType::FOREGROUND_MAP)->repaint();
        ASSERT_TRUE(drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND_MAP, [&] { text->drawText(dest, screen); }));
        const auto objects = drawtest::RecordingPools::objects(DrawPoolType::FOREGROUND_MAP);
        ASSERT_EQ(objects.size(), 1u);
        const auto& v = objects[0]->coords->vertices();
        // Vertices are flat x, y pairs; the smallest of each gives the top left corner of the
        // drawn text.
        float minX = v[0], minY = v[1];
        for(std::size_t i = 0; i < v.size(); i += 2) {
            minX = std::min(minX, v[i]);
            minY = std::min(minY, v[i + 1]);
        }
        EXPECT_EQ(int(minX), c.x);
        EXPECT_EQ(int(minY), c.y);
        EXPECT_NEAR(objects[0]->state.color.aF(), c.alpha, 1.0f / 255);
    }
}

TEST_F(AnimatedTextsTest, ATextPartlyOutsideTheVisibleRectangleIsNotDrawn)
{
    const AnimatedTextPtr text = show("12", White);
    const Size size = text->getCachedText().getTextSize();
    const int left = int(24.0f - float(size.width()) * 0.5f + 100.0f);
    // The last column the text covers, hence the - 1. A rectangle ending there still holds the
    // whole text; one pixel less and nothing is drawn, not even a clipped part.
    const int right = left + size.width() - 1;
    for(const auto& [visibleRight, drawn] : {std::pair{right, true}, {right - 1, false}}) {
        SCOPED_TRACE(visibleRight);
        g_drawPool.get(DrawPoolType::FOREGROUND_MAP)->repaint();
        drawtest::RecordingPools::frame(DrawPoolType::FOREGROUND_MAP,
                                        [&] { text->drawText(Point(100, 100), Rect(Point(0, 0), Point(visibleRight, 400))); });
        EXPECT_EQ(drawtest::RecordingPools::objects(DrawPoolType::FOREGROUND_MAP).size(), drawn ? 1u : 0u);
    }
}

TEST_F(AnimatedTextsTest, ThePaletteGivesTheColour)
{
    EXPECT_EQ(AnimatedText("1", 215).getColor(), Color::white);
    EXPECT_EQ(AnimatedText("1", 180).getColor(), Color(255, 0, 0, 255));
    // Colour 0 is fully transparent, not opaque black.
    EXPECT_EQ(AnimatedText("1", 0).getColor().rgba(), 0u);
}

TEST_F(AnimatedTextsTest, ScriptsReadTextOffsetAndColour)
{
    registerEffectLuaInterface();
    // The two colours differ, so the second text does not merge but lands one full step down, at
    // 12.
    show("20");
    g_lua.pushObject(show("15", Red));
    g_lua.setGlobal("text");
    g_lua.loadBuffer("result = text:getText() .. ' ' .. text:getOffset().y .. ' ' .. text:getColor().r .. ','"
                     " .. text:getColor().g", "=test");
    g_lua.protectedCall(0, 0);
    g_lua.getGlobal("result");
    EXPECT_EQ(g_lua.popString(), "15 12 255,0");
}

} // namespace
