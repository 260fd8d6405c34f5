#pragma once

// The QR-code widget's Lua class; the particle widget's is declared with the widget classes.
void registerUIQrCodeLuaFunctions();
