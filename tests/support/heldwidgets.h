#pragma once

#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "foundation/stats/stats.h"
#include "lua/luainterface.h"
#include "ui/uiwidget.h"

// The destroyed widgets that something still holds once Lua has collected its garbage, worded as
// the UI manager's own check (run while modules reload) words them; empty when nothing leaks.
inline std::vector<std::string> destroyedWidgetsStillHeld()
{
    g_lua.collectGarbage();
    g_lua.collectGarbage();
    std::vector<std::string> held;
    for(UIWidget* widget : g_stats.getLiveWidgets()) {
        if(!widget->isDestroyed())
            continue;
        const std::shared_ptr<UIWidget> owned = std::dynamic_pointer_cast<UIWidget>(widget->weak_from_this().lock());
        const long others = owned ? owned.use_count() - 1 : 0;
        held.push_back(fmt::format("Widget '{}' destroyed but still have {} reference(s) left", widget->getId(), others));
    }
    return held;
}
