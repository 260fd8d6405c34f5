/*
 * Forward-declares the graphics classes and names shared pointers to them, so that headers can
 * pass these around without including the class definitions, which code using their members still
 * needs.
 */
#pragma once

#include <memory>

// Shared-reference names of the graphics classes.

class Image;
class Texture;
class AnimatedTexture;
class CoordsBuffer;
class Shader;
class ShaderProgram;
class PainterShaderProgram;
class Painter;

using ImagePtr = std::shared_ptr<Image>;
using TexturePtr = std::shared_ptr<Texture>;
using AnimatedTexturePtr = std::shared_ptr<AnimatedTexture>;
using CoordsBufferPtr = std::shared_ptr<CoordsBuffer>;
using ShaderPtr = std::shared_ptr<Shader>;
using ShaderProgramPtr = std::shared_ptr<ShaderProgram>;
using PainterShaderProgramPtr = std::shared_ptr<PainterShaderProgram>;
