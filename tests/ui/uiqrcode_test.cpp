/*
 * Checks how a text becomes a QR picture that the widget shows as its own image. The first tests
 * set the text and border through scripts, setters or style nodes and compare them with the side
 * of the texture, which is the module count plus twice the border. The last one draws the widget
 * through the foreground pool, reads the screen back and gives the picture to an external decoder,
 * so it needs both OpenGL and zbarimg.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/zrml/zrmlexception.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/drawpooltest.h"
#include "graphics/texture/texture.h"
#include "support/goldenimage.h"
#include "support/process.h"
#include "support/tempdir.h"
#include "ui/support/stylenode.h"
#include "ui/support/uitest.h"
#include "ui/widgets/uiqrcode.h"

namespace {

// A short alphanumeric text fits a version-1 code: 21 modules a side.
constexpr const char* ShortText = "KORVO-QR-1";

// The code is square, so its width stands for both sides; 0 means there is no image.
int imageSide(const UIQrCode& widget)
{
    return widget.getImageTexture() ? widget.getImageTexture()->getWidth() : 0;
}

using QrCodeTest = UITest;

TEST_F(QrCodeTest, ScriptsSetTheCodeAndAnEmptyRectangleTakesTheImageSize)
{
    // The defaults go into fresh before setCode can change them. A border of 4 makes the image 21
    // + 2 * 4 = 29 pixels, one a module.
    run(std::string("q = UIQrCode.create() fresh = {q:getCode(), q:getCodeBorder()} q:setCode('") + ShortText + "', 4)");
    EXPECT_EQ(eval<std::string>("return fresh[1]"), "");
    EXPECT_EQ(eval<int>("return fresh[2]"), 1);
    EXPECT_EQ(eval<std::string>("return q:getCode()"), ShortText);
    EXPECT_EQ(eval<int>("return q:getCodeBorder()"), 1); // the call's border is for that image only
    EXPECT_EQ(eval<int>("return q:getWidth()"), 29);
    EXPECT_EQ(eval<int>("return q:getHeight()"), 29);
    // The code is the widget's own image, as scripts read it.
    EXPECT_EQ(eval<int>("return q:getImageTextureWidth()"), 29);
    EXPECT_EQ(eval<int>("return q:getImageTextureHeight()"), 29);
    run("q:setCode('', 1)");
    EXPECT_EQ(eval<int>("return q:getImageTextureWidth()"), 0);
    run("q:destroy()");
}

TEST_F(QrCodeTest, AFixedSizeStaysUnlessTheWidgetSizesItselfToItsImage)
{
    const auto widget = std::make_shared<UIQrCode>();
    widget->setRect(Rect(5, 6, 100, 100));
    widget->setCode(ShortText, 4);
    EXPECT_EQ(widget->getRect(), Rect(5, 6, 100, 100));
    EXPECT_EQ(imageSide(*widget), 29);

    // The text stays the same, yet with the flag on the rectangle has to shrink from 100 x 100 to
    // the image, its corner still at (5, 6).
    widget->setImageAutoResize(true);
    widget->setCode(ShortText, 4);
    EXPECT_EQ(widget->getRect(), Rect(5, 6, 29, 29));

    widget->setImageAutoResize(false);
    widget->setCode("", 4);
    EXPECT_FALSE(widget->getImageTexture());
    EXPECT_EQ(widget->getCode(), "");
    EXPECT_EQ(widget->getRect(), Rect(5, 6, 29, 29));
}

TEST_F(QrCodeTest, AStyleReachesTheCodeKeysAfterTheBaseKeys)
{
    const auto widget = std::make_shared<UIQrCode>();
    // The node lists code before rect, but the base keys go first: the rectangle becomes 100 x 100
    // and auto-resize goes on. Then code builds a 23-pixel image with the default border of 1, and
    // code-border rebuilds it at 29.
    widget->applyStyle(styleNode({{"code", ShortText}, {"rect", "5 6 100 100"}, {"image-auto-resize", "true"}, {"code-border", "4"}}));
    EXPECT_EQ(widget->getRect(), Rect(5, 6, 29, 29));
    EXPECT_EQ(widget->getCode(), ShortText);
    EXPECT_FALSE(widget->isFirstOnStyle());
}

TEST_F(QrCodeTest, TheBorderRebuildsTheImageWithinItsBounds)
{
    const auto widget = std::make_shared<UIQrCode>();
    widget->setCode(ShortText, 4);
    widget->setCodeBorder(0);
    EXPECT_EQ(imageSide(*widget), 21);
    EXPECT_EQ(widget->getSize(), Size(29, 29)); // already sized: it keeps its rectangle

    widget->setCodeBorder(-5);
    EXPECT_EQ(widget->getCodeBorder(), 0);
    EXPECT_EQ(imageSide(*widget), 21);
    widget->setCodeBorder(100000);
    EXPECT_EQ(widget->getCodeBorder(), Image::MaxQRCodeBorder);
    EXPECT_EQ(imageSide(*widget), 21 + 2 * Image::MaxQRCodeBorder);
    // The stored border is still at its maximum here, so a side of 21 shows that the call's own
    // border was used.
    widget->setCode(ShortText, -100); // the border of one call is bounded as well
    EXPECT_EQ(imageSide(*widget), 21);
}

TEST_F(QrCodeTest, StyleKeysApplyInOrderAndABadBorderChangesNothing)
{
    const auto widget = std::make_shared<UIQrCode>();
    widget->parseCustomStyle(styleNode({{"code-border", "2"}, {"code", ShortText}}));
    EXPECT_EQ(widget->getCodeBorder(), 2);
    EXPECT_EQ(imageSide(*widget), 25);
    EXPECT_EQ(widget->getSize(), Size(25, 25));

    widget->parseCustomStyle(styleNode({{"code-border", "-3"}}));
    EXPECT_EQ(widget->getCodeBorder(), 0); // a minus sign first is an integer, and it is bounded

    widget->setCodeBorder(2);
    // Comparing texture pointers also catches a rebuild that gives an identical picture.
    const TexturePtr before = widget->getImageTexture();
    for(const char* bad : {"1-", "x", "2.5"}) {
        EXPECT_THROW(widget->parseCustomStyle(styleNode({{"code-border", bad}})), ZRMLException) << bad;
        EXPECT_EQ(widget->getCodeBorder(), 2) << bad;
        EXPECT_EQ(widget->getImageTexture(), before) << bad;
    }
}

TEST_F(QrCodeTest, ATextTooLongForAnyVersionIsKeptWithoutAnImage)
{
    const auto widget = std::make_shared<UIQrCode>();
    // A valid code comes first so that there is an image to lose: the failed encoding must not
    // leave the old picture beside the new text.
    widget->setCode(ShortText, 1);
    const std::string tooLong(8000, 'q');
    widget->setCode(tooLong, 1);
    EXPECT_EQ(widget->getCode(), tooLong);
    EXPECT_FALSE(widget->getImageTexture());
    EXPECT_EQ(logged("Failed to encode qr-code of 8000 bytes"), 1);
}

// The widget drawn through OpenGL and read back by a QR decoder.
using QrCodeDrawTest = gltest::DrawPoolTest;

TEST_F(QrCodeDrawTest, TheDrawnCodeDecodesToItsText)
{
    // The code is drawn as the widget's image: over its background, which an opaque code hides.
    for(const bool background : {false, true}) {
        const auto widget = std::make_shared<UIQrCode>();
        widget->setRect(Rect(10, 5, 87, 87)); // three pixels a module
        if(background)
            widget->setBackgroundColor(Color(255, 0, 0));
        widget->setCode(ShortText, 4);
        // The join makes sure that recording has ended before draw() puts the pool on the screen.
        std::thread([&] {
            g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] { widget->draw(widget->getRect(), DrawPoolType::FOREGROUND); });
        }).join();
        g_drawPool.draw();
        const Image shown = screen();
        // linear sampling of a scaled picture leaves some blending at the module edges
        EXPECT_TRUE(golden::matches(shown, "tests/ui/golden/qrcode.png", 2)) << background;

        const TempDir dir;
        const auto file = dir.write("shown.png", shown.encodePNG());
        // With --raw the decoder prints the text without the symbol type in front, followed by a
        // newline.
        const ProcessResult decoded = runProcess("/usr/bin/zbarimg", {"--raw", "-q", file.string()});
        EXPECT_EQ(decoded.exitCode, 0) << decoded.err << " (zbarimg comes with zbar-tools, see tools/setup.sh)";
        EXPECT_EQ(decoded.out, std::string(ShortText) + "\n") << background;
    }
}

} // namespace
