/*
 * Turns an NPC chat window into one table, keeping the buttons as a list in their stored order,
 * which an empty window leaves as an empty table.
 */
#include "client/lua/records/chatrecords.h"

#include "client/lua/records/recordfields.h"

int push_luavalue(const NpcChatWindow& window)
{
    g_lua.createTable(0, 2);
    setRecordField("npcIds", window.npcIds);
    g_lua.createTable(static_cast<int>(window.buttons.size()), 0);
    int index = 0;
    for(const auto& [id, text] : window.buttons) {
        g_lua.createTable(0, 2);
        setRecordField("id", id);
        setRecordField("text", text);
        // Takes the finished button off the stack and stores it from position 1 on, so the list
        // has no gaps.
        g_lua.rawSeti(++index);
    }
    g_lua.setField("buttons");
    return 1;
}
