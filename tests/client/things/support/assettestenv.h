#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"
#include "support/tempdir.h"

namespace assetgen {

// A fresh virtual file system on a temporary directory, a Lua state for the loaders' events,
// and the error lines logged during the test.
class AssetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));
        g_lua.init();
        m_firstMessage = g_logger.keptMessages().size();
    }

    void TearDown() override
    {
        g_lua.terminate();
        g_resources.terminate();
    }

    void write(const std::string& name, const std::string& bytes) const { dir.write(name, bytes); }

    // Error lines logged since the test began.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> lines;
        const auto kept = g_logger.keptMessages();
        for(std::size_t i = m_firstMessage; i < kept.size(); ++i) {
            if(kept[i].level == Fw::LogError)
                lines.push_back(kept[i].message);
        }
        return lines;
    }

    void runLua(const std::string& code)
    {
        g_lua.loadBuffer(code, "test");
        g_lua.protectedCall(0, 0);
        g_lua.clearStack();
    }

    std::string luaGlobalString(const std::string& name)
    {
        g_lua.getGlobal(name);
        return g_lua.popString();
    }

    TempDir dir;

private:
    std::size_t m_firstMessage{0};
};

} // namespace assetgen
