// Warnings of the one-thread rule: once the loops run, only the thread that owns Lua may call into it.

#include "lua/luainterface.h"

#include <fmt/format.h>

#include "foundation/log/logger.h"

namespace luainterface_detail {

void warnOffThread(std::string_view call, std::string_view globalName, std::string_view fieldName)
{
    if(globalName.empty())
        g_logger.warning(fmt::format("{}({}) is being called outside the context of the lua call.", call, fieldName));
    else
        g_logger.warning(fmt::format("{}({}, {}) is being called outside the context of the lua call.", call, globalName, fieldName));
}

} // namespace luainterface_detail
