#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "foundation/dispatch/clock.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"
#include "graphics/support/pngbuilder.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/texturemanager.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "support/goldenimage.h"
#include "support/luaeval.h"
#include "ui/support/showwidget.h"
#include "ui/support/texttest.h"
#include "ui/support/widgetpicturetest.h"
#include "ui/uiwidget.h"

using gltest::Rgba;

namespace {

// A whole widget tree recorded into the foreground pool and replayed on the screen.
class WidgetPictureTest : public WidgetPictureFixture
{
protected:
    void SetUp() override
    {
        WidgetPictureFixture::SetUp();
        if(IsSkipped())
            return;
        ASSERT_TRUE(installBlockFont(m_dir));
        // corners red, edges green, centre blue, borders 4 pixels
        write("frame", 12, 12, [](int x, int y) {
            const bool edgeX = x < 4 || x >= 8, edgeY = y < 4 || y >= 8;
            return edgeX && edgeY ? Rgba{255, 0, 0, 255} : edgeX || edgeY ? Rgba{0, 200, 0, 255} : Rgba{0, 0, 255, 255};
        });
        write("checker", 8, 8, [](int x, int y) {
            return (x < 4) == (y < 4) ? Rgba{255, 255, 255, 255} : Rgba{90, 0, 90, 255};
        });
        write("icon", 16, 16, [](int x, int y) { return Rgba{x * 16, y * 16, 128, 255}; });
    }
    void write(const std::string& name, int width, int height, const std::function<Rgba(int, int)>& pixel)
    {
        std::vector<uint8_t> pixels;
        for(int y = 0; y < height; ++y)
            for(int x = 0; x < width; ++x) {
                const Rgba c = pixel(x, y);
                pixels.insert(pixels.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b), uint8_t(c.a)});
            }
        m_dir.write("images/" + name + ".png", Image(Size(width, height), 4, pixels.data()).encodePNG());
    }

    UIWidgetPtr add(const UIWidgetPtr& parent, const Rect& rect, const Color& background)
    {
        auto w = std::make_shared<UIWidget>();
        parent->addChild(w);
        w->setRect(rect);
        w->setBackgroundColor(background);
        return w;
    }

    void show() { showWidget(m_root); }

    // Background, border, nine slices, tiles, an icon, a rotated and a translucent widget, and
    // text clipped by its parent.
    void buildScene()
    {
        m_root = std::make_shared<UIWidget>();
        m_root->setRect(Rect(0, 0, Width, Height));
        m_root->setBackgroundColor(Color(20, 20, 40));

        const auto box = add(m_root, Rect(5, 5, 60, 40), Color(60, 60, 120));
        box->setBorderWidth(2);
        box->setBorderColor(Color::yellow);
        box->setBorderColorTop(Color::red);

        const auto frame = add(m_root, Rect(70, 5, 60, 40), Color::alpha);
        frame->setImageSource("/images/frame");
        frame->setImageBorder(4);

        const auto tiles = add(m_root, Rect(135, 5, 60, 40), Color::alpha);
        tiles->setImageSource("/images/checker");
        tiles->setImageRepeated(true);

        const auto iconBox = add(m_root, Rect(5, 50, 40, 40), Color(100, 100, 100));
        iconBox->setIcon("/images/icon");

        const auto turned = add(m_root, Rect(50, 55, 30, 10), Color(255, 128, 0));
        turned->setRotation(90.0f);

        const auto under = add(m_root, Rect(90, 50, 40, 40), Color::red);
        const auto over = add(under, Rect(100, 60, 20, 20), Color::white);
        over->setOpacity(0.5f);

        const auto clip = add(m_root, Rect(135, 50, 60, 20), Color(0, 60, 0));
        clip->setClipping(true);
        const auto label = add(clip, Rect(135, 53, 120, 14), Color::alpha);
        label->setTextAlign(Fw::AlignTopLeft);
        label->setColoredText("{Hello, #ff8080}clipped world");

        g_dispatcher.poll(); // the icon arrives
    }
};

} // namespace

