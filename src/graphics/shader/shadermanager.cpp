/*
 * Keeps shader programs under a name and an 8-bit id, and turns creation and setup calls into
 * tasks for the graphics dispatcher. A build task compiles, links and then registers; a setup task
 * looks its program up by name only when it runs. Setup can therefore be requested right after
 * creation, as long as the tasks run in the order they were posted. The mutex guards both lookup
 * tables, which are read and changed together.
 */
#include "graphics/shader/shadermanager.h"

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/painter/glheaders.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/paintershadersources.h"
#include "graphics/texture/texturemanager.h"

// Registers a program without adding shaders or linking it here.
void ShaderManager::createShader(const std::string& name, bool useFramebuffer)
{
    g_graphicsDispatcher.addEvent([this, name, useFramebuffer] {
        registerShader(name, std::make_shared<PainterShaderProgram>(useFramebuffer));
    });
}

void ShaderManager::createFragmentShader(const std::string& name, const std::string& fileName, bool useFramebuffer)
{
    // The path is resolved before posting, so the task carries a finished path of its own.
    const std::string path = ResourceManager::guessFilePath(g_resources.resolvePath(fileName), "frag");
    g_graphicsDispatcher.addEvent([this, name, path, useFramebuffer] {
        // The callback may refer to the task's own copy of the path because buildFragmentShader
        // calls it before returning and does not keep it.
        buildFragmentShader(name, path, useFramebuffer,
                            [&path](PainterShaderProgram& p) { return p.addShaderFromSourceFile(GL_FRAGMENT_SHADER, path); });
    });
}

void ShaderManager::createFragmentShaderFromCode(const std::string& name, const std::string& code, bool useFramebuffer)
{
    g_graphicsDispatcher.addEvent([this, name, code, useFramebuffer] {
        buildFragmentShader(name, {}, useFramebuffer,
                            [&code](PainterShaderProgram& p) { return p.addShaderFromSourceCode(GL_FRAGMENT_SHADER, code); });
    });
}

// Registration comes last, so a failed compile or link leaves the name free for another attempt. A
// name already taken is noticed only then: the new program is built, refused by registerShader and
// dropped.
void ShaderManager::buildFragmentShader(const std::string& name, const std::string& origin, bool useFramebuffer,
                                        const std::function<bool(PainterShaderProgram&)>& addFragment)
{
    auto program = std::make_shared<PainterShaderProgram>(useFramebuffer);
    program->addShaderFromSourceCode(GL_VERTEX_SHADER, PainterShaders::texturedVertexShader());
    if(!addFragment(*program)) {
        if(origin.empty())
            g_logger.errorFormatted("Unable to load fragment shader '{}'", name);
        else
            g_logger.errorFormatted("Unable to load fragment shader '{}' from source file '{}'", name, origin);
        return;
    }
    if(!program->link()) {
        if(origin.empty())
            g_logger.errorFormatted("Unable to link shader '{}'", name);
        else
            g_logger.errorFormatted("Unable to link shader '{}' from file '{}'", name, origin);
        return;
    }
    registerShader(name, program);
}

// A name that is unknown when the task runs is skipped without a message. The local shared pointer
// keeps the program alive during setup even if clear() runs meanwhile, and the lock is already
// released, so setup may call the manager again without deadlock.
template<typename Setup>
void ShaderManager::setupByName(const std::string& name, Setup setup)
{
    g_graphicsDispatcher.addEvent([this, name, setup] {
        if(const auto program = getShader(name))
            setup(*program);
    });
}

void ShaderManager::setupMapShader(const std::string& name) { setupByName(name, [](PainterShaderProgram& p) { p.setupMapShader(); }); }
void ShaderManager::setupTextShader(const std::string& name) { setupByName(name, [](PainterShaderProgram& p) { p.setupTextShader(); }); }
void ShaderManager::setupItemShader(const std::string& name) { setupByName(name, [](PainterShaderProgram& p) { p.setupItemShader(); }); }
void ShaderManager::setupOutfitShader(const std::string& name) { setupByName(name, [](PainterShaderProgram& p) { p.setupOutfitShader(); }); }
void ShaderManager::setupMountShader(const std::string& name) { setupByName(name, [](PainterShaderProgram& p) { p.setupMountShader(); }); }

void ShaderManager::addMultiTexture(const std::string& name, const std::string& fileName)
{
    const std::string path = g_resources.resolvePath(fileName);
    setupByName(name, [path](PainterShaderProgram& p) { p.addMultiTexture(path); });
}

PainterShaderProgramPtr ShaderManager::getShader(const std::string& name) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

PainterShaderProgramPtr ShaderManager::getShaderById(uint8_t id) const
{
    std::lock_guard lock(m_mutex);
    // Ids start at 1, so id 1 is element 0; id 0 and ids beyond the last program give null.
    return id == 0 || id > m_byId.size() ? nullptr : m_byId[id - 1];
}

bool ShaderManager::registerShader(const std::string& name, const PainterShaderProgramPtr& program)
{
    std::lock_guard lock(m_mutex);
    if(m_byName.contains(name))
        return false;
    // The last id is 255; a 256th program would wrap to 0 in the 8-bit id, which means none.
    if(m_byId.size() >= MaxShaders) {
        g_logger.errorFormatted("Unable to register shader '{}': all {} shader ids are taken", name, MaxShaders);
        return false;
    }
    m_byName.emplace(name, program);
    m_byId.push_back(program);
    // The size after the push is the new id, so the first program gets 1. Pushing later or
    // removing single elements would break the match between id and position.
    program->setShaderId(uint8_t(m_byId.size()));
    return true;
}

// Numbering starts again at 1 afterwards, so an id kept from before can come to name a different
// program.
void ShaderManager::clear()
{
    std::lock_guard lock(m_mutex);
    m_byName.clear();
    m_byId.clear();
}
