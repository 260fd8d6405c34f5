#pragma once

#include <cstdint>

#include "sound/declarations.h"

// One OpenAL buffer, shared by the sound manager's cache and the sources that play it.
class SoundBuffer : public std::enable_shared_from_this<SoundBuffer>
{
public:
    // Whole-file uploads larger than this are refused: long sounds are streamed.
    static constexpr int64_t MaxFillSize = 64 * 1024 * 1024;

    SoundBuffer();
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Decodes the whole file into the buffer; false (with the reason logged) when it could not.
    bool fillBuffer(const SoundFilePtr& soundFile);

    uint32_t getBufferId() const { return m_bufferId; }

private:
    uint32_t m_bufferId{0};
};
