#include "client/lua/records/wheelrecords.h"

#include "client/lua/records/recordfields.h"

int push_luavalue(const WheelGemRecord& gem)
{
    g_lua.createTable(0, 7);
    setRecordField("gemID", gem.gemId);
    setRecordField("locked", gem.locked);
    setRecordField("gemDomain", gem.domain);
    setRecordField("gemType", gem.type);
    setRecordField("lesserBonus", gem.lesserBonus);
    setRecordField("regularBonus", gem.regularBonus);
    setRecordField("supremeBonus", gem.supremeBonus);
    return 1;
}
