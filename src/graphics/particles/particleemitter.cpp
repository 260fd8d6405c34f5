/*
 * Reads an emitter's settings from its node, then turns elapsed time into bursts of particles. The
 * system calls update with each fixed step; the emitter sums these steps, waits out its delay and
 * compares the bursts due so far with those already counted. New particles draw their values at
 * random from the ranges of the particle type and go to the system through addParticle, which may
 * refuse them.
 */
#include "graphics/particles/particleemitter.h"

#include <cmath>

#include "foundation/zrml/zrmlexception.h"
#include "foundation/zrml/zrmlnode.h"
#include "graphics/particles/particle.h"
#include "graphics/particles/particlemanager.h"
#include "graphics/particles/particlesystem.h"
#include "platform/random.h"

void ParticleEmitter::load(const std::shared_ptr<ZRMLNode>& node)
{
    for(const ZRMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if(tag == "position")
            m_position = child->value<Point>();
        else if(tag == "duration")
            m_duration = child->value<float>();
        else if(tag == "delay")
            m_delay = child->value<float>();
        else if(tag == "burst-rate")
            m_burstRate = child->value<float>();
        else if(tag == "burst-count")
            m_burstCount = child->value<int>();
        else if(tag == "particle-type")
            m_particleType = g_particles.getParticleType(child->value<std::string>());
    }
    // The range is tested in negated form so that NaN, which fails both comparisons, is rejected
    // too. A rate of 0 is allowed and gives a single burst, as due then stays at 1.
    if(!(m_burstRate >= 0 && m_burstRate <= MaxBurstRate))
        throw ZRMLException(*node, fmt::format("burst-rate must lie within 0..{}", MaxBurstRate));
    if(m_burstCount < 0 || m_burstCount > MaxBurstCount)
        throw ZRMLException(*node, fmt::format("burst-count must lie within 0..{}", MaxBurstCount));
    // A name that getParticleType does not find and a node without a particle-type tag both leave
    // the pointer null and end here; update dereferences it unchecked.
    if(!m_particleType)
        throw stdext::exception("emitter didn't provide a valid particle type");
}

void ParticleEmitter::update(float elapsed, ParticleSystem& system)
{
    m_elapsedTime += elapsed;
    // A duration of zero or less, such as the default, never ends the emitter.
    if(m_duration > 0 && m_elapsedTime >= m_duration + m_delay) {
        m_finished = true;
        return;
    }
    if(!m_active) {
        if(m_elapsedTime <= m_delay)
            return;
        m_active = true;
    }

    const ParticleType& type = *m_particleType;
    // The first burst falls due as soon as the delay has passed. With delay 1 and burst-rate 2, an
    // elapsed time of 1.6 gives floor(1.2) + 1 = 2, the second burst having come due at 1.5.
    const int due = int(std::floor((m_elapsedTime - m_delay) * m_burstRate)) + 1;
    bool full = false;
    for(int burst = m_currentBurst; burst < due && !full; ++burst) {
        const float radius = randomRange(type.minPositionRadius, type.maxPositionRadius);
        const float angle = randomRange(type.minPositionAngle, type.maxPositionAngle);
        // One origin serves the whole burst; the casts cut the offset to whole units, toward zero.
        const PointF origin(float(int(std::cos(angle) * radius) + m_position.x),
                            float(int(std::sin(angle) * radius) + m_position.y));
        for(int i = 0; i < m_burstCount && !full; ++i) {
            const float duration = randomRange(type.minDuration, type.maxDuration);
            const float speed = randomRange(type.minVelocity, type.maxVelocity);
            const float speedAngle = randomRange(type.minVelocityAngle, type.maxVelocityAngle);
            const float accel = randomRange(type.minAcceleration, type.maxAcceleration);
            const float accelAngle = randomRange(type.minAccelerationAngle, type.maxAccelerationAngle);
            const float factor = randomRange(type.minSizeMultiplier, type.maxSizeMultiplier);
            // Both sizes share one factor; a side of 32 with factor 1.3 becomes 41.
            const Size startSize(int(float(type.startSize.width()) * factor), int(float(type.startSize.height()) * factor));
            const Size finalSize(int(float(type.finalSize.width()) * factor), int(float(type.finalSize.height()) * factor));
            // a full system takes none of this step's bursts: they are skipped, not kept for later
            full = !system.addParticle(std::make_shared<Particle>(
                origin, startSize, finalSize, PointF(std::cos(speedAngle) * speed, std::sin(speedAngle) * speed),
                PointF(std::cos(accelAngle) * accel, std::sin(accelAngle) * accel), duration, type.ignorePhysicsAfter,
                type.colors, type.colorsStops, type.compositionMode, type.texture, type.animatedTexture));
        }
    }
    m_currentBurst = std::max(m_currentBurst, due);
}
