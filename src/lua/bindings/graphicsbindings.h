#pragma once

// The scripting interface of the graphics device, the texture manager and the shader manager:
// g_graphics, g_atlas and g_textures; g_shaders; the ShaderProgram and PainterShaderProgram
// classes.
void registerGraphicsLuaFunctions();
void registerShaderLuaFunctions();
void registerShaderProgramLuaFunctions();
