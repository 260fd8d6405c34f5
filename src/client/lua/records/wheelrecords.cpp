/*
 * Pushes a wheel gem as a table of seven numbers; "locked" stays a number too, so scripts must
 * compare it instead of testing its truth.
 */
#include "client/lua/records/wheelrecords.h"

#include "client/lua/records/recordfields.h"

int push_luavalue(const WheelGemRecord& gem)
{
    return pushRecord("gemID", gem.gemId,
                      "locked", gem.locked,
                      "gemDomain", gem.domain,
                      "gemType", gem.type,
                      "lesserBonus", gem.lesserBonus,
                      "regularBonus", gem.regularBonus,
                      "supremeBonus", gem.supremeBonus);
}
