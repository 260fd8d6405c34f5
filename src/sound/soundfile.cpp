/*
 * Chooses a decoder by the file's first bytes, not its name, and maps the decoded sample layout to
 * an OpenAL format. loadSoundFile hands the cached stream on to OggSoundFile, which fills in the
 * fields that getSampleFormat reads.
 */
#include "sound/soundfile.h"

#include <AL/al.h>
#include <array>
#include <cstring>

#include "foundation/resources/resourcemanager.h"
#include "foundation/text/exception.h"
#include "sound/oggsoundfile.h"

SoundFilePtr SoundFile::loadSoundFile(const std::string& fileName)
{
    FileStreamPtr file = g_resources.openFile(fileName);
    if(!file)
        throw stdext::exception("unable to open {}", fileName);

    // Decoding works on a memory copy, so it never waits for the disk.
    file->cache();
    std::array<char, 4> magic{};
    const uint32_t magicRead = file->read(magic.data(), 1, magic.size());
    // Rewound so that the decoder meets the signature again at offset 0.
    file->seek(0);
    // A file shorter than four bytes yields a smaller count and is reported as unknown too.
    if(magicRead != magic.size() || std::memcmp(magic.data(), "OggS", magic.size()) != 0)
        throw stdext::exception("unknown sound file format {}", fileName);

    return OggSoundFile::open(std::move(file));
}

int SoundFile::getSampleFormat() const
{
    if(m_channels == 1) {
        if(m_bitsPerSample == 8)
            return AL_FORMAT_MONO8;
        if(m_bitsPerSample == 16)
            return AL_FORMAT_MONO16;
    } else if(m_channels == 2) {
        if(m_bitsPerSample == 8)
            return AL_FORMAT_STEREO8;
        if(m_bitsPerSample == 16)
            return AL_FORMAT_STEREO16;
    }
    // Six channels, for instance, end up here, and SoundBuffer::fillBuffer then refuses the file.
    return AL_UNDETERMINED;
}
