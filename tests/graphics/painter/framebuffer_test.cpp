/*
 * Draws into off-screen targets with a real GL context and reads pixels and GL state back. A
 * target is sized and prepared with a fill colour, then bound, drawn into and released, after
 * which its texture can be drawn to the screen. Binding changes the painter's resolution,
 * projection and viewport as well as the GL frame buffer, so nested targets have to be released in
 * reverse order.
 */
#include <gtest/gtest.h>

#include "graphics/painter/coordsbuffer.h"
#include "graphics/painter/framebuffer.h"
#include "graphics/support/glcontext.h"
#include "graphics/texture/texture.h"
#include "support/logsince.h"

using gltest::Rgba;

namespace {

constexpr Rgba red{255, 0, 0, 255}, blue{0, 0, 255, 255}, black{0, 0, 0, 255};

class FrameBufferTest : public gltest::GraphicsTest
{
protected:
    // Prepares the target with empty rectangles, so just the fill colour matters. It takes effect
    // at the next bind(), not here.
    static FrameBufferPtr sized(const Size& size, const Color& fill = Color::alpha)
    {
        auto frameBuffer = std::make_shared<FrameBuffer>();
        frameBuffer->setSmooth(false);
        frameBuffer->resize(size);
        frameBuffer->prepare(Rect(), Rect(), fill);
        return frameBuffer;
    }

    static void fill(const Rect& rect, const Color& color)
    {
        CoordsBuffer buffer;
        buffer.addRect(rect);
        g_painter->setColor(color);
        g_painter->drawCoords(buffer, GL_TRIANGLES);
    }

