/*
 * Moves scalars, geometry, colors, device descriptions and object references between C++ and the
 * Lua stack. Structured values go out as tables with named integer fields and come back through
 * the same names, so a key changed on one side must change on the other. Their readers try a table
 * first, then text where the type has a text form, then nil, which stands for a fixed value of
 * that type. Everything works on the one stack of g_lua, and the field and text helpers restore
 * its height, which keeps relative indexes valid between reads.
 */
#include "lua/luainterface.h"

#include <cmath>

#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "lua/luascripterror.h"
#include "lua/textcasts.h"

namespace luavalue_detail {

int64_t truncateToInt64(double value)
{
    // 2^63: the first value out of range either way.
    constexpr double Limit = 9223372036854775808.0;
    // Casting a double the integer cannot hold is undefined in C++, so those are turned away
    // first. The lower test is strict because -2^63 itself fits.
    if(!std::isfinite(value) || value >= Limit || value < -Limit)
        return 0;
    return static_cast<int64_t>(value);
}

// Ask only after objectAt has found nothing: the userdata test alone does not tell an engine
// object from a foreign one.
bool readsAsNoObject(int index)
{
    return g_lua.isNil(index) || g_lua.isUserdata(index);
}

} // namespace luavalue_detail

namespace {

// An integer field of the table at the index; a missing or non-numeric field reads 0.
int readIntegerField(const char* key, int index)
{
    // The index is used before anything is pushed, so a relative one such as -1 still means the
    // table here.
    g_lua.getField(key, index);
    int value = 0;
    if(!luavalue_cast(-1, value))
        value = 0;
    // Without this pop, a caller's next read at index -1 would hit the field value instead of the
    // table.
    g_lua.pop();
    return value;
}

// The text form of a string or number at the index, read without changing the slot.
template<typename T>
bool castTextAt(int index, T& out)
{
    size_t length = 0;
    // lua_tolstring turns a number into a string in place, so it works on a copy; changing a key
    // in place would upset a running table traversal.
    g_lua.pushValue(index);
    const char* text = lua_tolstring(g_lua.getLuaState(), -1, &length);
    // The view points into memory owned by Lua, so the parse has to finish before the copy is
    // popped.
    const bool converted = stdext::cast(std::string_view(text, length), out);
    g_lua.pop();
    return converted;
}

// Expects the table being filled on top of the stack and leaves it there, ready for the next
// field.
void setIntegerField(const char* key, int value)
{
    g_lua.pushInteger(value);
    g_lua.setField(key);
}

} // namespace

int push_luavalue(bool value)
{
    g_lua.pushBoolean(value);
    return 1;
}

int push_luavalue(double value)
{
    g_lua.pushNumber(value);
    return 1;
}

int push_luavalue(const char* value)
{
    // A null pointer becomes nil, while an empty string stays a string.
    if(value)
        g_lua.pushCString(value);
    else
        g_lua.pushNil();
    return 1;
}

int push_luavalue(std::string_view value)
{
    g_lua.pushString(value);
    return 1;
}

int push_luavalue(const std::string& value)
{
    g_lua.pushString(value);
    return 1;
}

int push_luavalue(const LuaNativeFunction& value)
{
    g_lua.pushNativeFunction(value);
    return 1;
}

int push_luavalue(const TPoint<int>& point)
{
    g_lua.createTable(0, 2);
    setIntegerField("x", point.x);
    setIntegerField("y", point.y);
    return 1;
}

int push_luavalue(const TSize<int>& size)
{
    g_lua.createTable(0, 2);
    setIntegerField("width", size.width());
    setIntegerField("height", size.height());
    return 1;
}

int push_luavalue(const TRect<int>& rect)
{
    g_lua.createTable(0, 4);
    setIntegerField("x", rect.x());
    setIntegerField("y", rect.y());
    setIntegerField("width", rect.width());
    setIntegerField("height", rect.height());
    return 1;
}

int push_luavalue(const Color& color)
{
    g_lua.createTable(0, 4);
    setIntegerField("r", color.r());
    setIntegerField("g", color.g());
    setIntegerField("b", color.b());
    setIntegerField("a", color.a());
    return 1;
}

int push_luavalue(const Platform::Device& device)
{
    g_lua.createTable(0, 2);
    setIntegerField("type", device.type);
    setIntegerField("os", device.os);
    return 1;
}

