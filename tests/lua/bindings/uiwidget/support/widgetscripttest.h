#pragma once

#include <exception>
#include <ostream>
#include <string>
#include <string_view>

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/support/glcontext.h"
#include "graphics/texture/texturemanager.h"
#include "lua/bindings/frameworkbindings.h"
#include "lua/luainterface.h"
#include "support/logsince.h"
#include "support/luaeval.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

// Scripts driving widgets through the whole framework registration, with an OpenGL context for
// the widgets' images. Every tree hangs below "top", a child of the UI root, so the root's
// destruction at the end takes it down. Helpers: make(n) a child of top with children c1 .. cn,
// ids(list), pt(point), sz(size) and rc(rect) as text.
class WidgetScriptTest : public gltest::GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        if(IsSkipped() || HasFatalFailure())
            return;
        static const bool dispatcherReady = [] {
            g_dispatcher.init();
            return true;
        }();
        (void)dispatcherReady;
        g_lua.init();
        registerFrameworkLuaFunctions();
        g_ui.init();
        m_ready = true;
        m_log.mark();
        run(R"(
            top = UIWidget.create() top:setId('top') g_ui.getRootWidget():addChild(top)
            function make(n)
                local p = UIWidget.create() top:addChild(p)
                for i = 1, n do local c = UIWidget.create() c:setId('c' .. i) p:addChild(c) end
                return p
            end
            function ids(list)
                local t = {}
                for _, w in ipairs(list) do table.insert(t, w:getId()) end
                return table.concat(t, ' ')
            end
            function pt(p) return p.x .. ',' .. p.y end
            function sz(s) return s.width .. 'x' .. s.height end
            function rc(r) return r.x .. ',' .. r.y .. ' ' .. r.width .. 'x' .. r.height end
        )");
    }
    void TearDown() override
    {
        if(!m_ready)
            return;
        g_ui.terminate();
        g_dispatcher.poll();
        g_textures.clearCache();
        g_lua.terminate();
    }

    bool ready() const { return m_ready; }
    // Runs a chunk that must succeed.
    void run(std::string_view code)
    {
        try {
            g_lua.loadBuffer(code, "=test");
            g_lua.protectedCall(0, 0);
        } catch(const std::exception& error) {
            ADD_FAILURE() << error.what() << "\nin:\n" << code;
        }
        g_lua.clearStack();
    }
    // A chunk's one result as text, or the error it raised.
    std::string result(std::string_view chunk)
    {
        try {
            return evalLua<std::string>(chunk);
        } catch(const std::exception& error) {
            g_lua.clearStack();
            return std::string("error: ") + error.what();
        }
    }
    UIWidgetPtr widget(std::string_view global)
    {
        g_lua.getGlobal(global);
        return g_lua.popValue<UIWidgetPtr>();
    }
    int logged(std::string_view text) const { return m_log.count(text); }

private:
    bool m_ready{false};
    LogSince m_log;
};

// One row of a table of script cases: a chunk that returns text, and the text it should give.
struct ScriptCase
{
    const char* name;
    const char* chunk;
    const char* expected;
};

inline std::ostream& operator<<(std::ostream& out, const ScriptCase& c)
{
    return out << c.name;
}
