/*
 * Converts the client's small value types to Lua tables and back. Each push_luavalue leaves one
 * value on the stack and returns 1, while each luavalue_cast refuses anything but a table and
 * writes its output only on success. Positions and aware ranges are read through readField, which
 * rejects numbers out of range; a light wraps them instead.
 */
#include "client/lua/thingsluacasts.h"

#include "client/lua/records/recordfields.h"

namespace {

// An integer field of the table at the index, which must lie in [0, limit] when it is a number;
// a missing or non-numeric field reads 0.
bool readField(int index, const char* key, long limit, long& out)
{
    g_lua.getField(key, index);
    double number = 0;
    const bool numeric = g_lua.isNumber(-1) && luavalue_cast(-1, number);
    // Popping the field on every path keeps the stack level for the next read.
    g_lua.pop();
    // Fractions truncate toward zero; NaN fails both comparisons.
    const bool inRange = number > -1 && number < static_cast<double>(limit) + 1;
    // The range is tested before the cast because converting a double that long cannot hold is
    // undefined. With limit 255, 255.9 becomes 255 and -0.5 becomes 0, while 256 and -1 are
    // refused.
    out = numeric && inRange ? static_cast<long>(number) : 0;
    return !numeric || inRange;
}

} // namespace

int push_luavalue(const MarketData& market)
{
    g_lua.createTable(0, 6);
    setRecordField("category", market.category);
    setRecordField("name", market.name);
    setRecordField("requiredLevel", market.requiredLevel);
    setRecordField("restrictVocation", market.restrictVocation);
    setRecordField("showAs", market.showAs);
    setRecordField("tradeAs", market.tradeAs);
    return 1;
}

int push_luavalue(const NPCData& npc)
{
    g_lua.createTable(0, 6);
    setRecordField("name", npc.name);
    setRecordField("location", npc.location);
    setRecordField("salePrice", npc.salePrice);
    setRecordField("buyPrice", npc.buyPrice);
    setRecordField("currencyObjectTypeId", npc.currencyObjectTypeId);
    setRecordField("currencyQuestFlagDisplayName", npc.currencyQuestFlagDisplayName);
    return 1;
}

int push_luavalue(const Light& light)
{
    g_lua.createTable(0, 2);
    setRecordField("color", light.color);
    setRecordField("intensity", light.intensity);
    return 1;
}

// Each field keeps its low 8 bits, as every byte argument does; a missing or non-numeric field is 0.
bool luavalue_cast(int index, Light& light)
{
    if(!g_lua.isTable(index))
        return false;
    // An absolute index keeps naming the table whatever is pushed above it: with five values on
    // the stack, -1 becomes 5 - 1 + 1 = 5.
    const int at = index < 0 ? g_lua.stackSize() + index + 1 : index;
    const auto color = readRecordField<uint8_t>(at, "color");
    const auto intensity = readRecordField<uint8_t>(at, "intensity");
    // Intensity comes first in the initializer. Both values are bytes, so swapping them would
    // still compile.
    light = {intensity, color};
    return true;
}

int push_luavalue(const Position& pos)
{
    // Reading this nil back fails, since the cast below accepts tables only.
    if(!pos.isValid()) {
        g_lua.pushNil();
        return 1;
    }
    g_lua.createTable(0, 3);
    setRecordField("x", pos.x);
    setRecordField("y", pos.y);
    setRecordField("z", pos.z);
    return 1;
}

bool luavalue_cast(int index, Position& pos)
{
    if(!g_lua.isTable(index))
        return false;
    const int at = index < 0 ? g_lua.stackSize() + index + 1 : index;
    long x = 0, y = 0, z = 0;
    // The first refused coordinate ends the read and leaves pos as it was. An empty table passes
    // and gives 0, 0, 0.
    if(!readField(at, "x", 65535, x) || !readField(at, "y", 65535, y) || !readField(at, "z", 255, z))
        return false;
    pos = Position(uint16_t(x), uint16_t(y), uint8_t(z));
    return true;
}

int push_luavalue(const AwareRange& range)
{
    g_lua.createTable(0, 4);
    setRecordField("left", range.left);
    setRecordField("top", range.top);
    setRecordField("right", range.right);
    setRecordField("bottom", range.bottom);
    return 1;
}

bool luavalue_cast(int index, AwareRange& range)
{
    if(!g_lua.isTable(index))
        return false;
    const int at = index < 0 ? g_lua.stackSize() + index + 1 : index;
    long left = 0, top = 0, right = 0, bottom = 0;
    if(!readField(at, "left", 255, left) || !readField(at, "top", 255, top) || !readField(at, "right", 255, right) ||
       !readField(at, "bottom", 255, bottom))
        return false;
    range = {uint8_t(left), uint8_t(top), uint8_t(right), uint8_t(bottom)};
    return true;
}

int push_luavalue(const CreatureIcon& icon)
{
    // Scripts read the icon by position, so the order of the three elements is part of the
    // interface.
    g_lua.createTable(3, 0);
    setRecordElement(1, icon.icon);
    setRecordElement(2, icon.category);
    setRecordElement(3, icon.count);
    return 1;
}
