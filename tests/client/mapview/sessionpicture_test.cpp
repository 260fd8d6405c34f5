#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <utility>
#include <thread>

#include "client/client.h"
#include "client/game/creature/localplayer.h"
#include "client/mapview/mapview.h"
#include "client/protocol/support/mapsessiontest.h"
#include "client/lua/uimapbindings.h"
#include "client/things/spritemanager.h"
#include "client/things/support/spritewriter.h"
#include "client/ui/uimap.h"
#include "foundation/dispatch/threadpool.h"
#include "foundation/zrml/configmanager.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/support/fontfixture.h"
#include "graphics/support/glcontext.h"
#include "graphics/text/fontmanager.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "support/goldenimage.h"
#include "ui/uimanager.h"

using namespace testworld;
using namespace maptest;

namespace {

using messages::Area;
using messages::Writer;

// The graphics tests' off-screen target, for a suite that is a session test.
struct Target : gltest::GraphicsTest
{
    using GraphicsTest::screen;
    static bool ready() { return s_target && s_target->isComplete(); }
};

// The area of the default range: 18 x 14 tiles a floor, its corner 8 left of and 6 above the centre.
constexpr int FloorTiles = 18 * 14;
constexpr uint32_t PlayerId = 0x10000001, RatId = 5;
// The generated creature looks have one pattern: the first direction.
constexpr uint8_t North = 0;

// The index in the description of a position on description floor k (floor 7 - k).
int tileIndex(int k, int x, int y) { return k * FloorTiles + (x - 92 - k) * 14 + (y - 94 - k); }

// A world drawn as the server described it: a session of the test world server fills the map,
// and a map view over it draws through the real pools into the off-screen target.
class SessionPictureTest : public MapSessionTest
{
protected:
    static void SetUpTestSuite() { gltest::GraphicsTest::SetUpTestSuite(); }
    static void TearDownTestSuite() { gltest::GraphicsTest::TearDownTestSuite(); }

    void SetUp() override
    {
        if(!Target::ready()) {
            if(!std::getenv("DISPLAY"))
                GTEST_SKIP() << "no OpenGL context: DISPLAY is not set (the test command starts Xvfb)";
            FAIL() << "no OpenGL context";
        }
        MapSessionTest::SetUp();
        loadDrawableThings();
        const std::string font = g_gameConfig.getCreatureNameFontName();
        userDir.write("fonts/" + font + ".png", fonttest::fontImage(letterWidths()));
        userDir.write("fonts/" + font + ".zrfont",
                      "Font\n  name: " + font + "\n  texture: " + font + "\n  height: 14\n  glyph-size: 10 14\n");
        ASSERT_TRUE(g_fonts.importFont("/fonts/" + font));
        g_gameConfig.loadFonts();
        g_configs.applyPublicConfig("config.ini", "[graphics]\nmapAtlasSize=1024\nforegroundAtlasSize=1024\n");
        g_drawPool.init();
        g_painter->resetState();
        g_painter->setResolution(Size(Target::Width, Target::Height));
        view = std::make_shared<MapView>();
        g_map.addMapView(view);
        view->setDrawHealthBars(true);
        view->setDrawNames(true);
        // the login comes once the fonts are there: creatures take their name font when made
        useVersion(1100);
        loginAndTakeLoginMessage();
        deliver("");
        describeWorld();
    }
    bool logsIn() const override { return false; }
    void TearDown() override
    {
        if(view) {
            g_map.removeMapView(view);
            view.reset();
            g_drawPool.terminate();
            g_graphicsDispatcher.poll();
            g_fonts.clearFonts();
        }
        MapSessionTest::TearDown();
    }

