/*
 * Keeps the imported types by name and runs the effects built from them. importParticle fills the
 * two maps, createEffect looks up an effect type and builds its systems, and poll steps the
 * running effects and drops the finished ones. Particle types are looked up during createEffect,
 * not during the import, so an Effect node may stand before the Particle node it uses.
 */
#include "graphics/particles/particlemanager.h"

#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/zrml/zrmldocument.h"

bool ParticleManager::importParticle(const std::string& file)
{
    try {
        const ZRMLDocumentPtr document = ZRMLDocument::parse(ResourceManager::guessFilePath(file, "zrps"));
        for(const ZRMLNodePtr& node : document->children()) {
            if(node->tag() == "Effect") {
                auto type = std::make_shared<ParticleEffectType>();
                type->load(node);
                // A repeated name replaces the earlier type, while effects already running keep
                // theirs through the shared pointer.
                m_effectTypes[type->getName()] = type;
            } else if(node->tag() == "Particle") {
                auto type = std::make_shared<ParticleType>();
                type->load(node);
                m_particleTypes[type->name] = type;
            }
        }
        return true;
    } catch(const std::exception& e) {
        // Types stored before the failing node stay registered.
        g_logger.errorFormatted("Could not load particles file {}: {}", file, e.what());
        return false;
    }
}

ParticleEffectPtr ParticleManager::createEffect(const std::string& name)
{
    try {
        const auto it = m_effectTypes.find(name);
        if(it == m_effectTypes.end())
            throw stdext::exception("effect type not found");
        auto effect = std::make_shared<ParticleEffect>(it->second);
        effect->load();
        // Listed only once load has returned, so an emitter that throws leaves no half-built
        // effect behind.
        m_effects.push_back(effect);
        return effect;
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Failed to create effect '{}': {}", name, e.what());
        return nullptr;
    }
}

bool ParticleManager::removeEffect(const ParticleEffectPtr& effect)
{
    return m_effects.remove(effect) > 0;
}

void ParticleManager::poll()
{
    for(auto it = m_effects.begin(); it != m_effects.end();) {
        // An effect whose last system leaves during update is erased by the next poll.
        if((*it)->hasFinished())
            it = m_effects.erase(it);
        else
            (*it++)->update();
    }
}

void ParticleManager::terminate()
{
    m_effects.clear();
    m_effectTypes.clear();
    m_particleTypes.clear();
}

ParticleTypePtr ParticleManager::getParticleType(const std::string& name) const
{
    const auto it = m_particleTypes.find(name);
    return it == m_particleTypes.end() ? nullptr : it->second;
}
