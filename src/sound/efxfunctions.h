#pragma once

#include <AL/al.h>
#include <AL/efx.h>

// The EFX entry points, looked up by name at run time: the extension is optional in OpenAL.
// A pointer that was not found stays null.
struct EfxFunctions
{
    LPALGENEFFECTS alGenEffects{};
    LPALDELETEEFFECTS alDeleteEffects{};
    LPALISEFFECT alIsEffect{};
    LPALEFFECTI alEffecti{};
    LPALEFFECTIV alEffectiv{};
    LPALEFFECTF alEffectf{};
    LPALEFFECTFV alEffectfv{};
    LPALGETEFFECTI alGetEffecti{};
    LPALGETEFFECTIV alGetEffectiv{};
    LPALGETEFFECTF alGetEffectf{};
    LPALGETEFFECTFV alGetEffectfv{};
    LPALGENAUXILIARYEFFECTSLOTS alGenAuxiliaryEffectSlots{};
    LPALDELETEAUXILIARYEFFECTSLOTS alDeleteAuxiliaryEffectSlots{};
    LPALISAUXILIARYEFFECTSLOT alIsAuxiliaryEffectSlot{};
    LPALAUXILIARYEFFECTSLOTI alAuxiliaryEffectSloti{};
    LPALAUXILIARYEFFECTSLOTIV alAuxiliaryEffectSlotiv{};
    LPALAUXILIARYEFFECTSLOTF alAuxiliaryEffectSlotf{};
    LPALAUXILIARYEFFECTSLOTFV alAuxiliaryEffectSlotfv{};
    LPALGETAUXILIARYEFFECTSLOTI alGetAuxiliaryEffectSloti{};
    LPALGETAUXILIARYEFFECTSLOTIV alGetAuxiliaryEffectSlotiv{};
    LPALGETAUXILIARYEFFECTSLOTF alGetAuxiliaryEffectSlotf{};
    LPALGETAUXILIARYEFFECTSLOTFV alGetAuxiliaryEffectSlotfv{};

    // Looks every entry point up again; each one missing is logged.
    void load();
};

extern EfxFunctions g_efx;
