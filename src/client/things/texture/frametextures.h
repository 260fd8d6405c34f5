#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "client/things/thingtype.h"

// Set on a thread while it records a frame of the map: the phase textures its things draw with
// are held here until the frame ends, so that every later draw of a type in the frame reads its
// texture without touching the shared counts of the texture and of its slot. A texture released
// meanwhile stays alive, and is drawn, until the frame ends.
class FrameTextures
{
public:
    FrameTextures() : m_previous(s_current) { s_current = this; }
    ~FrameTextures() { s_current = m_previous; }
    FrameTextures(const FrameTextures&) = delete;
    FrameTextures& operator=(const FrameTextures&) = delete;

    // The calling thread's holder, null outside a map frame.
    static FrameTextures* current() { return s_current; }

    // The type's texture of that phase as getTexture gives it; owned keeps it alive when the
    // frame does not hold it (one not built yet, or a type nobody shares).
    const TextureData* get(ThingType& type, int phase, TextureDataPtr& owned)
    {
        const Entry& entry = m_entries[indexOf(&type, phase)];
        if(entry.type == &type && entry.phase == phase) [[likely]]
            return entry.data.get();
        return fetch(type, phase, owned);
    }

private:
    static constexpr int IndexBits = 8;

    struct Entry
    {
        const ThingType* type{nullptr};
        int phase{-1};
        TextureDataPtr data;
        std::shared_ptr<const LuaObject> typeHold; // the address stays the type's for the frame
    };

    static std::size_t indexOf(const ThingType* type, int phase)
    {
        // types lie a few hundred bytes apart: a multiplicative hash spreads them over the table
        const uint64_t key = (uint64_t(reinterpret_cast<uintptr_t>(type)) >> 3) + uint64_t(uint32_t(phase));
        return std::size_t((key * 0x9e3779b97f4a7c15ull) >> (64 - IndexBits));
    }
    const TextureData* fetch(ThingType& type, int phase, TextureDataPtr& owned);

    std::array<Entry, std::size_t(1) << IndexBits> m_entries;
    FrameTextures* m_previous;
    static inline thread_local FrameTextures* s_current __attribute__((tls_model("initial-exec"))) = nullptr;
};
