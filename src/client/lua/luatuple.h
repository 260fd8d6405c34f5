#pragma once

#include <tuple>

#include "lua/luainterface.h"

// A record that scripts receive as one array with an entry per member, in member order (a plain
// std::tuple reaches Lua as several values).
template<typename... T>
struct LuaTuple : std::tuple<T...>
{
    using std::tuple<T...>::tuple;
};

template<typename... T>
int push_luavalue(const LuaTuple<T...>& record)
{
    g_lua.createTable(static_cast<int>(sizeof...(T)), 0);
    int index = 1;
    std::apply(
        [&index](const auto&... members) {
            ((push_luavalue(members), g_lua.rawSeti(index++)), ...);
        },
        static_cast<const std::tuple<T...>&>(record));
    return 1;
}