TEST_F(WidgetPictureTest, AWidgetTreeDrawsAsThePictureShows)
{
    buildScene();
    // the first frame draws the textures themselves, the next from their atlas places
    for(int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        show();
        EXPECT_TRUE(golden::matches(screen(), "tests/ui/golden/widgets.png", 2));

        const Rgba blended = pixel(110, 70);
        EXPECT_NEAR(blended.r, 255, 2);
        EXPECT_NEAR(blended.g, 128, 2) << "white at opacity 0.5 over red";
        EXPECT_EQ(pixel(64, 47), (Rgba{255, 128, 0, 255})) << "turned upright about its centre";
        EXPECT_EQ(pixel(52, 59), (Rgba{20, 20, 40, 255})) << "nothing left where it lay";
        EXPECT_EQ(pixel(196, 58), (Rgba{20, 20, 40, 255})) << "the text is cut at its parent's edge";
        EXPECT_EQ(pixel(194, 58), (Rgba{255, 255, 255, 255}));
        EXPECT_EQ(pixel(136, 58), (Rgba{255, 128, 128, 255})) << "the coloured run";
    }
}

// An edited image shows within a second of live reload's check, also where widgets draw it from
// the texture atlas (4 x 4 is too small for the atlas, 40 x 40 is placed in it).
TEST_F(WidgetPictureTest, LiveReloadShowsEditedImagesAlsoFromTheAtlas)
{
    const auto red = [](int, int) { return Rgba{255, 0, 0, 255}; };
    const auto green = [](int, int) { return Rgba{0, 255, 0, 255}; };
    write("live4", 4, 4, red);
    write("live40", 40, 40, red);
    m_root = std::make_shared<UIWidget>();
    m_root->setRect(Rect(0, 0, Width, Height));
    add(m_root, Rect(10, 10, 40, 40), Color::alpha)->setImageSource("/images/live4");
    add(m_root, Rect(60, 10, 40, 40), Color::alpha)->setImageSource("/images/live40");
    g_dispatcher.poll();
    for(int frame = 0; frame < 2; ++frame)
        show();
    const TexturePtr placed = g_textures.getTexture("/images/live40");
    ASSERT_TRUE(placed->getAtlasRegion(1)) << "drawn from the foreground atlas";
    ASSERT_EQ(pixel(30, 30), (Rgba{255, 0, 0, 255}));
    ASSERT_EQ(pixel(80, 30), (Rgba{255, 0, 0, 255}));

    g_textures.liveReload();
    write("live4", 4, 4, green);
    write("live40", 40, 40, green);
    m_dir.touchLater("images/live4.png", 5);
    m_dir.touchLater("images/live40.png", 5);
    const int64_t start = g_clock.micros();
    g_clock.setCachedMicros(start + 1'001'000);
    g_graphicsDispatcher.poll();
    g_clock.setCachedMicros(start);
    // the first frame draws the edited texture itself, the next from its new atlas place
    for(int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        g_graphicsDispatcher.poll();
        show();
        EXPECT_EQ(pixel(30, 30), (Rgba{0, 255, 0, 255}));
        EXPECT_EQ(pixel(80, 30), (Rgba{0, 255, 0, 255}));
    }
    EXPECT_TRUE(placed->getAtlasRegion(1)) << "placed in the atlas again";
    g_textures.terminate(); // cancels the reload event
}

namespace {

// Time held still, so that the interface's own refresh never comes due within a test.
struct HeldClock
{
    HeldClock() { g_clock.setCachedMicros(50'000'000); }
    ~HeldClock() { g_clock.update(); }
};

// One pass as the frame loop makes it: the interface is recorded only when its pool may repaint.
void interfacePass(const UIWidgetPtr& root)
{
    if(g_drawPool.get(DrawPoolType::FOREGROUND)->canRepaint())
        g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { root->draw(root->getRect(), DrawPoolType::FOREGROUND); });
    g_drawPool.draw();
}

} // namespace

