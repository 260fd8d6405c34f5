#pragma once

// Template members of LuaInterface and LuaObject; part of lua/luainterface.h, include that.

#include <type_traits>

#include <fmt/format.h>

#include "foundation/stats/stats.h"

#include "lua/luabinder.h"
#include "lua/luavaluecasts.h"
#include "lua/typenames.h"

namespace luainterface_detail {

// A class method that works on the stack itself: int (C::*)(LuaInterface*).
template<typename F>
inline constexpr bool is_stack_method_v = false;
template<class B>
inline constexpr bool is_stack_method_v<int (B::*)(LuaInterface*)> = true;

void warnOffThread(std::string_view call, std::string_view globalName, std::string_view fieldName);

// The engine type that a cast error names.
template<typename T>
std::string castTargetName()
{
    if constexpr(requires { T::castTargetName(); })
        return T::castTargetName();
    else
        return stdext::demangle_type<T>();
}

// The statistics type of calls into Lua.
constexpr int LuaCallStats = 4;

} // namespace luainterface_detail

template<typename T>
T LuaInterface::castValue(int index)
{
    T value{};
    if(!luavalue_cast(index, value)) [[unlikely]]
        throw LuaBadValueCastException(typeName(index), luainterface_detail::castTargetName<T>());
    return value;
}

template<typename T>
T LuaInterface::popValue()
{
    T value = castValue<T>(-1);
    pop();
    return value;
}

template<typename... T>
int LuaInterface::pushConverted(const T&... values)
{
    int count = 0;
    ((count += push_luavalue(values)), ...);
    return count;
}

template<class C, class B>
void LuaInterface::registerClass()
{
    registerClass(demangledClassName<C>(), demangledClassName<B>());
}

template<class C>
void LuaInterface::registerClassMethod(std::string_view functionName, const LuaNativeFunction& function)
{
    registerTableFunction(demangledClassName<C>(), functionName, function);
}

template<class C, typename F>
void LuaInterface::bindClassMemberFunction(std::string_view functionName, F function)
{
    if constexpr(luainterface_detail::is_stack_method_v<F>)
        registerClassMethod<C>(functionName, luabinder::bind_mem_fun<C>(function));
    else if constexpr(std::is_member_function_pointer_v<F>)
        registerClassMethod<C>(functionName, luabinder::wrap_mem_fun<C>(function));
    else
        registerClassMethod<C>(functionName, luabinder::bind_fun(function));
}

template<class C, typename F>
void LuaInterface::bindClassStaticFunction(std::string_view functionName, const F& function)
{
    registerClassMethod<C>(functionName, luabinder::bind_fun(function));
}

template<class C, typename F>
void LuaInterface::bindSingletonFunction(std::string_view table, std::string_view functionName, F function, C* instance)
{
    registerTableFunction(table, functionName, luabinder::wrap_singleton_fun(function, instance));
}

template<typename F>
void LuaInterface::bindSingletonFunction(std::string_view table, std::string_view functionName, const F& function)
{
    registerTableFunction(table, functionName, luabinder::bind_fun(function));
}

template<typename F>
void LuaInterface::bindGlobalFunction(std::string_view functionName, const F& function)
{
    registerGlobalFunction(functionName, luabinder::bind_fun(function));
}

// Converts the last of `count` results on top of the stack and pops them all, also when the
// value does not convert (the cast error then reaches the engine caller).
template<typename R>
R popLastResult(LuaInterface& lua, int count)
{
    if(count <= 0)
        return R();
    R value{};
    if(!luavalue_cast(-1, value)) {
        LuaBadValueCastException error(lua.typeName(-1), stdext::demangle_type<R>());
        lua.pop(count);
        throw error;
    }
    lua.pop(count);
    return value;
}

template<typename R, typename... T>
R LuaInterface::callGlobalField(std::string_view globalName, std::string_view fieldName, const T&... args)
{
    if(!isOnLuaThread()) [[unlikely]] {
        luainterface_detail::warnOffThread("CallGlobalField", globalName, fieldName);
        return R();
    }
    const int count = luaCallGlobalField(globalName, fieldName, args...);
    if constexpr(std::is_void_v<R>)
        pop(count);
    else
        return popLastResult<R>(*this, count);
}

