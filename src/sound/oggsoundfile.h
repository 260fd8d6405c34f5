#pragma once

#include <vorbis/vorbisfile.h>

#include "sound/soundfile.h"

// Ogg Vorbis through vorbisfile, reading the cached file stream through callbacks.
class OggSoundFile : public SoundFile
{
public:
    // Empty (with "Ogg file not supported: {}" logged) when the decoder refuses the stream.
    static std::shared_ptr<OggSoundFile> open(FileStreamPtr file);

    explicit OggSoundFile(FileStreamPtr file);
    ~OggSoundFile() override;

    int32_t read(void* buffer, int32_t length) override;
    int32_t reset() override;

private:
    OggVorbis_File m_vorbisFile{};
    bool m_decoderOpen{false};
};
