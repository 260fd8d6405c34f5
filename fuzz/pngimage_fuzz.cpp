// Feeds arbitrary bytes to the image loader (frames, delays and the transparency scan).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphics/image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(auto image = Image::loadPNG(std::string_view(reinterpret_cast<const char*>(data), size))) {
        for(const auto& [frame, delay] : image->getFrames())
            (void)frame->getPixels().size();
    }
    return 0;
}