    // GL counts rows from the bottom, so the top-down y is turned over: y 0 at height 8 reads row
    // 7. The height has to be that of the target bound now, not of the screen.
    static Rgba boundPixel(int x, int y, int height)
    {
        unsigned char p[4] = {};
        glReadPixels(x, height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }

    static int boundName()
    {
        GLint name = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &name);
        return name;
    }
};

TEST_F(FrameBufferTest, ResizeToTheSameSizeKeepsTheTexture)
{
    auto frameBuffer = std::make_shared<FrameBuffer>();
    EXPECT_NE(frameBuffer->getId(), 0u);
    EXPECT_TRUE(frameBuffer->resize(Size(40, 20)));
    const TexturePtr texture = frameBuffer->getTexture();
    // The return value tells whether the texture was replaced. An unchanged size keeps the same
    // texture object, so repeated calls cost no new allocation.
    EXPECT_FALSE(frameBuffer->resize(Size(40, 20)));
    EXPECT_EQ(frameBuffer->getTexture(), texture);
    EXPECT_TRUE(frameBuffer->resize(Size(30, 10)));
    EXPECT_EQ(frameBuffer->getTexture()->getSize(), Size(30, 10));
    EXPECT_TRUE(frameBuffer->getTexture()->hasFlag(Texture::UpsideDown));
}

TEST_F(FrameBufferTest, BindingFillsWithItsColourOrClears)
{
    auto filled = sized(Size(16, 8), Color::red);
    filled->bind();
    EXPECT_EQ(boundPixel(0, 0, 8), red);
    EXPECT_EQ(boundPixel(15, 7, 8), red);
    filled->release();

    auto cleared = sized(Size(16, 8));
    cleared->bind();
    // The default fill leaves all four channels zero, alpha included, so undrawn parts of the
    // target stay see-through.
    EXPECT_EQ(boundPixel(3, 3, 8), (Rgba{0, 0, 0, 0}));
    cleared->release();
}

TEST_F(FrameBufferTest, NestedTargetsRestoreEachOther)
{
    // The outermost binding is read, not assumed to be 0, because the test context may itself draw
    // into a frame buffer.
    const int screen = boundName();
    const uint64_t screenProjection = g_painter->getProjectionMatrix().hash();
    auto outer = sized(Size(64, 32));
    auto inner = sized(Size(8, 4));
    outer->bind();
    EXPECT_EQ(boundName(), int(outer->getId()));
    EXPECT_EQ(g_painter->getResolution(), Size(64, 32));
    inner->bind();
    EXPECT_EQ(g_painter->getResolution(), Size(8, 4));
    inner->release();
    // Releasing the inner target has to go back to the outer one, not straight to the screen.
    EXPECT_EQ(boundName(), int(outer->getId()));
    EXPECT_EQ(g_painter->getResolution(), Size(64, 32));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // Asks GL itself, since the painter's stored resolution could be right while the real viewport
    // is still the inner 8 x 4.
    EXPECT_EQ(viewport[2], 64);
    outer->release();
    EXPECT_EQ(boundName(), screen);
    EXPECT_EQ(g_painter->getResolution(), Size(Width, Height));
    EXPECT_EQ(g_painter->getProjectionMatrix().hash(), screenProjection);
}

// The content is drawn upright, and flips mirror it.
TEST_F(FrameBufferTest, DrawShowsTheContentUprightOrMirrored)
{
    auto frameBuffer = sized(Size(20, 10));
    frameBuffer->bind();
    fill(Rect(0, 0, 20, 10), Color::blue);
    fill(Rect(0, 0, 10, 5), Color::red); // top-left quarter
    frameBuffer->release();

    struct Case
    {
        // 0 draws upright, 1 swaps left and right, 2 swaps top and bottom. The point beside it
        // lies where the red quarter should end up.
        uint8_t flip;
        Point red;
    } cases[] = {{0, {5, 2}}, {1, {15, 2}}, {2, {5, 7}}};
    for(const Case& c : cases) {
        SCOPED_TRACE(int(c.flip));
        g_painter->clear(Color::black);
        frameBuffer->prepare(Rect(100, 50, 20, 10), Rect(), Color::alpha, c.flip);
        g_painter->resetState();
        frameBuffer->draw();
        EXPECT_EQ(pixel(100 + c.red.x, 50 + c.red.y), red);
        // The point mirrored through the centre, (5, 2) to (14, 7), lies in the opposite quarter,
        // which is blue in all three cases.
        EXPECT_EQ(pixel(100 + 19 - c.red.x, 50 + 9 - c.red.y), blue);
        // The red quarter is 10 x 5 = 50 pixels, and none may fall outside the destination.
        EXPECT_EQ(gltest::GraphicsTest::countColor(Rect(100, 50, 20, 10), red), (std::pair{50, 0}));
        EXPECT_EQ(pixel(99, 50), black);
    }
}

TEST_F(FrameBufferTest, ScreenshotMarginsAreCheckedAgainstTheSize)
{
    // Each margin is the total for its axis: 1000 - 96 = 904 and 800 - 96 = 704. The area starts
    // at x 32 and y 64, so the rest of each margin, 64 and 32, lies on the far side.
    EXPECT_EQ(FrameBuffer::screenshotArea(Size(1000, 800), 96, 96), Rect(32, 64, 904, 704));
    EXPECT_EQ(FrameBuffer::screenshotArea(Size(1000, 800), 0, 0), Rect(0, 0, 1000, 800));
    // A margin equal to the size already leaves nothing, so the result is invalid just as for a
    // larger margin.
    EXPECT_FALSE(FrameBuffer::screenshotArea(Size(100, 800), 100, 0).isValid());
    EXPECT_FALSE(FrameBuffer::screenshotArea(Size(100, 80), 10, 200).isValid());
    EXPECT_FALSE(FrameBuffer::screenshotArea(Size(), 0, 0).isValid());

    // margins that leave nothing read nothing (and allocate nothing negative)
    auto frameBuffer = sized(Size(64, 32));
    LogSince log;
    log.mark();
    frameBuffer->doScreenshot("never.png", 64, 10);
    g_graphicsDispatcher.poll();
    EXPECT_EQ(boundName(), FrameBuffer::boundFrameBuffer());
    // Comparing the whole list also shows that nothing else was logged, such as a failed read or
    // save.
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Can't do map screenshot: margins 64 x 10 leave nothing of a 64 x 32 picture"});
}

} // namespace
