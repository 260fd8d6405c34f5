#pragma once

#include <list>
#include <string>
#include <unordered_map>

#include "graphics/particles/particleeffect.h"
#include "graphics/particles/particletype.h"

// The particle and effect types of the imported descriptors and the effects that run.
// Processing thread; no lock.
class ParticleManager
{
public:
    bool importParticle(const std::string& file);
    // Null, with a logged error, when the effect type is unknown or does not build.
    ParticleEffectPtr createEffect(const std::string& name);
    bool removeEffect(const ParticleEffectPtr& effect);
    void poll();
    void terminate();

    const std::unordered_map<std::string, ParticleEffectTypePtr>& getEffectsTypes() const { return m_effectTypes; }
    ParticleTypePtr getParticleType(const std::string& name) const;
    const std::list<ParticleEffectPtr>& getEffects() const { return m_effects; }

private:
    std::list<ParticleEffectPtr> m_effects;
    std::unordered_map<std::string, ParticleEffectTypePtr> m_effectTypes;
    std::unordered_map<std::string, ParticleTypePtr> m_particleTypes;
};

extern ParticleManager g_particles;
