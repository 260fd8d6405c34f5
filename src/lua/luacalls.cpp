// Protected calls from the engine into Lua, and the tracebacks that their errors carry.

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "lua/luascripterror.h"
#include "lua/scriptnesting.h"

namespace {

thread_local int t_nestedScriptCalls = 0;

} // namespace

bool NestedScriptCall::exhausted() { return t_nestedScriptCalls >= MaxDepth; }

NestedScriptCall::NestedScriptCall() : m_saved(t_nestedScriptCalls) { t_nestedScriptCalls = m_saved + 1; }

NestedScriptCall::~NestedScriptCall() { t_nestedScriptCalls = m_saved; }

int countedProtectedCall(lua_State* L, int numArgs, int numRets, int handler)
{
    const NestedScriptCall nested;
    return lua_pcall(L, numArgs, numRets, handler);
}

std::string nestingRefusal(lua_State* L)
{
    // Lua's own traceback: a script's debug.traceback could call the engine and come back here.
    const std::string reason = fmt::format("C stack overflow: more than {} nested calls into scripts", NestedScriptCall::MaxDepth);
    luaL_traceback(L, L, reason.c_str(), 0);
    std::string message = lua_tostring(L, -1);
    lua_pop(L, 1);
    return message;
}

void countedCall(lua_State* L, int numArgs, int numRets)
{
    if(NestedScriptCall::exhausted()) {
        lua_settop(L, lua_gettop(L) - numArgs - 1);
        {
            const std::string message = nestingRefusal(L);
            g_logger.error(fmt::format("Lua exception: {}", message));
            lua_pushlstring(L, message.data(), message.size());
        }
        lua_error(L);
    }
    const NestedScriptCall nested;
    lua_call(L, numArgs, numRets);
}

int LuaInterface::protectedCall(int numArgs, int numRets)
{
    return protectedCallAt(stackSize() - numArgs, numArgs, numRets);
}

int LuaInterface::protectedCallAt(int functionIndex, int numArgs, int numRets)
{
    pushTracebackHandler();
    insert(functionIndex);
    return protectedCallAboveHandler(functionIndex, functionIndex + 1, numArgs, numRets);
}

void LuaInterface::removeSlots(int first, int count)
{
    for(int i = 0; i < count; ++i)
        remove(first);
}

int LuaInterface::protectedCallAboveHandler(int handler, int function, int numArgs, int numRets)
{
    if(NestedScriptCall::exhausted()) {
        lua_settop(luaState, handler - 1);
        const std::string message = nestingRefusal(luaState);
        g_logger.error(fmt::format("Lua exception: {}", message));
        throw LuaScriptError(message);
    }
    const int status = countedProtectedCall(luaState, numArgs, LUA_MULTRET, handler);
    // The slots from the handler up to the function go: below the results or the error, or on
    // top when there are none.
    const int top = stackSize();
    if(top == function - 1)
        lua_settop(luaState, handler - 1);
    else
        removeSlots(handler, function - handler);

    if(status != 0) {
        const std::string message = popString();
        g_logger.error(fmt::format("Lua exception: {}", message));
        throw LuaScriptError(message);
    }

    int results = top - (function - 1);
    if(numRets == -1)
        return results;
    for(; results < numRets; ++results)
        pushNil();
    pop(results - numRets);
    return numRets;
}

int LuaInterface::dispatchCall(int numArgs, int numRets)
{
    const int callee = stackSize() - numArgs;
    return dispatchCallAt(callee, lua_type(luaState, callee), numArgs, numRets);
}

int LuaInterface::dispatchCallAt(int callee, int calleeType, int numArgs, int numRets)
{
    return dispatchCallWith(callee, calleeType, numArgs, numRets, 0);
}

int LuaInterface::dispatchCallWith(int callee, int calleeType, int numArgs, int numRets, int handler)
{
    try {
        int count = 0;
        if(calleeType == LUA_TFUNCTION) {
            count = handler != 0 ? protectedCallAboveHandler(handler, callee, numArgs, -1) : protectedCallAt(callee, numArgs, -1);
            if(numRets != -1 && count != numRets)
                throw LuaException("function call didn't return the expected number of results", 0);
        } else if(calleeType == LUA_TTABLE) {
            // The functions of the table in traversal order, until one returns true.
            bool handled = false;
            pushNil();
            while(next(callee)) {
                if(!isFunction())
                    throw LuaException("attempt to call a non function", 0);
                for(int i = 1; i <= numArgs; ++i)
                    pushValue(callee + i);
                const int results = protectedCall(numArgs, -1);
                if(results > 1)
                    throw LuaException("function call didn't return the expected number of results", 0);
                if(results == 1 && popBoolean()) {
                    handled = true;
                    pop(); // the traversal key
                    break;
                }
            }
            pop(numArgs + 1);
            if(numRets == -1 || numRets == 1) {
                pushBoolean(handled);
                count = 1;
            }
        } else if(calleeType == LUA_TNIL) {
            pop(numArgs + 1);
        } else
            throw LuaException("attempt to call a non function value", 0);

        for(; numRets != -1 && count < numRets; ++count)
            pushNil();
        return count;
    } catch(const stdext::exception& e) {
        if(isUnloggedError(e))
            g_logger.error(fmt::format("Protected lua call failed: {}", e.what()));
        if(numRets < 0)
            return 0;
        for(int i = 0; i < numRets; ++i)
            pushNil();
        return numRets;
    }
}

std::string LuaInterface::traceback(std::string_view message, int level)
{
    if(!luaState)
        return std::string(message);
    // Past the nesting limit Lua's own traceback serves: the script's one may lead back here.
    if(NestedScriptCall::exhausted()) {
        luaL_traceback(luaState, luaState, std::string(message).c_str(), level);
        return popString();
    }
    getFieldGuarded("debug", LUA_GLOBALSINDEX);
    getFieldGuarded("traceback");
    remove(-2);
    pushString(message);
    pushInteger(level);
    // Protected, so that a script's replacement of debug.traceback cannot unwind engine code.
    if(countedProtectedCall(luaState, 2, 1, 0) != 0) {
        pop();
        return std::string(message);
    }
    std::string text = lua_type(luaState, -1) == LUA_TSTRING ? toString() : std::string();
    pop();
    return text;
}

int LuaInterface::tracebackHandler(lua_State* L)
{
    ThreadScope scope(g_lua, L);
    std::string error = g_lua.isString() ? g_lua.toString() : std::string();
    g_lua.pop();
    if(error.find("stack traceback:") == std::string::npos)
        error = g_lua.traceback(error, 1);
    g_lua.pushString(error);
    return 1;
}
