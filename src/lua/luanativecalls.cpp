// Native functions: the host closure behind every engine function that Lua can call, and the
// guard that turns an engine exception into a Lua error without unwinding Lua.

#include <exception>

#include <fmt/format.h>

#include "lua/luahostcall.h"
#include "lua/luainterface.h"

namespace {

// Restores the interface's state pointer and call depth on every way out, a Lua error passing
// through included.
class NativeCallScope
{
public:
    NativeCallScope(LuaInterface& lua, lua_State* L, int& depth) : m_thread(lua, L), m_depth(depth) { ++m_depth; }
    ~NativeCallScope() { --m_depth; }
    NativeCallScope(const NativeCallScope&) = delete;
    NativeCallScope& operator=(const NativeCallScope&) = delete;

private:
    LuaInterface::ThreadScope m_thread;
    int& m_depth;
};

} // namespace

namespace luahostcall {

int run(lua_State* L, int (*body)(lua_State*), int& depth)
{
    std::string error;
    {
        NativeCallScope scope(g_lua, L, depth);
        try {
            return body(L);
        } catch(const stdext::exception& e) {
            lua_settop(L, 0);
            error = fmt::format("C++ call failed: {}", g_lua.traceback(e.what(), 0));
        } catch(const std::exception& e) {
            lua_settop(L, 0);
            error = fmt::format("C++ std::exception: {}", g_lua.traceback(e.what(), 0));
        } catch(...) {
            // A Lua error raised by an unprotected call inside the body travels on unchanged; a
            // foreign exception has no exception_ptr.
            if(!std::current_exception())
                throw;
            lua_settop(L, 0);
            error = g_lua.traceback("Unknown C++ exception", 0);
        }
    }
    lua_pushlstring(L, error.data(), error.size());
    return -1;
}

} // namespace luahostcall

void LuaInterface::pushNativeFunction(const LuaNativeFunction& function)
{
    auto** slot = static_cast<LuaNativeFunction**>(lua_newuserdata(luaState, sizeof(LuaNativeFunction*)));
    *slot = nullptr;
    newTable();
    lua_pushcfunction(luaState, &LuaInterface::collectNativeFunction);
    setField("__gc");
    setMetatable();
    *slot = new LuaNativeFunction(function);
    lua_pushcclosure(luaState, &LuaInterface::callNativeFunction, 1);
}

namespace {

int runNativeFunction(lua_State* L)
{
    auto* function = *static_cast<LuaNativeFunction**>(lua_touserdata(L, lua_upvalueindex(1)));
    return (*function)(&g_lua);
}

} // namespace

int LuaInterface::callNativeFunction(lua_State* L)
{
    return luahostcall::guarded<runNativeFunction>(L, g_lua.cppCallbackDepth);
}

int LuaInterface::collectNativeFunction(lua_State* L)
{
    ThreadScope scope(g_lua, L);
    auto** slot = static_cast<LuaNativeFunction**>(lua_touserdata(L, 1));
    lua_pop(L, 1);
    delete *slot;
    *slot = nullptr;
    return 0;
}

void LuaInterface::registerTableFunction(std::string_view table, std::string_view functionName, const LuaNativeFunction& function)
{
    getGlobal(table);
    if(!isTable()) {
        pop();
        throw stdext::exception("cannot register '{}': there is no table '{}'", functionName, table);
    }
    pushNativeFunction(function);
    setField(functionName);
    pop();
}

void LuaInterface::registerGlobalFunction(std::string_view functionName, const LuaNativeFunction& function)
{
    pushNativeFunction(function);
    setGlobal(functionName);
}

void LuaInterface::registerSingleton(std::string_view singleton)
{
    newTable();
    setGlobal(singleton);
}
