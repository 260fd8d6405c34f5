#pragma once

// The resource manager `g_resources`: the virtual file system and the work and user directories,
// then its download, checksum and update functions.
void registerResourceLuaFunctions();
