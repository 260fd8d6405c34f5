#include "sound/soundfade.h"

#include <algorithm>

void SoundFade::begin(State next, float fadeTime, float currentGain, float now)
{
    float newStart = now;
    if(state != NoFading) {
        // A zero-length fade in progress counts as finished; so does one that ran out before
        // an update saw it end, whose progress past 1 would start the new fade in the future.
        const float progress = time > 0.0f ? std::clamp((now - start) / time, 0.0f, 1.0f) : 1.0f;
        newStart = state == FadingIn ? now - (1.0f - progress) * fadeTime : now - progress * fadeTime;
    }
    start = newStart;
    gain = currentGain;
    time = fadeTime;
    state = next;
}

SoundFade::Step SoundFade::step(float now)
{
    const float elapsed = now - start;
    Step result;
    if(state == FadingIn) {
        if(elapsed < time)
            result.gain = elapsed / time * gain;
        else
            state = NoFading;
    } else if(state == FadingOut) {
        if(elapsed < time) {
            result.gain = (time - elapsed) / time * gain;
        } else {
            result.gain = gain;
            result.stop = true;
            state = NoFading;
        }
    }
    return result;
}