// A widget placed anew, with nothing else about it changed, shows at its new place at the next pass.
TEST_F(WidgetPictureTest, AWidgetPlacedAnewShowsThereAtTheNextPass)
{
    const Rect first(10, 10, 40, 30);
    const struct
    {
        const char* name;
        Rect placed;
        std::function<void(UIWidget&, const Rect&)> place;
    } cases[] = {
        {"set", Rect(120, 50, 40, 30), [](UIWidget& w, const Rect& r) { w.setRect(r); }},
        {"moved", Rect(120, 50, 40, 30),
         [](UIWidget& w, const Rect& r) {
             w.move(r.left(), r.top());
             g_dispatcher.poll();
         }},
        {"resized", Rect(10, 10, 150, 80), [](UIWidget& w, const Rect& r) { w.resize(r.width(), r.height()); }},
    };
    const Rgba rootColour{20, 20, 40, 255}, widgetColour{255, 0, 0, 255};
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HeldClock held;
        m_root = std::make_shared<UIWidget>();
        m_root->setRect(Rect(0, 0, Width, Height));
        m_root->setBackgroundColor(Color(20, 20, 40));
        const UIWidgetPtr widget = add(m_root, first, Color::red);
        g_dispatcher.poll(); // the new widgets' own notices and updates
        show();
        ASSERT_EQ(pixel(first.center().x, first.center().y), widgetColour);

        c.place(*widget, c.placed);
        ASSERT_EQ(widget->getRect(), c.placed);
        interfacePass(m_root);
        EXPECT_EQ(pixel(c.placed.center().x, c.placed.center().y), widgetColour) << "shown at its new place";
        EXPECT_EQ(pixel(c.placed.right() - 1, c.placed.bottom() - 1), widgetColour);
        if(!c.placed.contains(first.center())) {
            EXPECT_EQ(pixel(first.center().x, first.center().y), rootColour) << "nothing left at the old place";
        }
        m_root->destroy();
        m_root.reset();
    }
}

// Each frame change of an animated image is on the screen at the next pass, not only when the
// interface is recorded again by itself (every 100 ms).
TEST_F(WidgetPictureTest, AnAnimatedImageShowsEachOfItsFrames)
{
    // two frames of 30 ms each, red and blue
    pngtest::ApngBuilder blink(4, 4);
    for(const auto& [r, b] : {std::pair<uint8_t, uint8_t>{255, 0}, {0, 255}})
        blink.frame({.width = 4, .height = 4, .rgba = pngtest::solid(4, 4, r, 0, b, 255), .delayNum = 3, .delayDen = 100});
    m_dir.write("images/blink.png", blink.build());
    m_root = std::make_shared<UIWidget>();
    m_root->setRect(Rect(0, 0, Width, Height));
    const auto image = add(m_root, Rect(10, 10, 8, 8), Color::alpha);
    image->setImageSource("/images/blink");
    g_dispatcher.poll();

    const auto texture = std::dynamic_pointer_cast<AnimatedTexture>(g_textures.getTexture("/images/blink"));
    ASSERT_TRUE(texture);

    // 600 ms in passes of 10 ms on a clock the test holds, the foreground recorded when it may be
    const int64_t start = g_clock.micros();
    DrawPool* foreground = g_drawPool.get(DrawPoolType::FOREGROUND);
    int frameChanges = 0, screenChanges = 0;
    uint32_t frame = 0;
    Rgba shown{};
    bool showing = false; // from the first pass that shows the image on
    for(int pass = 0; pass <= 60; ++pass) {
        g_clock.setCachedMicros(start + pass * 10'000);
        g_textures.poll();
        if(foreground->canRepaint())
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { m_root->draw(m_root->getRect(), DrawPoolType::FOREGROUND); });
        g_drawPool.draw();
        const Rgba now = pixel(13, 13);
        const uint32_t current = texture->getCurrentFrameIndex();
        if(showing) {
            frameChanges += current != frame;
            screenChanges += now != shown;
        }
        showing = showing || now.r == 255 || now.b == 255;
        frame = current;
        shown = now;
    }
    g_clock.setCachedMicros(start);
    EXPECT_GE(frameChanges, 12) << "a frame of 30 ms, the texture poll every 16 ms at most";
    EXPECT_EQ(screenChanges, frameChanges) << "each on the screen at once";
}

