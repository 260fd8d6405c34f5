#pragma once

// The scripting interface of the graphics device, the texture manager and the shader manager:
// g_graphics, g_textures, g_shaders and the PainterShaderProgram class. Runs with the other
// framework registrations, after g_lua.init() and before the first script.
void registerGraphicsLuaFunctions();
