#pragma once

#include <string_view>

#include <gtest/gtest.h>

#include "lua/luainterface.h"

namespace luaeval {
enum Check { AnyOutcome, MustSucceed };
}

// Runs a chunk and converts the one value it leaves; with MustSucceed a failing chunk fails
// the test.
template<typename T>
T evalLua(std::string_view code, luaeval::Check check = luaeval::MustSucceed)
{
    g_lua.loadBuffer(code, "=test");
    const int results = g_lua.protectedCall(0, 1);
    if(check == luaeval::MustSucceed) {
        EXPECT_EQ(results, 1);
    }
    T value = g_lua.castValue<T>(-1);
    g_lua.clearStack();
    return value;
}
