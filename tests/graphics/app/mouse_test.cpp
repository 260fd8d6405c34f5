/*
 * Checks how cursors are loaded from a definition file and how a stack of pushed cursors decides
 * which one the window shows. MouseTest connects a Mouse to a fake window that remembers only the
 * last cursor set, and writes the images and definitions into a ResourceDir, so tests compare
 * window.shown with the numbers from getCursorId(). The last test takes the same route with
 * g_mouse and a real X11 window.
 */
#include <gtest/gtest.h>

#include "graphics/image/image.h"
#include "graphics/app/mouse.h"
#include "graphics/support/glcontext.h"
#include "graphics/support/resourcedir.h"
#include "support/nullwindow.h"

namespace {

// Records the cursor calls; cursor numbers count up from 100.
class FakeWindow : public NullWindow
{
public:
    void setMouseCursor(int cursorId) override { shown = cursorId; }
    void restoreMouseCursor() override { shown = PlatformCursor; }
    Size getDisplaySize() override { return Size(800, 600); }
    int createMouseCursor(const ImagePtr&, const Point&) override { return nextId++; }

    // Lies apart from the numbers handed out, which start at 100, and from the -1 of an unknown
    // name.
    static constexpr int PlatformCursor = -100;
    int shown{PlatformCursor};
    int nextId{100};
};

std::string cursorImage()
{
    // The pixels do not matter; the file only has to decode as a PNG.
    Image image(Size(4, 4), 4);
    return image.encodePNG();
}

class MouseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mouse.setWindow(&window);
        dir.write("cursors/arrow.png", cursorImage());
        dir.write("cursors/broken.png", "not a png");
    }

    // Loads cursors named by the list; each entry "name" uses arrow.png, "name!" broken.png.
    void loadNamed(const std::vector<std::string>& names)
    {
        std::string text = "Cursors\n";
        // Works on copies, because the mark is cut off the name before it is written.
        for(std::string name : names) {
            const bool broken = name.ends_with("!");
            if(broken)
                name.pop_back();
            text += "  " + name + "\n    image: " + (broken ? "broken.png" : "arrow.png") + "\n    hot-spot: 1 2\n";
        }
        dir.write("cursors/cursors.zrml", text);
        // Loads the file just written, named without its .zrml extension.
        mouse.loadCursors("/cursors/cursors");
    }

    ResourceDir dir;
    FakeWindow window;
    // Declared last and so destroyed first, while the window it points to still exists.
    Mouse mouse;
};

TEST_F(MouseTest, TheStackShowsItsTopAndFallsBackToDefaultThenThePlatform)
{
    loadNamed({"text", "a", "b"});
    const int text = mouse.getCursorId("text"), a = mouse.getCursorId("a"), b = mouse.getCursorId("b");
    EXPECT_EQ(mouse.getCursorId("none"), -1);
    EXPECT_FALSE(mouse.isCursorChanged());
    EXPECT_EQ(window.shown, FakeWindow::PlatformCursor) << "no default cursor to show";

    EXPECT_TRUE(mouse.pushCursor("text"));
    EXPECT_TRUE(mouse.pushCursor("text"));
    // Two entries were pushed and one goes, so the cursor stays changed.
    mouse.popCursor("text");
    EXPECT_TRUE(mouse.isCursorChanged());
    EXPECT_EQ(window.shown, text);

    mouse.popCursor("text");
    ASSERT_TRUE(mouse.pushCursor("a"));
    ASSERT_TRUE(mouse.pushCursor("b"));
    ASSERT_TRUE(mouse.pushCursor("a"));
    // The stack is a, b, a; taking b out leaves a, a.
    mouse.popCursor("b");
    EXPECT_EQ(window.shown, a) << "the middle entry goes, the top stays";
    mouse.popCursor("b");
    EXPECT_EQ(window.shown, a) << "a cursor not on the stack changes nothing";

    mouse.popCursor("");
    EXPECT_EQ(window.shown, a);
    // A name that no cursor has takes off the top entry, whereas the known b, absent from the
    // stack, took nothing. The last a goes here.
    mouse.popCursor("unknown name pops the top");
    EXPECT_FALSE(mouse.isCursorChanged());
    EXPECT_EQ(window.shown, FakeWindow::PlatformCursor);
    EXPECT_FALSE(mouse.pushCursor("none"));
    // If both had the same number, the checks for a above would prove nothing.
    EXPECT_NE(b, a);
}

TEST_F(MouseTest, TheDefaultCursorIsShownWhenLoadedAndWhenTheStackEmpties)
{
    loadNamed({"default", "text"});
    const int def = mouse.getCursorId("default");
    // Loading alone shows the default; nothing has been pushed yet.
    EXPECT_EQ(window.shown, def);
    mouse.pushCursor("text");
    EXPECT_EQ(window.shown, mouse.getCursorId("text"));
    mouse.popCursor("");
    EXPECT_EQ(window.shown, def);
}

TEST_F(MouseTest, ABadCursorIsSkippedAndABadFileLogged)
{
    // The log keeps earlier messages, so only the difference counts.
    const int skipped = countLogged("Unable to load cursor second");
    loadNamed({"first", "second!", "third"});
    EXPECT_EQ(countLogged("Unable to load cursor second"), skipped + 1);
    EXPECT_GE(mouse.getCursorId("first"), 0);
    EXPECT_EQ(mouse.getCursorId("second"), -1);
    EXPECT_GE(mouse.getCursorId("third"), 0);

    const int badFile = countLogged("Unable to load cursors file: ");
    mouse.loadCursors("/cursors/missing");
    dir.write("cursors/nohotspot.zrml", "Cursors\n  x\n    image: arrow.png\n");
    // The missing file and the cursor without a hot-spot log one message each, hence + 2 below.
    mouse.loadCursors("/cursors/nohotspot.zrml");
    EXPECT_EQ(countLogged("Unable to load cursors file: "), badFile + 2);
    EXPECT_GE(mouse.getCursorId("first"), 0) << "cursors loaded before stay";
}

// The program's own X11 window takes the cursors.
class MouseWindowTest : public gltest::GraphicsTest
{
};

TEST_F(MouseWindowTest, CursorsLoadIntoTheXWindow)
{
    ResourceDir dir;
    dir.write("arrow.png", cursorImage());
    dir.write("cursors.zrml", "Cursors\n  default\n    image: arrow.png\n    hot-spot: 0 0\n"
                              "  text\n    image: arrow.png\n    hot-spot: 2 2\n");
    g_mouse.loadCursors("/cursors");
    EXPECT_GE(g_mouse.getCursorId("default"), 0);
    EXPECT_NE(g_mouse.getCursorId("text"), g_mouse.getCursorId("default"));
    EXPECT_TRUE(g_mouse.pushCursor("text"));
    g_window.poll();
    g_mouse.popCursor("text");
    g_window.poll();
    EXPECT_FALSE(g_mouse.isCursorChanged());
    EXPECT_FALSE(g_mouse.isPressed());
    // g_mouse is global and would otherwise keep cursors made for this window.
    g_mouse.clearCursors();
}

} // namespace
