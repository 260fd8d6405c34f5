#pragma once

#include <list>
#include <memory>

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

    void addParticle(const ParticlePtr& particle) { m_particles.push_back(particle); }
    bool hasFinished() const { return m_finished; }
    const std::list<ParticlePtr>& getParticles() const { return m_particles; }
    const std::list<ParticleEmitterPtr>& getEmitters() const { return m_emitters; }
    const std::list<ParticleAffectorPtr>& getAffectors() const { return m_affectors; }

private:
    void step(float elapsed);

    bool m_finished{false};
    float m_lastUpdateTime;
    std::list<ParticlePtr> m_particles;
    std::list<ParticleEmitterPtr> m_emitters;
    std::list<ParticleAffectorPtr> m_affectors;
};

using ParticleSystemPtr = std::shared_ptr<ParticleSystem>;
