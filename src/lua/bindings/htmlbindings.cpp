#include "lua/bindings/htmlbindings.h"

#include "lua/luainterface.h"
#include "ui/html/htmlmanager.h"
#include "ui/uiwidget.h"

void registerHtmlLuaFunctions()
{
    g_lua.registerSingleton("g_html");
    g_lua.bindSingletonFunction("g_html", "load", &HtmlManager::load, &g_html);
    g_lua.bindSingletonFunction("g_html", "destroy", &HtmlManager::destroy, &g_html);
    g_lua.bindSingletonFunction("g_html", "addGlobalStyle", &HtmlManager::addGlobalStyle, &g_html);
    g_lua.bindSingletonFunction("g_html", "getRootWidget", &HtmlManager::getRootWidget, &g_html);
    g_lua.bindSingletonFunction("g_html", "createWidgetFromHTML", &HtmlManager::createWidgetFromHTML, &g_html);
    // Scripts put text from outside into markup through this, never as it came.
    g_lua.bindSingletonFunction("g_html", "escape", &HtmlManager::escape);
}
