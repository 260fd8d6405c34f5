/*
 * Times two jobs over a file tree generated in a temporary directory: looking for changes in a
 * module watch list, and taking the checksums of the mounted files. Both benchmarks share one
 * fixture, which writes the tree, starts the resource, Lua and module managers and builds the
 * watch list on first use. The checksum benchmark then swaps the mounted directory, and the
 * fixture keeps that state until the program exits.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/modules/modulemanager.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"

namespace {

constexpr int ModuleCount = 40;
constexpr int FilesPerModule = 50; // 2000 watched files
constexpr int ChecksumFiles = 64;
constexpr std::size_t ChecksumFileBytes = 1u << 20;

// Module directories and a checksum tree in a temporary directory mounted as the root.
class BenchModules
{
public:
    BenchModules()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvobench-XXXXXX").string();
        // mkdtemp replaces the X's in place, so pattern must be a writable string and holds the
        // real path afterwards.
        if(!mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        for(int m = 0; m < ModuleCount; ++m) {
            const std::string name = "mod" + std::to_string(m);
            const auto dir = m_root / "modules" / name;
            std::filesystem::create_directories(dir / "scripts");
            std::ofstream(dir / (name + ".zrmod")) << "Module\n  name: " << name << "\n";
            // Counts from 1 because the .zrmod file is the module's first: 1 + 49 scripts = 50.
            for(int f = 1; f < FilesPerModule; ++f)
                std::ofstream(dir / "scripts" / ("s" + std::to_string(f) + ".lua")) << "-- " << f;
        }
        const std::string block(ChecksumFileBytes, 'c');
        std::filesystem::create_directories(m_root / "data" / "blobs");
        for(int f = 0; f < ChecksumFiles; ++f)
            std::ofstream(m_root / "data" / "blobs" / ("b" + std::to_string(f)), std::ios::binary) << block;

        g_resources.init(nullptr);
        g_resources.addSearchPath((m_root / "modules").string());
        g_lua.init();
        g_modules.discoverModules();
        // Built from the discovered modules, so discovery has to come first.
        watchList = ModuleWatchList::build(g_modules.getModules());
    }
    ~BenchModules()
    {
        g_lua.terminate();
        g_resources.terminate();
        std::filesystem::remove_all(m_root);
    }

    // Leaves the 2000 small module files out of the checksums, so that the 64 blobs of 1 MiB make
    // up the load.
    void mountChecksumTree()
    {
        g_resources.removeSearchPath((m_root / "modules").string());
        g_resources.addSearchPath((m_root / "data").string());
    }

    ModuleWatchList watchList;

private:
    std::filesystem::path m_root;
};

BenchModules& benchModules()
{
    // Built once, however often the library calls a benchmark function again.
    static BenchModules modules;
    return modules;
}

// One live-reload check when nothing changed: every watched file is asked for its time.
void BM_LiveReloadCheck(benchmark::State& state)
{
    const ModuleWatchList& watchList = benchModules().watchList;
    // Gathers the result of each iteration, so a single reported change fails the run.
    bool changed = false;
    for(auto _ : state)
        changed |= watchList.findChanged() != nullptr;
    if(changed || watchList.fileCount() == 0)
        state.SkipWithError("the watch list saw a change or no files");
    state.counters["files"] = static_cast<double>(watchList.fileCount());
}
BENCHMARK(BM_LiveReloadCheck)->Unit(benchmark::kMillisecond);

// CRC-32 of every file of the virtual file system, read whole each time.
void BM_FilesChecksums(benchmark::State& state)
{
    BenchModules& modules = benchModules();
    modules.mountChecksumTree();
    std::size_t files = 0;
    for(auto _ : state)
        files = g_resources.filesChecksums().size();
    // A lower bound: further mounted files would pass, but the byte rate below counts only the
    // blobs, 64 MiB per iteration.
    if(files < std::size_t(ChecksumFiles))
        state.SkipWithError("files are missing from the checksums");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * ChecksumFiles * ChecksumFileBytes);
}
BENCHMARK(BM_FilesChecksums)->Unit(benchmark::kMillisecond);

} // namespace