bool luavalue_cast(int index, bool& out)
{
    out = g_lua.toBoolean(index);
    return true;
}

bool luavalue_cast(int index, double& out)
{
    // Numeric strings convert too: "12" gives 12 and true, "abc" gives 0 and false. Nil also gives
    // 0 but counts as accepted, which the integer casts and missing table fields build on.
    int isNumber = 0;
    out = lua_tonumberx(g_lua.getLuaState(), index, &isNumber);
    return isNumber || g_lua.isNil(index);
}

bool luavalue_cast(int index, float& out)
{
    double number = 0;
    const bool accepted = luavalue_cast(index, number);
    // Written even on refusal, when it is 0.
    out = static_cast<float>(number);
    return accepted;
}

bool luavalue_cast(int index, std::string& out)
{
    out = g_lua.toString(index);
    return true;
}

bool luavalue_cast(int index, std::string_view& out)
{
    // The view does not own its characters, so the Lua string must outlive its use.
    out = g_lua.toStringView(index);
    return true;
}

bool luavalue_cast(int index, TPoint<int>& point)
{
    if(g_lua.isTable(index)) {
        point.x = readIntegerField("x", index);
        point.y = readIntegerField("y", index);
        return true;
    }
    if(g_lua.isString(index))
        return castTextAt(index, point);
    if(g_lua.isNil(index)) {
        point = {};
        return true;
    }
    return false;
}

bool luavalue_cast(int index, TSize<int>& size)
{
    if(g_lua.isTable(index)) {
        const int width = readIntegerField("width", index);
        size = {width, readIntegerField("height", index)};
        return true;
    }
    if(g_lua.isString(index))
        return castTextAt(index, size);
    if(g_lua.isNil(index)) {
        size = {0, 0}; // not the type's default (-1, -1)
        return true;
    }
    return false;
}

bool luavalue_cast(int index, TRect<int>& rect)
{
    if(g_lua.isTable(index)) {
        // Reading into locals fixes the order of the lookups, as C++ leaves the order of
        // constructor arguments open.
        const int x = readIntegerField("x", index);
        const int y = readIntegerField("y", index);
        const int width = readIntegerField("width", index);
        rect = TRect<int>(x, y, width, readIntegerField("height", index));
        return true;
    }
    if(g_lua.isString(index))
        return castTextAt(index, rect);
    if(g_lua.isNil(index)) {
        rect = {};
        return true;
    }
    return false;
}

bool luavalue_cast(int index, Color& color)
{
    if(g_lua.isTable(index)) {
        // Components wrap modulo 256; a missing "a" reads 0, fully transparent.
        color.setRed(readIntegerField("r", index));
        color.setGreen(readIntegerField("g", index));
        color.setBlue(readIntegerField("b", index));
        color.setAlpha(readIntegerField("a", index));
        return true;
    }
    if(g_lua.isString(index))
        return castTextAt(index, color);
    if(g_lua.isNil(index)) {
        // Nil gives white, whereas an empty table gives 0 in all four components.
        color = Color::white;
        return true;
    }
    return false;
}

bool luavalue_cast(int index, Platform::Device& device)
{
    if(g_lua.isTable(index)) {
        // Both enums travel as plain numbers, the form the push writes, so a pushed device reads
        // back equal.
        device.type = static_cast<Platform::DeviceType>(readIntegerField("type", index));
        device.os = static_cast<Platform::OperatingSystem>(readIntegerField("os", index));
        return true;
    }
    if(g_lua.isNil(index)) {
        device = {};
        return true;
    }
    return false; // a device has no text form
}

bool luavalue_cast(int index, LuaObjectPtr& out)
{
    if(const LuaObjectPtr* held = g_lua.objectAt(index)) {
        // Copying the shared pointer makes the caller a co-owner, so the object survives Lua
        // dropping its own reference.
        out = *held;
        return true;
    }
    // Cleared before the verdict, so no old object remains either way: nil gives empty and true, a
    // number empty and false.
    out.reset();
    return luavalue_detail::readsAsNoObject(index);
}

void logLuaCallbackFailure(const LuaException& e)
{
    // Other errors end here without a log line, which avoids reporting them twice.
    if(isUnloggedError(e))
        g_logger.error(fmt::format("Lua function callback failed: {}", e.what()));
}
