// Loading generated asset files: a thing-type file of 40,000 types, a sprite file of 100,000
// sprites, and sprite-sheet decoding beside liblzma decoding the same stream (the limit).
#include <benchmark/benchmark.h>

#include <memory>
#include <thread>

#include <lzma.h>

#include "../../../tests/client/things/support/datwriter.h"
#include "../../../tests/client/things/support/sheetwriter.h"
#include "../../../tests/client/things/support/spritewriter.h"
#include "benchenv.h"
#include "client/things/assetversion.h"
#include "client/things/spritemanager.h"
#include "client/things/spritesheet.h"
#include "client/things/spritesheetdecoder.h"
#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/image/image.h"
#include "lua/luainterface.h"

using namespace assetgen;

namespace {

constexpr int DatTypes = 40000;
// More than 16 bits can number, so the benchmarks that load this file enable GameSpriteIds32Bit
// before loading it.
constexpr uint32_t SprSprites = 100000;

// The generated files, made once.
class BenchFiles
{
public:
    // The first call writes both files, so a benchmark must call this before it loads either of
    // them, even if it needs nothing from the object.
    static BenchFiles& get()
    {
        static BenchFiles files;
        return files;
    }
    const AssetVersion& datVersion() const { return m_datVersion; }
    std::size_t datBytes() const { return m_datBytes; }
    std::size_t sprBytes() const { return m_sprBytes; }

private:
    BenchFiles()
    {
        makeDat();
        makeSpr();
    }

    static void writeFile(const std::string& name, const std::string& bytes) { BenchRoot::get().write(name, bytes); }

    // Mostly items of one to four sprites, creatures with idle and moving groups, a few effects.
    void makeDat()
    {
        // The layout steers the writer and m_datVersion the loader. Both must describe the same
        // format, or the loader would misread the file.
        DatLayout layout{1100, true, true, true};
        m_datVersion.clientVersion = layout.clientVersion;
        m_datVersion.features.enableFeature(Krv::GameCreatureFrameGroups);
        m_datVersion.features.enableFeature(Krv::GameAnimationRecords);
        m_datVersion.features.enableFeature(Krv::GameSpriteIds32Bit);
        std::array<std::vector<DatThing>, 4> things;
        uint32_t sprite = 1;
        for(int i = 0; i < DatTypes; ++i) {
            DatThing thing;
            DatGroup group;
            int category = 0;
            // The two tests cannot both hold, as the first takes odd numbers and the second even
            // ones. Of 40,000 types, 2,000 become creatures (1, 21, 41...), 800 effects (2, 52,
            // 102...) and 37,200 items; the fourth list stays empty.
            if(i % 20 == 1) {
                category = 1;
                DatGroup idle{0, 1, 1, 32, 2, 4, 1, 1, 1, {}, {}};
                DatGroup moving{1, 2, 2, 64, 2, 4, 1, 1, 3, {0, 0, 0, {{100, 100}, {100, 100}, {100, 100}}}, {}};
                thing.groups = {idle, moving};
            } else if(i % 50 == 2) {
                category = 2;
                thing.groups[0].phases = 6;
            } else {
                thing.attr(0, u16Data(150)).attr(5).attr(22, u16Data(3, 215));
                if(i % 3 == 0)
                    thing.attr(34, ByteWriter{}.u16(1).u16(2).u16(3).str("item name").u16(0).u16(10).bytes);
                thing.groups[0].patternX = uint8_t(1 + i % 4);
            }
            // Runs after the branches above have set patterns and phases, because groupSpriteCount
            // derives the number of ids from them. The ids run on from type to type, so none is
            // used twice.
            for(auto& g : thing.groups) {
                for(std::size_t n = groupSpriteCount(g, layout); n > 0; --n)
                    g.sprites.push_back(sprite++);
            }
            things[category].push_back(std::move(thing));
        }
        const std::string bytes = assetgen::writeDat(1, things, layout);
        m_datBytes = bytes.size();
        writeFile("things.dat", bytes);
    }

