/*
 * Draws a decoded RGBA frame onto a larger canvas, row by row, either replacing the pixels or
 * blending by alpha. The caller guarantees that offset plus size stays inside the canvas.
 */
#include <algorithm>
#include <cstring>

#include "graphics/image/apng.h"

void composeApngFrame(uint8_t** canvasRows, const uint8_t* framePixels, uint32_t canvasWidth,
                      uint32_t frameWidth, uint32_t frameHeight, uint32_t xOffset, uint32_t yOffset,
                      uint8_t blendOp)
{
    (void)canvasWidth; // the caller has already checked that the frame fits
    const std::size_t rowBytes = std::size_t(frameWidth) * 4;
    for(uint32_t r = 0; r < frameHeight; ++r) {
        uint8_t* dst = canvasRows[yOffset + r] + std::size_t(xOffset) * 4;
        const uint8_t* src = framePixels + rowBytes * r;
        // Source copies alpha too, so transparent pixels erase what was there.
        if(blendOp == ApngBlend::Source) {
            std::memcpy(dst, src, rowBytes);
            continue;
        }
        for(uint32_t x = 0; x < frameWidth; ++x, src += 4, dst += 4) {
            const unsigned a = src[3];
            if(a == 0)
                continue;
            if(a == 255) {
                std::memcpy(dst, src, 3);
                dst[3] = 255;
                continue;
            }
            // Integer division rounds down: source 200 with alpha 128 over 100 gives (25600 +
            // 12700) / 255 = 150.
            for(int c = 0; c < 3; ++c)
                dst[c] = uint8_t((src[c] * a + dst[c] * (255 - a)) / 255);
            dst[3] = uint8_t(std::min(dst[3] * (255 - a) / 255 + a, 255u));
        }
    }
}
