#pragma once

#include <AL/alc.h>
#include <cstdint>
#include <string>

#include "lua/luaobject.h"
#include "sound/declarations.h"

// One EFX reverb effect loaded into an auxiliary effect slot; sources send into the slot.
class SoundEffect : public LuaObject
{
public:
    explicit SoundEffect(ALCdevice* device);
    ~SoundEffect() override;

    // Loads the named reverb preset into the effect and its slot.
    void setPreset(const std::string& presetName);
    // Deletes the OpenAL objects while their context lives; the effect then has none.
    void release();

    // Whether the OpenAL implementation offers the EAX reverb, which takes every preset value.
    static bool isEaxEnabled();

    uint32_t getEffectId() const { return m_effectId; }
    uint32_t getEffectSlot() const { return m_effectSlot; }

private:
    ALCdevice* m_device;
    uint32_t m_effectSlot{0};
    uint32_t m_effectId{0};
};
