#pragma once

// The logger `g_logger`.
void registerLoggerLuaFunctions();
