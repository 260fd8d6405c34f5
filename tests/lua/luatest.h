#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "lua/luainterface.h"
#include "support/logsince.h"

// A fresh Lua state per test, and the log lines written since the test began.
class LuaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lua.init();
        m_log.mark();
    }
    void TearDown() override { g_lua.terminate(); }

    // Runs a chunk protected and leaves all its results on the stack.
    int run(std::string_view code)
    {
        g_lua.loadBuffer(code, "=test");
        return g_lua.protectedCall(0, -1);
    }
    // Runs a chunk that returns one value and converts it.
    template<typename T>
    T eval(std::string_view code)
    {
        run(code);
        T value = g_lua.castValue<T>(-1);
        g_lua.clearStack();
        return value;
    }

    // How many log lines since the test began contain the text.
    int logged(std::string_view text) const { return m_log.count(text); }

private:
    LogSince m_log;
};

// g_dispatcher, made ready once per process: log lines of other threads and script callbacks
// arrive through it.
void ensureDispatcher();

// Small script-visible classes for the tests.
class Widget : public LuaObject
{
public:
    virtual ~Widget() = default;
    std::string getText() { return m_text; }
    void setText(const std::string& text) { m_text = text; }
    TSize<int> getSize() { return m_size; }
    void setSize(const TSize<int>& size) { m_size = size; }
    TRect<int> getRect() { return {}; }
    Color getColor() { return Color(10, 20, 30); }
    bool isVisible() { return true; }
    int getX() { return m_x; }
    void setX(int x) { m_x = x; }
    void setY(int y) { m_y = y; }
    int getY() { return m_y; }
    int add(int a, int b) { return a + b + m_x; }
    std::shared_ptr<Widget> getParent() { return m_parent; }
    void setParent(const std::shared_ptr<Widget>& parent) { m_parent = parent; }
    std::vector<std::shared_ptr<Widget>> getChildren() { return {}; }
    virtual std::string kind() { return "widget"; }
    const std::string& getTextRef() { return m_text; }

    std::string m_text;
    TSize<int> m_size{3, 4};
    int m_x{0};
    int m_y{0};
    std::shared_ptr<Widget> m_parent;
};

class Button : public Widget
{
public:
    std::string kind() override { return "button"; }
};

class Gadget : public LuaObject
{};

// Registers Widget, Button and Gadget with the methods above.
void registerTestClasses();
