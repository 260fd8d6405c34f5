#pragma once

// The functions of `g_fonts`, `g_mouse`, `g_particles` and the `ParticleEffectType` class.
void registerFontLuaFunctions();
void registerMouseLuaFunctions();
void registerParticleLuaFunctions();
void registerParticleEffectTypeLuaFunctions();
