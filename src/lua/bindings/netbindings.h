#pragma once

// The network classes that scripts use to speak their own framed protocols over TCP.
void registerNetLuaFunctions();
