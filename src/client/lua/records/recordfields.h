#pragma once

#include <cstdint>
#include <vector>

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

// A 32-bit or wider field as the record tables hold integers: its low 32 bits, signed
// (3000000000 reads -1294967296).
inline int32_t recordInteger(uint64_t value)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

// A list of small tables under its key, each filled by `fields` from one entry.
template<typename Entry, typename Fields>
void setRecordList(const char* key, const std::vector<Entry>& entries, int fieldCount, Fields fields)
{
    g_lua.createTable(static_cast<int>(entries.size()), 0);
    int index = 0;
    for(const Entry& entry : entries) {
        g_lua.createTable(0, fieldCount);
        fields(entry);
        g_lua.rawSeti(++index);
    }
    g_lua.setField(key);
}
