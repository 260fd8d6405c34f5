#pragma once

#include <memory>

#include "graphics/geometry.h"

class Particle;
class ZRMLNode;

// Pulls on the particles of its system for a while after a delay.
class ParticleAffector
{
public:
    virtual ~ParticleAffector() = default;
    // The delay and the duration are drawn once here, between their bounds.
    virtual void load(const std::shared_ptr<ZRMLNode>& node);
    virtual void updateParticle(Particle& particle, float elapsed) = 0;

    void update(float elapsed);
    bool hasFinished() const { return m_finished; }
    bool isActive() const { return m_active; }

protected:
    bool m_finished{false};
    bool m_active{false};
    float m_delay{0};
    float m_duration{0};
    float m_elapsedTime{0};
};

class GravityAffector : public ParticleAffector
{
public:
    GravityAffector();
    void load(const std::shared_ptr<ZRMLNode>& node) override;
    void updateParticle(Particle& particle, float elapsed) override;

private:
    float m_angle;
    float m_gravity{9.8f};
};

class AttractionAffector : public ParticleAffector
{
public:
    void load(const std::shared_ptr<ZRMLNode>& node) override;
    void updateParticle(Particle& particle, float elapsed) override;

private:
    Point m_destination{0, 0};
    float m_acceleration{32};
    float m_velocityReductionPercent{0};
    bool m_repelish{false};
};

using ParticleAffectorPtr = std::shared_ptr<ParticleAffector>;
