#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <vector>

#include <physfs.h>

#include "foundation/resources/filestream.h"

namespace {

constexpr std::size_t FileBytes = 100u * 1024 * 1024;

// A 100 MB file in a temporary directory mounted into the virtual file system, for the whole run.
class BenchFile
{
public:
    BenchFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvobench-XXXXXX").string();
        if(!mkdtemp(pattern.data()))
            std::abort();
        m_dir = pattern;
        std::vector<char> bytes(FileBytes);
        for(std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 31);
        std::ofstream(m_dir / "data.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // the resource manager benchmarks of this program may have started it
        if(!PHYSFS_isInit())
            PHYSFS_init(nullptr);
        PHYSFS_mount(m_dir.c_str(), nullptr, 1);
    }
    ~BenchFile()
    {
        PHYSFS_deinit();
        std::filesystem::remove_all(m_dir);
    }

    FileStreamPtr open() const { return std::make_shared<FileStream>("data.bin", PHYSFS_openRead("data.bin"), false); }

private:
    std::filesystem::path m_dir;
};

const BenchFile& benchFile()
{
    static const BenchFile file;
    return file;
}

// What the cached stream is measured against: a bounds check and a memcpy on a plain buffer.
struct PlainReader
{
    std::vector<uint8_t> data;
    std::size_t position = 0;

    uint32_t getU32()
    {
        if(position + 4 > data.size())
            throw std::out_of_range("read failed");
        uint32_t value;
        std::memcpy(&value, data.data() + position, 4);
        position += 4;
        return value;
    }
};

// Reads 32-bit values one after another, starting over at the end of the file.
void readU32s(benchmark::State& state, FileStream& stream)
{
    const uint32_t end = stream.size() - 4;
    // Summed as the floor sums them: a barrier per value would make both reload the reader.
    uint64_t sum = 0;
    for(auto _ : state) {
        if(stream.tell() > end)
            stream.seek(0);
        sum += stream.getU32();
    }
    benchmark::DoNotOptimize(sum);
    // The stream must still read what the file holds.
    uint8_t head[8];
    stream.seek(0);
    stream.read(head, 1, 8);
    uint32_t expected;
    std::memcpy(&expected, head + 4, 4);
    stream.seek(4);
    if(stream.getU32() != expected)
        state.SkipWithError("the stream reads other values than the file holds");
    state.SetItemsProcessed(state.iterations());
}

} // namespace

static void BM_FileStreamCachedGetU32(benchmark::State& state)
{
    auto stream = benchFile().open();
    stream->cache();
    readU32s(state, *stream);
}
BENCHMARK(BM_FileStreamCachedGetU32);

static void BM_PlainMemcpyGetU32(benchmark::State& state)
{
    auto stream = benchFile().open();
    // Held through a pointer, as asset readers hold their streams.
    auto reader = std::make_unique<PlainReader>();
    reader->data.resize(stream->size());
    stream->read(reader->data.data(), 1, stream->size());
    const std::size_t end = reader->data.size() - 4;
    uint64_t sum = 0;
    for(auto _ : state) {
        if(reader->position > end)
            reader->position = 0;
        sum += reader->getU32();
    }
    benchmark::DoNotOptimize(sum);
    if(reader->position == 0)
        state.SkipWithError("nothing was read");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PlainMemcpyGetU32);

static void BM_FileStreamDirectGetU32(benchmark::State& state)
{
    auto stream = benchFile().open();
    readU32s(state, *stream);
}
BENCHMARK(BM_FileStreamDirectGetU32);
