#include "sound/streamsoundsource.h"

#include <AL/al.h>
#include <vector>

#include "foundation/log/logger.h"
#include "sound/soundbuffer.h"
#include "sound/soundfile.h"

namespace {

// One decode area shared by every stream: all of them are serviced on the processing thread.
char* scratchArea()
{
    static std::vector<char> area(size_t(StreamSoundSource::FragmentSize) * 2);
    return area.data();
}

ALint sourceInt(uint32_t source, ALenum parameter, ALint preset = 0)
{
    ALint value = preset;
    alGetSourcei(source, parameter, &value);
    return value;
}

} // namespace

StreamSoundSource::StreamSoundSource() : SoundSource(Streaming)
{
    for(auto& buffer : m_buffers)
        buffer = std::make_shared<SoundBuffer>();
}

StreamSoundSource::~StreamSoundSource()
{
    StreamSoundSource::stop();
    for(auto& buffer : m_buffers)
        buffer.reset();
    m_soundFile.reset();
}

bool StreamSoundSource::fillAndQueueBuffer(uint32_t bufferId)
{
    if(m_waitingForFile || !m_soundFile)
        return false;

    const int format = m_soundFile->getSampleFormat();
    if(format == AL_UNDETERMINED) {
        // Nothing can ever be queued: refilling again at every poll would only repeat the error.
        g_logger.errorFormatted("Unable to determine sample format for '{}'", m_soundFile->getName());
        m_endReached = true;
        return false;
    }

    char* scratch = scratchArea();
    int32_t count = m_soundFile->read(scratch, FragmentSize);
    while(count < FragmentSize) {
        if(!m_streamLooping) {
            m_endReached = true;
            break;
        }
        m_soundFile->reset();
        const int32_t more = m_soundFile->read(scratch + count, FragmentSize - count);
        if(more <= 0) {
            // The file yields nothing even from its start: a loop would rewind for ever.
            m_endReached = true;
            break;
        }
        count += more;
    }
    if(count <= 0)
        return false;

    alBufferData(bufferId, format, scratch, count, m_soundFile->getRate());
    if(ALenum error = alGetError(); error != AL_NO_ERROR)
        g_logger.errorFormatted("Unable to refill audio buffer for '{}': {}", m_soundFile->getName(), alGetString(error));
    alSourceQueueBuffers(m_sourceId, 1, &bufferId);
    if(ALenum error = alGetError(); error != AL_NO_ERROR)
        g_logger.errorFormatted("Unable to queue audio buffer for '{}': {}", m_soundFile->getName(), alGetString(error));

    return count >= FragmentSize && !m_endReached;
}

void StreamSoundSource::play()
{
    m_playing = true;
    if(!m_soundFile) {
        m_waitingForFile = true;
        return;
    }
    if(m_endReached) {
        m_soundFile->reset();
        m_endReached = false;
    }
    const ALint queued = sourceInt(m_sourceId, AL_BUFFERS_QUEUED);
    for(size_t i = 0; i + size_t(queued) < RingSize; ++i) {
        if(!fillAndQueueBuffer(m_buffers[i]->getBufferId()))
            break;
    }
    alSourcePlay(m_sourceId);
}

void StreamSoundSource::stop()
{
    m_playing = false;
    if(m_waitingForFile)
        return;
    SoundSource::stop();
    const ALint queued = sourceInt(m_sourceId, AL_BUFFERS_QUEUED);
    for(ALint i = 0; i < queued; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_sourceId, 1, &buffer);
    }
}

void StreamSoundSource::setLooping(bool looping)
{
    // The stream loops by rewinding its file inside the refill, never through OpenAL.
    m_streamLooping = looping;
    m_looping = looping;
    alSourcei(m_sourceId, AL_LOOPING, AL_FALSE);
}

void StreamSoundSource::setSoundFile(const SoundFilePtr& soundFile)
{
    m_soundFile = soundFile;
    if(!m_waitingForFile)
        return;
    m_waitingForFile = false;
    if(m_playing)
        play();
}

void StreamSoundSource::update()
{
    if(m_waitingForFile)
        return;
    updateFade();

    const ALint processed = sourceInt(m_sourceId, AL_BUFFERS_PROCESSED);
    for(ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_sourceId, 1, &buffer);
        if(!fillAndQueueBuffer(buffer))
            break;
    }

    if(sourceInt(m_sourceId, AL_SOURCE_STATE, AL_PLAYING) != AL_STOPPED || !m_playing)
        return;

    // OpenAL stopped a source that should play.
    if(m_endReached)
        stop(); // the stream has finished (a looping one only when its file has nothing to give)
    else if(processed == 0) {
        g_logger.traceError("audio buffer underrun");
        play();
    } else if(m_streamLooping)
        play();
}
