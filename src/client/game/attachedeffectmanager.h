#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "client/game/attachedeffect.h"

// The attached-effect templates scripts register by id; objects get clones of them.
class AttachedEffectManager
{
public:
    // Each refuses an id taken already (logged, null), keeping the first template.
    AttachedEffectPtr registerByThing(uint16_t id, const std::string& name, uint16_t thingId, Krv::ThingCategory category);
    // The image is looked for with the ".png" guess; it is loaded by the clones.
    AttachedEffectPtr registerByImage(uint16_t id, const std::string& name, const std::string& path, bool smooth);
    // A clone of the template, or null (logged) for an unknown id or a thing the assets lack.
    AttachedEffectPtr getById(uint16_t id);
    std::size_t remove(uint16_t id) { return m_effects.erase(id); }
    void clear() { m_effects.clear(); }

private:
    bool isTaken(uint16_t id, const std::string& name, const char* function) const;

    std::unordered_map<uint16_t, AttachedEffectPtr> m_effects;
};

extern AttachedEffectManager g_attachedEffects;
