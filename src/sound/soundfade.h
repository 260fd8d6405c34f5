#pragma once

#include <cstdint>
#include <optional>

// The gain ramp of a source: started by setFading, advanced by update. Pure arithmetic on the
// times it is given, in seconds.
struct SoundFade
{
    enum State : int32_t { NoFading = 0, FadingIn = 1, FadingOut = 2 };

    struct Step
    {
        std::optional<float> gain; // the gain to give the source now, if any
        bool stop{false};          // a fade-out has ended: the source stops
    };

    // A new fade over `fadeTime` from the `currentGain`. A fade already running hands over its
    // progress, so reversing a half-done fade-in continues from where its gain stands.
    void begin(State next, float fadeTime, float currentGain, float now);
    Step step(float now);

    State state{NoFading};
    float start{0.0f};
    float time{0.0f};
    float gain{0.0f};
};