    // Sprites of a few coloured runs each, as real sprites mostly are.
    void makeSpr()
    {
        const auto sprite = [](uint32_t i) {
            return makeSprite(32, [&](int x, int y) -> std::array<uint8_t, 4> {
                // A filled circle round (16, 16) whose squared radius goes from 30 to 69 with the
                // id, so run lengths differ between sprites. Sprite 1 takes the pixels with a
                // squared distance below 31; the rest have alpha 0.
                const bool inside = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 30 + int(i % 40);
                return inside ? std::array<uint8_t, 4>{uint8_t(i), uint8_t(x * 8), uint8_t(y * 8), 255}
                              : std::array<uint8_t, 4>{0, 0, 0, 0};
            });
        };
        const std::string bytes = writeSprWith(1, SprSprites, sprite, true, false);
        m_sprBytes = bytes.size();
        writeFile("sprites.spr", bytes);
    }

    AssetVersion m_datVersion;
    std::size_t m_datBytes{0}, m_sprBytes{0};
};

void BM_LoadDat40kTypes(benchmark::State& state)
{
    BenchFiles& files = BenchFiles::get();
    g_things.init();
    resetPeakResident();
    double held = 0;
    for(auto _ : state) {
        // Reinitialising the manager and reading the heap stay out of the timed part. The reading
        // comes after init, so the difference is what loadDat alone leaves behind; the value of
        // the last iteration is the one reported.
        state.PauseTiming();
        g_things.init();
        const double before = heapInUseMiB();
        state.ResumeTiming();
        if(!g_things.loadDat("/things.dat", files.datVersion()))
            state.SkipWithError("loadDat failed");
        state.PauseTiming();
        held = heapInUseMiB() - before;
        state.ResumeTiming();
    }
    state.counters["types"] = DatTypes;
    state.counters["fileMiB"] = double(files.datBytes()) / (1024.0 * 1024.0);
    state.counters["heldMiB"] = held;
    state.counters["peakRssMiB"] = peakResidentMiB();
    state.SetItemsProcessed(state.iterations() * DatTypes);
    g_things.unload();
}
BENCHMARK(BM_LoadDat40kTypes)->Unit(benchmark::kMillisecond);

// Loading the sprite file and decoding every sprite once, on one thread.
void BM_LoadSpr100kSprites(benchmark::State& state)
{
    BenchFiles& files = BenchFiles::get();
    SpriteManager::Options options;
    options.version.features.enableFeature(Krv::GameSpriteIds32Bit);
    // The options say how sprite ids are stored in the file, so they are set before loadSpr reads
    // it.
    g_sprites.setOptions(options);
    resetPeakResident();
    for(auto _ : state) {
        if(!g_sprites.loadSpr("/sprites.spr"))
            state.SkipWithError("loadSpr failed");
        for(uint32_t id = 1; id <= SprSprites; ++id) {
            // The flag is not looked at: no other thread reads here, so there is no one to wait
            // for.
            bool busy = false;
            benchmark::DoNotOptimize(g_sprites.getSpriteImage(id, busy));
        }
    }
    state.counters["fileMiB"] = double(files.sprBytes()) / (1024.0 * 1024.0);
    state.counters["peakRssMiB"] = peakResidentMiB();
    state.SetItemsProcessed(state.iterations() * SprSprites);
    g_sprites.unload();
}
BENCHMARK(BM_LoadSpr100kSprites)->Unit(benchmark::kMillisecond);

// Sprites per second from several threads: the one cached stream (readers report busy and
// retry) against one stream per worker.
void BM_SpriteReadsFromThreads(benchmark::State& state)
{
    // Only makes sure that the sprite file exists.
    BenchFiles::get();
    SpriteManager::Options options;
    options.version.features.enableFeature(Krv::GameSpriteIds32Bit);
    options.asyncTextureLoading = state.range(0) != 0;
    g_sprites.setOptions(options);
    g_sprites.loadSpr("/sprites.spr");
    const int threads = 4;
    constexpr uint32_t perThread = 20000;
    for(auto _ : state) {
        std::vector<std::thread> workers;
        for(int t = 0; t < threads; ++t) {
            // Captures t by value, since the loop changes it while the workers run. Each worker
            // reads its own range: worker 0 sprites 1 to 20,000, worker 3 sprites 60,001 to
            // 80,000. The remainder keeps ids within the file if the counts are raised.
            workers.emplace_back([t] {
                for(uint32_t i = 0; i < perThread; ++i) {
                    // Starts as true just to enter the loop. It is cleared before each try, and a
                    // call that finds the stream taken sets it again, so a worker spins until the
                    // sprite is read.
                    bool busy = true;
                    while(busy) {
                        busy = false;
                        benchmark::DoNotOptimize(g_sprites.getSpriteImage(1 + (t * perThread + i) % SprSprites, busy));
                    }
                }
            });
        }
        for(auto& worker : workers)
            worker.join();
    }
    // Counts sprites, not tries: 80,000 per iteration however often a worker had to retry, so
    // contention shows as a lower rate.
    state.SetItemsProcessed(state.iterations() * threads * perThread);
    state.SetLabel(options.asyncTextureLoading ? "per-thread streams" : "cached stream");
    g_sprites.unload();
}
// Real time is needed because the main thread mostly waits in join, and its own CPU time would
// leave out the workers' reading.
BENCHMARK(BM_SpriteReadsFromThreads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

const std::string& sheetFile()
{
    static const std::string file = writeSheetFile(makeSheet([](int x, int y) -> std::array<uint8_t, 4> {
        // Cells of 32 by 32 pixels along every third diagonal, such as (0, 0), (1, 2) and (3, 0),
        // are plain magenta. The others hold a pattern whose products wrap at 256.
        const bool clear = ((x / 32) + (y / 32)) % 3 == 0;
        return clear ? std::array<uint8_t, 4>{255, 0, 255, 255}
                     : std::array<uint8_t, 4>{uint8_t(x ^ y), uint8_t(x * 3), uint8_t(y * 5), 255};
    }));
    return file;
}

void BM_SheetDecode(benchmark::State& state)
{
    const std::string& file = sheetFile();
    const auto pixels = std::make_unique<uint8_t[]>(SpriteSheet::DataSize);
    for(auto _ : state) {
        decodeSpriteSheet(file, pixels.get());
        benchmark::ClobberMemory();
    }
    // The same byte count as in BM_SheetRawLzmaLimit, so the two rates can be compared directly.
    state.SetBytesProcessed(state.iterations() * int64_t(SpriteSheetBitmapLimit));
}
BENCHMARK(BM_SheetDecode)->Unit(benchmark::kMillisecond);

// liblzma alone on the same stream: what the sheet decoder can at best reach.
void BM_SheetRawLzmaLimit(benchmark::State& state)
{
    const std::string& file = sheetFile();
    // The generator's header: 3 zeros, 5 marker bytes, 3 length bytes, properties, dictionary, size.
    const std::size_t start = 3 + 5 + 3 + 1 + 4 + 8;
    // The start is 24, so this is byte 11: the one before the 4 dictionary bytes and the 8 size
    // bytes.
    const uint8_t properties = uint8_t(file[start - 13]);
    std::vector<uint8_t> out(SpriteSheetBitmapLimit);
    for(auto _ : state) {
        lzma_options_lzma options{};
        // The raw decoder reads no header, so the settings are unpacked by hand from (pb * 5 + lp)
        // * 9 + lc. A byte of 93, for example, gives lc 3, lp 0 and pb 2.
        options.lc = properties % 9;
        options.lp = (properties / 9) % 5;
        options.pb = properties / 45;
        // Fixed at 1 MiB instead of being read from the header. It must be no smaller than the
        // farthest distance back that a match in the stream refers to.
        options.dict_size = 1u << 20;
        // The entry with LZMA_VLI_UNKNOWN ends the filter chain; liblzma reads the array up to it.
        const lzma_filter filters[2] = {{LZMA_FILTER_LZMA1, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
        lzma_stream stream = LZMA_STREAM_INIT;
        if(lzma_raw_decoder(&stream, filters) != LZMA_OK)
            state.SkipWithError("lzma setup failed");
        stream.next_in = reinterpret_cast<const uint8_t*>(file.data()) + start;
        stream.avail_in = file.size() - start;
        stream.next_out = out.data();
        stream.avail_out = out.size();
        // The raw decoder is not told the unpacked size, so it reports the end when it meets the
        // stream's end marker. Until then the output buffer must have room for all of the data.
        if(lzma_code(&stream, LZMA_FINISH) != LZMA_STREAM_END)
            state.SkipWithError("lzma failed");
        // Frees the decoder's memory, which each iteration allocates anew; setup and release are
        // therefore part of the measured time.
        lzma_end(&stream);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(SpriteSheetBitmapLimit));
}
BENCHMARK(BM_SheetRawLzmaLimit)->Unit(benchmark::kMillisecond);

} // namespace
