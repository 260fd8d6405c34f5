#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/resources/resourcemanager.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/image/apng.h"
#include "graphics/image/image.h"
#include "graphics/texture/texturemanager.h"

namespace {

// One PNG in a temporary directory mounted into the resource manager, loaded into the cache.
struct CachedFile
{
    CachedFile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "korvo-bench-XXXXXX").string();
        dir = mkdtemp(pattern.data()) ? pattern : std::string();
        const std::vector<uint8_t> pixels(16 * 16 * 4, 200);
        std::ofstream out(dir + "/sprite.png", std::ios::binary);
        writePng(out, 16, 16, 4, pixels.data());
        out.close();
        g_resources.init(nullptr);
        g_resources.setWorkDir(dir + "/");
        g_resources.addSearchPath(dir);
        g_textures.getTexture("/sprite");
    }
    ~CachedFile()
    {
        g_textures.clearCache();
        g_resources.terminate();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }
    std::string dir;
};

// Cache hits under the shared lock, from 1 to 8 threads at once.
void cacheHit(benchmark::State& state)
{
    static CachedFile file;
    for(auto _ : state)
        benchmark::DoNotOptimize(g_textures.getTexture("/sprite"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(cacheHit)->Threads(1)->Threads(8)->UseRealTime();

// One texture poll over 1,000 animated textures that are due (names not yet created).
void pollAnimated(benchmark::State& state)
{
    std::vector<std::shared_ptr<AnimatedTexture>> textures;
    const std::vector<ImagePtr> frames = {std::make_shared<Image>(Size(2, 2)), std::make_shared<Image>(Size(2, 2))};
    for(int i = 0; i < 1000; ++i)
        textures.push_back(std::make_shared<AnimatedTexture>(Size(2, 2), frames, std::vector<uint16_t>{0, 0}, 0));
    for(auto _ : state) {
        for(const auto& texture : textures)
            texture->update();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(pollAnimated);

} // namespace