    // The session's thing types again, each with a sprite of its own colour, and a lit plain item.
    void loadDrawableThings()
    {
        using namespace assetgen;
        const auto solid = [](uint8_t r, uint8_t g, uint8_t b, int inset) {
            return makeSprite(32, [=](int x, int y) {
                const bool inside = x >= inset && y >= inset && x < 32 - inset && y < 32 - inset;
                const bool edge = x == inset || y == inset;
                return std::array<uint8_t, 4>{uint8_t(edge ? r / 2 : r), uint8_t(edge ? g / 2 : g), b,
                                              uint8_t(inside ? 255 : 0)};
            });
        };
        const std::vector<SpritePixels> sprites{solid(40, 140, 40, 0), solid(200, 200, 60, 8), solid(230, 120, 30, 10),
                                                solid(120, 80, 40, 6), solid(200, 60, 60, 6), solid(60, 90, 220, 4)};
        std::array<std::vector<DatThing>, 4> types;
        const auto drawn = [](DatThing thing, uint32_t sprite) {
            thing.groups[0].sprites = {sprite};
            return thing;
        };
        types[0] = {drawn(DatThing{}.attr(0, u16Data(150)), 1), drawn(DatThing{}.attr(5), 2),
                    drawn(DatThing{}.attr(22, u16Data(4, 215)), 3), drawn(DatThing{}.attr(4), 4)};
        types[1] = {drawn(DatThing{}, 5), drawn(DatThing{}, 6)};
        types[2].resize(13);
        userDir.write("things.dat", writeDat(1, types, DatLayout{1100}));
        userDir.write("sprites.spr", writeSpr(1, sprites, false, false));
        AssetVersion version;
        version.clientVersion = 1100;
        SpriteManager::Options options;
        options.version = version;
        g_sprites.setOptions(options);
        ASSERT_TRUE(g_things.loadDat("/things", version));
        ASSERT_TRUE(g_sprites.loadSpr("/sprites"));
    }
    static std::map<int, int> letterWidths()
    {
        std::map<int, int> widths;
        for(int c = 'A'; c <= 'z'; ++c)
            widths[c] = 5;
        return widths;
    }

    // Ground on floor 7 around the player at (100, 100); a rat at 45 % health beside it, a lit
    // item below it, a stack of goods, and two boxes on floor 6, drawn one tile up and left.
    void describeWorld()
    {
        Area area(8 * FloorTiles);
        for(int x = 92; x < 110; ++x)
            for(int y = 94; y < 108; ++y) {
                std::string things = messages::item(Ground);
                if(x == 100 && y == 100)
                    things += messages::newCreature(0, PlayerId, 0, "Knight", 100, North, 2);
                if(x == 101 && y == 100)
                    things += messages::newCreature(0, RatId, 1, "Rat", 45, North, 1);
                if(x == 100 && y == 101)
                    things += messages::item(Plain);
                if(x == 99 && y == 99)
                    things += messages::item(Stackable) + Writer{}.u8(7).bytes;
                area.tile(tileIndex(0, x, y), things);
            }
        for(const auto& [x, y] : {std::pair{103, 100}, std::pair{103, 101}})
            area.tile(tileIndex(1, x, y), messages::item(Box));
        deliver(messages::mapDescription(100, 100, 7, area.bytes()));
        ASSERT_EQ(g_game.getLocalPlayer()->getId(), PlayerId);
        // the textures are composed on first use; the pictures show them composed
        for(const ThingTypePtr& type : {g_map.getTile({100, 100, 7})->getGround()->getThingType(),
                                        g_map.getCreatureById(RatId)->getThingType(),
                                        g_game.getLocalPlayer()->getThingType()})
            type->getTexture(0);
    }

    // One frame of the view in the target's top left (160 x 96), the visible area as asked.
    Image drawFrame(const Size& visible, bool lights, bool followPlayer = true)
    {
        view->setVisibleDimension(visible);
        view->setDrawLights(lights);
        if(followPlayer)
            view->followCreature(g_game.getLocalPlayer());
        g_graphicsDispatcher.poll();
        std::thread([&] {
            view->updateRect(Rect(0, 0, 160, 96));
            view->preDraw();
            view->recordMap();
            view->recordLight();
        }).join();
        g_painter->setAlphaWriting(true);
        g_painter->clear(Color(0, 0, 64));
        g_painter->setAlphaWriting(false);
        g_drawPool.draw();
        return Target::screen();
    }

