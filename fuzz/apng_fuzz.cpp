// Feeds arbitrary bytes to the PNG/APNG reader: it must fail cleanly, never crash or over-allocate.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "graphics/image/apng.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ApngData apng;
    if(readApng(std::string_view(reinterpret_cast<const char*>(data), size), &apng) == 0) {
        // touch the last byte of every buffer the reader claims to have filled
        volatile uint8_t last = apng.pixels[apng.frameBytes() * apng.frameCount - 1];
        (void)last;
        if(apng.delays)
            (void)apng.delays[apng.animationFrames - 1];
    }
    return 0;
}
