/*
 * Creates one OpenAL effect object and one auxiliary slot through the EFX entry points in g_efx,
 * and loads reverb presets into them. The constructor either keeps both ids or leaves both at 0,
 * and setPreset and release take 0 to mean there is nothing to work on. setPreset writes a
 * preset's values into the effect and then attaches the effect to the slot. release needs a live
 * context, so the manager calls it before it closes the device.
 */
#include "sound/soundeffect.h"

#include <AL/alc.h>

#include "foundation/log/logger.h"
#include "sound/alerror.h"
#include "sound/efxfunctions.h"
#include "sound/reverbpresets.h"

namespace {

// Calls the entry points unchecked, so presetEntryPointsLoaded must have returned true first. The
// same holds for applyStandardReverb.
void applyEaxReverb(ALuint effect, const EFXEAXREVERBPROPERTIES& preset)
{
    // The type comes first: it decides which parameters the effect accepts and resets them to
    // their defaults, so values written before it would be lost.
    g_efx.alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    g_efx.alEffectf(effect, AL_EAXREVERB_DENSITY, preset.flDensity);
    g_efx.alEffectf(effect, AL_EAXREVERB_DIFFUSION, preset.flDiffusion);
    g_efx.alEffectf(effect, AL_EAXREVERB_GAIN, preset.flGain);
    g_efx.alEffectf(effect, AL_EAXREVERB_GAINHF, preset.flGainHF);
    g_efx.alEffectf(effect, AL_EAXREVERB_GAINLF, preset.flGainLF);
    g_efx.alEffectf(effect, AL_EAXREVERB_DECAY_TIME, preset.flDecayTime);
    g_efx.alEffectf(effect, AL_EAXREVERB_DECAY_HFRATIO, preset.flDecayHFRatio);
    g_efx.alEffectf(effect, AL_EAXREVERB_DECAY_LFRATIO, preset.flDecayLFRatio);
    g_efx.alEffectf(effect, AL_EAXREVERB_REFLECTIONS_GAIN, preset.flReflectionsGain);
    g_efx.alEffectf(effect, AL_EAXREVERB_REFLECTIONS_DELAY, preset.flReflectionsDelay);
    // The two pan values are three-component vectors, which is why alEffectfv is needed besides
    // alEffectf.
    g_efx.alEffectfv(effect, AL_EAXREVERB_REFLECTIONS_PAN, preset.flReflectionsPan);
    g_efx.alEffectf(effect, AL_EAXREVERB_LATE_REVERB_GAIN, preset.flLateReverbGain);
    g_efx.alEffectf(effect, AL_EAXREVERB_LATE_REVERB_DELAY, preset.flLateReverbDelay);
    g_efx.alEffectfv(effect, AL_EAXREVERB_LATE_REVERB_PAN, preset.flLateReverbPan);
    g_efx.alEffectf(effect, AL_EAXREVERB_ECHO_TIME, preset.flEchoTime);
    g_efx.alEffectf(effect, AL_EAXREVERB_ECHO_DEPTH, preset.flEchoDepth);
    g_efx.alEffectf(effect, AL_EAXREVERB_MODULATION_TIME, preset.flModulationTime);
    g_efx.alEffectf(effect, AL_EAXREVERB_MODULATION_DEPTH, preset.flModulationDepth);
    g_efx.alEffectf(effect, AL_EAXREVERB_AIR_ABSORPTION_GAINHF, preset.flAirAbsorptionGainHF);
    g_efx.alEffectf(effect, AL_EAXREVERB_HFREFERENCE, preset.flHFReference);
    g_efx.alEffectf(effect, AL_EAXREVERB_LFREFERENCE, preset.flLFReference);
    g_efx.alEffectf(effect, AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, preset.flRoomRolloffFactor);
    g_efx.alEffecti(effect, AL_EAXREVERB_DECAY_HFLIMIT, preset.iDecayHFLimit);
}

// The standard reverb knows a subset of the preset's values.
void applyStandardReverb(ALuint effect, const EFXEAXREVERBPROPERTIES& preset)
{
    // The type must precede the values here as well. The preset's low-frequency gain and decay,
    // pan, echo, modulation and reference-frequency fields have no counterpart in this effect and
    // are left out.
    g_efx.alEffecti(effect, AL_EFFECT_TYPE, AL_EFFECT_REVERB);
    g_efx.alEffectf(effect, AL_REVERB_DENSITY, preset.flDensity);
    g_efx.alEffectf(effect, AL_REVERB_DIFFUSION, preset.flDiffusion);
    g_efx.alEffectf(effect, AL_REVERB_GAIN, preset.flGain);
    g_efx.alEffectf(effect, AL_REVERB_GAINHF, preset.flGainHF);
    g_efx.alEffectf(effect, AL_REVERB_DECAY_TIME, preset.flDecayTime);
    g_efx.alEffectf(effect, AL_REVERB_DECAY_HFRATIO, preset.flDecayHFRatio);
    g_efx.alEffectf(effect, AL_REVERB_REFLECTIONS_GAIN, preset.flReflectionsGain);
    g_efx.alEffectf(effect, AL_REVERB_REFLECTIONS_DELAY, preset.flReflectionsDelay);
    g_efx.alEffectf(effect, AL_REVERB_LATE_REVERB_GAIN, preset.flLateReverbGain);
    g_efx.alEffectf(effect, AL_REVERB_LATE_REVERB_DELAY, preset.flLateReverbDelay);
    g_efx.alEffectf(effect, AL_REVERB_AIR_ABSORPTION_GAINHF, preset.flAirAbsorptionGainHF);
    g_efx.alEffectf(effect, AL_REVERB_ROOM_ROLLOFF_FACTOR, preset.flRoomRolloffFactor);
    g_efx.alEffecti(effect, AL_REVERB_DECAY_HFLIMIT, preset.iDecayHFLimit);
}

// Setting a preset calls these; without any of them nothing is set.
bool presetEntryPointsLoaded()
{
    return g_efx.alEffecti && g_efx.alEffectf && g_efx.alEffectfv && g_efx.alAuxiliaryEffectSloti;
}

} // namespace

