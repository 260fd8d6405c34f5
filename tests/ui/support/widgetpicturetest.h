#pragma once

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/support/drawpooltest.h"
#include "graphics/support/resourcedir.h"
#include "graphics/text/fontmanager.h"
#include "graphics/texture/texturemanager.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "ui/support/uitest.h"
#include "ui/uiwidget.h"

// Widgets recorded into the foreground pool and replayed on the screen: the draw pools, Lua with
// the widget classes (widgets tell their scripts about layout updates), a resource folder for the
// test's images and fonts, and the root of the picture, destroyed at the end.
class WidgetPictureFixture : public gltest::DrawPoolTest
{
protected:
    void SetUp() override
    {
        DrawPoolTest::SetUp();
        if(IsSkipped())
            return;
        ensureDispatcher();
        g_lua.init();
        registerUIWidgetLuaFunctions();
    }
    void TearDown() override
    {
        if(m_root)
            m_root->destroy();
        g_fonts.clearFonts();
        g_textures.clearCache();
        g_dispatcher.poll();
        g_lua.terminate();
        DrawPoolTest::TearDown();
    }

    ResourceDir m_dir;
    UIWidgetPtr m_root;
};
