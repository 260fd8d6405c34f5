#pragma once

// The widget classes of the scripting interface: UIWidget and the layouts it creates.
void registerUIWidgetLuaFunctions();
