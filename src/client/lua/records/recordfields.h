#pragma once

#include "lua/luainterface.h"

// The record tables' fields: each value is pushed by its own conversion and stored under its key
// in the table just below it. A pushed nil leaves the key absent.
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
