/*
 * Lets the shared PlatformWindow code run where there is no display. The overrides without a
 * result have empty bodies and the others return fixed values, so nothing set through one call
 * shows up in another.
 */
#pragma once

#include <string>
#include <string_view>

#include "platform/platformwindow.h"

// The platform-neutral window logic with no native window behind it: every native call does
// nothing. Tests override the calls they watch.
class NullWindow : public PlatformWindow
{
public:
    void init() override {}
    void terminate() override {}
    void move(const Point&) override {}
    void resize(const Size&) override {}
    void show() override {}
    void hide() override {}
    void maximize() override {}
    void poll() override {}
    void swapBuffers() override {}
    void showMouse() override {}
    void hideMouse() override {}
    void setMouseCursor(int) override {}
    void restoreMouseCursor() override {}
    void setTitle(std::string_view) override {}
    void setMinimumSize(const Size&) override {}
    void setFullscreen(bool) override {}
    void setVerticalSync(bool) override {}
    void setIcon(const std::string&) override {}
    // The text is dropped: getClipboardText() still returns an empty string afterwards.
    void setClipboardText(std::string_view) override {}
    Size getDisplaySize() override { return {1920, 1080}; }
    std::string getClipboardText() override { return {}; }
    std::string getPlatformType() override { return "fake"; }
    // No cursor is made, so each image gets the same -1.
    int createMouseCursor(const ImagePtr&, const Point&) override { return -1; }
};
