// The one-thread rule: once the loops run, only the thread that owns Lua may call into it.

#include "lua/luainterface.h"

#include <fmt/format.h>

#include "foundation/logger.h"
#include "foundation/threadnumber.h"

bool LuaInterface::isOnLuaThread() const
{
    const int luaThread = g_luaThreadNumber.load(std::memory_order_relaxed);
    return luaThread < 0 || luaThread == currentThreadNumber();
}

namespace luainterface_detail {

void warnOffThread(std::string_view call, std::string_view globalName, std::string_view fieldName)
{
    if(globalName.empty())
        g_logger.warning(fmt::format("{}({}) is being called outside the context of the lua call.", call, fieldName));
    else
        g_logger.warning(fmt::format("{}({}, {}) is being called outside the context of the lua call.", call, globalName, fieldName));
}

} // namespace luainterface_detail
