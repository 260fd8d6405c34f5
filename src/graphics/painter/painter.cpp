/*
 * Turns cached render state into OpenGL calls. Setters for blending, clipping, the alpha mask,
 * textures and the resolution call OpenGL as soon as a value changes, while colour, opacity,
 * shader and transform are only stored until a draw passes them to its program. The constructor
 * sends the starting values so that cache and context agree. They must stay in agreement, because
 * a setter skips a value equal to the cached one.
 */
#include "graphics/painter/painter.h"

#include "foundation/dispatch/clock.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/painter/glheaders.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/paintershadersources.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/texturemanager.h"

// Points to the Painter owned by Graphics: set at the end of init, null before that and after
// terminate.
Painter* g_painter = nullptr;

namespace {

PainterShaderProgramPtr buildProgram(const std::string& vertex, const std::string& fragment)
{
    auto program = std::make_shared<PainterShaderProgram>();
    program->addShaderFromSourceCode(GL_VERTEX_SHADER, vertex);
    program->addShaderFromSourceCode(GL_FRAGMENT_SHADER, fragment);
    program->link();
    return program;
}

} // namespace

Painter::Painter(const Size& size) : m_blendEquation(GL_FUNC_ADD)
{
    // An empty size leaves the projection and the viewport alone until setResolution brings a real
    // one.
    if(!size.isEmpty()) {
        m_projectionMatrix = orthoProjection(size);
        m_resolution = size;
    }
    m_texturedProgram = buildProgram(PainterShaders::texturedVertexShader(), PainterShaders::texturedFragmentShader());
    m_solidProgram = buildProgram(PainterShaders::solidVertexShader(), PainterShaders::solidFragmentShader());
    m_replaceColorProgram = buildProgram(PainterShaders::texturedVertexShader(), PainterShaders::replaceColorFragmentShader());
    m_lineProgram = buildProgram(PainterShaders::lineVertexShader, PainterShaders::lineFragmentShader);

    ShaderProgram::release();
    if(!m_resolution.isEmpty())
        glViewport(0, 0, m_resolution.width(), m_resolution.height());
    // The starting values are applied directly, since the setters would find them equal to the
    // cache and do nothing.
    applyCompositionMode();
    glBlendEquation(m_blendEquation);
    applyClipRect();
    if(m_textureId != 0)
        glBindTexture(GL_TEXTURE_2D, m_textureId);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, m_alphaWriting ? GL_TRUE : GL_FALSE);
    // Both arrays stay enabled between draws. A draw without texture coordinates switches the
    // second one off and must switch it back on.
    glEnableVertexAttribArray(PainterShaderProgram::VertexAttrib);
    glEnableVertexAttribArray(PainterShaderProgram::TexCoordAttrib);
}

Painter::~Painter() = default;

// Maps pixels, counted from the top left, to clip space. For 800 x 600, x 0 and 800 become -1 and
// 1, while y 0 and 600 become 1 and -1. Both sides are divisors, hence the constructor's check for
// an empty size.
Matrix3 Painter::orthoProjection(const Size& size)
{
    const float w = float(size.width()), h = float(size.height());
    return Matrix3(Matrix3::Columns{2.0f / w, 0, 0, 0, -2.0f / h, 0, -1, 1, 1});
}

void Painter::uploadCommonState(PainterShaderProgram& program)
{
    program.setTransformMatrix(m_transformMatrix);
    program.setProjectionMatrix(m_projectionMatrix);
}

void Painter::drawCoords(const CoordsBuffer& buffer, uint32_t drawMode)
{
    const int vertexCount = buffer.getVertexCount();
    if(vertexCount == 0)
        return;
    const bool textured = buffer.hasTexCoords();
    // Without a texture id a textured buffer is dropped. The id is also 0 after
    // forgetBoundTexture, so setTexture has to run before the next textured draw.
    if(textured && m_textureId == 0)
        return;

    // A program given to setShaderProgram wins for both kinds of buffer; otherwise the presence of
    // texture coordinates decides.
    PainterShaderProgram* program = m_shaderProgram ? m_shaderProgram
                                    : textured     ? m_texturedProgram.get()
                                                   : m_solidProgram.get();
    m_currentProgram = program;
    program->bind();
    uploadCommonState(*program);
    program->setOpacity(m_opacity);
    program->setColor(m_color);
    program->setResolution(m_resolution);
    // Time is counted from the program's own start: a clock at 12.5 and a start at 10 give 2.5.
    program->setTime(g_clock.seconds() - program->getStartTime());

    if(textured) {
        // m_textureMatrix has been set by now, because a non-zero m_textureId comes only from
        // setTexture, which stores both.
        program->setTextureMatrix(m_textureMatrix);
        program->bindMultiTextures();
        glVertexAttribPointer(PainterShaderProgram::TexCoordAttrib, 2, GL_FLOAT, GL_FALSE, 0, buffer.getTexCoords());
    } else {
        glDisableVertexAttribArray(PainterShaderProgram::TexCoordAttrib);
    }
    glVertexAttribPointer(PainterShaderProgram::VertexAttrib, 2, GL_FLOAT, GL_FALSE, 0, buffer.getVertices());
    glDrawArrays(drawMode, 0, vertexCount);
    if(!textured)
        glEnableVertexAttribArray(PainterShaderProgram::TexCoordAttrib);
}

