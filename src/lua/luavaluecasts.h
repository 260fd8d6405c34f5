#pragma once

// Conversions of engine values to and from Lua values; part of lua/luainterface.h, include that.
//
// push_luavalue(value) pushes exactly one value on the stack of g_lua and returns 1 (a tuple or
// a pair standing alone pushes one per member and returns their count).
// luavalue_cast(index, out) reads the value at the index and returns false when it does not
// convert; it never throws and leaves the stack height as it was.

#include <cmath>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <absl/container/flat_hash_map.h>

#include "foundation/text/color.h"
#include "foundation/zrml/zrmlnode.h"
#include "graphics/geometry.h"
#include "lua/luadeclarations.h"
#include "platform/platform.h"
#include "lua/luaobject.h"

namespace luavalue_detail {

template<typename T>
inline constexpr bool is_integer_v = std::is_integral_v<T> && !std::is_same_v<T, bool>;

// Integers that cross as Lua integers; the others (unsigned 32-bit and 64-bit) cross as numbers.
template<typename T>
inline constexpr bool pushes_as_integer_v =
    std::is_enum_v<T> || (is_integer_v<T> && (std::is_signed_v<T> ? sizeof(T) <= 4 : sizeof(T) <= 2));

// Truncation toward zero with a defined result outside the 64-bit range (NaN and infinities
// included): 0.
int64_t truncateToInt64(double value);

// nil, and a userdata that holds no engine object (a file handle, a library's data): both read as
// an empty object reference rather than failing.
bool readsAsNoObject(int index);

// The object as T when it is one; the exact class needs no walk of the class tree.
template<class T>
T* objectAs(LuaObject* object)
{
    if(object && typeid(*object) == typeid(T))
        return static_cast<T*>(object);
    return dynamic_cast<T*>(object);
}

} // namespace luavalue_detail

// Scalars.
int push_luavalue(bool value);
int push_luavalue(double value);
int push_luavalue(const char* value);
int push_luavalue(std::string_view value);
int push_luavalue(const std::string& value);
int push_luavalue(const LuaNativeFunction& value);
int push_luavalue(const TPoint<int>& point);
int push_luavalue(const TSize<int>& size);
int push_luavalue(const TRect<int>& rect);
int push_luavalue(const Color& color);
int push_luavalue(const Platform::Device& device);
// A tree pushes as nested tables; a table reads as a new tree (only a table is accepted).
int push_luavalue(const ZRMLNodePtr& node);

template<typename T>
    requires(luavalue_detail::is_integer_v<T> || std::is_enum_v<T> || std::is_floating_point_v<T>)
int push_luavalue(T value);

bool luavalue_cast(int index, bool& out);
bool luavalue_cast(int index, double& out);
bool luavalue_cast(int index, float& out);
bool luavalue_cast(int index, std::string& out);
bool luavalue_cast(int index, std::string_view& out);
bool luavalue_cast(int index, TPoint<int>& point);
bool luavalue_cast(int index, TSize<int>& size);
bool luavalue_cast(int index, TRect<int>& rect);
bool luavalue_cast(int index, Color& color);
bool luavalue_cast(int index, Platform::Device& device);
bool luavalue_cast(int index, ZRMLNodePtr& node);
bool luavalue_cast(int index, LuaObjectPtr& out);

template<typename T>
    requires(luavalue_detail::is_integer_v<T> || std::is_enum_v<T>)
bool luavalue_cast(int index, T& out);

// Objects.
template<class T>
    requires std::is_base_of_v<LuaObject, T>
int push_luavalue(const std::shared_ptr<T>& object);
template<class T>
    requires(std::is_base_of_v<LuaObject, T> && !std::is_same_v<T, LuaObject>)
bool luavalue_cast(int index, std::shared_ptr<T>& out);

// Sequences, maps and sets.
template<typename T, typename A>
int push_luavalue(const std::vector<T, A>& values);
template<typename T, typename A>
int push_luavalue(const std::deque<T, A>& values);
template<typename T, typename A>
int push_luavalue(const std::list<T, A>& values);
template<typename K, typename V, typename... Rest>
int push_luavalue(const std::map<K, V, Rest...>& map);
template<typename K, typename V, typename... Rest>
int push_luavalue(const std::unordered_map<K, V, Rest...>& map);
template<typename K, typename V, typename... Rest>
int push_luavalue(const absl::flat_hash_map<K, V, Rest...>& map);
// Standing alone, a tuple or a pair pushes one value per member, so an event handler gets them
// as separate arguments.
template<typename... T>
int push_luavalue(const std::tuple<T...>& values);
template<typename A, typename B>
int push_luavalue(const std::pair<A, B>& values);

