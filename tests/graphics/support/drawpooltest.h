#pragma once

// A test suite drawing through the real draw pools: recorded, then replayed into the off-screen
// target of GraphicsTest, with atlases of 1024 pixels.

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/zrml/configmanager.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/glcontext.h"

namespace gltest {

class DrawPoolTest : public GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if(IsSkipped())
            return;
        g_configs.applyPublicConfig("config.ini", "[graphics]\nmapAtlasSize=1024\nforegroundAtlasSize=1024\n");
        g_drawPool.init();
        g_drawPool.get(DrawPoolType::FOREGROUND)->resize(Size(Width, Height));
    }
    void TearDown() override
    {
        g_drawPool.terminate();
        g_graphicsDispatcher.poll();
    }
};

} // namespace gltest