// Draws a connected strip, so 5 points give 4 segments. It takes the line program whatever
// setShaderProgram chose, and leaves m_currentProgram as it was.
void Painter::drawVertices(const float* vertices, int count, float lineWidth)
{
    PainterShaderProgram& program = *m_lineProgram;
    program.bind();
    uploadCommonState(program);
    program.setTextureMatrix(m_textureMatrix);
    program.setColor(m_color);
    glEnable(GL_LINE_SMOOTH);
    glLineWidth(lineWidth);
    glDisableVertexAttribArray(PainterShaderProgram::TexCoordAttrib);
    glVertexAttribPointer(PainterShaderProgram::VertexAttrib, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glDrawArrays(GL_LINE_STRIP, 0, count);
    glEnableVertexAttribArray(PainterShaderProgram::TexCoordAttrib);
    glDisable(GL_LINE_SMOOTH);
}

// glClear obeys the scissor and the colour mask: only the clip rectangle is cleared, and alpha
// keeps its old value unless alpha writing is on.
void Painter::clear(const Color& color)
{
    glClearColor(color.rF(), color.gF(), color.bF(), color.aF());
    glClear(GL_COLOR_BUFFER_BIT);
}

// The rectangle stays set as the clip afterwards, so later draws are cut to it until the clip
// changes.
void Painter::clearRect(const Color& color, const Rect& rect)
{
    setClipRect(rect);
    clear(color);
}

// Texture, projection and resolution are not reset.
void Painter::resetState()
{
    setColor(Color::white);
    setOpacity(1.0f);
    setCompositionMode(Fw::CompositionNormal);
    setBlendEquation(GL_FUNC_ADD);
    setClipRect(Rect());
    setShaderProgram(nullptr);
    setAlphaWriting(false);
    setTransformMatrix(Matrix3::identity);
}

void Painter::setCompositionMode(Fw::CompositionMode mode)
{
    if(mode == m_compositionMode)
        return;
    m_compositionMode = mode;
    applyCompositionMode();
}

void Painter::applyCompositionMode()
{
    switch(m_compositionMode) {
        // Colour is mixed by source alpha, but alpha is summed. A source of 0.8 with alpha 0.25
        // over 0.4 gives 0.2 + 0.3 = 0.5, and its 0.25 is added to the alpha already there. The
        // other modes use the same factors for both.
        case Fw::CompositionNormal: glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE); break;
        case Fw::CompositionMultiply: glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA); break;
        case Fw::CompositionAddition: glBlendFunc(GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
        case Fw::CompositionReplace: glBlendFunc(GL_ONE, GL_ZERO); break;
        case Fw::CompositionDestBlending: glBlendFunc(GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA); break;
        // The source only scales what is already drawn: 0.5 halves it, 1 leaves it unchanged.
        case Fw::CompositionLight: glBlendFunc(GL_ZERO, GL_SRC_COLOR); break;
    }
}

void Painter::setBlendEquation(uint32_t equation)
{
    if(equation == m_blendEquation)
        return;
    m_blendEquation = equation;
    glBlendEquation(equation);
}

void Painter::setClipRect(const Rect& rect)
{
    if(rect == m_clipRect)
        return;
    m_clipRect = rect;
    applyClipRect();
}

void Painter::applyClipRect()
{
    // An invalid rectangle, such as the default Rect(), means no clipping.
    if(!m_clipRect.isValid()) {
        glScissor(0, 0, m_resolution.width(), m_resolution.height());
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    // OpenGL counts scissor rows from the bottom, and bottom() is the last row inside. With a
    // height of 600, a rectangle 20 high at top 10 has bottom 29 and starts at 600 - 29 - 1 = 570.
    // The sum uses the resolution of this moment; setResolution does not repeat it.
    glScissor(m_clipRect.left(), m_resolution.height() - m_clipRect.bottom() - 1, m_clipRect.width(), m_clipRect.height());
}

void Painter::setAlphaWriting(bool enable)
{
    if(enable == m_alphaWriting)
        return;
    m_alphaWriting = enable;
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, enable ? GL_TRUE : GL_FALSE);
}

void Painter::setTexture(const Texture* texture)
{
    if(!texture) {
        // Only the cached id is cleared; OpenGL keeps the old texture bound, and drawCoords
        // refuses textured buffers.
        m_textureId = 0;
        return;
    }
    setTexture(texture->getId(), texture->getMatrixIndex());
}

void Painter::setTexture(uint32_t textureId, uint16_t matrixIndex)
{
    if(textureId == m_textureId)
        return;
    m_textureId = textureId;
    if(textureId == 0)
        return;
    m_textureMatrix = g_textures.getMatrix(matrixIndex);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void Painter::setResolution(const Size& size, const Matrix3& projection)
{
    if(size == m_resolution)
        return;
    // Identity, the default argument, stands for no projection given and is replaced by the pixel
    // projection of the new size.
    const Matrix3 matrix = projection.hash() == Matrix3::identity.hash() ? orthoProjection(size) : projection;
    if(matrix.hash() != m_projectionMatrix.hash())
        m_projectionMatrix = matrix;
    m_resolution = size;
    glViewport(0, 0, size.width(), size.height());
}
