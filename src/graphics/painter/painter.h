#pragma once

#include <cstdint>

#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"
#include "graphics/painter/matrix3.h"

namespace Fw {
enum CompositionMode : int {
    CompositionNormal = 0,
    CompositionMultiply = 1,
    CompositionAddition = 2,
    CompositionReplace = 3,
    CompositionDestBlending = 4,
    CompositionLight = 5,
};
} // namespace Fw

// The only code that issues drawing calls. It caches the render state and touches OpenGL
// only on a change; matrices and colours are compared by their hashes. Main thread only.
class Painter
{
public:
    // Made by Graphics::init with a current context; 'size' is the window's size, if it has one.
    explicit Painter(const Size& size);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // drawMode is an OpenGL primitive: GL_TRIANGLES for pool objects, GL_TRIANGLE_STRIP for quads.
    void drawCoords(const CoordsBuffer& buffer, uint32_t drawMode);
    void drawVertices(const float* vertices, int count, float lineWidth);
    void clear(const Color& color);
    void clearRect(const Color& color, const Rect& rect);
    void resetState();

    void setColor(const Color& color) { m_color = color; }
    void setOpacity(float opacity) { m_opacity = opacity; }
    void setShaderProgram(PainterShaderProgram* program) { m_shaderProgram = program; }
    void setTransformMatrix(const Matrix3& matrix)
    {
        if(matrix.hash() != m_transformMatrix.hash())
            m_transformMatrix = matrix;
    }
    void setCompositionMode(Fw::CompositionMode mode);
    void setBlendEquation(uint32_t equation);
    void setClipRect(const Rect& rect);
    void setAlphaWriting(bool enable);
    void setTexture(const Texture* texture);
    void setTexture(uint32_t textureId, uint16_t matrixIndex);
    void setResolution(const Size& size, const Matrix3& projection = Matrix3::identity);
    // For code that binds a texture itself (uploads, filter changes): the next setTexture binds again.
    void forgetBoundTexture() { m_textureId = 0; }

    static Matrix3 orthoProjection(const Size& size);

    const Color& getColor() const { return m_color; }
    float getOpacity() const { return m_opacity; }
    PainterShaderProgram* getShaderProgram() const { return m_shaderProgram; }
    PainterShaderProgram* getCurrentProgram() const { return m_currentProgram; }
    Fw::CompositionMode getCompositionMode() const { return m_compositionMode; }
    uint32_t getBlendEquation() const { return m_blendEquation; }
    const Rect& getClipRect() const { return m_clipRect; }
    bool getAlphaWriting() const { return m_alphaWriting; }
    uint32_t getTextureId() const { return m_textureId; }
    const Matrix3& getTransformMatrix() const { return m_transformMatrix; }
    const Matrix3& getProjectionMatrix() const { return m_projectionMatrix; }
    const Size& getResolution() const { return m_resolution; }
    PainterShaderProgram* getReplaceColorShader() const { return m_replaceColorProgram.get(); }

private:
    void applyCompositionMode();
    void applyClipRect();
    void uploadCommonState(PainterShaderProgram& program);

    Matrix3 m_transformMatrix;
    Matrix3 m_projectionMatrix;
    const Matrix3* m_textureMatrix{nullptr};
    uint32_t m_blendEquation;
    bool m_alphaWriting{false};
    uint32_t m_textureId{0};
    float m_opacity{1.0f};
    PainterShaderProgram* m_shaderProgram{nullptr};
    Fw::CompositionMode m_compositionMode{Fw::CompositionNormal};
    Color m_color{Color::white};
    Size m_resolution;
    Rect m_clipRect;
    PainterShaderProgram* m_currentProgram{nullptr};

    PainterShaderProgramPtr m_texturedProgram;
    PainterShaderProgramPtr m_solidProgram;
    PainterShaderProgramPtr m_replaceColorProgram;
    PainterShaderProgramPtr m_lineProgram;
};

extern Painter* g_painter;
