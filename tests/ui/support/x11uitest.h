#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "client/client.h"
#include "graphics/support/applicationfixture.h"
#include "lua/luainterface.h"
#include "platform/x11window.h"
#include "support/process.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

// The program's own input path: the X server's pointer and keyboard driven by another client
// (xdotool), the window turning them into input events, the application handing them to g_ui.
// The window is shown and has the keyboard focus.
class UIX11Test : public ApplicationFixture
{
protected:
    void SetUp() override
    {
        startApplication(std::shared_ptr<ApplicationDrawEvents>(&g_client, [](ApplicationDrawEvents*) {}));
        if(!started())
            return;
        g_window.show();
        ASSERT_TRUE(pumpUntil([] { return g_window.isVisible() && g_ui.getRootWidget()->getWidth() > 0; }));
        XSetInputFocus(window().getDisplay(), window().getNativeWindow(), RevertToParent, CurrentTime);
        ASSERT_TRUE(pumpUntil([] { return g_window.hasFocus(); }));
    }

    static X11Window& window() { return static_cast<X11Window&>(g_window); }

    // Both loops' work, on this thread, until the condition holds.
    static bool pumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while(std::chrono::steady_clock::now() < deadline) {
            g_app.mainPoll();
            g_app.poll();
            if(done())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    static void run(const std::string& code)
    {
        g_lua.loadBuffer(code, "=test");
        EXPECT_EQ(g_lua.protectedCall(0, 0), 0) << code;
        g_lua.clearStack();
    }

    static void xdotool(const std::vector<std::string>& args)
    {
        const ProcessResult result = runProcess("/usr/bin/xdotool", args);
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
};
