#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "client/client.h"
#include "client/game/game.h"
#include "lua/bindings/frameworkbindings.h"
#include "lua/luainterface.h"
#include "support/logsince.h"

// A fresh Lua state with the framework's and the client's whole scripting interface, and a Lua function `show` that
// writes a value out: tables as {k=v, ...} with their keys sorted, nested tables alike.
class ClientLuaTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lua.init();
        registerFrameworkLuaFunctions();
        run(R"(
            function show(value)
                if type(value) ~= "table" then return tostring(value) end
                local keys = {}
                for key in pairs(value) do keys[#keys + 1] = key end
                table.sort(keys, function(a, b) return tostring(a) < tostring(b) end)
                local parts = {}
                for _, key in ipairs(keys) do parts[#parts + 1] = tostring(key) .. "=" .. show(value[key]) end
                return "{" .. table.concat(parts, ", ") .. "}"
            end
        )");
        frameworkGlobals = globalNames();
        Client::registerLuaFunctions();
        log.mark();
    }
    void TearDown() override
    {
        for(int feature = 0; feature < Krv::LastGameFeature; ++feature)
            g_game.setFeature(static_cast<Krv::GameFeature>(feature), false);
        g_lua.terminate();
    }

    // Runs a chunk and returns its first result as Lua's tostring writes it.
    std::string run(const std::string& code)
    {
        g_lua.getGlobal("tostring");
        g_lua.loadBuffer(code, "=test");
        g_lua.protectedCall(0, 1);
        g_lua.protectedCall(1, 1);
        std::string result = g_lua.toString(-1);
        g_lua.clearStack();
        return result;
    }

    static std::set<std::string> globalNames()
    {
        std::set<std::string> names;
        g_lua.pushValue(LUA_GLOBALSINDEX);
        g_lua.pushNil();
        while(g_lua.next(-2)) {
            g_lua.pop();
            if(g_lua.typeName(-1) == std::string_view("string"))
                names.insert(g_lua.toString(-1));
        }
        g_lua.pop();
        return names;
    }

    // How a script sees the pushed value.
    template<typename T>
    std::string shown(const T& value)
    {
        EXPECT_EQ(push_luavalue(value), 1);
        g_lua.setGlobal("pushed");
        return run("return show(pushed)");
    }

    LogSince log;
    std::set<std::string> frameworkGlobals;
};
