/*
 * Checks how the client's game settings are read from data/setup.zrml, which defaults stand when a
 * key is missing or refused, and how config.ini and font descriptors act on the result. A case
 * hands loadSetup() a text, which becomes the setup file below a temporary search path and is read
 * by g_gameConfig.init(); the getters then show the outcome. The managers are globals shared
 * between cases, so the fixture resets them, and a case that loads several setups calls reset() in
 * between.
 */
#include <gtest/gtest.h>

#include <string>

#include <fmt/format.h>

#include "client/game/gameconfig.h"
#include "client/things/thingrules.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/zrml/configmanager.h"
#include "support/logsince.h"
#include "support/tempdir.h"

namespace {

class GameConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.str()));
        g_gameConfig.reset();
    }
    void TearDown() override
    {
        // g_gameConfig.reset() does not touch what config.ini put into g_configs, so a widget font
        // applied by one case has to be overwritten here or it would override the setup of the
        // next.
        g_configs.applyPublicConfig("config.ini", "[font]\nwidget=\n");
        g_gameConfig.reset();
        g_resources.terminate();
    }

    void loadSetup(const std::string& text)
    {
        dir.write("data/setup.zrml", text);
        g_gameConfig.init();
    }

    TempDir dir;
};

// The fields a case looks at, in one line.
std::string floors()
{
    return fmt::format("sprite {} max-z {} sea {} underground {} range {} things {}", g_gameConfig.getSpriteSize(),
                       g_gameConfig.getMapMaxZ(), g_gameConfig.getMapSeaFloor(), g_gameConfig.getMapUndergroundFloor(),
                       g_gameConfig.getMapAwareUndergroundFloorRange(), g_gameConfig.getTileMaxThings());
}

} // namespace

// The file is optional: a work directory without it logs nothing at all.
TEST_F(GameConfigTest, WithoutASetupFileEveryDefaultStaysAndNothingIsLogged)
{
    const auto logged = loggedDuring([] { g_gameConfig.init(); });
    // The text after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_EQ(floors(), "sprite 32 max-z 15 sea 7 underground 8 range 2 things 10");
    EXPECT_EQ(g_gameConfig.getViewport(), Size(8, 6));
    EXPECT_EQ(g_gameConfig.getLastSupportedVersion(), 740);
    EXPECT_EQ(g_gameConfig.getTypingIcon(), "/images/game/console/typing");
    EXPECT_TRUE(g_gameConfig.isForcingNewWalkingFormula());
    EXPECT_EQ(g_gameConfig.getEffectTicksPerFrame(), 75);
    EXPECT_EQ(g_gameConfig.getMinStaticTextDuration(), 3000);
    EXPECT_EQ(g_gameConfig.getWidgetTextFontName(), "verdana-11px-antialised");
}

TEST_F(GameConfigTest, SectionsSetTheirFields)
{
    // One text covers several rules: an unknown key is passed over, the second
    // item-ticks-per-frame replaces the first, and the sprite-size under other does not reach the
    // 64 of the game section.
    loadSetup("game\n"
              "  sprite-size: 64\n"
              "  draw-typing: true\n"
              "  map\n"
              "    viewport: 10 7\n"
              "    max-z: 20\n"
              "    extended-view-ui: true\n"
              "  tile\n"
              "    max-things: 12\n"
              "    unknown-key: 5\n"
              "  creature\n"
              "    diagonal-walk-speed: 2.5\n"
              "    shield-blink-ticks: 300\n"
              "  player\n"
              "    diagonal-walk-speed: -3\n"
              "  render\n"
              "    item-ticks-per-frame: 250\n"
              "    item-ticks-per-frame: 200\n"
              "font\n"
              "  widget: my-widget-font\n"
              "other\n"
              "  sprite-size: 8\n");
    EXPECT_EQ(floors(), "sprite 64 max-z 20 sea 7 underground 8 range 2 things 12");
    EXPECT_EQ(g_gameConfig.getViewport(), Size(10, 7));
    EXPECT_TRUE(g_gameConfig.drawTyping());
    EXPECT_TRUE(g_gameConfig.isExtendedViewUI());
    EXPECT_DOUBLE_EQ(g_gameConfig.getCreatureDiagonalWalkSpeed(), 2.5);
    EXPECT_DOUBLE_EQ(g_gameConfig.getPlayerDiagonalWalkSpeed(), -3);
    EXPECT_EQ(g_gameConfig.getShieldBlinkTicks(), 300);
    EXPECT_EQ(g_gameConfig.getItemTicksPerFrame(), 200);
    EXPECT_EQ(g_gameConfig.getWidgetTextFontName(), "my-widget-font");
    // Things and tiles read the same values.
    EXPECT_EQ(thingRules().spriteSize, 64);
    EXPECT_EQ(thingRules().maxThings, 12);
}

TEST_F(GameConfigTest, IntegersKeepTheLowBitsOfTheirField)
{
    loadSetup("game\n  map\n    max-z: 300\n    sea-floor: 263\n");
    // Eight bits stay: 300 - 256 = 44 and 263 - 256 = 7.
    EXPECT_EQ(floors(), "sprite 32 max-z 44 sea 7 underground 8 range 2 things 10");
}

