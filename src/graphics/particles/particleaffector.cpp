/*
 * Reads affector settings from ZRML nodes and bends the velocities of particles over time. The
 * base class keeps the timing: load picks a delay and a duration, and update takes the affector
 * from waiting to active to finished. The derived classes load the base settings first, then their
 * own tags, and their updateParticle does nothing until the affector is active. They change
 * velocity alone; Particle::update turns it into movement.
 */
#include "graphics/particles/particleaffector.h"

#include <cmath>

#include "foundation/zrml/zrmlnode.h"
#include "graphics/particles/particle.h"
#include "platform/random.h"

namespace {

const float DegreesToRadians = float(std::acos(-1.0) / 180.0);

} // namespace

void ParticleAffector::load(const std::shared_ptr<ZRMLNode>& node)
{
    float minDelay = 0, maxDelay = 0;
    // Without duration tags both bounds stay negative, which update treats as endless.
    float minDuration = -1, maxDuration = -1;
    // Tags apply in document order, so a later "duration" overwrites an earlier "min-duration".
    for(const ZRMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if(tag == "delay")
            minDelay = maxDelay = child->value<float>();
        else if(tag == "min-delay")
            minDelay = child->value<float>();
        else if(tag == "max-delay")
            maxDelay = child->value<float>();
        else if(tag == "duration")
            minDuration = maxDuration = child->value<float>();
        else if(tag == "min-duration")
            minDuration = child->value<float>();
        else if(tag == "max-duration")
            maxDuration = child->value<float>();
    }
    m_delay = randomRange(minDelay, maxDelay);
    m_duration = randomRange(minDuration, maxDuration);
}

void ParticleAffector::update(float elapsed)
{
    // The clock includes the delay: a delay of 2 and a duration of 3 finish at 5. m_active stays
    // set, and updateParticle does not look at m_finished.
    if(m_duration >= 0 && m_elapsedTime >= m_duration + m_delay) {
        m_finished = true;
        return;
    }
    // The comparison is strict, so even with no delay the first update leaves the affector
    // inactive and the second activates it.
    if(!m_active && m_elapsedTime > m_delay)
        m_active = true;
    m_elapsedTime += elapsed;
}

// Velocity y points up, so 270 degrees pulls straight down.
GravityAffector::GravityAffector() : m_angle(270 * DegreesToRadians) {}

void GravityAffector::load(const std::shared_ptr<ZRMLNode>& node)
{
    ParticleAffector::load(node);
    for(const ZRMLNodePtr& child : node->children()) {
        if(child->tag() == "angle")
            m_angle = child->value<float>() * DegreesToRadians;
        else if(child->tag() == "gravity")
            m_gravity = child->value<float>();
    }
}

void GravityAffector::updateParticle(Particle& particle, float elapsed)
{
    if(!m_active)
        return;
    PointF velocity = particle.getVelocity();
    // With the defaults, a step of 0.1 takes 0.98 from velocity y and leaves x practically
    // unchanged.
    velocity.x += std::cos(m_angle) * m_gravity * elapsed;
    velocity.y += std::sin(m_angle) * m_gravity * elapsed;
    particle.setVelocity(velocity);
}

void AttractionAffector::load(const std::shared_ptr<ZRMLNode>& node)
{
    ParticleAffector::load(node);
    for(const ZRMLNodePtr& child : node->children()) {
        const std::string& tag = child->tag();
        if(tag == "position")
            m_destination = child->value<Point>();
        else if(tag == "acceleration")
            m_acceleration = child->value<float>();
        else if(tag == "velocity-reduction-percent")
            m_velocityReductionPercent = child->value<float>();
        else if(tag == "repelish")
            m_repelish = child->value<bool>();
    }
}

void AttractionAffector::updateParticle(Particle& particle, float elapsed)
{
    if(!m_active)
        return;
    const PointF& position = particle.getPosition();
    // Screen y points down while velocity y points up.
    const float dx = float(m_destination.x) - position.x;
    const float dy = position.y - float(m_destination.y);
    const float distance = std::sqrt(dx * dx + dy * dy);
    // At the destination there is no direction to pull in, and the divisions below would be by
    // zero.
    if(distance == 0)
        return;
    const float sign = m_repelish ? -1.0f : 1.0f;
    const PointF velocity = particle.getVelocity();
    // Dividing by the distance leaves only a direction, so the pull is equally strong near and
    // far. For dx 30, dy 40, acceleration 32 and a step of 0.5, it adds 9.6 and 12.8.
    const float vx = velocity.x + sign * dx / distance * m_acceleration * elapsed;
    const float vy = velocity.y + sign * dy / distance * m_acceleration * elapsed;
    // The reduction is per second and also covers the pull just added: 50 percent over a step of
    // 0.1 keeps 0.95.
    const float keep = 1.0f - m_velocityReductionPercent / 100.0f * elapsed;
    particle.setVelocity(PointF(vx * keep, vy * keep));
}
