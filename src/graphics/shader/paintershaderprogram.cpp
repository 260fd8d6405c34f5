/*
 * Keeps a copy of the painter's uniform values and sends a value to OpenGL only when it differs
 * from that copy. link fixes the attribute slots, links, looks up the uniforms and uploads all the
 * copies; afterwards each setter compares, binds the program, stores the value and uploads it.
 * glUniform calls act on the program in use, so this one must be bound before any upload. Extra
 * textures are kept in the order they were added, and bindMultiTextures puts them on the units
 * after 0.
 */
#include "graphics/shader/paintershaderprogram.h"

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "graphics/painter/glheaders.h"
#include "graphics/texture/texture.h"
#include "graphics/texture/texturemanager.h"

PainterShaderProgram::PainterShaderProgram(bool useFramebuffer)
    : m_useFramebuffer(useFramebuffer), m_startTime(g_clock.seconds())
{}

bool PainterShaderProgram::link()
{
    m_startTime = g_clock.seconds();
    // OpenGL applies attribute locations when a program is linked, so both have to be set before
    // the call to link.
    bindAttributeLocation(VertexAttrib, "a_Vertex");
    bindAttributeLocation(TexCoordAttrib, "a_TexCoord");
    if(!ShaderProgram::link())
        return false;
    // The program is released only if this call did the binding, so one that was in use stays in
    // use after a relink.
    const bool wasBound = isBound();
    bind();
    setupUniforms();
    if(!wasBound)
        release();
    return true;
}

// Binds nothing itself: link binds the program around this call, and any other caller has to do
// the same.
void PainterShaderProgram::setupUniforms()
{
    bindUniformLocation(ProjectionMatrixUniform, "u_ProjectionMatrix");
    bindUniformLocation(TextureMatrixUniform, "u_TextureMatrix");
    bindUniformLocation(ColorUniform, "u_Color");
    bindUniformLocation(OpacityUniform, "u_Opacity");
    bindUniformLocation(TimeUniform, "u_Time");
    bindUniformLocation(Tex0Uniform, "u_Tex0");
    bindUniformLocation(Tex0Uniform + 1, "u_Tex1");
    bindUniformLocation(Tex0Uniform + 2, "u_Tex2");
    bindUniformLocation(Tex0Uniform + 3, "u_Tex3");
    bindUniformLocation(ResolutionUniform, "u_Resolution");
    bindUniformLocation(TransformMatrixUniform, "u_TransformMatrix");
    // Linking resets the uniforms to zero in OpenGL while the copies keep their values. Without
    // this upload the setters would take an equal value for one already sent and skip it.
    uploadAll();
}

void PainterShaderProgram::uploadAll()
{
    glUniformMatrix3fv(getUniformLocation(TransformMatrixUniform), 1, GL_FALSE, m_transformMatrix.data());
    glUniformMatrix3fv(getUniformLocation(ProjectionMatrixUniform), 1, GL_FALSE, m_projectionMatrix.data());
    glUniformMatrix3fv(getUniformLocation(TextureMatrixUniform), 1, GL_FALSE,
                       (m_textureMatrix ? *m_textureMatrix : Matrix3::identity).data());
    glUniform4f(getUniformLocation(ColorUniform), m_color.rF(), m_color.gF(), m_color.bF(), m_color.aF());
    glUniform1f(getUniformLocation(OpacityUniform), m_opacity);
    glUniform1f(getUniformLocation(TimeUniform), m_time);
    // Sampler uniforms take unit numbers, not texture ids. Units 0 to 3 go to the slots 5 to 8,
    // which are u_Tex0 to u_Tex3.
    for(int unit = 0; unit <= MaxMultiTextures; ++unit)
        glUniform1i(getUniformLocation(Tex0Uniform + unit), unit);
    glUniform2f(getUniformLocation(ResolutionUniform), float(m_resolution.width()), float(m_resolution.height()));
}

// The setters call this before they change their copy. If the program does not get bound, the copy
// keeps the old value and a later call with the same new value tries again.
bool PainterShaderProgram::bindForUpload()
{
    bind();
    return isBound();
}

void PainterShaderProgram::setTransformMatrix(const Matrix3& matrix)
{
    // Matrices count as equal when their hashes are. The comparison stands first so that an
    // unchanged value costs no bind.
    if(matrix.hash() == m_transformMatrix.hash() || !bindForUpload())
        return;
    m_transformMatrix = matrix;
    glUniformMatrix3fv(getUniformLocation(TransformMatrixUniform), 1, GL_FALSE, matrix.data());
}

