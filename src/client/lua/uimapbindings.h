#pragma once

// The map widget for scripts, with the view it owns behind its methods.
void registerUIMapLuaInterface();
