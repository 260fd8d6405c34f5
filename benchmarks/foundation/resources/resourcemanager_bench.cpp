/*
 * Times listing 10,000 files and reading a 64 MB file through the resource manager, each beside a
 * floor that does the same work with the standard library. The four benchmarks share one temporary
 * tree, which the first call of benchTree() builds; they call it ahead of their timed loops, so
 * the building is not counted. After its loop a benchmark checks only the last result, by file
 * count or by size and final byte, and reports an error if it is wrong.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <physfs.h>

#include "foundation/resources/resourcemanager.h"

namespace {

constexpr int TreeDirs = 100;
constexpr int FilesPerDir = 100;
constexpr std::size_t BigFileBytes = 64u * 1024 * 1024;

// A resource manager over a temporary tree of 10k small files and one 64 MB file.
class BenchTree
{
public:
    BenchTree()
    {
        // mkdtemp overwrites the six X's in place, so the name needs a writable buffer, and the
        // finished path is read back from the same string.
        std::string pattern = (std::filesystem::temp_directory_path() / "korvobench-XXXXXX").string();
        if(!mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        for(int d = 0; d < TreeDirs; ++d) {
            const auto dir = m_root / "tree" / ("dir" + std::to_string(d));
            std::filesystem::create_directories(dir);
            for(int f = 0; f < FilesPerDir; ++f)
                std::ofstream(dir / ("file" + std::to_string(f) + ".txt")) << f;
        }
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before the root becomes a search path.
        std::ofstream(m_root / "big.bin", std::ios::binary) << std::string(BigFileBytes, 'b');
        // the file stream benchmarks of this program may have started the file system
        if(!PHYSFS_isInit())
            resources.init(nullptr);
        resources.addSearchPath(m_root.string());
    }
    ~BenchTree()
    {
        // The file system is shut down first, while the directory it searches still exists; only
        // then is the tree deleted.
        resources.terminate();
        std::filesystem::remove_all(m_root);
    }

    ResourceManager resources;
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

BenchTree& benchTree()
{
    // Built once on first use and destroyed at program exit, which is when the temporary files go.
    static BenchTree tree;
    return tree;
}

} // namespace

static void BM_ListTenThousandFilesRecursively(benchmark::State& state)
{
    auto& resources = benchTree().resources;
    std::size_t listed = 0;
    for(auto _ : state)
        listed = resources.listDirectoryFiles("/tree", true, false, true).size();
    if(listed != std::size_t(TreeDirs * FilesPerDir))
        state.SkipWithError("files are missing from the list");
    state.SetItemsProcessed(state.iterations() * TreeDirs * FilesPerDir);
}
BENCHMARK(BM_ListTenThousandFilesRecursively)->Unit(benchmark::kMillisecond);

// The floor: the standard library walking the same directories on disk.
static void BM_ListTenThousandFilesStdFilesystem(benchmark::State& state)
{
    const auto tree = benchTree().root() / "tree";
    std::size_t listed = 0;
    for(auto _ : state) {
        std::vector<std::string> files;
        // The iterator also yields the 100 directories themselves, so the regular-file test is
        // needed to arrive at 10,000.
        for(const auto& entry : std::filesystem::recursive_directory_iterator(tree))
            if(entry.is_regular_file())
                files.push_back(entry.path().string());
        listed = files.size();
    }
    if(listed != std::size_t(TreeDirs * FilesPerDir))
        state.SkipWithError("files are missing from the list");
    state.SetItemsProcessed(state.iterations() * TreeDirs * FilesPerDir);
}
BENCHMARK(BM_ListTenThousandFilesStdFilesystem)->Unit(benchmark::kMillisecond);

static void BM_ReadFileContents(benchmark::State& state)
{
    auto& resources = benchTree().resources;
    std::string contents;
    for(auto _ : state)
        contents = resources.readFileContents("/big.bin");
    if(contents.size() != std::size_t(BigFileBytes) || contents.back() != 'b')
        state.SkipWithError("the file was not read whole");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BigFileBytes));
}
BENCHMARK(BM_ReadFileContents)->Unit(benchmark::kMillisecond);

// The floor: one fread of the whole file into a new string of its size, handed out as the
// manager hands out its own.
static void BM_ReadFileFread(benchmark::State& state)
{
    const std::string path = (benchTree().root() / "big.bin").string();
    std::string contents;
    for(auto _ : state) {
        std::string read(std::size_t(BigFileBytes), '\0');
        FILE* file = std::fopen(path.c_str(), "rb");
        const std::size_t got = file ? std::fread(read.data(), 1, read.size(), file) : 0;
        if(file)
            std::fclose(file);
        // A short read or a failed open leaves fewer bytes here, down to none, and the size check
        // after the loop catches it before back() could touch an empty string.
        read.resize(got);
        contents = std::move(read);
    }
    if(contents.size() != std::size_t(BigFileBytes) || contents.back() != 'b')
        state.SkipWithError("the file was not read whole");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BigFileBytes));
}
BENCHMARK(BM_ReadFileFread)->Unit(benchmark::kMillisecond);