    // One row of a picture, as a picture of its own.
    static Image rowOf(const Image& image, int y)
    {
        Image row(Size(image.getWidth(), 1));
        std::copy_n(image.getPixel(0, y), std::size_t(image.getWidth()) * 4, row.getPixelData());
        return row;
    }
    // The first x of a row with exactly this colour; -1 when none.
    static int firstOf(const Image& row, const Color& color)
    {
        for(int x = 0; x < row.getWidth(); ++x) {
            const uint8_t* p = row.getPixel(x, 0);
            if(p[0] == color.r() && p[1] == color.g() && p[2] == color.b())
                return x;
        }
        return -1;
    }
    // The pixels of exactly this colour.
    static int count(const Image& image, const Color& color)
    {
        int n = 0;
        for(std::size_t i = 0; i + 4 <= image.getPixels().size(); i += 4) {
            const uint8_t* p = image.getPixels().data() + i;
            n += p[0] == color.r() && p[1] == color.g() && p[2] == color.b();
        }
        return n;
    }

    // The game map panel over the session in the root widget, found by the client in its frame.
    std::shared_ptr<UIMap> showGameMapPanel()
    {
        registerUIWidgetLuaFunctions();
        registerUIMapLuaInterface();
        g_ui.init();
        const auto panel = std::make_shared<UIMap>();
        panel->setId("gameMapPanel");
        g_ui.getRootWidget()->addChild(panel);
        panel->setKeepAspectRatio(false);
        panel->setVisibleDimension(Size(5, 3));
        panel->setRect(Rect(0, 0, 162, 98));
        g_dispatcher.poll();
        panel->getMapView()->followCreature(g_game.getLocalPlayer());
        panel->getMapView()->setDrawLights(false);
        g_graphicsDispatcher.poll();
        return panel;
    }
    // One frame of the client's own: its update, then the map pools recorded.
    static void clientFrame()
    {
        g_client.preLoad();
        std::thread([] {
            for(const auto type : {DrawPoolType::MAP, DrawPoolType::CREATURE_INFORMATION, DrawPoolType::FOREGROUND_MAP})
                g_client.draw(type);
        }).join();
    }

