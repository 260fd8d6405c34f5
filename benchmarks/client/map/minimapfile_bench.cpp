// Writing and reading a minimap file of 2,000 seen blocks, beside the floor of compressing and
// inflating the same blocks with zlib alone.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "client/game/gameconfig.h"
#include "client/map/minimap.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

namespace {

// Times a full save, clean and load of the minimap against bare zlib calls on block data. Both
// benchmarks start from fillMinimap, which mounts a temporary directory and fills the blocks on
// floor 7, and both clean the minimap at the end. In the first, each save after the first writes
// what the load before it brought back.
constexpr int Blocks = 2000;

// A temporary directory as the virtual file system's root and write directory, removed at exit.
struct TemporaryRoot
{
    TemporaryRoot()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string, and dir
        // is set only afterwards.
        std::string path = (std::filesystem::temp_directory_path() / "korvominimap.XXXXXX").string();
        if(!mkdtemp(path.data()))
            std::abort();
        dir = path;
        g_resources.init(nullptr);
        if(!g_resources.addSearchPath(path) || !g_resources.setWriteDir(path))
            std::abort();
    }
    ~TemporaryRoot()
    {
        g_resources.terminate();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
};

void mountTemporaryRoot() { static TemporaryRoot root; }

void fillMinimap()
{
    g_logger.setLevel(Fw::LogFatal);
    mountTemporaryRoot();
    g_gameConfig.reset();
    g_minimap.init();
    for(int i = 0; i < Blocks; ++i) {
        // Fifty blocks a row, 64 tiles apart: block 123 starts at (1472, 128).
        const Position pos(uint16_t(i % 50 * 64), uint16_t(i / 50 * 64), 7);
        MinimapBlock& block = g_minimap.getBlock(pos);
        for(int t = 0; t < MinimapBlock::TileCount; ++t)
            block.getTile(t % 64, t / 64) = {MinimapFlagSeen, uint8_t((t / 97 + i) % 215), uint8_t(10 + t % 7)};
        block.markSeen();
    }
}

void BM_MinimapSaveAndLoad(benchmark::State& state)
{
    fillMinimap();
    for(auto _ : state) {
        g_minimap.saveZrmm("/bench.zrmm");
        // Emptied before loading, so that the blocks counted at the end can only come from the
        // file.
        g_minimap.clean();
        if(!g_minimap.loadZrmm("/bench.zrmm"))
            state.SkipWithError("load failed");
    }
    if(g_minimap.blockCount(7) != Blocks)
        state.SkipWithError("blocks lost");
    g_minimap.clean();
}
BENCHMARK(BM_MinimapSaveAndLoad)->Unit(benchmark::kMillisecond);

void BM_MinimapSaveAndLoadFloor(benchmark::State& state)
{
    fillMinimap();
    std::vector<std::vector<uint8_t>> packed(Blocks, std::vector<uint8_t>(compressBound(MinimapBlock::ByteCount)));
    std::vector<uint8_t> inflated(MinimapBlock::ByteCount);
    // The first block serves for all 2,000 rounds. The reference is used until the final
    // comparison, so the minimap is cleaned only after that.
    const MinimapBlock& block = g_minimap.getBlock(Position(0, 0, 7));
    uLong checksum = 0;
    for(auto _ : state) {
        checksum = adler32(0, nullptr, 0);
        for(auto& out : packed) {
            // In and out: the buffer's capacity going in, the compressed size coming out, so it is
            // set afresh each round.
            uLongf length = out.size();
            compress2(out.data(), &length, block.data(), MinimapBlock::ByteCount, 3);
            uLongf size = inflated.size();
            uncompress(inflated.data(), &size, out.data(), length);
            checksum = adler32(checksum, inflated.data(), uInt(size));
        }
    }
    benchmark::DoNotOptimize(checksum);
    if(!std::equal(inflated.begin(), inflated.end(), block.data()))
        state.SkipWithError("inflated blocks differ");
    g_minimap.clean();
}
BENCHMARK(BM_MinimapSaveAndLoadFloor)->Unit(benchmark::kMillisecond);

} // namespace
