/*
 * Advances particles in steps of a fixed length, whatever the time between calls. update turns
 * clock time into whole steps; each step lets the emitters add particles, then applies the
 * affectors to the unfinished particles and moves them. Once neither emitters nor particles are
 * left, the system marks itself finished and its effect drops it.
 */
#include "graphics/particles/particlesystem.h"

#include <cmath>

#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "foundation/zrml/zrmlnode.h"
#include "graphics/drawpool/drawpoolmanager.h"

ParticleSystem::ParticleSystem() : m_lastUpdateTime(g_clock.seconds()) {}

void ParticleSystem::load(const std::shared_ptr<ZRMLNode>& node)
{
    for(const ZRMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if(tag == "Emitter") {
            auto emitter = std::make_shared<ParticleEmitter>();
            emitter->load(child);
            m_emitters.push_back(emitter);
        } else if(tag.find("Affector") != std::string::npos) {
            ParticleAffectorPtr affector;
            if(tag == "GravityAffector")
                affector = std::make_shared<GravityAffector>();
            else if(tag == "AttractionAffector")
                affector = std::make_shared<AttractionAffector>();
            // A tag that contains "Affector" but names neither known kind leaves the pointer null
            // and is ignored.
            if(affector) {
                affector->load(child);
                m_affectors.push_back(affector);
            }
        }
    }
}

bool ParticleSystem::addParticle(const ParticlePtr& particle)
{
    if(m_particles.size() >= MaxParticles) {
        // The flag is not reset, so a system that empties and fills up again stays silent.
        if(!m_reportedFull) {
            m_reportedFull = true;
            g_logger.warningFormatted("A particle system holds {} particles: its emitters make no more until some end",
                                      MaxParticles);
        }
        return false;
    }
    m_particles.push_back(particle);
    return true;
}

void ParticleSystem::update()
{
    const float now = g_clock.seconds();
    const float elapsed = now - m_lastUpdateTime;
    if(elapsed < StepSeconds)
        return;
    // Affectors do not count here: without particles, and with no emitter to make more, they have
    // nothing to act on.
    if(m_particles.empty() && m_emitters.empty()) {
        m_finished = true;
        return;
    }
    // The part of a step left over is carried to the next update.
    m_lastUpdateTime = now - std::fmod(elapsed, StepSeconds);

    // Emitters may add particles to this system while it steps; keep it alive meanwhile.
    const auto self = shared_from_this();
    // With 0.04 seconds elapsed, two steps of 0.0166 run and about 0.0068 seconds are left for the
    // next update.
    const int steps = int(std::floor(elapsed / StepSeconds));
    for(int i = 0; i < steps; ++i)
        step(StepSeconds);

    if(DrawPool* foreground = g_drawPool.get(DrawPoolType::FOREGROUND))
        foreground->repaint();
}

void ParticleSystem::step(float elapsed)
{
    // Emitters go first because addParticle may grow m_particles, which would invalidate the
    // iterators of the loop further down. New particles are therefore pulled and moved in the very
    // step that made them.
    m_emitters.remove_if([](const ParticleEmitterPtr& e) { return e->hasFinished(); });
    for(const ParticleEmitterPtr& emitter : m_emitters)
        emitter->update(elapsed, *this);

    m_affectors.remove_if([](const ParticleAffectorPtr& a) { return a->hasFinished(); });
    for(const ParticleAffectorPtr& affector : m_affectors)
        affector->update(elapsed);

    // One pass: a particle finished by an earlier step leaves where it stands, the rest move up
    // and are pulled and moved. A particle touches only itself, so this equals removing all first.
    auto kept = m_particles.begin();
    for(auto it = m_particles.begin(); it != m_particles.end(); ++it) {
        Particle& particle = **it;
        if(particle.hasFinished())
            continue;
        for(const ParticleAffectorPtr& affector : m_affectors)
            affector->updateParticle(particle, elapsed);
        particle.update(elapsed);
        // With A, a finished B, and C, the pointer to C moves into B's slot and kept ends just
        // after it, so the erase below cuts only the leftover tail.
        if(kept != it)
            *kept = std::move(*it);
        ++kept;
    }
    m_particles.erase(kept, m_particles.end());
}

void ParticleSystem::render() const
{
    for(const ParticlePtr& particle : m_particles)
        particle->render();
}
