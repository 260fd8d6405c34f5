#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "support/logsince.h"
#include "ui/uideclarations.h"

// g_dispatcher, made ready once per process: the widgets' deferred work runs in its polls.
void ensureDispatcher();

// A fresh Lua state with the widget classes, a UI manager with its root, and g_dispatcher ready:
// scripts build trees, and poll() ends a dispatcher poll, which runs the deferred widget work.
class UITest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a chunk that must succeed.
    void run(std::string_view code);
    // Runs a chunk that returns one value and converts it.
    template<typename T>
    T eval(std::string_view code);
    // A global of the script state that holds a widget.
    UIWidgetPtr widget(std::string_view global);
    void poll();

    int logged(std::string_view text) const { return m_log.count(text); }

private:
    LogSince m_log;
};

#include "support/luaeval.h"

template<typename T>
T UITest::eval(std::string_view code)
{
    return evalLua<T>(code);
}
