#pragma once

#include <memory>
#include <string>
#include <vector>

#include "graphics/particles/particlesystem.h"
#include "lua/luaobject.h"

class ZRMLNode;

// A named effect of a descriptor; its systems are read from the kept node at each creation.
class ParticleEffectType : public LuaObject
{
public:
    void load(const std::shared_ptr<ZRMLNode>& node);

    const std::string& getName() const { return m_name; }
    const std::string& getDescription() const { return m_description; }
    const std::shared_ptr<ZRMLNode>& getNode() const { return m_node; }

private:
    std::string m_name;
    std::string m_description;
    std::shared_ptr<ZRMLNode> m_node;
};

using ParticleEffectTypePtr = std::shared_ptr<ParticleEffectType>;

// A running effect: its systems until they all finish.
class ParticleEffect
{
public:
    explicit ParticleEffect(ParticleEffectTypePtr type) : m_effectType(std::move(type)) {}

    void load();
    void update();
    void render() const;

    bool hasFinished() const { return m_systems.empty(); }
    const std::vector<ParticleSystemPtr>& getSystems() const { return m_systems; }
    const ParticleEffectTypePtr& getEffectType() const { return m_effectType; }

private:
    std::vector<ParticleSystemPtr> m_systems;
    ParticleEffectTypePtr m_effectType;
};

using ParticleEffectPtr = std::shared_ptr<ParticleEffect>;
