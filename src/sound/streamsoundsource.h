#pragma once

#include <array>

#include "sound/soundsource.h"

// A source that decodes a long file fragment by fragment into a ring of four queued buffers,
// refilling each one as OpenAL finishes it.
class StreamSoundSource : public SoundSource
{
public:
    static constexpr int32_t FragmentSize = 102400;
    static constexpr size_t RingSize = 4;

    StreamSoundSource();
    ~StreamSoundSource() override;

    void play() override;
    void stop() override;
    bool isPlaying() override { return m_playing; }
    void setLooping(bool looping) override;
    void update() override;

    // The file arrives after its background load; a play held until then starts now.
    void setSoundFile(const SoundFilePtr& soundFile);
    // Decodes one fragment into the buffer and queues it; false tells the caller to stop refilling.
    bool fillAndQueueBuffer(uint32_t bufferId);

    const SoundFilePtr& getSoundFile() const { return m_soundFile; }
    bool isWaitingForFile() const { return m_waitingForFile; }
    bool isEndReached() const { return m_endReached; }

private:
    SoundFilePtr m_soundFile;
    std::array<SoundBufferPtr, RingSize> m_buffers;
    bool m_streamLooping{false};
    bool m_playing{false};
    bool m_endReached{false};
    bool m_waitingForFile{false};
};
