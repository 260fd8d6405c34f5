// Feeds arbitrary sprite files and CWM files to the sprite reader and decodes their sprites. The
// first byte picks the kind of file and the features, the rest is the file.
#include <cstddef>
#include <cstdint>

#include "assetfuzzenv.h"
#include "client/things/spritemanager.h"
#include "graphics/image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1)
        return 0;
    AssetFuzzEnv& env = AssetFuzzEnv::get();
    const bool cwm = data[0] & 0x01;
    SpriteManager::Options options;
    options.version.features.setFeature(Krv::GameSpriteAlpha, data[0] & 0x02);
    options.version.features.setFeature(Krv::GameSpriteIds32Bit, data[0] & 0x04);
    options.asyncTextureLoading = data[0] & 0x08;
    options.spriteSize = cwm ? 64 : 32;
    g_sprites.setOptions(options);
    env.write(cwm ? "fuzz.cwm" : "fuzz.spr", data + 1, size - 1);

    if(g_sprites.loadSpr(cwm ? "/fuzz.cwm" : "/fuzz.spr")) {
        const uint32_t count = g_sprites.getSpritesCount();
        for(uint32_t id = 0; id <= count + 1 && id < 64; ++id) {
            bool busy = false;
            if(const auto image = g_sprites.getSpriteImage(id, busy))
                (void)image->getPixels().size();
        }
    }
    g_sprites.unload();
    return 0;
}
