#include "client/lua/thingsluacasts.h"

#include "client/game/game.h"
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

// As readField, but an absent field reads as 0.
bool readOptionalField(int index, const char* key, long limit, long& out)
{
    g_lua.getField(key, index);
    const bool absent = g_lua.isNil(-1);
    g_lua.pop();
    out = 0;
    return absent || readField(index, key, limit, out);
}

} // namespace

int push_luavalue(const Outfit& outfit)
{
    g_lua.createTable(0, 14);
    setField("category", int(outfit.getCategory()));
    setField("type", outfit.getId());
    setField("auxType", outfit.getAuxId());
    setField("addons", outfit.getAddons());
    setField("head", outfit.getHead());
    setField("body", outfit.getBody());
    setField("legs", outfit.getLegs());
    setField("feet", outfit.getFeet());
    setField("mount", outfit.getMount());
    setField("familiar", outfit.getFamiliar());
    setField("wings", outfit.getWings());
    setField("auras", outfit.getAura());
    setField("effects", outfit.getEffects());
    setField("shaders", outfit.getShader());
    return 1;
}

bool luavalue_cast(int index, Outfit& outfit)
{
    if(!g_lua.isTable(index))
        return false;
    const int at = index < 0 ? g_lua.stackSize() + index + 1 : index;
    struct Field
    {
        const char* key;
        long limit;
        bool read;
        long value{0};
    };
    Field fields[]{
        {"type", 0xFFFF, true},
        {"auxType", 0xFFFF, true},
        {"addons", 0xFF, g_game.getFeature(Krv::GamePlayerAddons)},
        {"head", 0xFF, true},
        {"body", 0xFF, true},
        {"legs", 0xFF, true},
        {"feet", 0xFF, true},
        {"mount", 0xFFFF, g_game.getFeature(Krv::GamePlayerMounts)},
        {"familiar", 0xFFFF, g_game.getFeature(Krv::GamePlayerFamiliars)},
        {"wings", 0xFFFF, g_game.getFeature(Krv::GameWingsAurasEffectsShader)},
        {"effects", 0xFFFF, g_game.getFeature(Krv::GameWingsAurasEffectsShader)},
        {"auras", 0xFFFF, g_game.getFeature(Krv::GameWingsAurasEffectsShader)},
    };
    for(Field& field : fields)
        if(field.read && !readOptionalField(at, field.key, field.limit, field.value))
            return false;
    Outfit read;
    read.setId(uint16_t(fields[0].value));
    read.setAuxId(uint16_t(fields[1].value));
    read.setAddons(uint8_t(fields[2].value));
    read.setHead(int(fields[3].value));
    read.setBody(int(fields[4].value));
    read.setLegs(int(fields[5].value));
    read.setFeet(int(fields[6].value));
    read.setMount(uint16_t(fields[7].value));
    read.setFamiliar(uint16_t(fields[8].value));
    read.setWings(uint16_t(fields[9].value));
    read.setEffects(uint16_t(fields[10].value));
    read.setAura(uint16_t(fields[11].value));
    if(g_game.getFeature(Krv::GameWingsAurasEffectsShader)) {
        g_lua.getField("shaders", at);
        if(g_lua.isString(-1))
            read.setShader(g_lua.toString(-1));
        g_lua.pop();
    }
    outfit = read;
    return true;
}

int push_luavalue(const CreatureIcon& icon)
{
    g_lua.createTable(3, 0);
    const int values[]{icon.icon, icon.category, icon.count};
    for(int i = 0; i < 3; ++i) {
        g_lua.pushInteger(values[i]);
        g_lua.rawSeti(i + 1);
    }
    return 1;
}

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
