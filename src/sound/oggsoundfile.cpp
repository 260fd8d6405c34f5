/*
 * Decodes Ogg Vorbis to 16-bit PCM by letting vorbisfile pull its input from a FileStream through
 * four C callbacks. open builds the object, starts the decoder on it and fills in the format
 * fields; read and reset then work on that decoder's single position. The decoder holds only a raw
 * pointer to the stream, which the base class keeps alive.
 */
#include "sound/oggsoundfile.h"

#include <limits>

#include "foundation/log/logger.h"

namespace {

// The callbacks run inside libvorbisfile's C frames: no exception may leave them.

size_t readCallback(void* destination, size_t size, size_t count, void* source)
{
    try {
        auto* file = static_cast<FileStream*>(source);
        // FileStream counts in 32 bits; without this check the casts below would cut an oversized
        // request short instead of refusing it.
        if(size > std::numeric_limits<uint32_t>::max() || count > std::numeric_limits<uint32_t>::max())
            return 0;
        return file->read(destination, uint32_t(size), uint32_t(count));
    } catch(const std::exception&) {
        return 0;
    }
}

int seekCallback(void* source, ogg_int64_t offset, int whence)
{
    auto* file = static_cast<FileStream*>(source);
    try {
        int64_t target;
        switch(whence) {
            case SEEK_SET: target = offset; break;
            case SEEK_CUR: target = int64_t(file->tell()) + offset; break;
            case SEEK_END: target = int64_t(file->size()) + offset; break;
            default: return -1;
        }
        // The target is worked out in 64 bits so that both ends can be checked: with a size of
        // 100, SEEK_END and -10 give 90, while -101 gives -1 and is refused.
        if(target < 0 || target > std::numeric_limits<uint32_t>::max())
            return -1;
        file->seek(uint32_t(target));
        return 0;
    } catch(const std::exception&) {
        return -1;
    }
}

int closeCallback(void* source)
{
    try {
        static_cast<FileStream*>(source)->close();
    } catch(const std::exception&) {}
    return 0;
}

long tellCallback(void* source)
{
    return long(static_cast<FileStream*>(source)->tell());
}

} // namespace

OggSoundFile::OggSoundFile(FileStreamPtr file) : SoundFile(std::move(file)) {}

OggSoundFile::~OggSoundFile()
{
    // ov_clear runs closeCallback on the stream, which still exists here because the base class's
    // m_file is destroyed after this body.
    if(m_decoderOpen)
        ov_clear(&m_vorbisFile);
}

std::shared_ptr<OggSoundFile> OggSoundFile::open(FileStreamPtr file)
{
    auto sound = std::make_shared<OggSoundFile>(std::move(file));
    const ov_callbacks callbacks{readCallback, seekCallback, closeCallback, tellCallback};
    if(ov_open_callbacks(sound->m_file.get(), &sound->m_vorbisFile, nullptr, 0, callbacks) == 0)
        sound->m_decoderOpen = true;

    const vorbis_info* info = sound->m_decoderOpen ? ov_info(&sound->m_vorbisFile, -1) : nullptr;
    // A negative total is the decoder's error code, not a length.
    const ogg_int64_t samples = info ? ov_pcm_total(&sound->m_vorbisFile, -1) : -1;
    if(!info || samples < 0 || info->channels <= 0) {
        g_logger.errorFormatted("Ogg file not supported: {}", sound->getName());
        return nullptr;
    }

    sound->m_channels = info->channels;
    sound->m_rate = int32_t(info->rate);
    sound->m_bitsPerSample = 16;
    // Two bytes a sample, matching the word size read asks for: one second of stereo at 44100 Hz
    // is 2 * 44100 * 2 = 176400 bytes.
    sound->m_size = int64_t(info->channels) * int64_t(samples) * 2;
    return sound;
}

int32_t OggSoundFile::read(void* buffer, int32_t length)
{
    auto* position = static_cast<char*>(buffer);
    int32_t total = 0;
    int section = 0;
    while(length > 0) {
        // ov_read may deliver far less than asked, hence the loop. The arguments 0, 2, 1 select
        // little-endian, 16-bit, signed samples.
        const long got = ov_read(&m_vorbisFile, position, length, 0, 2, 1, &section);
        if(got == 0)
            break;
        if(got == OV_HOLE)
            continue; // a gap in the data: the decoder resynchronises and goes on
        if(got < 0)
            break;    // corrupt data: what was decoded so far stands
        position += got;
        length -= int32_t(got);
        total += int32_t(got);
    }
    return total;
}

int32_t OggSoundFile::reset()
{
    return ov_pcm_seek(&m_vorbisFile, 0);
}