template<typename T, typename A>
bool luavalue_cast(int index, std::vector<T, A>& out);
template<typename T, typename A>
bool luavalue_cast(int index, std::deque<T, A>& out);
template<typename T, typename A>
bool luavalue_cast(int index, std::list<T, A>& out);
template<typename T, typename... Rest>
bool luavalue_cast(int index, std::set<T, Rest...>& out);
template<typename K, typename V, typename... Rest>
bool luavalue_cast(int index, std::map<K, V, Rest...>& out);
template<typename K, typename V, typename... Rest>
bool luavalue_cast(int index, std::unordered_map<K, V, Rest...>& out);

// Lua functions become callables that hold the function weakly.
template<typename... Args>
bool luavalue_cast(int index, std::function<void(Args...)>& out);

// ---------------------------------------------------------------------------------------------

template<typename T>
    requires(luavalue_detail::is_integer_v<T> || std::is_enum_v<T> || std::is_floating_point_v<T>)
int push_luavalue(T value)
{
    if constexpr(luavalue_detail::pushes_as_integer_v<T>)
        g_lua.pushInteger(static_cast<int>(value));
    else
        g_lua.pushNumber(static_cast<double>(value));
    return 1;
}

template<typename T>
    requires(luavalue_detail::is_integer_v<T> || std::is_enum_v<T>)
bool luavalue_cast(int index, T& out)
{
    double number = 0;
    if(!luavalue_cast(index, number))
        return false;
    if constexpr(std::is_enum_v<T>) {
        using Underlying = std::underlying_type_t<T>;
        out = static_cast<T>(static_cast<Underlying>(static_cast<uint32_t>(luavalue_detail::truncateToInt64(number))));
    } else if constexpr(std::is_unsigned_v<T> && sizeof(T) == 8) {
        // Only whole numbers that a double holds exactly.
        if(!std::isfinite(number) || number < 0 || number > 9007199254740992.0 || std::trunc(number) != number)
            return false;
        out = static_cast<T>(number);
    } else if constexpr(sizeof(T) <= 4)
        out = static_cast<T>(static_cast<uint32_t>(luavalue_detail::truncateToInt64(number))); // the low bits
    else
        out = static_cast<T>(luavalue_detail::truncateToInt64(number));
    return true;
}

template<class T>
    requires std::is_base_of_v<LuaObject, T>
int push_luavalue(const std::shared_ptr<T>& object)
{
    if(object)
        g_lua.pushObject(object);
    else
        g_lua.pushNil();
    return 1;
}

template<class T>
    requires(std::is_base_of_v<LuaObject, T> && !std::is_same_v<T, LuaObject>)
bool luavalue_cast(int index, std::shared_ptr<T>& out)
{
    const LuaObjectPtr* held = g_lua.objectAt(index);
    if(!held) {
        out.reset();
        return luavalue_detail::readsAsNoObject(index);
    }
    if(T* typed = luavalue_detail::objectAs<T>(held->get()))
        out = std::shared_ptr<T>(*held, typed);
    else
        out.reset();
    return true;
}

namespace luavalue_detail {

template<typename T>
struct IsTuple : std::false_type
{};
template<typename... T>
struct IsTuple<std::tuple<T...>> : std::true_type
{};
template<typename A, typename B>
struct IsTuple<std::pair<A, B>> : std::true_type
{};

// One Lua value per element of a container: a tuple or a pair, which stands alone for several
// values, becomes an array of them here.
template<typename T>
void pushElement(const T& value)
{
    if constexpr(IsTuple<T>::value) {
        g_lua.createTable(static_cast<int>(std::tuple_size_v<T>), 0);
        int index = 1;
        std::apply([&index](const auto&... members) { ((pushElement(members), g_lua.rawSeti(index++)), ...); }, value);
    } else {
        push_luavalue(value);
    }
}

template<typename Container>
int pushSequence(const Container& values)
{
    g_lua.createTable(static_cast<int>(values.size()), 0);
    int i = 1;
    for(const auto& value : values) {
        pushElement(value);
        g_lua.rawSeti(i++);
    }
    return 1;
}

template<typename Map>
int pushMap(const Map& map)
{
    g_lua.newTable();
    for(const auto& [key, value] : map) {
        push_luavalue(key);
        pushElement(value);
        g_lua.rawSet(-3);
    }
    return 1;
}

// Calls add(value) for every value of the table at the index that converts; others are skipped.
template<typename T, typename Add>
bool readTableValues(int index, Add add)
{
    if(!g_lua.isTable(index))
        return false;
    const int table = index < 0 ? g_lua.stackSize() + index + 1 : index;
    g_lua.pushNil();
    while(g_lua.next(table)) {
        T value{};
        if(luavalue_cast(-1, value))
            add(std::move(value));
        g_lua.pop();
    }
    return true;
}

// Reads keys from a copy, so that a number key is never turned into text in place (which would
// break the traversal).
template<typename K, typename V, typename Map>
bool readTablePairs(int index, Map& out)
{
    if(!g_lua.isTable(index))
        return false;
    const int table = index < 0 ? g_lua.stackSize() + index + 1 : index;
    out.clear();
    g_lua.pushNil();
    while(g_lua.next(table)) {
        K key{};
        V value{};
        g_lua.pushValue(-2);
        const bool keyRead = luavalue_cast(-1, key);
        g_lua.pop();
        if(keyRead && luavalue_cast(-1, value))
            out[std::move(key)] = std::move(value);
        g_lua.pop();
    }
    return true;
}

} // namespace luavalue_detail

