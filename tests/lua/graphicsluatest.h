#pragma once

#include "graphics/support/glcontext.h"
#include "lua/luainterface.h"

// A graphics test with a fresh Lua state holding one area's registration.
template<void (*Registration)()>
class GraphicsLuaTest : public gltest::GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if(IsSkipped() || HasFatalFailure())
            return;
        g_lua.init();
        Registration();
        m_luaReady = true;
    }
    void TearDown() override
    {
        if(m_luaReady)
            g_lua.terminate();
    }

    bool luaReady() const { return m_luaReady; }

private:
    bool m_luaReady{false};
};
