#include <benchmark/benchmark.h>

#include <filesystem>
#include <shared_mutex>
#include <unordered_map>
#include <fstream>
#include <sstream>

#include "foundation/resources/resourcemanager.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/image/apng.h"
#include "graphics/image/image.h"
#include "graphics/texture/texture.h"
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
    static const TexturePtr cached = g_textures.getTexture("/sprite");
    bool same = true;
    for(auto _ : state)
        same &= g_textures.getTexture("/sprite") == cached;
    if(!cached || !same)
        state.SkipWithError("the cache did not give the loaded texture");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(cacheHit)->Threads(1)->Threads(8)->UseRealTime();

// The floor: the same hit by the simplest code: the name looked up in a hash map under a shared
// lock, the texture's shared pointer copied out, and its last-use time restarted.
void sharedMapLookup(benchmark::State& state)
{
    static std::shared_mutex mutex;
    static const std::unordered_map<std::string, TexturePtr> map = {{"/sprite", std::make_shared<Texture>()},
                                                                    {"/other", std::make_shared<Texture>()}};
    int found = 0;
    for(auto _ : state) {
        TexturePtr texture;
        // as unknown to the compiler as the name a caller hands the cache: no comparison folded
        std::string name("/sprite");
        benchmark::DoNotOptimize(name);
        {
            std::shared_lock lock(mutex);
            if(const auto it = map.find(name); it != map.end())
                texture = it->second;
        }
        if(texture) {
            texture->markUsed();
            ++found;
        }
    }
    if(found != state.iterations())
        state.SkipWithError("the name was not found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(sharedMapLookup)->Threads(1)->Threads(8)->UseRealTime();

// One texture poll over 1,000 animated textures that are due (names not yet created).
void pollAnimated(benchmark::State& state)
{
    std::vector<std::shared_ptr<AnimatedTexture>> textures;
    const std::vector<ImagePtr> frames = {std::make_shared<Image>(Size(2, 2)), std::make_shared<Image>(Size(2, 2))};
    for(int i = 0; i < 1000; ++i)
        textures.push_back(std::make_shared<AnimatedTexture>(Size(2, 2), frames, std::vector<uint16_t>{0, 0}, 0));
    uint32_t frameSum = 0;
    for(auto _ : state) {
        for(const auto& texture : textures)
            texture->update();
    }
    for(const auto& texture : textures)
        frameSum += texture->getCurrentFrameIndex();
    // Without a GL name a texture only takes its frame's name, and stays on the first frame.
    if(frameSum != 0)
        state.SkipWithError("an animation without a name moved on");
    state.SetItemsProcessed(int64_t(state.iterations()) * 1000);
}
BENCHMARK(pollAnimated);

} // namespace
