#pragma once

// The widget classes derived from UIWidget that the framework offers: UIQrCode and UIParticles.
void registerUIExtraWidgetLuaFunctions();
