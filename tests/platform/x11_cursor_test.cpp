/*
 * Checks cursor creation, cursor switching and the window icon on a real X display. Images are
 * built in memory in one flat colour, and cursor ids are handed out in order, so each expected id
 * depends on the creations before it. The icon takes a longer path: it is encoded to a PNG in a
 * temporary directory, found through the resource search path, and read back as a window property.
 */
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "foundation/resources/resourcemanager.h"
#include "graphics/image/image.h"
#include "support/tempdir.h"
#include "x11_windowfixture.h"

#include <X11/Xatom.h>

namespace {

using X11CursorTest = X11WindowTest;

ImagePtr solidImage(const Size& size, int bpp, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    auto image = std::make_shared<Image>(size, bpp);
    std::vector<uint8_t>& pixels = image->getPixels();
    // The bound i + bpp keeps the last pixel's writes inside the buffer. With bpp 3 the alpha
    // argument is not used; bpp may not exceed 4, the length of channels.
    for(std::size_t i = 0; i + bpp <= pixels.size(); i += bpp) {
        const uint8_t channels[] = {r, g, b, a};
        for(int c = 0; c < bpp; ++c)
            pixels[i + c] = channels[c];
    }
    return image;
}

TEST_F(X11CursorTest, CursorsNeedFourChannelsAndGetIndexIds)
{
    // The refused image uses up no id: the next creation still gets 0.
    EXPECT_EQ(window().createMouseCursor(solidImage({8, 8}, 3, 255, 0, 0, 0), {0, 0}), -1);
    EXPECT_EQ(window().createMouseCursor(solidImage({8, 8}, 4, 255, 0, 0, 255), {3, 3}), 0);
    // A hot spot outside the image is kept inside it rather than refused.
    EXPECT_EQ(window().createMouseCursor(solidImage({4, 4}, 4, 0, 0, 255, 128), {40, -5}), 1);

    // From the scripts' thread the id comes at once and the cursor is made on the main thread.
    auto fromWorker = std::async(std::launch::async, [] {
        return g_window.createMouseCursor(solidImage({8, 8}, 4, 0, 255, 0, 255), {0, 0});
    });
    EXPECT_EQ(fromWorker.get(), 2);
    // The condition holds at once, but pumpUntil tests it after a pass, so the main thread gets
    // one pass to make the worker's cursor before it is set below.
    ASSERT_TRUE(pumpUntil([] { return true; }));

    window().setMouseCursor(2);
    window().setMouseCursor(1);
    window().setMouseCursor(7); // no such cursor: ignored
    window().hideMouse();
    window().hideMouse();
    window().showMouse();
    window().setSystemCursor("ibeam");
    window().setSystemCursor("no-such-name");
    window().restoreMouseCursor();
    // Waits until the server has handled the requests above, so that any X error they cause
    // arrives within this test.
    XSync(display(), False);
    EXPECT_TRUE(pumpUntil([] { return true; }));
}

TEST_F(X11CursorTest, MissingCursorFileGivesMinusOne)
{
    g_resources.init(nullptr);
    EXPECT_EQ(window().loadMouseCursor("/no/such/cursor", {0, 0}), -1);
    g_resources.terminate();
}

TEST_F(X11CursorTest, IconBecomesTheManagersArgbProperty)
{
    TempDir dir;
    const ImagePtr icon = solidImage({2, 3}, 4, 0x11, 0x22, 0x33, 0x44);
    dir.write("icon.png", icon->encodePNG());
    g_resources.init(nullptr);
    ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));

    // Named without an extension, though the file written above is icon.png.
    window().setIcon("/icon");
    std::vector<unsigned long> words;
    ASSERT_NO_FATAL_FAILURE(readProperty("_NET_WM_ICON", XA_CARDINAL, 64, words));
    g_resources.terminate();
    // Width and height come first, then one word per pixel: 2 + 2 * 3 = 8 words.
    ASSERT_EQ(words.size(), 2u + 6u);
    EXPECT_EQ(words[0], 2u);
    EXPECT_EQ(words[1], 3u);
    // Alpha moves to the top byte: r 0x11, g 0x22, b 0x33, a 0x44 become 0x44112233.
    EXPECT_EQ(words[2], 0x44112233u);
}

} // namespace
