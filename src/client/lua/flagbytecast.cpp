/*
 * Lets scripts pass a FlagByte as either a number or a boolean.
 */
#include "client/lua/flagbytecast.h"

#include "lua/luainterface.h"
#include "lua/luavaluecasts.h"

bool luavalue_cast(int index, FlagByte& out)
{
    if(!g_lua.isNumber(index)) {
        out = FlagByte(g_lua.toBoolean(index) ? 1 : 0);
        return true;
    }
    uint8_t byte = 0;
    // The uint8_t argument selects another overload, so this does not recurse.
    const bool cast = luavalue_cast(index, byte);
    out = FlagByte(byte);
    return cast;
}
