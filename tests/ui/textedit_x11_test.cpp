#include <gtest/gtest.h>

#include <future>
#include <string>

#include "support/luaeval.h"
#include "support/process.h"
#include "support/tempdir.h"
#include "ui/support/x11uitest.h"

namespace {

// A focused text edit typed into through the X server, copying to and pasting from the
// desktop's clipboard, where another client (xclip) reads and serves it.
class TextEditX11Test : public UIX11Test
{
protected:
    void SetUp() override
    {
        UIX11Test::SetUp();
        if(!started())
            return;
        run("e = UITextEdit.create() g_ui.getRootWidget():addChild(e) e:setRect({x = 10, y = 10, width = 300, height = 20}) "
            "e:focus() keys = 0 e.onKeyPress = function() keys = keys + 1 end");
    }

    static std::string editText() { return evalLua<std::string>("return e:getText()"); }

    // Sends the keys and waits until the edit heard them.
    static void press(const std::string& keys, int count)
    {
        const int before = evalLua<int>("return keys");
        xdotool({"key", "--delay", "20", keys});
        ASSERT_TRUE(pumpUntil([&] { return evalLua<int>("return keys") >= before + count; })) << keys;
    }

        static std::string readClipboard()
    {
        auto reading = std::async(std::launch::async, [] { return runProcess("/usr/bin/xclip", {"-selection", "clipboard", "-o"}); });
        EXPECT_TRUE(pumpUntil([&] { return reading.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
        return reading.get().out;
    }

    static Window clipboardOwner()
    {
        return XGetSelectionOwner(window().getDisplay(), XInternAtom(window().getDisplay(), "CLIPBOARD", False));
    }
};

} // namespace

TEST_F(TextEditX11Test, TypingCopyingAndPastingGoThroughTheServer)
{
    if(!started())
        return;
    xdotool({"type", "--delay", "20", "hello world"});
    ASSERT_TRUE(pumpUntil([] { return editText() == "hello world"; }));
    press("BackSpace", 1);
    press("Left", 1);
    xdotool({"type", "X"});
    ASSERT_TRUE(pumpUntil([] { return editText() == "hello worXl"; })) << editText();

    press("ctrl+a", 1);
    press("ctrl+c", 1);
    EXPECT_EQ(readClipboard(), "hello worXl");

    TempDir dir;
    const auto file = dir.write("paste.txt", "pasted\ttext");
    auto serving = std::async(std::launch::async, [&] {
        return runProcess("/usr/bin/xclip", {"-selection", "clipboard", "-i", "-quiet", "-loops", "1", file.string()});
    });
    ASSERT_TRUE(pumpUntil([] { return clipboardOwner() != None && clipboardOwner() != window().getNativeWindow(); }));
    press("ctrl+v", 1);
    EXPECT_EQ(editText(), "pasted    text") << "the selection is replaced, the tab widened";
    EXPECT_EQ(serving.get().exitCode, 0);

    run("e:setSelection(0, 6)");
    press("ctrl+x", 1);
    EXPECT_EQ(editText(), "    text");
    EXPECT_EQ(readClipboard(), "pasted");
}

// On a German keyboard "Ü" and "°" type one Latin-1 byte each, and the edit takes them back one at
// a time, though the two bytes, 0xDC 0xB0, would be one character as UTF-8.
TEST_F(TextEditX11Test, AccentedKeysTypeOneByteEach)
{
    if(!started())
        return;
    ASSERT_EQ(runProcess("/usr/bin/setxkbmap", {"-layout", "de", "-variant", "nodeadkeys"}).exitCode, 0);
    xdotool({"key", "--delay", "20", "Udiaeresis", "degree"});
    ASSERT_TRUE(pumpUntil([] { return editText() == "\xDC\xB0"; })) << editText();
    press("BackSpace", 1);
    EXPECT_EQ(editText(), "\xDC");
    xdotool({"key", "odiaeresis"});
    ASSERT_TRUE(pumpUntil([] { return editText() == "\xDC\xF6"; })) << editText();
    press("Left", 1);
    press("BackSpace", 1);
    EXPECT_EQ(editText(), "\xF6");
}

// A click on an edit inside a panel that never takes the focus makes the edit active: the keys
// typed next reach it, no longer the edit that held the focus before.
TEST_F(TextEditX11Test, AClickedEditInsideAnUnfocusablePanelTakesTheKeys)
{
    if(!started())
        return;
    run("panel = UIWidget.create() g_ui.getRootWidget():addChild(panel) panel:setFocusable(false) "
        "panel:setRect({x = 10, y = 100, width = 300, height = 60}) "
        "inner = UITextEdit.create() panel:addChild(inner) inner:setRect({x = 20, y = 110, width = 200, height = 20})");
    const Point at(50, 120);
    xdotool({"mousemove", "--window", std::to_string(window().getNativeWindow()), std::to_string(at.x), std::to_string(at.y)});
    ASSERT_TRUE(pumpUntil([at] { return g_window.getMousePosition() == at; }));
    xdotool({"click", "1"});
    ASSERT_TRUE(pumpUntil([] { return evalLua<bool>("return inner:isFocused() and not g_window.isMouseButtonPressed(1)"); }));
    EXPECT_TRUE(evalLua<bool>("return inner:isActive() and panel:isFocused() and not e:isFocused()"));

    xdotool({"type", "--delay", "20", "abc"});
    ASSERT_TRUE(pumpUntil([] { return evalLua<std::string>("return inner:getText()") == "abc"; }))
        << "inner '" << evalLua<std::string>("return inner:getText()") << "', e '" << editText() << "'";
    EXPECT_EQ(editText(), "");
}

TEST_F(TextEditX11Test, AHiddenTextNeverReachesTheClipboard)
{
    if(!started())
        return;
    run("e:setTextHidden(true) e:setText('secret') e:selectAll()");
    const Window before = clipboardOwner();
    press("ctrl+c", 1);
    press("ctrl+x", 1);
    EXPECT_EQ(clipboardOwner(), before);
    EXPECT_NE(clipboardOwner(), window().getNativeWindow());
    EXPECT_EQ(editText(), "secret") << "nothing was cut either";
}
