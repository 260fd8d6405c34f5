/*
 * Gives scripts the effects, missiles and animated texts, plus the opacity setters of g_client.
 * Effect already has its table from the thing bindings, so functions are only added to it, while
 * Missile and AnimatedText are registered here. The opacities go straight to the client object and
 * not to a single effect or missile.
 */
#include "client/lua/effectbindings.h"

#include "client/client.h"
#include "client/game/animatedtext.h"
#include "client/game/effect.h"
#include "client/game/missile.h"
#include "client/lua/thingsluacasts.h"
#include "lua/luainterface.h"

namespace {

void registerEffectClass()
{
    // There is no registerClass for Effect above this: its table must exist before this runs.
    g_lua.bindClassStaticFunction<Effect>("create", [] { return std::make_shared<Effect>(); });
    g_lua.bindClassMemberFunction<Effect>("setId", &Effect::setId);
    g_lua.bindClassMemberFunction<Effect>("setPermanent", &Effect::setPermanent);
    g_lua.bindClassMemberFunction<Effect>("isPermanent", &Effect::isPermanent);
}

void registerMissileClass()
{
    g_lua.registerClass<Missile, Thing>();
    // Missile::create returns a shared_ptr, which meets setPath's demand that the missile be held
    // by a shared reference.
    g_lua.bindClassStaticFunction<Missile>("create", &Missile::create);
    g_lua.bindClassMemberFunction<Missile>("setId", &Missile::setId);
    g_lua.bindClassMemberFunction<Missile>("setPath", &Missile::setPath);
}

void registerAnimatedTextClass()
{
    // Scripts can read an animated text but get no function here to create or change one.
    g_lua.registerClass<AnimatedText>();
    g_lua.bindClassMemberFunction<AnimatedText>("getText", &AnimatedText::getText);
    g_lua.bindClassMemberFunction<AnimatedText>("getOffset", &AnimatedText::getOffset);
    g_lua.bindClassMemberFunction<AnimatedText>("getColor", &AnimatedText::getColor);
}

void registerClientAlphas()
{
    // Returns a setter with its kind copied in, so the kind outlives this call. Both
    // setEffectAlpha and setOwnSpellEffectAlpha use kind 1 and therefore set the same opacity.
    const auto effectAlpha = [](uint8_t kind) { return [kind](float alpha) { g_client.setEffectAlpha(kind, alpha); }; };
    g_lua.registerSingleton("g_client");
    g_lua.bindSingletonFunction("g_client", "setEffectAlpha", effectAlpha(1));
    g_lua.bindSingletonFunction("g_client", "setOwnSpellEffectAlpha", effectAlpha(1));
    g_lua.bindSingletonFunction("g_client", "setOtherPlayerSpellEffectAlpha", effectAlpha(2));
    g_lua.bindSingletonFunction("g_client", "setCreatureSpellEffectAlpha", effectAlpha(3));
    g_lua.bindSingletonFunction("g_client", "setBossAreaCreatureEffectAlpha", effectAlpha(4));
    g_lua.bindSingletonFunction("g_client", "setMissileAlpha", [](float alpha) { g_client.setMissileAlpha(alpha); });
}

} // namespace

void registerEffectLuaInterface()
{
    registerEffectClass();
    registerMissileClass();
    registerAnimatedTextClass();
    registerClientAlphas();
}
