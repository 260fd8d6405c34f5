// Protected calls from the engine into Lua, and the tracebacks that their errors carry.

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "lua/luascripterror.h"

namespace {

// Each engine call into a script that calls the engine again takes a few frames of the C stack;
// a handler that fires its own event through an engine call would nest until the stack runs
// out. Like Lua's own limit on nested C calls, the call past this depth is refused. The count is
// per thread, as the stack it guards is.
constexpr int MaxNestedScriptCalls = 200;
thread_local int t_nestedScriptCalls = 0;

// Raises the count for the length of one call, whichever way the call ends.
class NestedScriptCall
{
public:
    NestedScriptCall() : m_saved(t_nestedScriptCalls) { t_nestedScriptCalls = m_saved + 1; }
    ~NestedScriptCall() { t_nestedScriptCalls = m_saved; }
    NestedScriptCall(const NestedScriptCall&) = delete;
    NestedScriptCall& operator=(const NestedScriptCall&) = delete;

private:
    int m_saved;
};

} // namespace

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
    if(t_nestedScriptCalls >= MaxNestedScriptCalls) {
        lua_settop(luaState, handler - 1);
        // Lua's own traceback: a script's debug.traceback could call the engine and come back here.
        const std::string reason = fmt::format("C stack overflow: more than {} nested calls into scripts", MaxNestedScriptCalls);
        luaL_traceback(luaState, luaState, reason.c_str(), 0);
        const std::string message = popString();
        g_logger.error(fmt::format("Lua exception: {}", message));
        throw LuaScriptError(message);
    }
    int status;
    {
        const NestedScriptCall nested;
        status = lua_pcall(luaState, numArgs, LUA_MULTRET, handler);
    }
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
    getFieldGuarded("debug", LUA_GLOBALSINDEX);
    getFieldGuarded("traceback");
    remove(-2);
    pushString(message);
    pushInteger(level);
    // Protected, so that a script's replacement of debug.traceback cannot unwind engine code.
    if(lua_pcall(luaState, 2, 1, 0) != 0) {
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
