#include "client/lua/thingsluacasts.h"

#include "lua/luainterface.h"

namespace {

template<typename T>
void setField(const char* key, const T& value)
{
    push_luavalue(value);
    g_lua.setField(key);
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

int push_luavalue(const Position& position)
{
    g_lua.createTable(0, 3);
    setField("x", position.x);
    setField("y", position.y);
    setField("z", position.z);
    return 1;
}
