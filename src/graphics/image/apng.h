#pragma once

#include <algorithm>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Reading and writing of PNG and animated PNG (APNG) files over libpng.

// Limits checked before any pixel buffer is made: a small crafted file must not be able to
// ask for gigabytes (files under "/downloads/" come from the network).
namespace ApngLimits {
inline constexpr uint32_t MaxSide = 16384;
inline constexpr uint64_t MaxDecodedBytes = 256ull << 20; // all frames together
} // namespace ApngLimits

struct ApngData
{
    std::unique_ptr<uint8_t[]> pixels; // frameCount frames of width x height RGBA, rows top down
    uint32_t width{0};
    uint32_t height{0};
    uint32_t firstFrame{0}; // 1 when the default image is not part of the animation
    uint32_t frameCount{0}; // frames held in pixels, a hidden default image included
    uint8_t bytesPerPixel{0};
    uint8_t colorType{0};
    uint32_t animationFrames{0}; // the acTL frame count, 1 for a still image
    uint32_t plays{0}; // 0 plays for ever
    std::unique_ptr<uint16_t[]> delays; // one per animation frame in ms; null for a still image

    std::size_t frameBytes() const { return std::size_t(width) * height * 4; }
    const uint8_t* frame(uint32_t index) const { return pixels.get() + frameBytes() * index; }
    // The animation frames actually held (a truncated file holds fewer than acTL says), and the
    // frame a still picture of the file shows.
    uint32_t heldAnimationFrames() const { return std::min(animationFrames, frameCount > firstFrame ? frameCount - firstFrame : 0); }
    uint32_t stillFrame() const { return firstFrame < frameCount ? firstFrame : 0; }
};

class PngError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A file refused for its size (ApngLimits), whatever its form.
class ApngLimitError : public PngError
{
public:
    using PngError::PngError;
};

namespace ApngBlend {
inline constexpr uint8_t Source = 0;
inline constexpr uint8_t Over = 1;
} // namespace ApngBlend

namespace ApngDispose {
inline constexpr uint8_t None = 0;
inline constexpr uint8_t Background = 1;
inline constexpr uint8_t Previous = 2;
} // namespace ApngDispose

// 0 on success; -1 on any failure, with out left all zero. A file refused for its size puts the
// reason into refusal, when given; other failures leave it empty.
int readApng(std::istream& in, ApngData* out);
int readApng(std::string_view bytes, ApngData* out, std::string* refusal = nullptr);
// What a failed read is reported as: its refusal, or that the bytes are no PNG.
inline std::string apngFailureText(const std::string& refusal)
{
    return refusal.empty() ? "not a valid PNG or APNG file" : refusal;
}
void freeApngData(ApngData& data);

// Throws PngError on failure.
void writePng(std::ostream& out, uint32_t width, uint32_t height, int channels, const uint8_t* pixels);
// As writePng, with any failure rethrown as stdext::exception "failed to save PNG: ...".
void savePng(std::ostream& out, uint32_t width, uint32_t height, int channels, const uint8_t* pixels);

// Writes full-canvas RGBA frames as an APNG: every frame shown for its delay (ms), replacing
// the last, the whole animation played 'plays' times (0 for ever). Throws PngError on failure.
void writeApng(std::ostream& out, uint32_t width, uint32_t height, const std::vector<const uint8_t*>& frames,
               const std::vector<uint16_t>& delays, uint32_t plays);

// Blends one decoded frame (frameWidth x frameHeight RGBA) into canvas rows at the offset.
void composeApngFrame(uint8_t** canvasRows, const uint8_t* framePixels, uint32_t canvasWidth,
                      uint32_t frameWidth, uint32_t frameHeight, uint32_t xOffset, uint32_t yOffset,
                      uint8_t blendOp);
