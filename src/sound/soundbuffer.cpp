/*
 * Decodes a whole sound file in memory and uploads it to one OpenAL buffer, whose id lives as long
 * as the object. Creating, filling and destroying all need a current context.
 */
#include "sound/soundbuffer.h"

#include <AL/al.h>
#include <vector>

#include "foundation/log/logger.h"
#include "sound/alerror.h"
#include "sound/soundfile.h"

SoundBuffer::SoundBuffer()
{
    alGenBuffers(1, &m_bufferId);
}

SoundBuffer::~SoundBuffer()
{
    alDeleteBuffers(1, &m_bufferId);
}

bool SoundBuffer::fillBuffer(const SoundFilePtr& soundFile)
{
    const std::string name = soundFile ? soundFile->getName() : std::string();
    const int format = soundFile ? soundFile->getSampleFormat() : AL_UNDETERMINED;
    // A null file also ends here, so soundFile can be used unchecked below.
    if(format == AL_UNDETERMINED) {
        g_logger.errorFormatted("Unable to determine sample format for '{}'", name);
        return false;
    }

    const int64_t size = soundFile->getSize();
    if(size <= 0 || size > MaxFillSize) {
        g_logger.errorFormatted("Unable to fill audio buffer data for '{}'", name);
        return false;
    }

    // Whatever the decoder falls short of stays silence: the upload is always the full size.
    std::vector<char> samples(static_cast<size_t>(size));
    if(soundFile->read(samples.data(), int32_t(size)) == 0) {
        g_logger.errorFormatted("Unable to fill audio buffer data for '{}'", name);
        return false;
    }

    // alBufferData copies the samples, so the vector may go afterwards. The size fits ALsizei
    // because MaxFillSize is 67108864.
    alBufferData(m_bufferId, format, samples.data(), ALsizei(size), soundFile->getRate());
    return !logAlError("Unable to fill audio buffer data: {}");
}
