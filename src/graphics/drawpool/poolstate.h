#pragma once

#include <cstdint>
#include <functional>

#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"
#include "graphics/painter/matrix3.h"
#include "graphics/painter/painter.h"

class DrawPool;

// The render state of a pool, copied into every draw object.
struct PoolState
{
    static constexpr uint32_t DefaultBlendEquation = 0x8006; // GL_FUNC_ADD

    Matrix3 transform;
    float opacity{1.0f};
    Fw::CompositionMode compositionMode{Fw::CompositionNormal};
    uint32_t blendEquation{DefaultBlendEquation};
    Rect clipRect;
    PainterShaderProgram* shaderProgram{nullptr};
    std::function<void()> shaderAction;
    Color color{Color::white};
    TexturePtr texture;
    uint32_t textureId{0};
    uint16_t textureMatrixId{0};
    uint64_t hash{0};

    // Replays the state on the painter (main thread); offers the texture to the pool's atlas.
    void apply(DrawPool& pool) const;
};

// One recorded entry: an action run at replay, or a state with its triangles.
struct DrawObject
{
    DrawObject() = default;
    explicit DrawObject(std::function<void()> a) : action(std::move(a)) {}
    DrawObject(CoordsBufferPtr c, PoolState s) : coords(std::move(c)), state(std::move(s)) {}

    std::function<void()> action;
    CoordsBufferPtr coords;
    PoolState state;
};

enum class DrawMethodType : uint32_t { RECT = 0, TRIANGLE = 1, BOUNDING_RECT = 3 };

// One primitive handed to DrawPool::add.
struct DrawMethod
{
    DrawMethodType type{DrawMethodType::RECT};
    Rect dest;
    Rect src;
    Point a, b, c;
    uint16_t intValue{0};
};