template<typename... T>
int LuaInterface::luaCallGlobalField(std::string_view globalName, std::string_view fieldName, const T&... args)
{
    const JoinedNameStat timing(luainterface_detail::LuaCallStats, globalName, fieldName);
    // The handler, the global and its field stay on the stack until the call removes them.
    pushTracebackHandler();
    const int globalType = getFieldGuardedOf(LUA_GLOBALSINDEX, LUA_TTABLE, globalName);
    if(globalType == LUA_TNIL) {
        pop(2);
        return 0;
    }
    const int global = stackSize();
    const int calleeType = getFieldGuardedOf(global, globalType, fieldName);
    if(calleeType == LUA_TNIL) {
        pop(3);
        return 0;
    }
    const int numArgs = pushConverted(args...);
    return dispatchCallAboveHandler(global - 1, global + 1, calleeType, numArgs, -1);
}

template<typename R, typename... T>
R LuaObject::callLuaField(std::string_view field, const T&... args)
{
    if(!g_lua.isOnLuaThread()) [[unlikely]] {
        luainterface_detail::warnOffThread("LuaCallLuaField", {}, field);
        return R();
    }
    if constexpr(std::is_void_v<R>) {
        bool wasKnown = false;
        if(m_script) {
            if(m_script->isLastAbsent(field))
                return;
            const auto known = m_script->eventFields.find(field);
            wasKnown = known != m_script->eventFields.end();
            if(wasKnown && !known->second) {
                m_script->keepLastAbsent(field);
                return; // no handler: the engine does not enter Lua
            }
        }
        const int count = luaCallLuaField(field, args...);
        g_lua.pop(count);
        // A handler may have assigned the name meanwhile; that entry is kept.
        if(!wasKnown)
            scriptState().eventFields.try_emplace(field, count >= 0);
    } else
        return popLastResult<R>(g_lua, luaCallLuaField(field, args...));
}

template<typename... T>
int LuaObject::luaCallLuaField(std::string_view field, const T&... args)
{
    return luaCallLuaFieldWith(nullptr, field, args...);
}

template<typename... T>
int LuaObject::luaCallLuaField(AbsentMethodMemo& memo, std::string_view field, const T&... args)
{
    return luaCallLuaFieldWith(&memo, field, args...);
}

template<typename... T>
int LuaObject::luaCallLuaFieldWith(AbsentMethodMemo* memo, std::string_view field, const T&... args)
{
    if(!g_lua.isOnLuaThread()) [[unlikely]] {
        luainterface_detail::warnOffThread("LuaCallLuaField", {}, field);
        return 0;
    }
    // Timed calls take the whole way, so that the statistics count them as before.
    if(memo && memo->lacksAt == g_lua.classTablesVersion() && getFieldsTableRef() == -1 && g_stats.isPaused())
        return -1;
    // Taken straight from the object's own reference (a weak_from_this copy would cost two more
    // atomic counts per call) and handed on to the object's userdata.
    LuaObjectPtr self;
    try {
        self = shared_from_this();
    } catch(const std::bad_weak_ptr&) {
        warnCallDuringConstruction();
        return -1;
    }
    // The class name is looked up only while timing; its text lives as long as the thread.
    const JoinedNameStat timing(luainterface_detail::LuaCallStats,
                                g_stats.isPaused() ? std::string_view() : demangledClassName(typeid(*this)), field);
    const int base = g_lua.stackSize();
    // The traceback handler goes first, so that the call need not move it below the callee.
    g_lua.pushTracebackHandler();
    // Most calls find no handler: the object's userdata is made only for one that runs.
    const LuaInterface::HandlerLookup lookup = g_lua.pushHandlerWithoutObject(*this, field, memo);
    if(lookup == LuaInterface::HandlerLookup::Absent) {
        g_lua.forceStackSize(base);
        return -1;
    }
    if(lookup == LuaInterface::HandlerLookup::Pushed) {
        g_lua.pushObject(std::move(self));
    } else {
        g_lua.pushObject(std::move(self));
        g_lua.pushObjectField(-1, field);
        if(g_lua.type() == LUA_TNIL) {
            // A failing getter has emptied the stack, object included.
            g_lua.forceStackSize(g_lua.stackSize() == base + 3 ? base : 0);
            return -1;
        }
        g_lua.insert(-2);
    }
    // The object is the handler's first argument, as in a method call.
    const int handler = base + 1;
    const int callee = base + 2;
    const int calleeType = g_lua.type(callee);
    const int numArgs = g_lua.pushConverted(args...);
    return g_lua.dispatchCallAboveHandler(handler, callee, calleeType, numArgs + 1, -1);
}
