/*
 * Drives the global painter against a real GL context and checks the pixels it leaves, the GL
 * state it sets and, in one test, how many uniforms it uploads. Each test sets painter state such
 * as colour, texture, clip or shader, draws a coordinate buffer and reads pixels back. State stays
 * set between draws, so the order of the setters matters. Expected colours are worked out from the
 * inputs, with a small tolerance where values are rounded to bytes.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/painter/coordsbuffer.h"
#include "graphics/image/image.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/paintershadersources.h"
#include "graphics/support/glcontext.h"
#include "graphics/texture/texture.h"

using gltest::Rgba;

namespace {

class PainterTest : public gltest::GraphicsTest
{
protected:
    static void drawRect(const Rect& rect)
    {
        CoordsBuffer buffer;
        buffer.addRect(rect);
        g_painter->drawCoords(buffer, GL_TRIANGLES);
    }

    // A 2 x 2 texture: red, green / blue, white.
    static std::shared_ptr<Texture> quadTexture()
    {
        const uint8_t pixels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
        auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(2, 2), 4, pixels));
        // The upload happens here. Before it the texture has no GL name, and drawing with it shows
        // nothing.
        texture->create();
        return texture;
    }
};

// Counts uniform uploads by standing in for GLEW's entry points.
struct UniformCounter
{
    // Static because the replacements are lambdas without captures, turned into plain function
    // pointers that can't carry an object. For the same reason two counters must not live at once:
    // the second would save the first one's replacements as the originals, and these would then
    // call themselves.
    static inline int calls = 0;
    static inline PFNGLUNIFORM1FPROC uniform1f = nullptr;
    static inline PFNGLUNIFORM2FPROC uniform2f = nullptr;
    static inline PFNGLUNIFORM4FPROC uniform4f = nullptr;
    static inline PFNGLUNIFORMMATRIX3FVPROC matrix3fv = nullptr;

    // Needs GLEW to be initialised already, since it saves the loaded entry points before
    // replacing them. Each replacement counts and then forwards, so drawing still works. Just
    // these four uniform calls are counted; uploads through others, such as glUniform1i, go
    // unnoticed.
    UniformCounter()
    {
        calls = 0;
        uniform1f = __glewUniform1f;
        uniform2f = __glewUniform2f;
        uniform4f = __glewUniform4f;
        matrix3fv = __glewUniformMatrix3fv;
        __glewUniform1f = [](GLint l, GLfloat a) { ++calls; uniform1f(l, a); };
        __glewUniform2f = [](GLint l, GLfloat a, GLfloat b) { ++calls; uniform2f(l, a, b); };
        __glewUniform4f = [](GLint l, GLfloat a, GLfloat b, GLfloat c, GLfloat d) { ++calls; uniform4f(l, a, b, c, d); };
        __glewUniformMatrix3fv = [](GLint l, GLsizei n, GLboolean t, const GLfloat* v) { ++calls; matrix3fv(l, n, t, v); };
    }
    // Puts the real entry points back, so code that runs after the scope is neither counted nor
    // redirected.
    ~UniformCounter()
    {
        __glewUniform1f = uniform1f;
        __glewUniform2f = uniform2f;
        __glewUniform4f = uniform4f;
        __glewUniformMatrix3fv = matrix3fv;
    }
};

} // namespace

TEST_F(PainterTest, DeviceReportsTheDriver)
{
    EXPECT_TRUE(g_graphics.isInitialized());
    EXPECT_FALSE(g_graphics.getRenderer().empty());
    EXPECT_FALSE(g_graphics.getVersion().empty());
    EXPECT_GE(g_graphics.getMaxTextureSize(), 1024);
    EXPECT_EQ(g_graphics.getViewportSize(), Size(Width, Height));
}

TEST_F(PainterTest, SolidSquareCoversExactlyItsPixels)
{
    g_painter->setColor(Color(255, 0, 0, 255));
    drawRect(Rect(5, 5, 10, 10));
    // countColor returns the matching pixels inside the rectangle and those outside it. 100 and 0
    // together show that the edges are exact, with no row missing or spilled over.
    const auto [inside, outside] = countColor(Rect(5, 5, 10, 10), Rgba{255, 0, 0, 255});
    EXPECT_EQ(inside, 100);
    EXPECT_EQ(outside, 0);
}

TEST_F(PainterTest, TexturedQuadScalesWithNearestFiltering)
{
    auto texture = quadTexture();
    ASSERT_NE(texture->getId(), 0u);
    EXPECT_FALSE(texture->getImage()); // released after upload
    g_painter->setTexture(texture.get());
    CoordsBuffer buffer;
    // The 2 x 2 texture is stretched to 8 x 8, so each texel has to fill a clean 4 x 4 block of 16
    // pixels. Linear filtering would mix colours at the seams and lower the counts.
    buffer.addRect(Rect(20, 10, 8, 8), Rect(0, 0, 2, 2));
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    EXPECT_EQ(countColor(Rect(20, 10, 4, 4), Rgba{255, 0, 0, 255}).first, 16);
    EXPECT_EQ(countColor(Rect(24, 10, 4, 4), Rgba{0, 255, 0, 255}).first, 16);
    EXPECT_EQ(countColor(Rect(20, 14, 4, 4), Rgba{0, 0, 255, 255}).first, 16);
    EXPECT_EQ(countColor(Rect(24, 14, 4, 4), Rgba{255, 255, 255, 255}), (std::pair<int, int>{16, 0}));

    // the colour tints the texture
    g_painter->setColor(Color(128, 255, 255, 255));
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    // This pixel lies in the white texel, so it shows the tint itself: 255 * 128 / 255 = 128 in
    // red and an unchanged 255 in green.
    EXPECT_NEAR(pixel(25, 15).r, 128, 1);
    EXPECT_EQ(pixel(25, 15).g, 255);
}

TEST_F(PainterTest, UncreatedTextureDrawsNothing)
{
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(2, 2)));
    g_painter->setTexture(quadTexture().get());
    g_painter->setTexture(texture.get());
    // Choosing a texture that isn't uploaded has to replace the earlier id with 0. If the old id
    // stayed, the full-screen quad below would show the wrong picture.
    EXPECT_EQ(g_painter->getTextureId(), 0u);
    CoordsBuffer buffer;
    buffer.addRect(Rect(0, 0, Width, Height), Rect(0, 0, 2, 2));
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    EXPECT_EQ(countColor(Rect(0, 0, Width, Height), Rgba{0, 0, 0, 255}).first, Width * Height);
}

TEST_F(PainterTest, CompositionModesBlendAsSpecified)
{
    // destination grey 0.4 with alpha 0.6 (written with alpha writing on), source 0.8 red with alpha 0.5
    const float d = 0.4f, da = 0.6f, s = 0.8f, sa = 0.5f;
    struct Case { Fw::CompositionMode mode; float expectedRed; };
    // With these inputs the expected reds are 0.6, 0.52, 0.24, 0.8, 0.56 and 0.32, far enough
    // apart that a mix-up of two modes exceeds the tolerance of 2 / 255. In Normal, for example,
    // 0.8 * 0.5 + 0.4 * 0.5 = 0.6, which is 153.
    const Case cases[] = {
        {Fw::CompositionNormal, s * sa + d * (1 - sa)},
        {Fw::CompositionMultiply, s * d + d * (1 - sa)},
        {Fw::CompositionAddition, s * (1 - s) + d * (1 - s)},
        {Fw::CompositionReplace, s},
        {Fw::CompositionDestBlending, s * (1 - da) + d * da},
        {Fw::CompositionLight, d * s},
    };
    for(const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Alpha writing has to be on for the clear, or the destination alpha would not become 0.6,
        // and CompositionDestBlending reads it. It is switched off again before the square is
        // drawn.
        g_painter->setAlphaWriting(true);
        g_painter->setCompositionMode(Fw::CompositionNormal);
        g_painter->clear(Color(d, d, d, da));
        g_painter->setAlphaWriting(false);
        g_painter->setCompositionMode(c.mode);
        g_painter->setColor(Color(s, 0.0f, 0.0f, sa));
        drawRect(Rect(0, 0, 10, 10));
        EXPECT_NEAR(pixel(5, 5).r, c.expectedRed * 255, 2.0);
        EXPECT_NEAR(pixel(50, 50).r, d * 255, 1.0); // untouched outside the square
    }
    g_painter->setCompositionMode(Fw::CompositionNormal);
}

TEST_F(PainterTest, ClipRectBecomesABottomUpScissorBox)
{
    // The two-point form includes both corners: x 10..109 is 100 pixels wide and y 20..69 is 50
    // high.
    g_painter->setClipRect(Rect(TPoint<int>(10, 20), TPoint<int>(109, 69)));
    GLint box[4] = {};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    // GL measures the box from the bottom edge, so its y is Height - 20 - 50, which is 30 for a
    // screen 100 high.
    EXPECT_EQ((std::array<GLint, 4>{box[0], box[1], box[2], box[3]}), (std::array<GLint, 4>{10, 30, 100, 50}));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
    g_painter->setColor(Color(0, 255, 0, 255));
    drawRect(Rect(0, 0, Width, Height));
    EXPECT_EQ(countColor(Rect(10, 20, 100, 50), Rgba{0, 255, 0, 255}), (std::pair<int, int>{5000, 0}));

    g_painter->setClipRect(Rect());
    // An invalid rectangle means no clipping, so the scissor test is switched off instead of being
    // set to an empty box that would hide all drawing.
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));

    g_painter->clearRect(Color(0, 0, 255, 255), Rect(0, 0, 4, 4));
    EXPECT_EQ(countColor(Rect(0, 0, 4, 4), Rgba{0, 0, 255, 255}), (std::pair<int, int>{16, 0}));
    // clearRect works through the clip rectangle and does not put the old one back. A caller has
    // to set its own clip again, or later draws are cut to the cleared area.
    EXPECT_EQ(g_painter->getClipRect(), Rect(0, 0, 4, 4)); // stays set
}

TEST_F(PainterTest, TransformAndOpacityApplyToDraws)
{
    // The last column is the translation, so the square drawn at the origin lands at (30, 40).
    g_painter->setTransformMatrix(Matrix3(Matrix3::Columns{1, 0, 0, 0, 1, 0, 30, 40, 1}));
    g_painter->setColor(Color(255, 255, 255, 255));
    g_painter->setOpacity(0.5f);
    drawRect(Rect(0, 0, 5, 5));
    // White at half opacity over black is 127.5, so either rounding is accepted.
    EXPECT_NEAR(pixel(32, 42).r, 128, 1);
    EXPECT_EQ(pixel(2, 2).r, 0);
    EXPECT_EQ(countColor(Rect(30, 40, 5, 5), pixel(32, 42)).second, 0);
}

TEST_F(PainterTest, RepeatedDrawUploadsNoUniforms)
{
    g_painter->setColor(Color(10, 20, 30, 255));
    drawRect(Rect(0, 0, 2, 2)); // warms the program's cache
    // Sets the value the program already holds, which must not cause an upload in the next draw.
    g_painter->setColor(Color(10, 20, 30, 255));
    {
        UniformCounter counter;
        // A different position is no uniform change, because the rectangle reaches the shader as
        // vertex data.
        drawRect(Rect(4, 0, 2, 2));
        // u_Time is the only value that may move with the clock; the clock stands still here
        EXPECT_EQ(UniformCounter::calls, 0);
        g_painter->setColor(Color(11, 20, 30, 255));
        drawRect(Rect(8, 0, 2, 2));
        // Red went from 10 to 11, so the colour alone is sent again. A higher count would mean
        // that unchanged uniforms are uploaded along with it.
        EXPECT_EQ(UniformCounter::calls, 1);
    }
}

TEST_F(PainterTest, ResolutionAndProjection)
{
    const Matrix3 before = g_painter->getProjectionMatrix();
    // The size decides whether anything is done: with the current size, even a different
    // projection passed along is ignored.
    g_painter->setResolution(Size(Width, Height), Matrix3(Matrix3::Columns{3, 0, 0, 0, 3, 0, 0, 0, 1}));
    EXPECT_EQ(g_painter->getProjectionMatrix(), before); // same size: nothing changes

    const Matrix3 ortho = Painter::orthoProjection(Size(40, 20));
    // Pixel coordinates start at the top left with y going down, while GL's run from -1 to 1 with
    // y going up. So (0, 0) maps to (-1, 1) and the opposite corner to (1, -1).
    EXPECT_EQ(ortho.map(0, 0), (std::array<float, 2>{-1, 1}));
    EXPECT_EQ(ortho.map(40, 20), (std::array<float, 2>{1, -1}));
    // Without a matrix argument the projection is the orthographic one for the new size, and the
    // GL viewport follows.
    g_painter->setResolution(Size(40, 20));
    EXPECT_EQ(g_painter->getProjectionMatrix(), ortho);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 40);
    EXPECT_EQ(viewport[3], 20);
    // Puts the screen's size back, since the small viewport would otherwise stay set on the global
    // painter.
    g_painter->setResolution(Size(Width, Height));
}

TEST_F(PainterTest, ResetStateKeepsTextureAndProjection)
{
    auto texture = quadTexture();
    g_painter->setTexture(texture.get());
    g_painter->setOpacity(0.2f);
    g_painter->setClipRect(Rect(1, 1, 5, 5));
    g_painter->setCompositionMode(Fw::CompositionAddition);
    const Matrix3 projection = g_painter->getProjectionMatrix();
    g_painter->resetState();
    // Texture and projection survive the reset, unlike opacity, clip and composition mode. Code
    // that needs another texture after resetState() has to set it.
    EXPECT_EQ(g_painter->getTextureId(), texture->getId());
    EXPECT_EQ(g_painter->getProjectionMatrix(), projection);
    EXPECT_EQ(g_painter->getOpacity(), 1.0f);
    EXPECT_FALSE(g_painter->getClipRect().isValid());
    EXPECT_EQ(g_painter->getCompositionMode(), Fw::CompositionNormal);
}

TEST_F(PainterTest, ScriptShaderIsUsedForUntexturedDrawsToo)
{
    auto green = std::make_shared<PainterShaderProgram>();
    ASSERT_TRUE(green->addShaderFromSourceCode(GL_VERTEX_SHADER, PainterShaders::texturedVertexShader()));
    ASSERT_TRUE(green->addShaderFromSourceCode(GL_FRAGMENT_SHADER,
                                               "uniform float u_Opacity; void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, u_Opacity); }"));
    ASSERT_TRUE(green->link());
    g_painter->setShaderProgram(green.get());
    g_painter->setColor(Color(255, 0, 0, 255));
    drawRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(pixel(5, 5), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(g_painter->getCurrentProgram(), green.get());
    // The painter was given a raw pointer, so the program is taken out before the shared pointer
    // goes out of scope. Null brings back the painter's own choice of shader, and the same red is
    // drawn again.
    g_painter->setShaderProgram(nullptr);
    drawRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(pixel(5, 5), (Rgba{255, 0, 0, 255}));
}

TEST_F(PainterTest, ReplaceColorShaderPaintsVisiblePixelsFlat)
{
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 0, 0};
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(2, 1), 4, pixels));
    texture->create();
    g_painter->setTexture(texture.get());
    g_painter->setShaderProgram(g_painter->getReplaceColorShader());
    g_painter->setColor(Color(0, 0, 255, 255));
    CoordsBuffer buffer;
    buffer.addRect(Rect(0, 0, 20, 10), Rect(0, 0, 2, 1));
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    // The left texel is red but comes out in the painter's blue: its colour is replaced, not
    // tinted, as tinting red with blue would give black. The right texel has alpha 0 and leaves
    // the background as it was.
    EXPECT_EQ(pixel(5, 5), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(15, 5), (Rgba{0, 0, 0, 255}));
}

TEST_F(PainterTest, LinesDrawThroughTheirPoints)
{
    g_painter->setColor(Color(255, 255, 0, 255));
    // Two points as x, y pairs. The .5 puts the line through the middle of pixel row 50 and not on
    // the border between two rows.
    const float points[] = {0.0f, 50.5f, 199.0f, 50.5f};
    g_painter->drawVertices(points, 2, 1.0f);
    // Asks for a clearly lit pixel and not the exact colour, which leaves room for partial
    // coverage of the line.
    EXPECT_GT(pixel(100, 50).r, 100);
    EXPECT_EQ(pixel(100, 10).r, 0);
    // a draw afterwards still uses its own program
    g_painter->setColor(Color(255, 0, 0, 255));
    drawRect(Rect(0, 0, 4, 4));
    EXPECT_EQ(pixel(1, 1), (Rgba{255, 0, 0, 255}));
}

TEST_F(PainterTest, CreatingATextureDoesNotConfuseTheBoundTexture)
{
    const uint8_t red[] = {255, 0, 0, 255};
    const uint8_t blue[] = {0, 0, 255, 255};
    auto a = std::make_shared<Texture>(std::make_shared<Image>(Size(1, 1), 4, red));
    auto b = std::make_shared<Texture>(std::make_shared<Image>(Size(1, 1), 4, blue));
    a->create();
    CoordsBuffer buffer;
    buffer.addRect(Rect(0, 0, 4, 4), Rect(0, 0, 1, 1));
    g_painter->setTexture(a.get());
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    b->create(); // binds b behind the painter's back
    // The painter's own record still says a, while GL now has b bound. If the bind were skipped
    // because the texture looks unchanged, this draw would come out blue.
    g_painter->setTexture(a.get());
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    EXPECT_EQ(pixel(1, 1), (Rgba{255, 0, 0, 255}));
}

TEST_F(PainterTest, UpsideDownTexturesAreDrawnUpright)
{
    // rows stored bottom-up, as frame buffers keep them: red is the bottom row in memory order
    const uint8_t pixels[] = {255, 0, 0, 255, 0, 0, 255, 255};
    auto texture = std::make_shared<Texture>(std::make_shared<Image>(Size(1, 2), 4, pixels));
    texture->setUpsideDown(true);
    texture->create();
    // Passes the id and the matrix index without the texture object, so the index alone has to
    // carry the turn-over.
    g_painter->setTexture(texture->getId(), texture->getMatrixIndex());
    CoordsBuffer buffer;
    // Two texture rows over 8 screen rows: y 0..3 shows the picture's upper row and y 4..7 the
    // lower. The upper one is blue, the second row in memory.
    buffer.addRect(Rect(0, 0, 4, 8), Rect(0, 0, 1, 2));
    g_painter->drawCoords(buffer, GL_TRIANGLES);
    EXPECT_EQ(pixel(1, 1), (Rgba{0, 0, 255, 255}));
    EXPECT_EQ(pixel(1, 6), (Rgba{255, 0, 0, 255}));
}
