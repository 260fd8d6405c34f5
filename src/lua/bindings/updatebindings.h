#pragma once

// The download, checksum and update functions of g_resources; its table must exist already.
void registerUpdateLuaFunctions();
