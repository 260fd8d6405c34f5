/*
 * Reads reverb parameters back from OpenAL after setPreset to show that a preset really reached
 * the effect object. isEaxEnabled decides which family of EFX enums the read-back has to use.
 * Refused names and a missing device are judged by their log messages, together with the state the
 * effect is left in.
 */
#include <AL/al.h>
#include <AL/efx.h>

#include <gtest/gtest.h>

#include "sound/efxfunctions.h"
#include "sound/reverbpresets.h"
#include "sound/soundeffect.h"
#include "sound/support/openalfixture.h"
#include "support/logsince.h"

namespace {

class SoundEffectTest : public ::testing::Test
{
protected:
    float effectFloat(const SoundEffect& effect, ALenum parameter)
    {
        // The parameters queried here have positive ranges in EFX, so a failed query leaves a
        // value that matches no preset.
        ALfloat value = -1.0f;
        g_efx.alGetEffectf(effect.getEffectId(), parameter, &value);
        return value;
    }

    OpenAlLoopback openal;
    LogSince log;
};

TEST_F(SoundEffectTest, EveryNamedPresetApplies)
{
    EXPECT_EQ(reverbPresets().size(), 95u);
    SoundEffect effect(openal.device());
    ASSERT_NE(effect.getEffectId(), 0u);
    // Standard and EAX reverb have separate enums, and echo time and LF reference exist for EAX
    // alone. Asking with the wrong family would raise an AL error.
    const bool eax = SoundEffect::isEaxEnabled();
    for(const ReverbPreset& preset : reverbPresets()) {
        effect.setPreset(std::string(preset.name));
        const auto& p = preset.properties;
        if(eax) {
            EXPECT_FLOAT_EQ(effectFloat(effect, AL_EAXREVERB_DENSITY), p.flDensity) << preset.name;
            EXPECT_FLOAT_EQ(effectFloat(effect, AL_EAXREVERB_DECAY_TIME), p.flDecayTime) << preset.name;
            EXPECT_FLOAT_EQ(effectFloat(effect, AL_EAXREVERB_ECHO_TIME), p.flEchoTime) << preset.name;
            EXPECT_FLOAT_EQ(effectFloat(effect, AL_EAXREVERB_LFREFERENCE), p.flLFReference) << preset.name;
        } else {
            EXPECT_FLOAT_EQ(effectFloat(effect, AL_REVERB_DENSITY), p.flDensity) << preset.name;
            EXPECT_FLOAT_EQ(effectFloat(effect, AL_REVERB_DECAY_TIME), p.flDecayTime) << preset.name;
        }
        // alGetError also clears the error, so a failure is reported under the preset that caused
        // it.
        EXPECT_EQ(alGetError(), AL_NO_ERROR) << preset.name;
    }
    EXPECT_EQ(log.count("Failed to find preset"), 0);
}

TEST_F(SoundEffectTest, PresetsAreLookedUpByTheirExactName)
{
    ASSERT_TRUE(findReverbPreset("generic"));
    EXPECT_FLOAT_EQ(findReverbPreset("generic")->flDecayTime, 1.49f);
    EXPECT_TRUE(findReverbPreset("sportsGymnasium"));
    EXPECT_TRUE(findReverbPreset("domedSaintPauls"));

    SoundEffect effect(openal.device());
    effect.setPreset("generic");
    const float decay = effectFloat(effect, SoundEffect::isEaxEnabled() ? AL_EAXREVERB_DECAY_TIME : AL_REVERB_DECAY_TIME);
    log.mark();
    for(const char* name : {"Generic", "castleShortPassage"}) {
        effect.setPreset(name);
        // The text counted ends in the name, so the second refusal does not add to the first one's
        // count.
        EXPECT_EQ(log.count(std::string("Failed to find preset: ") + name), 1) << name;
    }
    // Nothing changed.
    EXPECT_FLOAT_EQ(effectFloat(effect, SoundEffect::isEaxEnabled() ? AL_EAXREVERB_DECAY_TIME : AL_REVERB_DECAY_TIME), decay);
}

TEST_F(SoundEffectTest, WithoutADeviceTheEffectHasNoOpenAlObjects)
{
    log.mark();
    {
        // The inner scope destroys the effect before the messages are counted, so those of its
        // destructor are included.
        SoundEffect effect(nullptr);
        EXPECT_EQ(effect.getEffectId(), 0u);
        EXPECT_EQ(effect.getEffectSlot(), 0u);
        effect.setPreset("generic");
    }
    EXPECT_EQ(log.count("Unable to locate OpenAl EFX extension"), 1);
    EXPECT_EQ(log.count("Error while deleting"), 0);
}

} // namespace
