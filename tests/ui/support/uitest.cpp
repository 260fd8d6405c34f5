/*
 * Brings up the dispatcher, Lua and g_ui for each UI test, runs script chunks against them, and
 * takes them down in reverse, except the dispatcher, which stays initialised for later tests.
 */
#include "ui/support/uitest.h"

#include <exception>
#include <vector>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/stats/stats.h"
#include "lua/bindings/uimanagerbindings.h"
#include "lua/bindings/uiwidgetbindings.h"
#include "lua/luainterface.h"
#include "ui/uimanager.h"
#include "ui/uiwidget.h"

void ensureDispatcher()
{
    // The static's initialiser runs on the first call only, so repeated SetUp calls never
    // initialise the dispatcher twice.
    static const bool ready = [] {
        g_dispatcher.init();
        return true;
    }();
    (void)ready;
}

void UITest::SetUp()
{
    ensureDispatcher();
    g_lua.init();
    registerUIWidgetLuaFunctions();
    registerUIParticlesLuaFunctions();
    registerUIManagerLuaFunctions();
    g_ui.init();
    m_log.mark();
}

void UITest::TearDown()
{
    // Parents and children hold each other until a destroy: whatever a test left standing is
    // destroyed here, so no tree outlives its test.
    std::vector<UIWidgetPtr> standing;
    const UIWidget* root = g_ui.getRootWidget().get();
    // Locking each raw pointer into an owner keeps it valid while other widgets are destroyed;
    // expired ones are skipped.
    for(UIWidget* widget : g_stats.getLiveWidgets())
        if(widget != root && !widget->isDestroyed())
            if(const auto owned = std::dynamic_pointer_cast<UIWidget>(widget->weak_from_this().lock()))
                standing.push_back(owned);
    // Destroying one widget may already have destroyed another in the list, hence the second
    // check.
    for(const UIWidgetPtr& widget : standing)
        if(!widget->isDestroyed())
            widget->destroy();
    standing.clear();
    g_ui.terminate();
    // Work deferred during teardown runs while Lua still exists.
    poll();
    g_lua.terminate();
}

void UITest::run(std::string_view code)
{
    try {
        g_lua.loadBuffer(code, "=test");
        g_lua.protectedCall(0, 0);
    } catch(const std::exception& error) {
        ADD_FAILURE() << error.what() << "\nin:\n" << code;
    }
    // Reached after a caught error too, so no leftovers reach the next chunk.
    g_lua.clearStack();
}

UIWidgetPtr UITest::widget(std::string_view global)
{
    g_lua.getGlobal(global);
    return g_lua.popValue<UIWidgetPtr>();
}

void UITest::poll()
{
    g_dispatcher.poll();
}
