/*
 * Compiles one GLSL stage: the source gets the precision defines, goes to OpenGL, and the compile
 * status comes back as a bool, with the details left to log(). File sources take the same path
 * once read. The GL object lives from the constructor until a task posted by the destructor
 * deletes it.
 */
#include "graphics/shader/shader.h"

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/graphics.h"

namespace {
constexpr std::string_view PrecisionDefines = "#define lowp\n#define mediump\n#define highp\n";
}

Shader::Shader(uint32_t type) : m_type(type)
{
    m_id = glCreateShader(type);
    if(m_id == 0)
        g_logger.fatal("Unable to create GL shader");
}

Shader::~Shader()
{
    // The id is captured by value because the object is gone by the time the task runs.
    g_graphics.releaseLater([id = m_id] { glDeleteShader(id); });
}

std::string Shader::withPrecisionDefines(const std::string& source)
{
    // Blank space before #version is skipped, but a comment there hides it and the defines then go
    // first. A source of only blanks gives npos and is simply prefixed.
    std::size_t start = source.find_first_not_of(" \t\r\n");
    if(start != std::string::npos && source.compare(start, 8, "#version") == 0) {
        const std::size_t lineEnd = source.find('\n', start);
        // A #version line without a line end needs one added, or the first define would join it.
        if(lineEnd == std::string::npos)
            return source + "\n" + std::string(PrecisionDefines);
        return source.substr(0, lineEnd + 1) + std::string(PrecisionDefines) + source.substr(lineEnd + 1);
    }
    return std::string(PrecisionDefines) + source;
}

bool Shader::compileSourceCode(const std::string& source)
{
    const std::string text = withPrecisionDefines(source);
    const char* c = text.c_str();
    // A null length array makes OpenGL read up to the terminating zero. It copies the text during
    // the call, so the local string may go afterwards.
    glShaderSource(m_id, 1, &c, nullptr);
    glCompileShader(m_id);
    GLint ok = GL_FALSE;
    glGetShaderiv(m_id, GL_COMPILE_STATUS, &ok);
    return ok == GL_TRUE;
}

bool Shader::compileSourceFile(const std::string& fileName)
{
    std::string source;
    try {
        source = g_resources.readFileContents(fileName);
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Unable to load shader source form file '{}': {}", fileName, e.what());
        return false;
    }
    return compileSourceCode(source);
}

std::string Shader::log() const
{
    GLint length = 0;
    glGetShaderiv(m_id, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero, so 1 means an empty log, and a length of 10
    // yields 9 characters.
    if(length <= 1)
        return {};
    std::string text(std::size_t(length), '\0');
    glGetShaderInfoLog(m_id, length, nullptr, text.data());
    text.resize(std::size_t(length) - 1);
    return text;
}