namespace {

// Tiled images that reach past what can be seen: beyond the screen, beyond a clipping parent,
// and turned half round so that what lies past the screen's right edge is turned into it.
Rgba grid(int x, int y) { return Rgba{40 * x + 20, 60 * y + 30, 200, 255}; } // 5 x 3
Rgba slices(int x, int y) { return Rgba{25 * x + 10, 25 * y + 10, 90, 255}; } // 9 x 9

class TiledImagePictureTest : public WidgetPictureTest
{
protected:

    void SetUp() override
    {
        WidgetPictureTest::SetUp();
        if(IsSkipped())
            return;
        write("grid", 5, 3, grid);
        write("slices", 9, 9, slices);
        write("dot", 1, 1, [](int, int) { return Rgba{250, 120, 10, 255}; });
    }

    // The recorded vertices of the last frame shown.
    static int shownVertices()
    {
        int count = 0;
        for(const DrawObject& object : g_drawPool.get(DrawPoolType::FOREGROUND)->getDrawingObjects())
            if(object.coords)
                count += object.coords->getVertexCount();
        return count;
    }
};

// Where each pixel of the scene below comes from, by the tiling rules alone.
struct TiledScene
{
    static constexpr Rgba Root{20, 20, 40, 255}, Parent{0, 60, 0, 255};
    static constexpr int Mod(int v, int m) { return ((v % m) + m) % m; }

    // A nine-slice position: the borders once, the centre source (n - low - high wide) tiled from
    // the centre's own start.
    static int slice(int d, int length, int low, int high, int n)
    {
        if(d < low)
            return d;
        if(d >= length - high)
            return n - high + (d - (length - high));
        return low + (d - low) % (n - low - high);
    }

    static Rgba expected(int x, int y)
    {
        // turned 180 degrees about (179, 84): the pixel at x shows the widget's column 357 - x
        const int tx = 357 - x, ty = 167 - y;
        if(tx >= 130 && tx <= 229 && ty >= 50 && ty <= 119)
            return grid(Mod(tx - 130, 5), Mod(ty - 50, 3));
        if(x <= 66 && y <= 42)
            return grid(Mod(x + 13, 5), Mod(y + 7, 3));
        if(x >= 75 && x <= 124 && y >= 5 && y <= 44) {
            if(x < 80 || y > 39)
                return Parent;
            // 80 x 50 from (80, -10); borders left 2, right 3, top 2, bottom 1
            return slices(slice(x - 80, 80, 2, 3, 9), slice(y + 10, 50, 2, 1, 9));
        }
        return Root;
    }
};

} // namespace

