#include "client/lua/thingsluacasts.h"

#include "lua/luainterface.h"

namespace {

template<typename T>
void setField(const char* key, const T& value)
{
    push_luavalue(value);
    g_lua.setField(key);
}

// The integer field of the table at the index when it lies in [0, limit].
bool readField(int index, const char* key, long limit, long& out)
{
    g_lua.getField(key, index);
    const bool ok = g_lua.isNumber(-1) && g_lua.toInteger(-1) >= 0 && g_lua.toInteger(-1) <= limit;
    out = ok ? g_lua.toInteger(-1) : 0;
    g_lua.pop();
    return ok;
}

} // namespace

int push_luavalue(const MarketData& market)
{
    g_lua.createTable(0, 6);
    setField("name", market.name);
    setField("category", market.category);
    setField("requiredLevel", market.requiredLevel);
    setField("restrictVocation", market.restrictVocation);
    setField("showAs", market.showAs);
    setField("tradeAs", market.tradeAs);
    return 1;
}

int push_luavalue(const NPCData& npc)
{
    g_lua.createTable(0, 6);
    setField("name", npc.name);
    setField("location", npc.location);
    setField("salePrice", npc.salePrice);
    setField("buyPrice", npc.buyPrice);
    setField("currencyObjectTypeId", npc.currencyObjectTypeId);
    setField("currencyQuestFlagDisplayName", npc.currencyQuestFlagDisplayName);
    return 1;
}

int push_luavalue(const Light& light)
{
    g_lua.createTable(0, 2);
    setField("intensity", light.intensity);
    setField("color", light.color);
    return 1;
}

bool luavalue_cast(int index, Light& light)
{
    if(!g_lua.isTable(index))
        return false;
    const int at = index < 0 ? g_lua.stackSize() + index + 1 : index;
    long intensity = 0, color = 0;
    if(!readField(at, "intensity", 255, intensity) || !readField(at, "color", 255, color))
        return false;
    light = {uint8_t(intensity), uint8_t(color)};
    return true;
}

int push_luavalue(const Position& pos)
{
    if(!pos.isValid()) {
        g_lua.pushNil();
        return 1;
    }
    g_lua.createTable(0, 3);
    setField("x", int(pos.x));
    setField("y", int(pos.y));
    setField("z", int(pos.z));
    return 1;
}

bool luavalue_cast(int index, Position& pos)
{
    if(g_lua.isNil(index)) {
        pos = Position();
        return true;
    }
    if(!g_lua.isTable(index))
        return false;
    const int at = index < 0 ? g_lua.stackSize() + index + 1 : index;
    long x = 0, y = 0, z = 0;
    if(!readField(at, "x", 65535, x) || !readField(at, "y", 65535, y) || !readField(at, "z", 255, z))
        return false;
    pos = Position(uint16_t(x), uint16_t(y), uint8_t(z));
    return true;
}

int push_luavalue(const AwareRange& range)
{
    g_lua.createTable(0, 4);
    setField("left", int(range.left));
    setField("top", int(range.top));
    setField("right", int(range.right));
    setField("bottom", int(range.bottom));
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
