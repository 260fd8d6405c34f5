#pragma once

#include <memory>

#include "graphics/geometry.h"
#include "graphics/particles/particletype.h"

class ParticleSystem;
class ZRMLNode;

// Fires bursts of particles of one type into its system after a delay, for a while or forever.
class ParticleEmitter
{
public:
    // A descriptor's bursts are bounded so that no file can ask for millions of particles.
    static constexpr int MaxBurstCount = 1000;
    static constexpr float MaxBurstRate = 100.0f;

    // Throws stdext::exception on a bad value or an unknown particle type.
    void load(const std::shared_ptr<ZRMLNode>& node);
    void update(float elapsed, ParticleSystem& system);

    bool hasFinished() const { return m_finished; }
    bool isActive() const { return m_active; }
    int getCurrentBurst() const { return m_currentBurst; }

private:
    Point m_position{0, 0};
    float m_duration{-1};
    float m_delay{0};
    float m_elapsedTime{0};
    float m_burstRate{1};
    int m_currentBurst{0};
    int m_burstCount{32};
    bool m_finished{false};
    bool m_active{false};
    ParticleTypePtr m_particleType;
};

using ParticleEmitterPtr = std::shared_ptr<ParticleEmitter>;
