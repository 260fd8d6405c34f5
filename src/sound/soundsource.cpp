/*
 * Drives one OpenAL source and mirrors its settings in members, so getters answer without asking
 * OpenAL. An id of 0 marks a silent source: setters skip the OpenAL call yet still record what has
 * a field. A buffer is attached before play, and stop lets go of it, so another play needs a new
 * one. Fades advance only when update is called.
 */
#include "sound/soundsource.h"

#include <AL/al.h>
#include <AL/efx.h>

#include "foundation/dispatch/clock.h"
#include "sound/alerror.h"
#include "sound/soundbuffer.h"
#include "sound/soundeffect.h"

namespace {

float nowSeconds()
{
    return float(g_clock.realMillis()) / 1000.0f;
}

} // namespace

SoundSource::SoundSource() : SoundSource(Plain) {}

SoundSource::SoundSource(Kind kind) : m_kind(kind)
{
    alGenSources(1, &m_sourceId);
    alSourcef(m_sourceId, AL_REFERENCE_DISTANCE, 128.0f);
}

SoundSource::SoundSource(Silent) : m_kind(Plain) {}

SoundSource::~SoundSource()
{
    // The effect and buffer are detached while the source id is still valid; deletion comes last.
    removeEffect();
    if(m_sourceId != 0) {
        SoundSource::stop();
        alDeleteSources(1, &m_sourceId);
    }
}

void SoundSource::play()
{
    if(m_sourceId != 0)
        alSourcePlay(m_sourceId);
}

void SoundSource::stop()
{
    if(m_sourceId != 0)
        alSourceStop(m_sourceId);
    // OpenAL refuses to change the buffer of a playing source or to delete an attached one, hence
    // stop, detach, then release. A source without its own buffer skips this, which leaves a
    // stream's queue for its own stop to empty.
    if(m_buffer) {
        if(m_sourceId != 0)
            alSourcei(m_sourceId, AL_BUFFER, 0);
        m_buffer.reset();
    }
}

bool SoundSource::isBuffering()
{
    // A silent source has nothing to play: the poll lets it go.
    if(m_sourceId == 0)
        return false;
    // The preset stands if the query fails, so the source then counts as busy.
    ALint state = AL_PLAYING;
    alGetSourcei(m_sourceId, AL_SOURCE_STATE, &state);
    // A source not yet started, or paused, also counts as buffering.
    return state != AL_STOPPED;
}

void SoundSource::setLooping(bool looping)
{
    if(m_sourceId != 0)
        alSourcei(m_sourceId, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    m_looping = looping;
}

void SoundSource::setRelative(bool relative)
{
    if(m_sourceId != 0)
        alSourcei(m_sourceId, AL_SOURCE_RELATIVE, relative ? AL_TRUE : AL_FALSE);
    m_relative = relative;
}

void SoundSource::setReferenceDistance(float distance)
{
    if(m_sourceId != 0)
        alSourcef(m_sourceId, AL_REFERENCE_DISTANCE, distance);
}

void SoundSource::setGain(float gain)
{
    if(m_sourceId != 0)
        alSourcef(m_sourceId, AL_GAIN, gain);
    m_gain = gain;
}

void SoundSource::setPitch(float pitch)
{
    if(m_sourceId != 0)
        alSourcef(m_sourceId, AL_PITCH, pitch);
    m_pitch = pitch;
}

void SoundSource::setPosition(const Point& position)
{
    if(m_sourceId != 0)
        alSource3f(m_sourceId, AL_POSITION, float(position.x), float(position.y), 0.0f);
    m_position = position;
}

void SoundSource::setVelocity(const Point& velocity)
{
    if(m_sourceId != 0)
        alSource3f(m_sourceId, AL_VELOCITY, float(velocity.x), float(velocity.y), 0.0f);
    m_velocity = velocity;
}

void SoundSource::setRolloff(float rolloff)
{
    if(m_sourceId != 0)
        alSourcef(m_sourceId, AL_ROLLOFF_FACTOR, rolloff);
}

void SoundSource::setFading(FadeState state, float fadeTime)
{
    // The fade takes the current gain before the fade-in zeroes it; in the other order it would be
    // handed 0.
    m_fade.begin(state, fadeTime, m_gain, nowSeconds());
    if(state == SoundFade::FadingIn)
        setGain(0.0f);
}

void SoundSource::setEffect(const SoundEffectPtr& effect)
{
    // A null effect leaves the present one in place, and a silent source records no slot.
    if(!effect || m_sourceId == 0)
        return;
    m_effectSlot = effect->getEffectSlot();
    alSource3i(m_sourceId, AL_AUXILIARY_SEND_FILTER, ALint(m_effectSlot), 0, AL_FILTER_NULL);
    logAlError("Failed to set effect on source: {}");
}

void SoundSource::removeEffect()
{
    if(m_effectSlot == 0)
        return;
    m_effectSlot = 0;
    if(m_sourceId == 0)
        return;
    alSource3i(m_sourceId, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    logAlError("Failed to remove effect on source: {}");
}

void SoundSource::update()
{
    updateFade();
}

void SoundSource::setBuffer(const SoundBufferPtr& buffer)
{
    if(m_sourceId != 0)
        alSourcei(m_sourceId, AL_BUFFER, buffer ? ALint(buffer->getBufferId()) : 0);
    // The old buffer is released only after the source has switched away from it.
    m_buffer = buffer;
}

void SoundSource::updateFade()
{
    if(m_fade.state == SoundFade::NoFading)
        return;
    const SoundFade::Step step = m_fade.step(nowSeconds());
    if(step.gain)
        setGain(*step.gain);
    if(step.stop)
        stop();
}
