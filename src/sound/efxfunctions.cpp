/*
 * Fills the shared table g_efx with the addresses of OpenAL's effect functions. load() passes each
 * member to one helper, which stores the address or logs the missing name and carries on, so
 * callers must check a pointer before using it.
 */
#include "sound/efxfunctions.h"

#include "foundation/log/logger.h"

EfxFunctions g_efx;

namespace {

template<typename Pointer>
void loadEntryPoint(Pointer& pointer, const char* name)
{
    pointer = reinterpret_cast<Pointer>(alGetProcAddress(name));
    if(!pointer)
        g_logger.errorFormatted("Failed to Load Proc Address during SoundEffect ctor for preset : {}", name);
}

} // namespace

// The member's name doubles as the lookup string, so the two must match exactly: alGenEffects
// expands to loadEntryPoint(alGenEffects, "alGenEffects").
#define KORVO_LOAD_EFX(name) loadEntryPoint(name, #name)

void EfxFunctions::load()
{
    KORVO_LOAD_EFX(alGenEffects);
    KORVO_LOAD_EFX(alDeleteEffects);
    KORVO_LOAD_EFX(alIsEffect);
    KORVO_LOAD_EFX(alEffecti);
    KORVO_LOAD_EFX(alEffectiv);
    KORVO_LOAD_EFX(alEffectf);
    KORVO_LOAD_EFX(alEffectfv);
    KORVO_LOAD_EFX(alGetEffecti);
    KORVO_LOAD_EFX(alGetEffectiv);
    KORVO_LOAD_EFX(alGetEffectf);
    KORVO_LOAD_EFX(alGetEffectfv);
    KORVO_LOAD_EFX(alGenAuxiliaryEffectSlots);
    KORVO_LOAD_EFX(alDeleteAuxiliaryEffectSlots);
    KORVO_LOAD_EFX(alIsAuxiliaryEffectSlot);
    KORVO_LOAD_EFX(alAuxiliaryEffectSloti);
    KORVO_LOAD_EFX(alAuxiliaryEffectSlotiv);
    KORVO_LOAD_EFX(alAuxiliaryEffectSlotf);
    KORVO_LOAD_EFX(alAuxiliaryEffectSlotfv);
    KORVO_LOAD_EFX(alGetAuxiliaryEffectSloti);
    KORVO_LOAD_EFX(alGetAuxiliaryEffectSlotiv);
    KORVO_LOAD_EFX(alGetAuxiliaryEffectSlotf);
    KORVO_LOAD_EFX(alGetAuxiliaryEffectSlotfv);
}

#undef KORVO_LOAD_EFX
