#pragma once

// The widget classes of the scripting interface: UIWidget, the layouts, the text edit and the QR
// code, in the framework's order.
void registerUIWidgetLuaFunctions();
// The particle widget, which the framework registers after the particle effect types.
void registerUIParticlesLuaFunctions();
