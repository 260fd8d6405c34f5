/*
 * Turns PhysFS's last error code into text; fetching it clears it.
 */
#include "foundation/resources/physfserror.h"

#include <physfs.h>

std::string physfsLastError()
{
    const char* text = PHYSFS_getErrorByCode(PHYSFS_getLastErrorCode());
    return text ? text : "unknown error";
}
