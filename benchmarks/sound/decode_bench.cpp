/*
 * Measures decoding of one Ogg Vorbis tone, through the engine's sound file and through
 * libvorbisfile alone. Both benchmarks get the tone from a shared object that is built on first
 * use, before the timing: one reads it as a file through the resource manager, the other from
 * memory. Each computes a checksum over its samples, and checkDecoded compares it with the first
 * one recorded in the process, so the two paths also verify each other.
 */
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>
#include <vorbis/vorbisfile.h>
#include <zlib.h>

#include "foundation/resources/resourcemanager.h"
#include "sound/soundfile.h"
#include "sound/streamsoundsource.h"
#include "../../tests/sound/support/oggencoder.h"

namespace {

constexpr int Rate = 44100;

// Ten seconds of a stereo tone, encoded once and kept in a temporary work directory.
class BenchSound
{
public:
    BenchSound() : data(encodeOggVorbis(sineTone(10 * Rate, 2, Rate, 441.0), 2, Rate))
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvobench-XXXXXX").string();
        // mkdtemp writes the chosen name over the six X characters, so the pattern must be a
        // writable string.
        if(!mkdtemp(pattern.data()))
            std::abort();
        m_dir = pattern;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // anything opens it.
        std::ofstream(m_dir / "music.ogg", std::ios::binary) << data;
        g_resources.init(nullptr);
        g_resources.addSearchPath(m_dir.string());
    }
    ~BenchSound()
    {
        // The resource manager lets go of the directory before it is deleted.
        g_resources.terminate();
        std::filesystem::remove_all(m_dir);
    }

    const std::string data;

private:
    std::filesystem::path m_dir;
};

const BenchSound& benchSound()
{
    static const BenchSound sound;
    return sound;
}

// The decoded bytes must be the same through either path, and there must be some.
void checkDecoded(benchmark::State& state, uLong checksum, int64_t bytes)
{
    // Kept across calls and shared by both benchmarks; 0 means that no checksum has been recorded
    // yet.
    static uLong expected = 0;
    if(bytes == 0)
        state.SkipWithError("nothing was decoded");
    else if(expected == 0)
        expected = checksum;
    else if(checksum != expected)
        state.SkipWithError("the decoded samples differ");
    state.SetBytesProcessed(bytes);
}

// The whole file through the engine's decoder, in the fragments a stream refills with.
void soundFileFragments(benchmark::State& state)
{
    // Called for its effect: the file and the search path must exist before the load.
    benchSound();
    std::vector<char> fragment(StreamSoundSource::FragmentSize);
    int64_t total = 0;
    uLong checksum = 0;
    for(auto _ : state) {
        const SoundFilePtr file = SoundFile::loadSoundFile("/music.ogg");
        // Restarted for each pass, so the checksum covers one decoding while total adds up over
        // all of them.
        checksum = adler32(0, nullptr, 0);
        while(const int32_t got = file->read(fragment.data(), int32_t(fragment.size()))) {
            checksum = adler32(checksum, reinterpret_cast<const Bytef*>(fragment.data()), uInt(got));
            total += got;
        }
    }
    checkDecoded(state, checksum, total);
}
BENCHMARK(soundFileFragments)->Unit(benchmark::kMillisecond);

// The floor: libvorbisfile alone, decoding the same bytes straight from memory.
struct MemoryFile
{
    const std::string* data;
    size_t position;
};

size_t memoryRead(void* destination, size_t size, size_t count, void* source)
{
    auto* file = static_cast<MemoryFile*>(source);
    // Near the end just the remaining bytes are given, and then 0, which libvorbisfile takes as
    // the end of the data.
    const size_t bytes = std::min(size * count, file->data->size() - file->position);
    std::memcpy(destination, file->data->data() + file->position, bytes);
    file->position += bytes;
    return bytes / size;
}

void vorbisfileAlone(benchmark::State& state)
{
    const std::string& data = benchSound().data;
    std::vector<char> fragment(StreamSoundSource::FragmentSize);
    int64_t total = 0;
    uLong checksum = 0;
    for(auto _ : state) {
        MemoryFile file{&data, 0};
        OggVorbis_File vorbis;
        // Without a seek callback the data is read as a plain forward stream, and without a close
        // callback ov_clear leaves file alone.
        ov_open_callbacks(&file, &vorbis, nullptr, 0, {memoryRead, nullptr, nullptr, nullptr});
        checksum = adler32(0, nullptr, 0);
        int section = 0;
        for(;;) {
            int32_t got = 0;
            // ov_read may return less than asked for, so it is repeated until the fragment is
            // full. A shorter last fragment is still counted, and the next round gets nothing and
            // ends the loop.
            while(got < int32_t(fragment.size())) {
                const long n = ov_read(&vorbis, fragment.data() + got, int(fragment.size()) - got, 0, 2, 1, &section);
                if(n <= 0)
                    break;
                got += int32_t(n);
            }
            if(got == 0)
                break;
            checksum = adler32(checksum, reinterpret_cast<const Bytef*>(fragment.data()), uInt(got));
            total += got;
        }
        ov_clear(&vorbis);
    }
    checkDecoded(state, checksum, total);
}
BENCHMARK(vorbisfileAlone)->Unit(benchmark::kMillisecond);

} // namespace
