/*
 * Brings the OpenGL side up and down. init records the driver's strings, loads the entry points,
 * settles the texture size limit and only then builds the Painter, whose constructor already
 * issues OpenGL calls. terminate clears g_painter before destroying the object it points to.
 */
#include "graphics/painter/graphics.h"

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "graphics/text/fontmanager.h"
#include "graphics/painter/glheaders.h"
#include "graphics/painter/painter.h"
#include "graphics/texture/texturemanager.h"
#include "graphics/text/ttfloader.h"
#include "platform/platformwindow.h"

namespace {

std::string glText(GLenum name)
{
    // glGetString returns null on an error, and a std::string must not be built from null.
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

} // namespace

Graphics::Graphics() = default;
Graphics::~Graphics() = default;

void Graphics::init()
{
    m_vendor = glText(GL_VENDOR);
    m_renderer = glText(GL_RENDERER);
    m_version = glText(GL_VERSION);
    g_logger.infoFormatted("GPU {}", m_renderer);
    g_logger.infoFormatted("OpenGL {}", m_version);

    // Must be set before glewInit: it makes GLEW load entry points the driver does not advertise.
    glewExperimental = GL_TRUE;
    const GLenum result = glewInit();
    if(result != GLEW_OK)
        g_logger.fatalFormatted("Unable to init GLEW: {}", reinterpret_cast<const char*>(glewGetErrorString(result)));

    // Drivers with only the EXT framebuffer objects get the core names pointed at them.
    if(!GLEW_ARB_framebuffer_object && GLEW_EXT_framebuffer_object) {
        glGenFramebuffers = glGenFramebuffersEXT;
        glDeleteFramebuffers = glDeleteFramebuffersEXT;
        glBindFramebuffer = glBindFramebufferEXT;
        glFramebufferTexture2D = glFramebufferTexture2DEXT;
        glCheckFramebufferStatus = glCheckFramebufferStatusEXT;
        glGenerateMipmap = glGenerateMipmapEXT;
    }

    glEnable(GL_BLEND);
    GLint maxTextureSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    // -1 means no limit yet. A limit of 2048 set before init survives a driver's 16384, while
    // 32768 drops to 16384.
    if(m_maxTextureSize == -1 || m_maxTextureSize > maxTextureSize)
        m_maxTextureSize = maxTextureSize;
    m_initialized = true;

    m_painter = std::make_unique<Painter>(g_window.getSize());
    g_painter = m_painter.get();
    TTFLoader::init();
}

void Graphics::terminate()
{
    g_painter = nullptr;
    m_painter.reset();
    g_fonts.terminate();
    g_textures.terminate();
    // Cleared last, so releaseLater still queues clean-up requested while fonts and textures shut
    // down.
    m_initialized = false;
}

void Graphics::releaseLater(std::function<void()> release) const
{
    if(m_initialized)
        g_graphicsDispatcher.addEvent(std::move(release));
}
