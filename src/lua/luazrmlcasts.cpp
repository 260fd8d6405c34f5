// ZRML trees as scripts see them: nested tables, tagged children as fields, untagged ones as
// array items. The conversion is lossy both ways.

#include <charconv>

#include "foundation/zrml/zrmlcast.h"
#include "foundation/zrml/zrmlnode.h"
#include "lua/luainterface.h"

namespace {

// Deeper tables than this (a table that holds itself, say) are refused rather than followed.
constexpr int MaxTableDepth = 100;

bool isIntegerText(std::string_view text)
{
    const auto minus = text.find('-');
    return text.find_first_not_of("0123456789-") == std::string_view::npos && (minus == std::string_view::npos || minus == 0);
}

bool isDecimalText(std::string_view text)
{
    const auto minus = text.find('-');
    const auto point = text.find('.');
    return text.find_first_not_of("0123456789-.") == std::string_view::npos && (minus == std::string_view::npos || minus == 0) &&
           point != std::string_view::npos && point == text.rfind('.') && point != 0 && point != text.size() - 1;
}

// A value text pushed as the Lua value it reads as.
void pushTypedValue(lua_State* L, const std::string& text)
{
    if(text == "true" || text == "false")
        lua_pushboolean(L, text == "true");
    else if(isIntegerText(text)) {
        // Decimal digits up to the first character that is not one.
        const bool negative = text.starts_with('-');
        unsigned long long value = 0;
        std::from_chars(text.data() + negative, text.data() + text.size(), value);
        // An integer has no negative zero: "-0" and "-" read as 0, which scripts print as 0.
        lua_pushnumber(L, negative && value != 0 ? -static_cast<double>(value) : static_cast<double>(value));
    } else if(isDecimalText(text)) {
        double value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        lua_pushnumber(L, value);
    } else
        lua_pushlstring(L, text.data(), text.size());
}

void pushNodeTable(lua_State* L, const ZRMLNode& node, bool topLevel);

// The value a child stands for; nil when it has neither a value nor children.
void pushNestedValue(lua_State* L, const ZRMLNode& node)
{
    if(node.hasValue())
        pushTypedValue(L, zrml::unquote(node.rawValue()));
    else if(node.hasChildren())
        pushNodeTable(L, node, false);
    else
        lua_pushnil(L);
}

void pushNodeTable(lua_State* L, const ZRMLNode& node, bool topLevel)
{
    if(!lua_checkstack(L, 4))
        throw stdext::exception("ZRML tree too deep to convert");
    lua_newtable(L);
    int nextIndex = 1;
    bool stored = false;
    for(const ZRMLNodePtr& child : node.allChildren()) {
        if(!child || child->isNull())
            continue;
        pushNestedValue(L, *child);
        if(!topLevel && lua_isnil(L, -1)) {
            lua_pop(L, 1); // a nested parent drops it without using a key
            continue;
        }
        if(child->isUnique() && (!topLevel || !child->tag().empty()))
            lua_setfield(L, -2, child->tag().c_str());
        else
            lua_rawseti(L, -2, nextIndex++);
        stored = true;
    }
    if(!topLevel && !stored) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
}

// The text a non-table value gives a node.
std::string valueText(int index)
{
    if(g_lua.isBoolean(index))
        return g_lua.toBoolean(index) ? "true" : "false";
    g_lua.pushValue(index);
    std::string text = g_lua.isString() ? g_lua.toString() : std::string();
    g_lua.pop();
    return text;
}

bool readNodeTable(int index, ZRMLNode& node, int depth)
{
    if(depth > MaxTableDepth || !lua_checkstack(g_lua.getLuaState(), 4))
        return false;
    const int table = index < 0 ? g_lua.stackSize() + index + 1 : index;
    g_lua.pushNil();
    while(g_lua.next(table)) {
        // The key is read from a copy, so that the traversal key keeps its kind.
        std::string name;
        if(g_lua.type(-2) == LUA_TSTRING || g_lua.type(-2) == LUA_TNUMBER) {
            g_lua.pushValue(-2);
            name = g_lua.popString();
        }
        if(g_lua.isTable(-1)) {
            const ZRMLNodePtr child = ZRMLNode::create(name, true);
            child->setUnique(!name.empty());
            if(!readNodeTable(-1, *child, depth + 1)) {
                g_lua.pop(2);
                return false;
            }
            node.addChild(child);
        } else if(name.empty())
            node.writeIn(valueText(-1));
        else
            node.writeAt(name, valueText(-1));
        g_lua.pop();
    }
    return true;
}

} // namespace

int push_luavalue(const ZRMLNodePtr& node)
{
    if(node)
        pushNodeTable(g_lua.getLuaState(), *node, true);
    else
        g_lua.pushNil();
    return 1;
}

bool luavalue_cast(int index, ZRMLNodePtr& node)
{
    node = ZRMLNode::create("", true);
    return g_lua.isTable(index) && readNodeTable(index, *node, 0);
}
