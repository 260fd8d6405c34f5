#pragma once

#include <map>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/things/support/thingtexturetest.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/support/drawpooltest.h"
#include "graphics/support/fontfixture.h"
#include "graphics/text/fontmanager.h"
#include "graphics/texture/texturemanager.h"
#include "lua/bindings/frameworkbindings.h"
#include "support/luaeval.h"
#include "ui/uiwidget.h"

namespace widgettest {

// Generated things and sprites (see ThingTextureFixture), the framework's and the client's
// scripting interface, and a block font as every widget's font: glyphs 8 x 14, solid white.
template<typename Base>
class ClientWidgetFixture : public assetgen::ThingTextureFixture<Base>
{
protected:
    void SetUp() override
    {
        assetgen::ThingTextureFixture<Base>::SetUp();
        if(this->IsSkipped())
            return;
        // once per process: the dispatcher keeps its threads' contexts from then on
        static const bool dispatcherReady = [] {
            g_dispatcher.init();
            return true;
        }();
        (void)dispatcherReady;
        registerFrameworkLuaFunctions();
        Client::registerLuaFunctions();
        std::map<int, int> inks;
        for(int c = 33; c < 127; ++c)
            inks[c] = 8;
        const std::string font = "Font\n  name: block\n  texture: block\n  height: 14\n  glyph-size: 10 14\n"
                                 "  fixed-glyph-width: 8\n  space-width: 8\n";
        // the first font imported is the default font, the next the widgets' default
        this->write("fonts/plain.png", fonttest::fontImage({}));
        this->write("fonts/plain.zrfont", "Font\n  name: plain\n  texture: plain\n  height: 14\n  glyph-size: 10 14\n");
        this->write("fonts/block.png", fonttest::fontImage(inks));
        this->write("fonts/block.zrfont", font);
        ASSERT_TRUE(g_fonts.importFont("/fonts/plain") && g_fonts.importFont("/fonts/block"));
    }
    void TearDown() override
    {
        if(!this->IsSkipped()) {
            for(const UIWidgetPtr& widget : m_widgets)
                widget->destroy();
            m_widgets.clear();
            g_dispatcher.poll();
            g_fonts.clearFonts();
            g_textures.clearCache();
        }
        assetgen::ThingTextureFixture<Base>::TearDown();
    }

    // A widget of class W at rect, destroyed with the fixture.
    template<typename W>
    std::shared_ptr<W> make(const Rect& rect)
    {
        auto widget = std::make_shared<W>();
        widget->setRect(rect);
        m_widgets.push_back(widget);
        return widget;
    }

    // Runs a chunk with the widget as the global `w`; its result as Lua's tostring gives it.
    static std::string lua(const UIWidgetPtr& widget, const std::string& code)
    {
        g_lua.pushObject(widget);
        g_lua.setGlobal("w");
        return evalLua<std::string>("return tostring(((function() " + code + " end)()))");
    }

    std::vector<UIWidgetPtr> m_widgets;
};

// Records the widgets into the foreground pool and shows it (with an OpenGL context).
inline void show(const std::vector<UIWidgetPtr>& widgets)
{
    g_drawPool.get(DrawPoolType::FOREGROUND)->repaint();
    g_drawPool.preDraw(DrawPoolType::FOREGROUND, [&] {
        for(const UIWidgetPtr& widget : widgets)
            widget->draw(widget->getRect(), DrawPoolType::FOREGROUND);
    });
    g_drawPool.draw();
}

using ClientWidgetTest = ClientWidgetFixture<::testing::Test>;
using ClientWidgetGoldenTest = ClientWidgetFixture<gltest::DrawPoolTest>;

} // namespace widgettest
