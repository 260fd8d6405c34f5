#include <gtest/gtest.h>

#include "sound/soundfade.h"

namespace {

TEST(SoundFade, RampsInAndOutOverTheFadeTime)
{
    SoundFade in;
    in.begin(SoundFade::FadingIn, 2.0f, 0.8f, 10.0f);
    EXPECT_FLOAT_EQ(*in.step(11.0f).gain, 0.4f);
    EXPECT_FLOAT_EQ(*in.step(11.5f).gain, 0.6f);
    const SoundFade::Step done = in.step(12.0f);
    EXPECT_FALSE(done.gain); // the gain stays at the last value given
    EXPECT_FALSE(done.stop);
    EXPECT_EQ(in.state, SoundFade::NoFading);

    SoundFade out;
    out.begin(SoundFade::FadingOut, 1.0f, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(*out.step(0.25f).gain, 0.375f);
    const SoundFade::Step end = out.step(1.0f);
    EXPECT_FLOAT_EQ(*end.gain, 0.5f); // the gain before the fade comes back for the next play
    EXPECT_TRUE(end.stop);
    EXPECT_EQ(out.state, SoundFade::NoFading);
    EXPECT_FALSE(out.step(2.0f).gain);
}

TEST(SoundFade, AFadeStartedDuringAnotherCarriesItsProgressOver)
{
    // A quarter into a fade-in of 4 s, a fade-out of 2 s starts as if it were three quarters done.
    SoundFade fade;
    fade.begin(SoundFade::FadingIn, 4.0f, 1.0f, 0.0f);
    fade.begin(SoundFade::FadingOut, 2.0f, 0.25f, 1.0f);
    EXPECT_FLOAT_EQ(fade.start, 1.0f - 0.75f * 2.0f);

    // Half into a fade-out of 2 s, a fade-in of 4 s starts half done.
    fade.begin(SoundFade::FadingIn, 4.0f, 0.5f, fade.start + 1.0f);
    EXPECT_FLOAT_EQ(fade.start, 0.5f - 0.5f * 4.0f);

    // A zero-length fade in progress counts as finished instead of dividing by zero.
    SoundFade instant;
    instant.begin(SoundFade::FadingOut, 0.0f, 1.0f, 5.0f);
    instant.begin(SoundFade::FadingIn, 1.0f, 1.0f, 5.0f);
    EXPECT_FLOAT_EQ(instant.start, 5.0f - 1.0f);
    EXPECT_TRUE(instant.step(5.0f).stop == false);
}

TEST(SoundFade, AFadeBegunAfterAnEarlierOneRanOutGivesGainsWithinTheRamp)
{
    struct Case
    {
        const char* name;
        SoundFade::State first;
        float firstStart;
        SoundFade::State next;
        float now;
        float expectedStart; // the earlier fade counts as finished
    };
    const Case cases[] = {
        {"in after an in that ran out long ago", SoundFade::FadingIn, 0.0f, SoundFade::FadingIn, 5.0f, 5.0f},
        {"out after an in that ran out", SoundFade::FadingIn, 0.0f, SoundFade::FadingOut, 5.0f, 5.0f},
        {"in after an out that ran out", SoundFade::FadingOut, 0.0f, SoundFade::FadingIn, 5.0f, 4.0f},
        {"in before the earlier one began", SoundFade::FadingIn, 9.0f, SoundFade::FadingIn, 5.0f, 4.0f},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundFade fade;
        fade.begin(c.first, 1.0f, 0.8f, c.firstStart);
        fade.begin(c.next, 1.0f, 0.8f, c.now);
        EXPECT_FLOAT_EQ(fade.start, c.expectedStart);
        EXPECT_LE(fade.start, c.now) << "a fade never starts in the future";
        for(const float later : {c.now, c.now + 0.5f, c.now + 0.99f}) {
            const auto gain = fade.step(later).gain;
            if(gain) {
                EXPECT_GE(*gain, 0.0f) << later;
                EXPECT_LE(*gain, 0.8f) << later;
            }
        }
    }
}

} // namespace