void PainterShaderProgram::setProjectionMatrix(const Matrix3& matrix)
{
    if(matrix.hash() == m_projectionMatrix.hash() || !bindForUpload())
        return;
    m_projectionMatrix = matrix;
    glUniformMatrix3fv(getUniformLocation(ProjectionMatrixUniform), 1, GL_FALSE, matrix.data());
}

void PainterShaderProgram::setTextureMatrix(const Matrix3* matrix)
{
    if(matrix == m_textureMatrix || !bindForUpload())
        return;
    // Only the pointer is kept, and uploadAll reads through it again on a later link, so the
    // matrix must live as long as it is set here. New numbers written into the same matrix are not
    // noticed.
    m_textureMatrix = matrix;
    glUniformMatrix3fv(getUniformLocation(TextureMatrixUniform), 1, GL_FALSE, (matrix ? *matrix : Matrix3::identity).data());
}

void PainterShaderProgram::setColor(const Color& color)
{
    if(color == m_color || !bindForUpload())
        return;
    m_color = color;
    glUniform4f(getUniformLocation(ColorUniform), color.rF(), color.gF(), color.bF(), color.aF());
}

void PainterShaderProgram::setOpacity(float opacity)
{
    if(opacity == m_opacity || !bindForUpload())
        return;
    m_opacity = opacity;
    glUniform1f(getUniformLocation(OpacityUniform), opacity);
}

void PainterShaderProgram::setTime(float time)
{
    if(time == m_time || !bindForUpload())
        return;
    m_time = time;
    glUniform1f(getUniformLocation(TimeUniform), time);
}

void PainterShaderProgram::setResolution(const Size& resolution)
{
    if(resolution == m_resolution || !bindForUpload())
        return;
    m_resolution = resolution;
    glUniform2f(getUniformLocation(ResolutionUniform), float(resolution.width()), float(resolution.height()));
}

void PainterShaderProgram::bindMultiTextures() const
{
    if(m_multiTextures.empty())
        return;
    int unit = 1;
    for(const auto& texture : m_multiTextures) {
        glActiveTexture(GL_TEXTURE0 + unit++);
        glBindTexture(GL_TEXTURE_2D, texture->getId());
    }
    // glBindTexture works on the active unit, so a later bind meant for unit 0 would otherwise
    // replace the last extra texture.
    glActiveTexture(GL_TEXTURE0);
}

void PainterShaderProgram::addMultiTexture(const std::string& fileName)
{
    // runs at once on the main thread; from any other thread it waits for the graphics dispatcher
    auto self = std::static_pointer_cast<PainterShaderProgram>(shared_from_this());
    // The captured self keeps the program alive until the event runs, which requires that a shared
    // pointer already owns it. The result is dropped, so the caller does not learn whether the
    // texture was added.
    g_graphicsDispatcher.addEvent([self, fileName] { self->addMultiTextureNow(fileName); });
}

bool PainterShaderProgram::addMultiTextureNow(const std::string& fileName)
{
    if(m_multiTextures.size() >= MaxMultiTextures) {
        g_logger.error("Cannot add more multi textures to shader, the max is 3");
        return false;
    }
    const TexturePtr texture = g_textures.getTexture(fileName, false);
    if(!texture)
        return false;
    texture->setSmooth(true);
    texture->setRepeat(true);
    texture->create();
    m_multiTextures.push_back(texture);
    return true;
}

// OpenGL knows uniform locations only for a linked program, so this and the similar methods below
// belong after link. They look locations up and upload nothing; setupUniforms does not cover these
// uniforms.
void PainterShaderProgram::setupMapShader()
{
    bindUniformLocation(MapZoomUniform, "u_MapZoom");
    bindUniformLocation(WalkOffsetUniform, "u_WalkOffset");
    bindUniformLocation(MapCenterCoordUniform, "u_MapCenterCoord");
    bindUniformLocation(MapGlobalCoordUniform, "u_MapGlobalCoord");
}

void PainterShaderProgram::setupTextShader()
{
    bindUniformLocation(OffsetUniform, "u_Offset");
    bindUniformLocation(CenterUniform, "u_Center");
}

void PainterShaderProgram::setupItemShader() { bindUniformLocation(ItemIdUniform, "u_ItemId"); }
void PainterShaderProgram::setupOutfitShader() { bindUniformLocation(OutfitIdUniform, "u_OutfitId"); }
void PainterShaderProgram::setupMountShader() { bindUniformLocation(MountIdUniform, "u_MountId"); }
