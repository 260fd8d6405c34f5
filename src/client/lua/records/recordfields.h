#pragma once

#include <cstdint>
#include <vector>

#include "lua/luainterface.h"

// The record tables' fields: each value is pushed by its own conversion and stored under its key
// in the table just below it. A pushed nil leaves the key absent. Numbers keep their whole value,
// as bound results and event arguments do: unsigned 32-bit and 64-bit fields arrive as Lua numbers
// (64-bit ones exact up to 2^53), never cut to a signed 32-bit integer.
template<typename T>
void setRecordField(const char* key, const T& value)
{
    push_luavalue(value);
    g_lua.setField(key);
}

// Element `index` of the array table just below the pushed value.
template<typename T>
void setRecordElement(int index, const T& value)
{
    push_luavalue(value);
    g_lua.rawSeti(index);
}

namespace recordfields_detail {

inline void setFields() {}

template<typename T, typename... Rest>
void setFields(const char* key, const T& value, const Rest&... rest)
{
    setRecordField(key, value);
    setFields(rest...);
}

} // namespace recordfields_detail

// A record table of its fields, given as key, value, key, value ... in the table's order.
template<typename... KeysAndValues>
int pushRecord(const KeysAndValues&... keysAndValues)
{
    static_assert(sizeof...(keysAndValues) % 2 == 0, "a key without its value");
    g_lua.createTable(0, static_cast<int>(sizeof...(keysAndValues) / 2));
    recordfields_detail::setFields(keysAndValues...);
    return 1;
}

// An integer field of the table at the index as the integer reads take it (numbers, numeric
// strings); a missing or other field reads 0.
template<typename T>
T readRecordField(int index, const char* key)
{
    g_lua.getField(key, index);
    T value{};
    if(!luavalue_cast(-1, value))
        value = T{};
    g_lua.pop();
    return value;
}

// A list under its key: a sequence with one value per entry, each pushed by `push` (which returns
// the count it pushed, 1).
template<typename Entry, typename Push>
void setRecordList(const char* key, const std::vector<Entry>& entries, Push push)
{
    g_lua.createTable(static_cast<int>(entries.size()), 0);
    int index = 0;
    for(const Entry& entry : entries) {
        push(entry);
        g_lua.rawSeti(++index);
    }
    g_lua.setField(key);
}
