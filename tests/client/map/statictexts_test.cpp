#include <gtest/gtest.h>

#include "client/things/text/statictext.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/app/graphicalapplication.h"
#include "mapfixture.h"

namespace {

const Position Here(100, 100, 7);
// Speech modes: say 1, yell 3; texts made by scripts carry mode 0.
constexpr uint8_t Say = 1, Yell = 3, Script = 0;

// Speech bubbles and scripts' texts placed by the map on its dispatcher, under a held clock.
class StaticTextsTest : public maptest::MapTest
{
protected:
    static constexpr int64_t Start = 7'000'000; // ms

    void SetUp() override
    {
        MapTest::SetUp();
        g_dispatcher.init();
        g_mapDispatcher.init();
        g_map.setCentralPosition(Here);
        at(0);
    }
    void TearDown() override
    {
        g_app.setDrawTexts(true);
        g_map.cleanTexts();
        at(1'000'000);
        MapTest::TearDown();
    }

    // The clock at Start plus millis; the due work of both dispatchers runs.
    static void at(int64_t millis)
    {
        g_clock.setCachedMicros((Start + millis) * 1000);
        g_dispatcher.poll();
        g_mapDispatcher.poll();
    }
    static StaticTextPtr said(const std::string& name, uint8_t mode, const std::string& text, const Position& pos)
    {
        auto bubble = StaticText::create();
        bubble->addMessage(name, mode, text);
        g_map.addStaticText(bubble, pos);
        return bubble;
    }
    // Each text on the map as "name:mode:messages".
    static std::vector<std::string> shown()
    {
        g_mapDispatcher.poll();
        std::vector<std::string> lines;
        for(const StaticTextPtr& text : g_map.getStaticTexts())
            lines.push_back(text->getName() + ":" + std::to_string(text->getMessageMode()) + ":" +
                            std::to_string(text->getMessages().size()));
        return lines;
    }
};

TEST_F(StaticTextsTest, ABubbleOfTheSameSpeakerAndModeTakesTheNewMessage)
{
    said("Ann", Say, "hello", Here);
    said("Ann", Say, "again", Here);
    said("Ann", Yell, "HEY", Here);
    said("Bob", Say, "hi", Here);
    said("Ann", Say, "elsewhere", Position(101, 100, 7));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Ann:1:2", "Ann:3:1", "Bob:1:1", "Ann:1:1"}));
    EXPECT_EQ(g_map.getStaticTexts().back()->getPosition(), Position(101, 100, 7));
}

TEST_F(StaticTextsTest, NothingIsPlacedWhileTextsAreNotDrawn)
{
    g_app.setDrawTexts(false);
    said("Ann", Say, "hello", Here);
    EXPECT_TRUE(shown().empty());
}

TEST_F(StaticTextsTest, TheLastExpiredMessageTakesTheBubbleOffTheMap)
{
    said("Ann", Say, "hello", Here);
    ASSERT_EQ(shown().size(), 1u);
    at(60'000);
    EXPECT_TRUE(shown().empty());
}

// Cleaning a tile and leaving the aware range erase only the scripts' texts; speech expires alone.
TEST_F(StaticTextsTest, ScriptTextsGoWithTheirTileOrRangeAndSpeechStays)
{
    groundTile(Here);
    said("", Script, "sign", Here);
    said("", Script, "sign", Position(101, 100, 7));
    said("Ann", Say, "hello", Here);
    g_map.cleanTile(Here);
    EXPECT_EQ(shown(), (std::vector<std::string>{":0:1", "Ann:1:1"}));

    g_map.setCentralPosition(Position(300, 300, 7));
    EXPECT_EQ(shown(), (std::vector<std::string>{"Ann:1:1"}));
    g_map.cleanTexts();
    EXPECT_TRUE(shown().empty());
}

// A clean where no tile was made still erases the scripts' texts there and tells the minimap the
// position holds nothing: beside a tile (its block exists) and where no block was made.
TEST_F(StaticTextsTest, ACleanWhereNoTileWasMadeErasesScriptTextsAndReachesTheMinimap)
{
    groundTile(Here);
    const MinimapTile unexplored{0, 255, 10};
    const MinimapTile describedEmpty{MinimapFlagNotPathable | MinimapFlagNotWalkable, 255, 10};
    const struct
    {
        const char* name;
        Position pos;
    } cases[] = {
        {"beside a tile", Position(101, 100, 7)},
        {"where no block was made", Position(300, 300, 7)},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        said("", Script, "sign", c.pos);
        said("Ann", Say, "hello", c.pos);
        ASSERT_EQ(shown().size(), 2u);
        ASSERT_EQ(g_minimap.getTile(c.pos), unexplored);
        g_map.cleanTile(c.pos);
        EXPECT_FALSE(g_map.getTile(c.pos));
        EXPECT_EQ(shown(), (std::vector<std::string>{"Ann:1:1"}));
        EXPECT_EQ(g_minimap.getTile(c.pos), describedEmpty);
        g_map.cleanTexts();
    }
    // A position off the map changes nothing.
    g_map.cleanTile(Position(65535, 100, 7));
    EXPECT_TRUE(shown().empty());
}

} // namespace
