/*
 * Checks what a widget draws by recording one frame of the foreground pool and reading back its
 * draw objects: vertices, texture coordinates, colour, clip rectangle, opacity and transform. The
 * tests set up a widget, record it through draw() and turn the vertex data into rectangles with
 * quads(), so expected values are plain pixel edges. Objects come back in drawing order, which
 * several tests rely on when they index them. A few tests check sizes and setters without
 * recording a frame.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "foundation/text/base64.h"
#include "graphics/image/image.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/painter/matrix3.h"
#include "graphics/support/poolrecorder.h"
#include "ui/support/texttest.h"
#include "ui/uiwidget.h"

namespace {

using Quad = std::array<float, 4>; // left, top, right, bottom (right and bottom exclusive)

// The primitives a widget records, read back from one frame of the foreground pool.
class WidgetDrawTest : public UITextTest
{
protected:
    // The base is set up first, then the pictures are written under dir(). Tests name them without
    // the extension: frame.png becomes "/images/frame".
    void SetUp() override
    {
        UITextTest::SetUp();
        image("frame", 32, 32);
        image("wide", 200, 100);
        image("icon", 16, 16);
        image("strip", 32, 16);
    }

    // Every byte is 200, since the tests look at the size of a picture and not at its content. The
    // cast comes first so that the product is computed as size_t.
    static std::string png(int width, int height)
    {
        const std::vector<uint8_t> pixels(std::size_t(width) * height * 4, 200);
        return Image(Size(width, height), 4, pixels.data()).encodePNG();
    }
    void image(const std::string& name, int width, int height) { dir().write("images/" + name + ".png", png(width, height)); }

    // The widget's own rectangle serves as the visible area, so a child lying outside it is also
    // outside what is visible.
    std::vector<DrawObject> draw(const UIWidgetPtr& w) const
    {
        return m_recorder.record([&] { w->draw(w->getRect(), DrawPoolType::FOREGROUND); });
    }

    // A quad is two triangles, six x/y pairs or 12 floats. Its first vertex is the top left corner
    // and its last the bottom right, so values 0, 1, 10 and 11 describe it. The same layout holds
    // for texture coordinates.
    static std::vector<Quad> quads(const std::vector<float>& values)
    {
        std::vector<Quad> out;
        for(std::size_t i = 0; i + 12 <= values.size(); i += 12)
            out.push_back({values[i], values[i + 1], values[i + 10], values[i + 11]});
        return out;
    }

    static UIWidgetPtr make(const Rect& rect)
    {
        auto w = std::make_shared<UIWidget>();
        w->setRect(rect);
        return w;
    }

    PoolRecorder m_recorder;
};

} // namespace

TEST_F(WidgetDrawTest, NineSlicesTileTheirEdgesAndCentre)
{
    // A border of 8 leaves a 16 x 16 centre in the image and 84 x 24 to fill in the widget: 84 /
    // 16 rounds up to 6 tiles and 24 / 16 to 2. That makes 32 quads.
    const auto w = make(Rect(0, 0, 100, 40));
    w->setImageSource("/images/frame");
    w->setImageBorder(8);
    auto drawn = draw(w);
    ASSERT_EQ(drawn.size(), 1u);
    // centre 6 x 2, corners 1 each, top and bottom 6 each, left and right 2 each
    EXPECT_EQ(drawn[0].coords->getVertexCount(), (12 + 4 + 12 + 4) * 6);
    // The x limits leave out the corners, 0 to 8 and 92 to 100. The last tile starts at 8 + 5 * 16
    // = 88 and is cut to 4 pixels.
    std::vector<Quad> top;
    for(const Quad& q : quads(drawn[0].coords->vertices()))
        if(q[1] == 0 && q[0] >= 8 && q[2] <= 92)
            top.push_back(q);
    ASSERT_EQ(top.size(), 6u) << "the top edge is 16-pixel tiles across 84 pixels";
    EXPECT_EQ(top[0], (Quad{8, 0, 24, 8}));
    EXPECT_EQ(top[5], (Quad{88, 0, 92, 8}));

    // The side borders now use up all 100 pixels, which leaves four corners and two tiles on
    // either side.
    w->setImageBorderLeft(50);
    w->setImageBorderRight(50);
    drawn = draw(w);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].coords->getVertexCount(), 8 * 6) << "no centre, no top or bottom edge";
}

TEST_F(WidgetDrawTest, AFixedRatioImageShowsTheCentredCrop)
{
    const auto w = make(Rect(10, 10, 100, 100));
    w->setImageSource("/images/wide");
    w->setImageFixedRatio(true);
    const auto drawn = draw(w);
    ASSERT_EQ(drawn.size(), 1u);
    // A square as high as the image is taken from the middle of its width: (200 - 100) / 2 = 50,
    // up to 150.
    EXPECT_EQ(quads(drawn[0].coords->texCoords()), (std::vector<Quad>{{50, 0, 150, 100}}));
    EXPECT_EQ(quads(drawn[0].coords->vertices()), (std::vector<Quad>{{10, 10, 110, 110}}));

    w->setImageFixedRatio(false);
    w->setImageRepeated(true);
    w->setImageSource("/images/frame");
    EXPECT_EQ(draw(w)[0].coords->getVertexCount(), 4 * 4 * 6) << "repeated: 32-pixel tiles over 100 x 100";
}

TEST_F(WidgetDrawTest, TheBackgroundRectangleIsRelativeToTheWidget)
{
    const auto w = make(Rect(20, 30, 50, 40));
    w->setBackgroundColor(Color::red);
    // Both corner points belong to the rectangle, so 5 to 14 is 10 pixels. Moved by the widget's
    // (20, 30), it runs from (25, 35) to (35, 45).
    w->setBackgroundRect(Rect(Point(5, 5), Point(14, 14)));
    auto drawn = draw(w);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(quads(drawn[0].coords->vertices()), (std::vector<Quad>{{25, 35, 35, 45}}));
    EXPECT_EQ(drawn[0].state.color, Color::red);

    w->setBackgroundRect(Rect());
    w->setBackgroundOffsetX(3);
    drawn = draw(w);
    EXPECT_EQ(quads(drawn[0].coords->vertices()), (std::vector<Quad>{{23, 30, 73, 70}})) << "an invalid one only offsets";

    w->setBackgroundColor(Color::alpha);
    EXPECT_TRUE(draw(w).empty());
}

TEST_F(WidgetDrawTest, BordersAreBandsInsideTheWidget)
{
    const auto w = make(Rect(0, 0, 20, 10));
    w->setBorderWidthTop(2);
    w->setBorderColorTop(Color::red);
    w->setBorderWidthLeft(3);
    w->setBorderColorLeft(Color::blue);
    const auto drawn = draw(w);
    // The bands overlap in the corner: the left one has the full height of 10 and does not start
    // below the top one. Sides without a width record nothing.
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(quads(drawn[0].coords->vertices()), (std::vector<Quad>{{0, 0, 20, 2}}));
    EXPECT_EQ(quads(drawn[1].coords->vertices()), (std::vector<Quad>{{0, 0, 3, 10}}));
}

TEST_F(WidgetDrawTest, TheIconIsLoadedInTheNextPollAndPlacedByItsAlignment)
{
    const auto w = make(Rect(0, 0, 100, 40));
    w->setIcon("/images/icon");
    EXPECT_FALSE(w->getIcon()) << "an icon changes only after the next poll";
    EXPECT_TRUE(draw(w).empty());
    poll();
    ASSERT_TRUE(w->getIcon());
    EXPECT_EQ(w->getIconClip(), Rect(0, 0, 16, 16));

    // The free room is 100 - 16 = 84 by 40 - 16 = 24. Centring takes half, (42, 12); bottom right
    // takes it whole, and the offset (3, 4) then gives (87, 28).
    const struct
    {
        int align;
        Quad placed;
    } cases[] = {
        {0, {42, 12, 58, 28}},   // centred
        {1, {3, 4, 19, 20}},     // a single bit does not align: the origin plus the offset
        {10, {87, 28, 103, 44}}, // bottom right, then the offset
        {48, {45, 16, 61, 32}},
    };
    for(const auto& c : cases) {
        w->setIconAlign(Fw::AlignmentFlag(c.align));
        w->setIconOffset(c.align == 0 ? Point() : Point(3, 4));
        const auto drawn = draw(w);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(quads(drawn[0].coords->vertices()), (std::vector<Quad>{c.placed})) << "align " << c.align;
    }
    // The alignment is still 48 from the last case; the icon rectangle takes precedence over it.
    w->setIconRect(Rect(5, 6, 10, 10));
    w->setIconOffset(Point());
    EXPECT_EQ(quads(draw(w)[0].coords->vertices()), (std::vector<Quad>{{5, 6, 15, 16}}));
}

TEST_F(WidgetDrawTest, AnImageSizesAWidgetWithoutSize)
{
    // w has no size and takes the image's 32 x 16 at its own position, big keeps its size, and
    // auto gives up its 100 x 100 because its flag is on.
    run(R"(
        w = UIWidget.create() w:setPosition({x = 7, y = 9}) w:resize(0, 0)
        w:setImageSource('/images/strip')
        big = UIWidget.create() big:resize(100, 100) big:setImageSource('/images/strip')
        auto = UIWidget.create() auto:resize(100, 100) auto:setImageAutoResize(true) auto:setImageSource('/images/strip')
    )");
    EXPECT_EQ(widget("w")->getRect(), Rect(7, 9, 32, 16));
    EXPECT_EQ(widget("big")->getSize(), Size(100, 100));
    EXPECT_EQ(widget("auto")->getSize(), Size(32, 16));
    // Clearing the source removes the texture but not the size it gave.
    run("w:setImageSource('')");
    EXPECT_FALSE(widget("w")->getImageTexture());
    EXPECT_EQ(widget("w")->getSize(), Size(32, 16));

    const auto w = make(Rect(0, 0, 10, 10));
    w->setImageSource(base64::encode(png(200, 100)), true);
    EXPECT_EQ(w->getImageTextureWidth(), 200);
    EXPECT_TRUE(w->getImageSource().empty()) << "decoded bytes are no source path";
    // Data that yields no picture also takes away the texture loaded just before.
    w->setImageSource("bm90IGFuIGltYWdl", true);
    EXPECT_FALSE(w->getImageTexture());
}

TEST_F(WidgetDrawTest, SettersClampAndMoveTheirRectangles)
{
    // setBackgroundOffsetY moves the top edge alone, so an offset of 10 leaves 40 of the 50 rows,
    // while setBackgroundOffset moves the rectangle whole.
    EXPECT_TRUE(eval<bool>(R"(
        local w = UIWidget.create()
        w:setOpacity(1.5) local high = w:getOpacity()
        w:setOpacity(-0.2) local low = w:getOpacity()
        w:setBackgroundRect({x = 0, y = 0, width = 100, height = 50})
        w:setBackgroundOffsetY(10)
        local r = w:getBackgroundRect()
        local okY = r.x == 0 and r.y == 10 and r.width == 100 and r.height == 40
        w:setBackgroundRect({x = 0, y = 0, width = 100, height = 50})
        w:setBackgroundOffset({x = 10, y = 10})
        r = w:getBackgroundRect()
        return high == 1 and low == 0 and okY and r.x == 10 and r.y == 10 and r.width == 100 and r.height == 50
    )"));
}

TEST_F(WidgetDrawTest, ScaledTextIsBuiltAtTheUnscaledPlace)
{
    const auto w = make(Rect(100, 50, 40, 20));
    w->setTextAlign(Fw::AlignTopLeft);
    w->setText("a");
    w->setFontScale(2.0f);
    // The transform scales by 2 about the origin, so the text is laid out at (100 / 2, 50 / 2) =
    // (50, 25) and lands on the widget's corner.
    const auto drawn = draw(w);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(quads(drawn[0].coords->vertices())[0][0], 50);
    EXPECT_EQ(quads(drawn[0].coords->vertices())[0][1], 25);
    EXPECT_EQ(drawn[0].state.transform, Matrix3(Matrix3::Columns{2, 0, 0, 0, 2, 0, 0, 0, 1}));
    EXPECT_EQ(drawn[0].state.texture, w->getBitmapFont()->getTexture());

    w->setFontScale(0.0f);
    EXPECT_TRUE(draw(w).empty()) << "a scale of zero draws nothing instead of dividing by it";
}

TEST_F(WidgetDrawTest, ColouredRunsDrawInTheirColours)
{
    const auto w = make(Rect(0, 0, 100, 20));
    // The braces, the colour name and the space are markup, which leaves four letters of six
    // vertices. The change of colour splits them into two draw objects.
    w->setColoredText("{ab, red}cd");
    const auto drawn = draw(w);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].state.color, Color::red);
    EXPECT_EQ(drawn[1].state.color, Color::white);
    EXPECT_EQ(drawn[0].coords->getVertexCount() + drawn[1].coords->getVertexCount(), 4 * 6);
}

TEST_F(WidgetDrawTest, ChildrenTakeTheSmallestOpacityOnTheirPath)
{
    const auto root = make(Rect(0, 0, 200, 100));
    const auto parent = make(Rect(0, 0, 100, 100));
    const auto child = make(Rect(10, 10, 20, 20));
    const auto sibling = make(Rect(120, 0, 20, 20));
    root->addChild(parent);
    parent->addChild(child);
    root->addChild(sibling);
    // The child's 0.5 is held down to its parent's 0.3, not multiplied to 0.15. The root has no
    // background, so the three objects are parent, child and sibling.
    parent->setOpacity(0.3f);
    child->setOpacity(0.5f);
    parent->setBackgroundColor(Color::red);
    child->setBackgroundColor(Color::green);
    sibling->setBackgroundColor(Color::blue);
    const auto drawn = draw(root);
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FLOAT_EQ(drawn[0].state.opacity, 0.3f);
    EXPECT_FLOAT_EQ(drawn[1].state.opacity, 0.3f);
    EXPECT_FLOAT_EQ(drawn[2].state.opacity, 1.0f) << "restored after each child";

    child->setOpacity(0.002f);
    EXPECT_EQ(draw(root).size(), 2u) << "a nearly transparent child is skipped";
    root->destroy();
}

TEST_F(WidgetDrawTest, AChildOutsideItsParentIsDrawnOnlyWhenOverflowIsVisible)
{
    const auto parent = make(Rect(0, 0, 50, 50));
    const auto child = make(Rect(100, 100, 10, 10));
    parent->addChild(child);
    child->setBackgroundColor(Color::green);
    // The parent has no background, so what is recorded here comes from the child.
    EXPECT_TRUE(draw(parent).empty());
    parent->setOverflow("visible");
    EXPECT_EQ(draw(parent).size(), 1u);
    child->setDisplay(DisplayNone);
    EXPECT_TRUE(draw(parent).empty());
    parent->destroy();
}

TEST_F(WidgetDrawTest, AClippingWidgetClipsItsChildrenToItsPadding)
{
    const auto parent = make(Rect(0, 0, 50, 50));
    const auto child = make(Rect(0, 0, 80, 80));
    parent->addChild(child);
    parent->setClipping(true);
    // The padding leaves 50 - 2 * 5 = 40 pixels a side, starting at (5, 5).
    parent->setPadding(5);
    parent->setBackgroundColor(Color::red);
    child->setBackgroundColor(Color::green);
    const auto drawn = draw(parent);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].state.clipRect, Rect(0, 0, 50, 50)) << "the widget itself is clipped to its visible rectangle";
    EXPECT_EQ(drawn[1].state.clipRect, Rect(5, 5, 40, 40));
    parent->destroy();
}

TEST_F(WidgetDrawTest, AClippingWidgetOutsideTheVisibleAreaDrawsNoChildren)
{
    // The pool reads an empty clip rectangle as no clipping at all, so the child, which lies in
    // the visible area but outside its parent, would be drawn unclipped.
    const auto parent = make(Rect(0, 0, 50, 50));
    const auto child = make(Rect(110, 110, 10, 10));
    parent->addChild(child);
    parent->setClipping(true);
    child->setBackgroundColor(Color::green);
    // The visible area starts at 100, past the parent's last pixel at 49, so the two share
    // nothing, while the child at 110 lies within it.
    const auto drawn = m_recorder.record([&] { parent->draw(Rect(100, 100, 50, 50), DrawPoolType::FOREGROUND); });
    EXPECT_TRUE(drawn.empty());
    parent->destroy();
}

TEST_F(WidgetDrawTest, RotationTurnsTheWidgetAboutItsCentre)
{
    const auto w = make(Rect(0, 0, 20, 10));
    w->setBackgroundColor(Color::red);
    EXPECT_EQ(draw(w)[0].state.transform, Matrix3::identity) << "no rotation, no transform";
    w->setRotation(90.0f);
    const auto drawn = draw(w);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_FALSE(drawn[0].state.transform == Matrix3::identity);
}

TEST_F(WidgetDrawTest, ALayerAtAHigherDrawOrderIsDrawnLater)
{
    const auto w = make(Rect(0, 0, 20, 10));
    w->setBackgroundColor(Color::red);
    w->setBorderWidth(1);
    w->setBorderColor(Color::blue);
    w->setBackgroundDrawOrder(9); // stored as the last order, 5
    // The four border bands share a colour and arrive as one object, so the two entries are the
    // border and, after it, the background.
    const auto drawn = draw(w);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].state.color, Color::blue);
    EXPECT_EQ(drawn[1].state.color, Color::red);
}
