#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
        std::ofstream(m_root / "big.bin", std::ios::binary) << std::string(BigFileBytes, 'b');
        resources.init(nullptr);
        resources.addSearchPath(m_root.string());
    }
    ~BenchTree()
    {
        resources.terminate();
        std::filesystem::remove_all(m_root);
    }

    ResourceManager resources;

private:
    std::filesystem::path m_root;
};

BenchTree& benchTree()
{
    static BenchTree tree;
    return tree;
}

} // namespace

static void BM_ListTenThousandFilesRecursively(benchmark::State& state)
{
    auto& resources = benchTree().resources;
    for(auto _ : state)
        benchmark::DoNotOptimize(resources.listDirectoryFiles("/tree", true, false, true));
    state.SetItemsProcessed(state.iterations() * TreeDirs * FilesPerDir);
}
BENCHMARK(BM_ListTenThousandFilesRecursively)->Unit(benchmark::kMillisecond);

static void BM_ReadFileContents(benchmark::State& state)
{
    auto& resources = benchTree().resources;
    for(auto _ : state)
        benchmark::DoNotOptimize(resources.readFileContents("/big.bin"));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * BigFileBytes));
}
BENCHMARK(BM_ReadFileContents)->Unit(benchmark::kMillisecond);
