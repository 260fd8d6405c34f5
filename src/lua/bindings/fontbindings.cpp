/*
 * Exposes fonts, mouse cursors and particles to scripts through three global objects, plus
 * ParticleEffectType as a class whose objects scripts can hold. The four functions keep no state
 * of their own, and each registers its table or class before binding to it.
 */
#include "lua/bindings/fontbindings.h"

#include "graphics/text/fontmanager.h"
#include "graphics/app/mouse.h"
#include "graphics/particles/particlemanager.h"
#include "lua/luainterface.h"

void registerFontLuaFunctions()
{
    g_lua.registerSingleton("g_fonts");
    g_lua.bindSingletonFunction("g_fonts", "importFont", &FontManager::importFont, &g_fonts);
    g_lua.bindSingletonFunction("g_fonts", "importFontWithSize", &FontManager::importFontWithSize, &g_fonts);
    g_lua.bindSingletonFunction("g_fonts", "fontExists", &FontManager::fontExists, &g_fonts);
    g_lua.bindSingletonFunction("g_fonts", "clearFonts", &FontManager::clearFonts, &g_fonts);
}

// Cursor changes act on the one global g_mouse, so scripts share its state.
void registerMouseLuaFunctions()
{
    g_lua.registerSingleton("g_mouse");
    g_lua.bindSingletonFunction("g_mouse", "loadCursors", &Mouse::loadCursors, &g_mouse);
    g_lua.bindSingletonFunction("g_mouse", "addCursor", &Mouse::addCursor, &g_mouse);
    g_lua.bindSingletonFunction("g_mouse", "pushCursor", &Mouse::pushCursor, &g_mouse);
    g_lua.bindSingletonFunction("g_mouse", "popCursor", &Mouse::popCursor, &g_mouse);
    g_lua.bindSingletonFunction("g_mouse", "getCursorId", &Mouse::getCursorId, &g_mouse);
    g_lua.bindSingletonFunction("g_mouse", "isCursorChanged", &Mouse::isCursorChanged, &g_mouse);
    g_lua.bindSingletonFunction("g_mouse", "setUseNativeCursor", &Mouse::setUseNativeCursor, &g_mouse);
    g_lua.bindSingletonFunction("g_mouse", "isUsingNativeCursor", &Mouse::isUsingNativeCursor, &g_mouse);
    // The button is narrowed from int to 8 bits: 0 to 255 pass unchanged, while 256 would arrive
    // as 0.
    g_lua.bindSingletonFunction("g_mouse", "isPressed", [](int button) { return g_mouse.isPressed(uint8_t(button)); });
}

void registerParticleLuaFunctions()
{
    g_lua.registerSingleton("g_particles");
    g_lua.bindSingletonFunction("g_particles", "importParticle", &ParticleManager::importParticle, &g_particles);
    g_lua.bindSingletonFunction("g_particles", "terminate", &ParticleManager::terminate, &g_particles);
    // The lambda's deduced return type is a plain value, so the binding receives a copy even if
    // the method returns a reference.
    g_lua.bindSingletonFunction("g_particles", "getEffectsTypes", [] { return g_particles.getEffectsTypes(); });
}

void registerParticleEffectTypeLuaFunctions()
{
    g_lua.registerClass<ParticleEffectType>();
    // Called on the class, not on an object. Each call makes a new default-constructed effect
    // type, held by a shared pointer; it is not added to g_particles here.
    g_lua.bindClassStaticFunction<ParticleEffectType>("create", [] { return std::make_shared<ParticleEffectType>(); });
    g_lua.bindClassMemberFunction<ParticleEffectType>("getName", &ParticleEffectType::getName);
    g_lua.bindClassMemberFunction<ParticleEffectType>("getDescription", &ParticleEffectType::getDescription);
}
