#pragma once

#include <string>

// GLSL of the painter's built-in programs, in GLSL 1.10 style without a version line; the
// precision qualifiers are defined away by the shader compiler. Script fragment shaders are
// linked with texturedVertexShader() and may use v_TexCoord and the painter uniforms.
namespace PainterShaders {

std::string texturedVertexShader();
std::string solidVertexShader();
std::string texturedFragmentShader();
std::string solidFragmentShader();
std::string replaceColorFragmentShader();
extern const char* const lineVertexShader;
extern const char* const lineFragmentShader;

} // namespace PainterShaders
