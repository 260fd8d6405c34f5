// Feeds arbitrary sprite-sheet files to the sheet decoder.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

#include "client/things/spritesheet.h"
#include "client/things/spritesheetdecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto pixels = std::make_unique<uint8_t[]>(SpriteSheet::DataSize);
    try {
        decodeSpriteSheet(std::string_view(reinterpret_cast<const char*>(data), size), pixels.get());
    } catch(const std::exception&) {
        // Refused input is the expected outcome for most of the corpus.
    }
    return 0;
}
