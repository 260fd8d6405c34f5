#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luaexception.h"
#include "lua/luainterface.h"
#include "support/clientluaclasses.h"
#include "support/tempdir.h"
#include "support/testworld/testworld.h"

namespace testworld {

// A server message of a table of cases: the session's version and features, its bytes, and the
// g_game events it must raise.
struct MessageCase
{
    const char* name;
    uint16_t version;
    std::vector<int> features;
    std::string bytes;
    std::string events;
};

// A client with a fresh game state and scripts that write every g_game event they receive into
// one line ("onGameStart; onPingBack 3; ..."), a user directory of its own, and a test world to
// log into.
class SessionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The dispatcher takes its thread contexts once per program.
        static const bool dispatcherReady = (g_dispatcher.init(), true);
        (void)dispatcherReady;
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.setWriteDir(userDir.str()));
        g_lua.init();
        registerSessionLuaClasses();
        g_gameConfig.reset();
        g_gameConfig.setLastSupportedVersion(1600);
        g_game.init();
        g_game.setClientVersion(0);
        g_game.setProtocolVersion(0);
        runLua(R"(
            eventLog = {}
            -- Tables are written out as {a, b, {c, d}}; named fields in key order, as k=v.
            local function show(value)
                if type(value) ~= "table" then return tostring(value) end
                local parts, keys = {}, {}
                for i = 1, #value do parts[#parts + 1] = show(value[i]) end
                for key in pairs(value) do
                    if type(key) ~= "number" or key < 1 or key > #value then keys[#keys + 1] = tostring(key) end
                end
                table.sort(keys)
                for _, key in ipairs(keys) do parts[#parts + 1] = key .. "=" .. show(value[key]) end
                return "{" .. table.concat(parts, ", ") .. "}"
            end
            function recordEvents(names)
                for _, name in ipairs(names) do
                    g_game[name] = function(...)
                        local line = name
                        for i = 1, select("#", ...) do line = line .. " " .. show((select(i, ...))) end
                        eventLog[#eventLog + 1] = line
                    end
                end
            end
            recordEvents({"onGameStart", "onGameEnd", "onLogin", "onLoginError", "onLoginAdvice", "onLoginWait",
                "onUpdateNeeded", "onSessionEnd", "onPendingGame", "onEnterGame", "onPing", "onPingBack", "onDeath",
                "onConnectionError", "onConnectionFailing", "onClientVersionChange", "onProtocolVersionChange"})
        )");
    }

    void TearDown() override
    {
        g_game.processDisconnect();
        // The creatures that the session's end took off the map disappear while Lua still runs.
        pumpClient();
        g_game.terminate();
        g_lua.terminate();
        g_resources.terminate();
    }

    // Chooses the versions of the session; features are switched on after, as scripts do.
    void useVersion(uint16_t version)
    {
        g_game.setClientVersion(version);
        g_game.setProtocolVersion(version);
        world.setClientVersion(version);
    }

    // The version afresh (so without the features of an earlier one), then the features.
    void useVersionWith(uint16_t version, const std::vector<int>& features)
    {
        useVersion(0);
        useVersion(version);
        for(const int feature : features)
            g_game.enableFeature(static_cast<Krv::GameFeature>(feature));
    }

    void login(const std::string& recordTo = "")
    {
        loginAs("account", "Knight", recordTo);
    }

    // Password "secret", authenticator token "token", session key "key".
    void loginAs(const std::string& account, const std::string& character, const std::string& recordTo = "")
    {
        runLua(fmt::format(R"(g_game.loginWorld("{}", "secret", "Test", "127.0.0.1", {}, "{}", "token", "key", "{}"))",
                           account, world.port(), character, recordTo));
        ASSERT_TRUE(world.accept());
    }

    // Logs in and takes the login message off the wire.
    void loginAndTakeLoginMessage()
    {
        login();
        ASSERT_TRUE(world.receive().has_value());
    }

    // Records these g_game events as well.
    void recordEvents(const std::string& quotedNames) { ASSERT_EQ(runLua("recordEvents({" + quotedNames + "})"), ""); }

    // The events since the last call, joined with "; ".
    std::string events()
    {
        runLua(R"(eventText = table.concat(eventLog, "; "); eventLog = {})");
        g_lua.getGlobal("eventText");
        return g_lua.popString();
    }

    // The events since the last call, without the closing "onPing" that showed they were all read.
    std::string eventsBeforePing()
    {
        std::string seen = events();
        const std::string ping = "onPing";
        EXPECT_TRUE(seen.ends_with(ping)) << seen;
        seen.erase(seen.size() - std::min(seen.size(), ping.size()));
        if(seen.ends_with("; "))
            seen.erase(seen.size() - 2);
        return seen;
    }

    // Runs a chunk; its error text, or empty.
    std::string runLua(const std::string& code)
    {
        std::string error;
        try {
            g_lua.loadBuffer(code, "=test");
            g_lua.protectedCall(0, 0);
        } catch(const std::exception& failure) {
            error = failure.what();
        }
        g_lua.clearStack();
        return error;
    }

    TempDir userDir;
    TestWorld world;
};

} // namespace testworld
