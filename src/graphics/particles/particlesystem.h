#pragma once

#include <list>
#include <memory>
#include <vector>

#include "graphics/particles/particle.h"
#include "graphics/particles/particleaffector.h"
#include "graphics/particles/particleemitter.h"

class ZRMLNode;

// Emitters, affectors and the particles they make, stepped in fixed steps of StepSeconds.
class ParticleSystem : public std::enable_shared_from_this<ParticleSystem>
{
public:
    static constexpr float StepSeconds = 0.0166f;

    ParticleSystem();
    void load(const std::shared_ptr<ZRMLNode>& node);
    void update();
    void render() const;

    // Bursts and lives are bounded per emitter, their product is not (a type may live for hours):
    // a system holds at most this many live particles.
    static constexpr std::size_t MaxParticles = 20000;

    // False, and a warning the first time, when the system already holds MaxParticles.
    bool addParticle(const ParticlePtr& particle);
    bool hasFinished() const { return m_finished; }
    const std::vector<ParticlePtr>& getParticles() const { return m_particles; }
    const std::list<ParticleEmitterPtr>& getEmitters() const { return m_emitters; }
    const std::list<ParticleAffectorPtr>& getAffectors() const { return m_affectors; }

private:
    void step(float elapsed);

    bool m_finished{false};
    bool m_reportedFull{false};
    float m_lastUpdateTime;
    // In list order; a step compacts it in place as finished particles leave.
    std::vector<ParticlePtr> m_particles;
    std::list<ParticleEmitterPtr> m_emitters;
    std::list<ParticleAffectorPtr> m_affectors;
};

using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;
