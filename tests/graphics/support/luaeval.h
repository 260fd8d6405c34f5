#pragma once

#include <string_view>

#include <gtest/gtest.h>

#include "lua/luainterface.h"

// Runs a chunk that returns one value and converts it; a chunk that fails fails the test.
template<typename T>
T evalLua(std::string_view code)
{
    g_lua.loadBuffer(code, "=test");
    EXPECT_EQ(g_lua.protectedCall(0, 1), 1);
    T value = g_lua.castValue<T>(-1);
    g_lua.clearStack();
    return value;
}