TEST_F(GameConfigTest, ABadValueStopsTheReadingAtItsKey)
{
    struct Case
    {
        const char* speed;
        bool read;
    };
    // A point needs a digit after it and a minus may only stand in front; -.5 is read although .5
    // is not.
    const Case cases[]{{"2.5", true}, {"-3", true},   {"-.5", true},  {".5", false},
                       {"5.", false}, {"1.2.3", false}, {"3-", false}, {"-1-2", false}};
    for(const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        g_gameConfig.reset();
        LogSince log;
        log.mark();
        // The speed sits between two witnesses: sprite-size before it is set in either case, while
        // max-z after it becomes 20 only if the speed was read and otherwise keeps 15.
        loadSetup(fmt::format("game\n  sprite-size: 40\n  player\n    diagonal-walk-speed: {}\n  map\n    max-z: 20\n", c.speed));
        EXPECT_EQ(g_gameConfig.getSpriteSize(), 40);
        EXPECT_EQ(g_gameConfig.getMapMaxZ(), c.read ? 20 : 15);
        EXPECT_EQ(log.count("failed to cast node value"), c.read ? 0 : 1);
        for(const auto& line : log.messages())
            if(line.starts_with("Failed to read config zrml")) {
                EXPECT_FALSE(line.ends_with("''")) << "a stray closing quote: " << line;
            }
    }
    // Here the bad value comes first, so even sprite-size in the same section keeps its default.
    g_gameConfig.reset();
    loadSetup("game\n  draw-typing: maybe\n  sprite-size: 40\n");
    EXPECT_EQ(g_gameConfig.getSpriteSize(), 32);
}

TEST_F(GameConfigTest, ValuesThatOtherCodeDividesByOrCountsUpToAreRefused)
{
    struct Case
    {
        const char* setup;
        const char* expected;
    };
    // The last two cases show the floors held within max-z: with max-z 5 the defaults 7 and 8 come
    // down to 5, while an explicit 3 and 4 already fit and stay. 255 is the largest eight-bit
    // value, which a counter of that width can never go past.
    const Case cases[]{
        {"game\n  sprite-size: 0\n", "sprite 32 max-z 15 sea 7 underground 8 range 2 things 10"},
        {"game\n  sprite-size: 256\n", "sprite 32 max-z 15 sea 7 underground 8 range 2 things 10"},
        {"game\n  map\n    max-z: 255\n", "sprite 32 max-z 15 sea 7 underground 8 range 2 things 10"},
        {"game\n  map\n    max-z: 5\n", "sprite 32 max-z 5 sea 5 underground 5 range 2 things 10"},
        {"game\n  map\n    max-z: 5\n    sea-floor: 3\n    underground-floor: 4\n",
         "sprite 32 max-z 5 sea 3 underground 4 range 2 things 10"},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        g_gameConfig.reset();
        loadSetup(c.setup);
        EXPECT_EQ(floors(), c.expected);
    }
    g_gameConfig.reset();
    LogSince log;
    log.mark();
    // Each zero leaves its default and one log line. The second is still reached, unlike a key
    // after a value that fails to cast.
    loadSetup("game\n  render\n    effect-ticks-per-frame: 0\n    animated-text-duration: 0\n");
    EXPECT_EQ(g_gameConfig.getEffectTicksPerFrame(), 75);
    EXPECT_EQ(g_gameConfig.getAnimatedTextDuration(), 1000);
    EXPECT_EQ(log.count("unusable value 0"), 2);
}

TEST_F(GameConfigTest, ConfigIniFontsOverrideTheSetupEvenWhenItFailed)
{
    g_configs.applyPublicConfig("config.ini", "[font]\nwidget=ini-widget\n");
    // The override works per key: config.ini names only the widget font, so static-text still
    // comes from the setup.
    loadSetup("font\n  widget: setup-widget\n  static-text: setup-static\n");
    EXPECT_EQ(g_gameConfig.getWidgetTextFontName(), "ini-widget");
    EXPECT_EQ(g_gameConfig.getStaticTextFontName(), "setup-static");

    // The config.ini entry outlives this reset. The second setup stops at draw-typing, and the
    // widget font still ends up as ini-widget, so the override does not depend on a complete
    // reading.
    g_gameConfig.reset();
    loadSetup("font\n  widget: setup-widget\ngame\n  draw-typing: 3\n");
    EXPECT_EQ(g_gameConfig.getWidgetTextFontName(), "ini-widget");
}

// Their messages are at debug level, which the log never keeps; the name shows the outcome.
TEST_F(GameConfigTest, FontDescriptorsThatNameNoSizeStayAsTheyAre)
{
    // None gives a usable size after the first bar: 0, a negative number, a word, a number beyond
    // 32 bits, and no bar at all.
    const char* descriptors[]{"/fonts/sans.ttf|0|1|#000000", "/fonts/sans.ttf|-4", "/fonts/sans.ttf|big",
                              "/fonts/sans.ttf|99999999999", "no-descriptor-font"};
    for(const char* descriptor : descriptors) {
        SCOPED_TRACE(descriptor);
        g_gameConfig.reset();
        loadSetup(fmt::format("font\n  widget: \"{}\"\n", descriptor));
        g_gameConfig.loadFonts();
        EXPECT_EQ(g_gameConfig.getWidgetTextFontSetting(), descriptor);
    }
}
