#pragma once

#include <string_view>

#include "lua/luainterface.h"
#include "ui/uiwidget.h"

namespace uiwidgetbindings {

// One function of the UIWidget class table.
template<typename F>
void bindMember(std::string_view name, F function)
{
    g_lua.bindClassMemberFunction<UIWidget>(name, function);
}

} // namespace uiwidgetbindings
