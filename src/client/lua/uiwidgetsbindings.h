#pragma once

// The client's widget classes for scripts: items, effects, missiles, sprites, progress
// rectangles, graphs and creatures. Needs the framework's UIWidget and the thing classes.
void registerClientWidgetLuaInterface();
