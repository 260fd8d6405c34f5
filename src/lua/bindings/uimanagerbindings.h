#pragma once

// The g_ui singleton: the widget tree's root and the grabs.
void registerUIManagerLuaFunctions();
