#include "lua/bindings/graphicsbindings.h"

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/painter/graphics.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/texture/texturemanager.h"
#include "lua/luainterface.h"

namespace {

void registerGraphics()
{
    g_lua.registerSingleton("g_graphics");
    // the driver texts are handed out as copies
    g_lua.bindSingletonFunction("g_graphics", "getViewportSize", [] { return g_graphics.getViewportSize(); });
    g_lua.bindSingletonFunction("g_graphics", "getVendor", [] { return std::string(g_graphics.getVendor()); });
    g_lua.bindSingletonFunction("g_graphics", "getRenderer", [] { return std::string(g_graphics.getRenderer()); });
    g_lua.bindSingletonFunction("g_graphics", "getVersion", [] { return std::string(g_graphics.getVersion()); });
}

// Scripts see the draw-pool manager as the atlas statistics it keeps.
void registerAtlas()
{
    g_lua.registerSingleton("g_atlas");
    g_lua.bindSingletonFunction("g_atlas", "getStats", &DrawPoolManager::getStats, &g_drawPool);
}

void registerTextures()
{
    g_lua.registerSingleton("g_textures");
    g_lua.bindSingletonFunction("g_textures", "preload", &TextureManager::preload, &g_textures);
    g_lua.bindSingletonFunction("g_textures", "clearCache", &TextureManager::clearCache, &g_textures);
    g_lua.bindSingletonFunction("g_textures", "liveReload", &TextureManager::liveReload, &g_textures);
}

} // namespace

void registerGraphicsLuaFunctions()
{
    registerGraphics();
    registerAtlas();
    registerTextures();
}

void registerShaderLuaFunctions()
{
    g_lua.registerSingleton("g_shaders");
    g_lua.bindSingletonFunction("g_shaders", "createShader", &ShaderManager::createShader, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "createFragmentShader", &ShaderManager::createFragmentShader, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "createFragmentShaderFromCode", &ShaderManager::createFragmentShaderFromCode, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "setupMapShader", &ShaderManager::setupMapShader, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "setupTextShader", &ShaderManager::setupTextShader, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "setupItemShader", &ShaderManager::setupItemShader, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "setupOutfitShader", &ShaderManager::setupOutfitShader, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "setupMountShader", &ShaderManager::setupMountShader, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "addMultiTexture", &ShaderManager::addMultiTexture, &g_shaders);
    g_lua.bindSingletonFunction("g_shaders", "getShader", &ShaderManager::getShader, &g_shaders);
    // The programs belong to the main thread, which owns the GL context: there at once, from
    // elsewhere at its next graphics poll, so the shaders stay found until then.
    g_lua.bindSingletonFunction("g_shaders", "clear", [] { g_graphicsDispatcher.addEvent([] { g_shaders.clear(); }); });
}

// The painter's programs reach none of the plain program's script functions.
void registerShaderProgramLuaFunctions()
{
    g_lua.registerClass<ShaderProgram>();
    g_lua.registerClass<PainterShaderProgram>();
    g_lua.bindClassMemberFunction<PainterShaderProgram>("addMultiTexture", &PainterShaderProgram::addMultiTexture);
}