SoundEffect::SoundEffect(ALCdevice* device) : m_device(device)
{
    g_efx.load();
    if(!m_device || !alcIsExtensionPresent(m_device, "ALC_EXT_EFX")) {
        g_logger.error("Unable to locate OpenAl EFX extension");
        return;
    }
    if(!g_efx.alGenEffects || !g_efx.alGenAuxiliaryEffectSlots) {
        g_logger.error("Unable to load OpenAl EFX extension");
        return;
    }

    // Clears an error left by earlier OpenAL calls, so the check below speaks only for the two
    // calls in between.
    takeAlError();
    ALuint effect = 0;
    ALuint slot = 0;
    g_efx.alGenEffects(1, &effect);
    g_efx.alGenAuxiliaryEffectSlots(1, &slot);
    if(!takeAlError().empty()) {
        g_logger.error("Failed to generate effects or slots");
        return;
    }
    // Stored only after both calls succeeded: a non-zero m_effectId therefore means that there is
    // a slot too, which setPreset relies on when it tests the effect id alone.
    m_effectId = effect;
    m_effectSlot = slot;
}

SoundEffect::~SoundEffect() { release(); }

void SoundEffect::release()
{
    if(m_effectId != 0 && g_efx.alDeleteEffects) {
        g_efx.alDeleteEffects(1, &m_effectId);
        logAlError("Error while deleting sound effect: {}");
    }
    if(m_effectSlot != 0 && g_efx.alDeleteAuxiliaryEffectSlots) {
        g_efx.alDeleteAuxiliaryEffectSlots(1, &m_effectSlot);
        logAlError("Error while deleting sound aux effect slot: {}");
    }
    // Zeroed so that a second call deletes nothing. That happens when closeDevice has released an
    // effect a script still holds and the destructor runs later, without the context.
    m_effectId = 0;
    m_effectSlot = 0;
}

void SoundEffect::setPreset(const std::string& presetName)
{
    // Looked up before the OpenAL objects are checked, so a misspelt name is reported even on a
    // machine without EFX.
    const EFXEAXREVERBPROPERTIES* preset = findReverbPreset(presetName);
    if(!preset) {
        g_logger.errorFormatted("Failed to find preset: {}", presetName);
        return;
    }
    // An effect without OpenAL objects has nothing to configure.
    if(m_effectId == 0 || !presetEntryPointsLoaded())
        return;

    if(isEaxEnabled()) {
        g_logger.debug("Using EAX Reverb");
        applyEaxReverb(m_effectId, *preset);
    } else {
        g_logger.debug("Using Standard Reverb");
        applyStandardReverb(m_effectId, *preset);
    }
    // The slot takes a copy of the effect's values at this moment, so the call must follow the
    // parameter writes and be repeated after each later change.
    g_efx.alAuxiliaryEffectSloti(m_effectSlot, AL_EFFECTSLOT_EFFECT, ALint(m_effectId));
}

bool SoundEffect::isEaxEnabled()
{
    return alGetEnumValue("AL_EFFECT_EAXREVERB") != 0;
}
