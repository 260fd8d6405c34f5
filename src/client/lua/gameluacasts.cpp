/*
 * Turns two game records into Lua tables left on top of the stack: one keyed by field name, the
 * other an array read by position.
 */
#include "client/lua/gameluacasts.h"

#include "client/lua/records/recordfields.h"

int push_luavalue(const UnjustifiedPoints& points)
{
    const std::pair<const char*, uint8_t> fields[]{
        {"killsDay", points.killsDay},     {"killsDayRemaining", points.killsDayRemaining},
        {"killsWeek", points.killsWeek},   {"killsWeekRemaining", points.killsWeekRemaining},
        {"killsMonth", points.killsMonth}, {"killsMonthRemaining", points.killsMonthRemaining},
        {"skullTime", points.skullTime},
    };
    // Sized from the list above, so a new row needs no other change here.
    g_lua.createTable(0, static_cast<int>(std::size(fields)));
    for(const auto& [key, value] : fields) {
        g_lua.pushInteger(value);
        g_lua.setField(key);
    }
    return 1;
}

int push_luavalue(const Game::Vip& vip)
{
    // Scripts read by position, so changing a number here changes what they get.
    g_lua.createTable(6, 0);
    setRecordElement(6, vip.groups);
    setRecordElement(5, vip.notifyLogin);
    setRecordElement(4, vip.iconId);
    setRecordElement(3, vip.description);
    setRecordElement(2, vip.status);
    setRecordElement(1, vip.name);
    return 1;
}
