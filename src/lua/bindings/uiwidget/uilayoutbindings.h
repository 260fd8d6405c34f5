#pragma once

// The layout classes of the scripting interface: the base, the box, grid and anchor layouts.
void registerUILayoutLuaFunctions();
