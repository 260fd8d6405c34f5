#pragma once

// The g_ui singleton: the widget tree's root, the pointer state, the grabs and the debug boxes.
void registerUIManagerLuaFunctions();