    MapViewPtr view;
};

TEST_F(SessionPictureTest, TheDescribedWorldIsDrawnAtTwoZoomLevels)
{
    EXPECT_TRUE(golden::matches(drawFrame(Size(5, 3), false), "tests/client/mapview/golden/session_near.png", 2));
    EXPECT_TRUE(golden::matches(drawFrame(Size(9, 5), false), "tests/client/mapview/golden/session_far.png", 2));
}

TEST_F(SessionPictureTest, TheServersDarknessIsLitByTheLitItem)
{
    deliver(Writer{}.u8(0x82).u8(40).u8(215).bytes);
    EXPECT_TRUE(golden::matches(drawFrame(Size(5, 3), true), "tests/client/mapview/golden/session_light.png", 2));
}

// A roof over the camera: the floors above it are no longer drawn, and the boxes go. The first
// floor seen is worked out again when the camera moves.
TEST_F(SessionPictureTest, ARoofOverTheCameraHidesTheFloorsAbove)
{
    const Color box(120, 80, 40);
    EXPECT_GT(count(drawFrame(Size(9, 5), false), box), 0);
    deliver(messages::tileAddThing(100, 101, 6, messages::item(Ground))); // over (99, 100, 7)
    view->setCameraPosition(Position(99, 100, 7));
    const Image covered = drawFrame(Size(9, 5), false, false);
    EXPECT_EQ(view->getCachedFirstVisibleFloor(), 7);
    EXPECT_EQ(count(covered, box), 0);
    EXPECT_TRUE(golden::matches(covered, "tests/client/mapview/golden/session_roof.png", 2));
}

// The client's own frame: it finds the game map widget by its id, draws its pools, and its map
// screenshot shows what the server described; the bars over the player sit above its tile.
TEST_F(SessionPictureTest, TheGameMapPanelsScreenshotShowsTheSession)
{
    std::unique_ptr<ThreadPool> savedPool = std::exchange(g_threadPool, std::make_unique<ThreadPool>(1));
    const auto panel = showGameMapPanel();
    panel->getMapView()->setDrawHealthBars(true);
    for(int frame = 0; frame < 2; ++frame) // the first frame finds the widget
        clientFrame();
    ASSERT_EQ(g_client.getMapWidget(), panel);
    EXPECT_EQ(panel->getMapView()->getVisibleDimension(), Size(5, 3)) << "the widget's zoom";
    EXPECT_EQ(panel->getMapView()->getCameraPosition(), Position(100, 100, 7)) << "the followed player";
    g_painter->setAlphaWriting(true);
    g_painter->clear(Color(0, 0, 64));
    g_painter->setAlphaWriting(false);
    g_drawPool.draw();
    const Image shown = Target::screen();

    g_client.doMapScreenshot("");
    g_graphicsDispatcher.poll();
    ASSERT_TRUE(pumpUntil([&] { return std::filesystem::exists(userDir.path() / "screenshot_map.png"); }));
    g_threadPool.reset(); // the file is complete once its writer is done
    g_threadPool = std::move(savedPool);
    const ImagePtr picture = Image::load("/screenshot_map.png");
    ASSERT_TRUE(picture);
    EXPECT_GT(count(*picture, Color(40, 140, 40)), 0) << "the ground";
    EXPECT_GT(count(*picture, Color(60, 90, 220)), 0) << "the player's outfit";
    EXPECT_GT(count(*picture, Color(200, 60, 60)), 0) << "the rat's outfit";

    // the player's full health bar: 29 pixels wide, centred on its tile, just above it
    const Rect tile = panel->getTileRect(Position(100, 100, 7));
    int barRow = -1;
    for(int y = std::max(0, tile.top() - 16); y < tile.top() + 4 && barRow < 0; ++y)
        if(count(rowOf(shown, y), Color(0, 188, 0)) == 29)
            barRow = y;
    ASSERT_GE(barRow, 0) << "no bar over the tile at " << tile.top();
    EXPECT_NEAR(firstOf(rowOf(shown, barRow), Color(0, 188, 0)) + 14, tile.center().x, 2);
    g_ui.terminate();
}

// A monster at full health two tiles east of the player, on the player's row: its information
// point is its tile's left (128 in the 5 x 3 view of 32-pixel tiles) + 16 = 144, so its bar's
// background spans int(144 - 15.5) = 128 to 158 and its fill, at 100 %, 129 to 128 + 29 = 157;
// the player's bar lies on the same rows, 64 pixels to the left.
TEST_F(SessionPictureTest, AFullBarBesideThePlayerOnItsRowIsDrawnWhole)
{
    constexpr uint32_t GuardId = 0x40000001;
    deliver(messages::tileAddThing(102, 100, 7, messages::newCreature(0, GuardId, 1, "Guard", 100, North, 1)));
    ASSERT_TRUE(g_map.getCreatureById(GuardId));
    const Image shown = drawFrame(Size(5, 3), false);
    const Color full(0, 188, 0);
    int rows = 0;
    for(int y = 0; y < shown.getHeight(); ++y) {
        const Image row = rowOf(shown, y);
        if(count(row, full) != 2 * 29)
            continue;
        ++rows;
        EXPECT_EQ(firstOf(row, full), 65) << "the player's fill, from its bar's left + 1";
        const uint8_t* start = row.getPixel(129, 0);
        const uint8_t* end = row.getPixel(157, 0);
        EXPECT_EQ(Color(start[0], start[1], start[2]), full) << y;
        EXPECT_EQ(Color(end[0], end[1], end[2]), full) << y;
        const uint8_t* before = row.getPixel(128, 0);
        const uint8_t* after = row.getPixel(158, 0);
        EXPECT_EQ(Color(before[0], before[1], before[2]), Color::black) << y;
        EXPECT_EQ(Color(after[0], after[1], after[2]), Color::black) << y;
    }
    EXPECT_EQ(rows, 2) << "the two inner rows of both bars";
}

// Each frame puts a widget attached to a creature over it: on its tile's centre, 2 pixels above
// the tile, and along the step while it walks.
TEST_F(SessionPictureTest, AWidgetAttachedToAWalkingCreatureGoesWithIt)
{
    const auto panel = showGameMapPanel();
    clientFrame();
    ASSERT_EQ(g_client.getMapWidget(), panel);
    const CreaturePtr rat = g_map.getCreatureById(RatId);
    ASSERT_TRUE(rat);
    const auto label = std::make_shared<UIWidget>();
    g_ui.getRootWidget()->addChild(label);
    label->setRect(Rect(0, 0, 10, 4));
    rat->attachWidget(label);
    EXPECT_EQ(label->getParent(), panel) << "drawn with the game map";

    // where the label belongs: the tile, its walk offset on top
    const auto expected = [&] {
        const Rect tile = panel->getTileRect(rat->getPosition());
        return Point(tile.left() + 16 + rat->getWalkOffset().x, tile.top() - 2 + rat->getWalkOffset().y);
    };
    const auto near = [](const Point& a, const Point& b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; };
    clientFrame();
    EXPECT_TRUE(near(label->getPosition(), expected())) << label->getPosition().x << "," << label->getPosition().y;
    const Point before = label->getPosition();

    deliver(messages::creatureMove(messages::mappedCreature(RatId), 102, 100, 7));
    ASSERT_TRUE(rat->isWalking());
    bool sawHalfWay = false;
    const bool arrived = pumpUntil(
        [&] {
            clientFrame();
            EXPECT_TRUE(near(label->getPosition(), expected()));
            sawHalfWay |= label->getPosition().x > before.x && label->getPosition().x < before.x + 32;
            return !rat->isWalking();
        },
        std::chrono::seconds(10));
    EXPECT_TRUE(arrived);
    clientFrame();
    EXPECT_TRUE(near(label->getPosition(), before + Point(32, 0)));
    EXPECT_TRUE(sawHalfWay) << "a frame during the step";

    // a hidden widget stays where it was
    label->hide();
    deliver(messages::creatureMove(messages::mappedCreature(RatId), 102, 101, 7));
    pumpUntil([&] { return !rat->isWalking(); }, std::chrono::seconds(10));
    clientFrame();
    EXPECT_EQ(label->getPosition(), before + Point(32, 0));
    g_ui.terminate();
}

// The server's map shader goes on the first view at once; a name it does not know takes it off.
TEST_F(SessionPictureTest, TheServersMapShaderSwitchesTheFirstViewAtOnce)
{
    g_shaders.createFragmentShaderFromCode("red", "void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }", true);
    g_shaders.setupMapShader("red");
    const PainterShaderProgramPtr red = g_shaders.getShader("red");
    ASSERT_TRUE(red);
    const std::pair<const char*, PainterShaderProgramPtr> cases[] = {{"red", red}, {"no such shader", nullptr}};
    for(const auto& [name, shader] : cases) {
        SCOPED_TRACE(name);
        deliver(Writer{}.u8(0x37).str(name).bytes);
        g_graphicsDispatcher.poll();
        EXPECT_EQ(view->getShader(), shader);
    }
    EXPECT_EQ(log.count("nhandled"), 0);
    g_shaders.clear();
}

} // namespace
