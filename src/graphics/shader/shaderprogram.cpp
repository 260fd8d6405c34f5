/*
 * Collects compiled shaders into an OpenGL program, links it on demand and tracks which program is
 * in use. Attaching a shader clears the linked flag, and bind() links again when needed before
 * switching. The shared s_current record lets bind() skip redundant switches, which holds only
 * while programs are switched through bind() and release().
 */
#include "graphics/shader/shaderprogram.h"

#include "foundation/log/logger.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/graphics.h"
#include "graphics/shader/shader.h"

uint32_t ShaderProgram::s_current = 0;

ShaderProgram::ShaderProgram()
{
    // -1 is OpenGL's location for no uniform; glUniform calls ignore it, so unfilled slots do no
    // harm.
    m_uniformLocations.fill(-1);
    m_programId = glCreateProgram();
    if(m_programId == 0)
        g_logger.fatal("Unable to create GL shader program");
}

ShaderProgram::~ShaderProgram()
{
    // the record of the program in use belongs to the main thread, where the task runs
    g_graphics.releaseLater([id = m_programId] {
        // OpenGL may hand out a deleted id again. With a stale record, a new program given that id
        // would look bound already and bind() would skip it.
        if(s_current == id)
            release();
        glDeleteProgram(id);
    });
}

bool ShaderProgram::addShaderFromSourceCode(uint32_t type, const std::string& source)
{
    auto shader = std::make_shared<Shader>(type);
    return addCompiled(shader, shader->compileSourceCode(source));
}

bool ShaderProgram::addShaderFromSourceFile(uint32_t type, const std::string& fileName)
{
    auto shader = std::make_shared<Shader>(type);
    return addCompiled(shader, shader->compileSourceFile(fileName));
}

bool ShaderProgram::addCompiled(const ShaderPtr& shader, bool compiled)
{
    if(!compiled) {
        // When a file could not be read the log is empty, as nothing was compiled;
        // compileSourceFile has already logged the cause.
        g_logger.errorFormatted("Failed to compile shader: {}", shader->log());
        return false;
    }
    glAttachShader(m_programId, shader->getId());
    m_linked = false;
    m_shaders.push_back(shader);
    // The hash depends on the program id alone, so further shaders do not change it; it stays 0
    // until the first one is attached.
    const uint64_t h = uint64_t(m_programId) * 0xFF51AFD7ED558CCDull;
    m_hash = h ^ (h >> 33);
    return true;
}

bool ShaderProgram::link()
{
    if(m_linked)
        return true;
    glLinkProgram(m_programId);
    GLint ok = GL_FALSE;
    glGetProgramiv(m_programId, GL_LINK_STATUS, &ok);
    m_linked = ok == GL_TRUE;
    if(!m_linked)
        g_logger.logFunc(Fw::LogWarning, log(), __PRETTY_FUNCTION__);
    return m_linked;
}

bool ShaderProgram::bind()
{
    // link() is virtual, so a derived class's version also runs when linking is put off until the
    // first bind.
    if(s_current == m_programId || (!m_linked && !link()))
        return false;
    glUseProgram(m_programId);
    s_current = m_programId;
    return true;
}

void ShaderProgram::release()
{
    if(s_current == 0)
        return;
    glUseProgram(0);
    s_current = 0;
}

std::string ShaderProgram::log() const
{
    GLint length = 0;
    glGetProgramiv(m_programId, GL_INFO_LOG_LENGTH, &length);
    if(length <= 1)
        return {};
    std::string text(std::size_t(length), '\0');
    glGetProgramInfoLog(m_programId, length, nullptr, text.data());
    text.resize(std::size_t(length) - 1);
    return text;
}

// OpenGL applies the binding at the next link, so call this before link().
void ShaderProgram::bindAttributeLocation(int location, const char* name)
{
    glBindAttribLocation(m_programId, GLuint(location), name);
}

// Needs a linked program and a slot within 0..MaxUniforms - 1, which is not checked. A uniform
// that the linker dropped as unused gives -1.
int ShaderProgram::bindUniformLocation(int slot, const char* name)
{
    m_uniformLocations[slot] = glGetUniformLocation(m_programId, name);
    return m_uniformLocations[slot];
}