template<typename T, typename A>
int push_luavalue(const std::vector<T, A>& values) { return luavalue_detail::pushSequence(values); }
template<typename T, typename A>
int push_luavalue(const std::deque<T, A>& values) { return luavalue_detail::pushSequence(values); }
template<typename T, typename A>
int push_luavalue(const std::list<T, A>& values) { return luavalue_detail::pushSequence(values); }
template<typename K, typename V, typename... Rest>
int push_luavalue(const std::map<K, V, Rest...>& map) { return luavalue_detail::pushMap(map); }
template<typename K, typename V, typename... Rest>
int push_luavalue(const std::unordered_map<K, V, Rest...>& map) { return luavalue_detail::pushMap(map); }
template<typename K, typename V, typename... Rest>
int push_luavalue(const absl::flat_hash_map<K, V, Rest...>& map) { return luavalue_detail::pushMap(map); }

template<typename... T>
int push_luavalue(const std::tuple<T...>& values)
{
    return std::apply([](const auto&... v) { return g_lua.pushConverted(v...); }, values);
}
template<typename A, typename B>
int push_luavalue(const std::pair<A, B>& values)
{
    return g_lua.pushConverted(values.first, values.second);
}

template<typename T, typename A>
bool luavalue_cast(int index, std::vector<T, A>& out)
{
    out.clear();
    return luavalue_detail::readTableValues<T>(index, [&out](T&& v) { out.push_back(std::move(v)); });
}
template<typename T, typename A>
bool luavalue_cast(int index, std::deque<T, A>& out)
{
    out.clear();
    return luavalue_detail::readTableValues<T>(index, [&out](T&& v) { out.push_back(std::move(v)); });
}
template<typename T, typename A>
bool luavalue_cast(int index, std::list<T, A>& out)
{
    out.clear();
    return luavalue_detail::readTableValues<T>(index, [&out](T&& v) { out.push_back(std::move(v)); });
}
template<typename T, typename... Rest>
bool luavalue_cast(int index, std::set<T, Rest...>& out)
{
    out.clear();
    return luavalue_detail::readTableValues<T>(index, [&out](T&& v) { out.insert(std::move(v)); });
}
template<typename K, typename V, typename... Rest>
bool luavalue_cast(int index, std::map<K, V, Rest...>& out)
{
    return luavalue_detail::readTablePairs<K, V>(index, out);
}
template<typename K, typename V, typename... Rest>
bool luavalue_cast(int index, std::unordered_map<K, V, Rest...>& out)
{
    return luavalue_detail::readTablePairs<K, V>(index, out);
}

void logLuaCallbackFailure(const LuaException& e);

// The engine's handle on a Lua function: the id of a weak reference, so holding it does not keep
// the function alive. A failing or expired function is logged; nothing reaches the caller.
template<typename... Args>
class LuaFunctionCallback
{
public:
    explicit LuaFunctionCallback(int weakRef) : m_weakRef(weakRef) {}

    void operator()(Args... args) const
    {
        if(!g_lua.getLuaState())
            return;
        g_lua.getWeakRef(m_weakRef);
        try {
            if(!g_lua.isFunction())
                throw LuaException("attempt to call an expired lua function from C++,"
                                   "did you forget to hold a reference for that function?",
                                   0);
            const int numArgs = g_lua.pushConverted(args...);
            const int numRets = g_lua.protectedCall(numArgs, -1);
            g_lua.pop(numRets);
        } catch(const LuaException& e) {
            logLuaCallbackFailure(e);
        }
    }

    // Whether Lua has collected the function: no later call can reach it.
    bool collected() const
    {
        if(!g_lua.getLuaState())
            return false;
        g_lua.getWeakRef(m_weakRef);
        const bool gone = !g_lua.isFunction();
        g_lua.pop();
        return gone;
    }

private:
    int m_weakRef;
};

// Whether the callable is a script's function that Lua has collected: its holder may drop it,
// since every later call would only report the expiry again.
template<typename... Args>
bool holdsCollectedScriptFunction(const std::function<void(Args...)>& callable)
{
    const auto* script = callable.template target<LuaFunctionCallback<Args...>>();
    return script && script->collected();
}

template<typename... Args>
bool luavalue_cast(int index, std::function<void(Args...)>& out)
{
    if(g_lua.isFunction(index)) {
        g_lua.pushValue(index);
        out = LuaFunctionCallback<Args...>(g_lua.makeWeakRef());
        return true;
    }
    out = nullptr;
    return g_lua.isNil(index);
}
