#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "foundation/modules/modulemanager.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/bindings/modulebindings.h"
#include "lua/luainterface.h"
#include "support/logsince.h"
#include "support/tempdir.h"

// A fresh Lua state and module manager over a temporary directory mounted as the root of the
// virtual file system; the tests write their module directories into it.
class ModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(root.str()));
        g_lua.init();
        modules = std::make_unique<ModuleManager>();
        registerModuleManagerLuaFunctions(*modules);
        registerModuleClassLuaFunctions();
        run("order = {}");
        m_log.mark();
    }
    void TearDown() override
    {
        modules.reset();
        g_lua.terminate();
        g_resources.terminate();
    }

    // A script that appends its tag to the global list "order" when it runs.
    static std::string appends(std::string_view tag) { return "order[#order + 1] = '" + std::string(tag) + "'\n"; }

    void run(std::string_view code)
    {
        g_lua.loadBuffer(code, "@/init.lua");
        g_lua.protectedCall(0, 0);
    }
    template<typename T>
    T eval(std::string_view code)
    {
        g_lua.loadBuffer("return " + std::string(code), "@/init.lua");
        g_lua.protectedCall(0, 1);
        return g_lua.popValue<T>();
    }
    // The global "order" joined by spaces.
    std::string order() { return eval<std::string>("table.concat(order, ' ')"); }
    std::string loadOrder() { return eval<std::string>(R"(
        (function() local names = {}
            for _, m in ipairs(g_modules.getModules()) do names[#names + 1] = m:getName() end
            return table.concat(names, ' ') end)())"); }

    int logged(std::string_view text) const { return m_log.count(text); }

    TempDir root;
    std::unique_ptr<ModuleManager> modules;

private:
    LogSince m_log;
};
