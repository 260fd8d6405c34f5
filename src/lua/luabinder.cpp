#include "lua/luainterface.h"

#include "foundation/log/logger.h"

namespace luabinder {

void warnNilObject()
{
    g_logger.warning("Lua warning: member function call skipped because the passed object is nil");
}

} // namespace luabinder
