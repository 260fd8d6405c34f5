#include "client/lua/gameluacasts.h"

#include "lua/luainterface.h"

int push_luavalue(const UnjustifiedPoints& points)
{
    const std::pair<const char*, uint8_t> fields[]{
        {"killsDay", points.killsDay},     {"killsDayRemaining", points.killsDayRemaining},
        {"killsWeek", points.killsWeek},   {"killsWeekRemaining", points.killsWeekRemaining},
        {"killsMonth", points.killsMonth}, {"killsMonthRemaining", points.killsMonthRemaining},
        {"skullTime", points.skullTime},
    };
    g_lua.createTable(0, static_cast<int>(std::size(fields)));
    for(const auto& [key, value] : fields) {
        g_lua.pushInteger(value);
        g_lua.setField(key);
    }
    return 1;
}
