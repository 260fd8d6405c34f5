#pragma once

#include <cstdint>

#include <absl/container/flat_hash_map.h>

#include "client/game/creature/paperdoll.h"

// The paperdoll templates scripts register, by id (`g_paperdolls`). Processing thread only.
class PaperdollManager
{
public:
    // Null, with a logged error, for an id already taken; the first template stays.
    PaperdollPtr registerPaperdoll(uint16_t id, uint16_t thingId);
    // The template itself (callers that change it copy it first); its creature type is resolved
    // on first use. Null, with a logged error, for an unknown id or a thing id past the types.
    PaperdollPtr getById(uint16_t id);
    std::size_t remove(uint16_t id) { return m_paperdolls.erase(id); }
    void clear() { m_paperdolls.clear(); }

private:
    absl::flat_hash_map<uint16_t, PaperdollPtr> m_paperdolls;
};

extern PaperdollManager g_paperdolls;
