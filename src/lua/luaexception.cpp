#include "lua/luaexception.h"

#include <fmt/format.h>

#include "lua/luainterface.h"

LuaException::LuaException(std::string_view error, int traceLevel)
{
    g_lua.clearStack();
    buildMessage(error, traceLevel);
}

void LuaException::buildMessage(std::string_view error, int traceLevel)
{
    m_what = std::string(error);
    if(traceLevel < 0)
        m_message = fmt::format("LUA ERROR:\n{}", error);
    else
        m_message = fmt::format("LUA ERROR: {}", g_lua.traceback(error, traceLevel));
}

LuaBadValueCastException::LuaBadValueCastException(std::string_view luaTypeName, std::string_view cppTypeName)
{
    buildMessage(fmt::format("attempt to cast a '{}' lua value to '{}'", luaTypeName, cppTypeName), 0);
}
