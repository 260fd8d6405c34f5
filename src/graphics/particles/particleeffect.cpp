/*
 * Turns the "System" children of a type's node into running particle systems, then steps and draws
 * them.
 */
#include "graphics/particles/particleeffect.h"

#include <algorithm>

#include "foundation/zrml/zrmlnode.h"

void ParticleEffectType::load(const std::shared_ptr<ZRMLNode>& node)
{
    m_name = node->valueAt<std::string>("name", std::string());
    m_description = node->valueAt<std::string>("description", std::string());
    // The copy is kept because each ParticleEffect::load reads the systems from it anew.
    m_node = node->clone();
}

void ParticleEffect::load()
{
    for(const ZRMLNodePtr& child : m_effectType->getNode()->children()) {
        if(child->tag() != "System")
            continue;
        auto system = std::make_shared<ParticleSystem>();
        system->load(child);
        m_systems.push_back(system);
    }
}

void ParticleEffect::update()
{
    // Dropped before stepping, so a system that finishes below stays listed until the next call.
    std::erase_if(m_systems, [](const ParticleSystemPtr& s) { return s->hasFinished(); });
    for(const ParticleSystemPtr& system : m_systems)
        system->update();
}

void ParticleEffect::render() const
{
    for(const ParticleSystemPtr& system : m_systems)
        system->render();
}
