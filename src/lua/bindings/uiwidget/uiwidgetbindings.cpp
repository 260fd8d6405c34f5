/*
 * Builds the UIWidget Lua class and then the classes around it. The class comes first because the
 * three member groups add their functions to it and the QR-code widget names it as its base. The
 * groups fill one shared class table, so a function name has to be unique across them.
 */
#include "lua/bindings/uiwidgetbindings.h"

#include <memory>

#include "foundation/memory/recycledblocks.h"
#include "lua/bindings/uiwidget/uiextrawidgetbindings.h"
#include "lua/bindings/uiwidget/uilayoutbindings.h"
#include "lua/bindings/uiwidget/uitexteditbindings.h"
#include "lua/bindings/uiwidget/uiwidgetgroups.h"
#include "lua/luainterface.h"
#include "ui/uitextmarkup.h"
#include "ui/uiwidget.h"

void registerUIWidgetLuaFunctions()
{
    g_lua.registerClass<UIWidget>();
    g_lua.bindClassStaticFunction<UIWidget>("create", [] { return makeRecycled<UIWidget>(); });
    // For texts from the server or other players shown in widgets that read markup.
    g_lua.bindClassStaticFunction<UIWidget>("stripTextMarkup", &textmarkup::stripMarkup);
    uiwidgetbindings::registerTree();
    uiwidgetbindings::registerBaseStyle();
    uiwidgetbindings::registerContent();
    registerUILayoutLuaFunctions();
    registerUITextEditLuaFunctions();
    registerUIQrCodeLuaFunctions();
}