TEST_F(TiledImagePictureTest, TiledImagesReachingPastTheScreenShowWhatTheWholeTilingWould)
{
    m_root = std::make_shared<UIWidget>();
    m_root->setRect(Rect(0, 0, Width, Height));
    m_root->setBackgroundColor(Color(20, 20, 40));

    const auto beyond = add(m_root, Rect(-13, -7, 80, 50), Color::alpha);
    beyond->setImageSource("/images/grid");
    beyond->setImageRepeated(true);

    const auto parent = add(m_root, Rect(75, 5, 50, 40), Color(0, 60, 0));
    parent->setClipping(true);
    const auto frame = add(parent, Rect(80, -10, 80, 50), Color::alpha);
    frame->setImageSource("/images/slices");
    frame->setImageBorderLeft(2);
    frame->setImageBorderRight(3);
    frame->setImageBorderTop(2);
    frame->setImageBorderBottom(1);

    const auto turned = add(m_root, Rect(130, 50, 100, 70), Color::alpha);
    turned->setImageSource("/images/grid");
    turned->setImageRepeated(true);
    turned->setRotation(180.0f);
    g_dispatcher.poll();
    // placed again once shown: a widget without anchors is first moved inside its parent
    beyond->setRect(Rect(-13, -7, 80, 50));
    frame->setRect(Rect(80, -10, 80, 50));
    turned->setRect(Rect(130, 50, 100, 70));

    // the first frame draws the textures themselves, the next from their atlas places
    for(int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        show();
        int wrong = 0;
        std::string first;
        for(int y = 0; y < Height; ++y) {
            for(int x = 0; x < Width; ++x) {
                const Rgba shown = pixel(x, y), want = TiledScene::expected(x, y);
                const bool near = std::abs(shown.r - want.r) <= 3 && std::abs(shown.g - want.g) <= 3 &&
                                  std::abs(shown.b - want.b) <= 3;
                if(!near && wrong++ == 0)
                    first = std::to_string(x) + "," + std::to_string(y) + " shown " + std::to_string(shown.r) + " " +
                            std::to_string(shown.g) + " " + std::to_string(shown.b) + " want " + std::to_string(want.r) +
                            " " + std::to_string(want.g) + " " + std::to_string(want.b);
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels off the tiling rules, the first at " << first;
        EXPECT_TRUE(golden::matches(screen(), "tests/ui/golden/tiledimages.png", 3));
    }
}

// A script's widget many times the screen's size records the tiles of the screen, not of itself.
TEST_F(TiledImagePictureTest, AHugeTiledWidgetRecordsOnlyTheTilesOnTheScreen)
{
    const struct
    {
        const char* name;
        const char* build;
        const char* place; // once in its parent, which first moves a widget without anchors inside
    } cases[] = {
        // corners, edges and a centre of one pixel each, over a large window: 1.3 million centre tiles
        {"nine slices of a 3 x 3 image", "w:setImageSource('/images/dot3') w:setImageBorder(1)",
         "w:setSize({width = 1280, height = 1024})"},
        {"a repeated pixel", "w:setImageSource('/images/dot') w:setImageRepeated(true)",
         "w:setSize({width = 100000, height = 100000}) w:setPosition({x = -50000, y = -50000})"},
    };
    write("dot3", 3, 3, [](int, int) { return Rgba{250, 120, 10, 255}; });
    m_root = std::make_shared<UIWidget>();
    m_root->setRect(Rect(0, 0, Width, Height));
    for(const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(evalLua<int>(std::string("w = UIWidget.create() ") + c.build + " return 1"), 1);
        g_lua.getGlobal("w");
        const UIWidgetPtr w = g_lua.popValue<UIWidgetPtr>(); // the global keeps it too
        ASSERT_TRUE(w);
        m_root->addChild(w);
        g_dispatcher.poll();
        ASSERT_EQ(evalLua<int>(std::string(c.place) + " return 1"), 1);
        ASSERT_GT(w->getRect().width(), Width * 6);

        show();
        // a tile a pixel, and only what the screen holds
        ASSERT_LE(shownVertices(), (Width + 2) * (Height + 2) * 6);
        ASSERT_GE(shownVertices(), Width * Height * 6);
        EXPECT_EQ(countColor(Rect(0, 0, Width, Height), Rgba{250, 120, 10, 255}).first, Width * Height);
        m_root->removeChild(w);
        ASSERT_EQ(evalLua<int>("w:destroy() w = nil return 1"), 1);
    }
}
