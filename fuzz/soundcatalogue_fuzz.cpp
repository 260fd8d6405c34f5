// The sound catalogue of a client directory ("catalog-sound.json") and the sounds files it
// names come from outside. The first byte's lowest bit says what the rest is: the catalogue
// (naming a fixed sounds file or others), else the sounds file a fixed catalogue names. Either
// is refused with a logged error or read into tables whose every lookup answers.
#include <cstdint>
#include <cstring>
#include <exception>
#include <random>
#include <string>

#include "assetfuzzenv.h"
#include "client/sound/soundcatalogue.h"

namespace {

void lookUpEverything(const SoundCatalogue& catalogue)
{
    static std::mt19937 random;
    for(uint32_t id = 0; id < 64; ++id) {
        (void)catalogue.getAudioFileNameById(int(id));
        (void)catalogue.getRandomSoundIds(id);
        (void)catalogue.pickRandomSoundId(uint16_t(id), random);
        if(const std::vector<uint32_t>* streams = catalogue.streamsOfAppearance(id))
            for(const uint32_t streamId : *streams)
                if(const SoundCatalogue::AmbienceObjectStream* stream = catalogue.findObjectStream(streamId))
                    (void)SoundCatalogue::pickStreamSound(*stream, int(id));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1)
        return 0;
    static constexpr char Catalogue[] = R"([{"type":"sounds","file":"sounds.dat"}])";
    AssetFuzzEnv& env = AssetFuzzEnv::get();
    if(data[0] & 1) {
        env.write("catalog-sound.json", data + 1, size - 1);
        env.write("sounds.dat", nullptr, 0);
    } else {
        env.write("catalog-sound.json", reinterpret_cast<const uint8_t*>(Catalogue), std::strlen(Catalogue));
        env.write("sounds.dat", data + 1, size - 1);
    }

    SoundCatalogue catalogue;
    try {
        SoundCatalogue::walkCatalogue("/", [&](const std::string& file) { catalogue.loadSoundsFile("/", file); });
    } catch(const std::exception&) {
        return 0;
    }
    lookUpEverything(catalogue);
    return 0;
}
