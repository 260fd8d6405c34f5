#pragma once

#include <cstdint>
#include <string>

#include "foundation/resources/filestream.h"
#include "sound/declarations.h"

// A decoder over one file of the virtual file system delivering signed 16-bit little-endian PCM.
class SoundFile : public std::enable_shared_from_this<SoundFile>
{
public:
    // Opens the file and its decoder. Empty when the data is Ogg but not a stream we can decode;
    // throws stdext::exception when the file cannot be opened or has an unknown signature.
    static SoundFilePtr loadSoundFile(const std::string& fileName);

    explicit SoundFile(FileStreamPtr file) : m_file(std::move(file)) {}
    virtual ~SoundFile() = default;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // Bytes written into the buffer: the request is filled unless the data ends first.
    virtual int32_t read(void* buffer, int32_t length) = 0;
    // Back to the first sample; 0 on success.
    virtual int32_t reset() = 0;

    // The OpenAL format for the channel count and sample width, AL_UNDETERMINED when none fits.
    int getSampleFormat() const;
    std::string getName() const { return m_file ? m_file->name() : std::string(); }

    int32_t getChannels() const { return m_channels; }
    int32_t getRate() const { return m_rate; }
    int32_t getBitsPerSample() const { return m_bitsPerSample; }
    // Total decoded size in bytes, computed in 64 bits.
    int64_t getSize() const { return m_size; }

protected:
    FileStreamPtr m_file;
    int32_t m_channels{0};
    int32_t m_rate{0};
    int32_t m_bitsPerSample{0};
    int64_t m_size{0};
};
