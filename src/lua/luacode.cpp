// Compiling code from text, and where the running code comes from.

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "lua/luainterface.h"

void LuaInterface::loadBuffer(std::string_view buffer, const std::string& source)
{
    if(luaL_loadbuffer(luaState, buffer.data(), buffer.size(), source.c_str()) != 0)
        throw LuaException(popString(), 0);
}

// The value comes back as the chunk's result rather than through a global, so that a nested use
// cannot overwrite it.
void LuaInterface::loadFunction(std::string_view buffer, const std::string& source)
{
    if(buffer.empty()) {
        pushNil();
        return;
    }
    std::string code;
    if(buffer.starts_with("function"))
        code = fmt::format("return {}", buffer);
    else
        code = fmt::format("return function(self)\n{}\nend", buffer);
    loadBuffer(code, source);
    protectedCall(0, 1);
}

void LuaInterface::evaluateExpression(std::string_view expression, const std::string& source)
{
    if(expression.empty()) {
        pushNil();
        return;
    }
    loadBuffer(fmt::format("return ({})", expression), source);
    protectedCall(0, 1);
}

std::string LuaInterface::getCurrentSourcePath(int level)
{
    if(!luaState)
        return {};
    if(!isOnLuaThread()) {
        g_logger.warning("GetCurrentSourcePath is being called outside the context of the lua call.");
        return {};
    }
    // Host functions (dofile, say) are passed over: the Lua function that called them decides.
    for(lua_Debug ar;; ++level) {
        if(lua_getstack(luaState, level, &ar))
            lua_getinfo(luaState, "f", &ar);
        else
            pushNil();
        if(isLuaFunction())
            return getFunctionSourcePath();
        const bool end = isNil();
        pop();
        if(end)
            return {};
    }
}

std::string LuaInterface::getFunctionSourcePath()
{
    lua_Debug ar;
    lua_getinfo(luaState, ">Sn", &ar);
    std::string_view source = ar.source ? ar.source : "";
    if(!source.starts_with('@'))
        return {};
    source.remove_prefix(1);
    if(const auto slash = source.rfind('/'); slash != std::string_view::npos)
        source = source.substr(0, slash);
    if(const auto colon = source.rfind(':'); colon != std::string_view::npos)
        source = source.substr(0, colon);
    return std::string(source);
}

std::string LuaInterface::getSourceLocation(int level)
{
    lua_Debug ar;
    if(!luaState || !lua_getstack(luaState, level, &ar))
        return ":0";
    lua_getinfo(luaState, "Sl", &ar);
    return fmt::format("{}:{}", ar.short_src, ar.currentline);
}
