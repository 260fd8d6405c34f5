#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "support/process.h"
#include "support/tempdir.h"
#include "support/x11testdisplay.h"

namespace {

// Where a colour lies on the X screen: how many pixels and their bounding box.
struct Found
{
    int count{0};
    int left{0}, top{0}, right{-1}, bottom{-1};
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

struct ScreenColors
{
    Found red, green;
};

// Reads the whole screen of the display, as a player would see it.
ScreenColors readScreen(Display* display)
{
    ScreenColors found;
    const Window root = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, root, &attributes);
    XImage* image = XGetImage(display, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height), AllPlanes, ZPixmap);
    if(!image)
        return found;
    const auto note = [](Found& f, int x, int y) {
        if(f.count++ == 0) {
            f.left = f.right = x;
            f.top = f.bottom = y;
        }
        f.left = std::min(f.left, x);
        f.right = std::max(f.right, x);
        f.top = std::min(f.top, y);
        f.bottom = std::max(f.bottom, y);
    };
    for(int y = 0; y < image->height; ++y) {
        for(int x = 0; x < image->width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y) & 0xffffff;
            if(pixel == 0xff0000)
                note(found.red, x, y);
            else if(pixel == 0x00ff00)
                note(found.green, x, y);
        }
    }
    XDestroyImage(image);
    return found;
}

// Reads the screen until the condition holds, for at most a minute; the last reading either way.
ScreenColors readScreenUntil(Display* display, const std::function<bool(const ScreenColors&)>& done)
{
    ScreenColors seen = readScreen(display);
    for(int attempt = 0; attempt < 600 && !done(seen); ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen = readScreen(display);
    }
    return seen;
}

// A script's own screen: no root background, a red and a green 50 x 50 widget. On the test's word
// (a file) the red one is hidden and the green one moved by (100, 90); on the next it exits.
constexpr const char* Script = R"(
local root = g_ui.getRootWidget()
red = UIWidget.create() root:addChild(red)
red:setRect({x = 10, y = 10, width = 50, height = 50}) red:setBackgroundColor('#ff0000')
green = UIWidget.create() root:addChild(green)
green:setRect({x = 100, y = 10, width = 50, height = 50}) green:setBackgroundColor('#00ff00')
local function exists(name)
  local file = io.open(name, 'r')
  if file then file:close() end
  return file ~= nil
end
local changed = false
watch = function()
  if exists('quit') then g_app.exit() return end
  if not changed and exists('change') then
    changed = true
    red:hide()
    green:setRect({x = 200, y = 100, width = 50, height = 50})
  end
  g_dispatcher.scheduleEvent(watch, 20)
end
g_app.onRun = function() watch() end
)";

// The window starts black every pass: what no widget draws any more is gone from the screen.
TEST(ScreenClearProgramTest, AHiddenWidgetLeavesNothingAndAMovedOneShowsOnlyAtItsNewPlace)
{
    X11TestDisplay x11;
    if(!x11.use())
        GTEST_SKIP() << "no virtual display";
    TempDir dir;
    dir.write("run/init.lua", Script);
    ProcessOptions options;
    options.workingDirectory = dir / "run";
    options.environment = {"ALSOFT_DRIVERS=null", "LIBGL_ALWAYS_SOFTWARE=1"};
    options.timeoutSeconds = 120;
    ChildProcess program(KORVO_PROGRAM, {"--user-dir=" + (dir / "user").string()}, options);
    Display* display = XOpenDisplay(x11.name().c_str());
    ASSERT_TRUE(display);

    constexpr int Area = 50 * 50;
    const ScreenColors before = readScreenUntil(display, [](const ScreenColors& s) { return s.red.count == Area && s.green.count == Area; });
    EXPECT_EQ(before.red.count, Area);
    EXPECT_EQ(before.green.count, Area);
    EXPECT_EQ(before.red.width(), 50);
    EXPECT_EQ(before.red.height(), 50);
    EXPECT_EQ(before.green.left - before.red.left, 90);
    EXPECT_EQ(before.green.top - before.red.top, 0);

    dir.write("run/change", "");
    const int newLeft = before.green.left + 100, newTop = before.green.top + 90;
    const ScreenColors after = readScreenUntil(display, [&](const ScreenColors& s) {
        return s.red.count == 0 && s.green.count == Area && s.green.left == newLeft && s.green.top == newTop;
    });
    EXPECT_EQ(after.red.count, 0) << "the hidden widget's pixels stayed";
    EXPECT_EQ(after.green.count, Area) << "the moved widget shows at its old place too";
    EXPECT_EQ(after.green.left, newLeft);
    EXPECT_EQ(after.green.top, newTop);
    EXPECT_EQ(after.green.width(), 50);
    EXPECT_EQ(after.green.height(), 50);

    dir.write("run/quit", "");
    XCloseDisplay(display);
    const ProcessResult result = program.wait();
    EXPECT_EQ(result.exitCode, 0) << result.out << result.err;
}

} // namespace
