// Sound files come from work directories and downloads: any bytes are refused, or open as a
// decoder that reads within what it is asked for, resets and reads again, never a crash or hang.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "assetfuzzenv.h"
#include "sound/soundfile.h"

namespace {

// Enough to decode past the first pages of any stream; a forged length cannot make it more.
constexpr int64_t MaxDecodedBytes = 4 << 20;

int64_t readSome(SoundFile& file, std::array<char, 32768>& buffer)
{
    int64_t total = 0;
    while(total < MaxDecodedBytes) {
        const int32_t got = file.read(buffer.data(), int32_t(buffer.size()));
        if(got < 0 || got > int32_t(buffer.size()))
            std::abort();
        if(got == 0)
            break;
        total += got;
    }
    return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    AssetFuzzEnv::get().write("fuzz.ogg", data, size);
    SoundFilePtr file;
    try {
        file = SoundFile::loadSoundFile("/fuzz.ogg");
    } catch(const std::exception&) {
        return 0;
    }
    if(!file)
        return 0;
    if(file->getChannels() <= 0 || file->getSize() < 0)
        std::abort();
    (void)file->getSampleFormat();
    static std::array<char, 32768> buffer;
    readSome(*file, buffer);
    if(file->reset() == 0)
        readSome(*file, buffer);
    return 0;
}
