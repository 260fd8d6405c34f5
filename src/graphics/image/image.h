#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/text/color.h"
#include "graphics/declarations.h"
#include "graphics/geometry.h"

// A decoded picture in main memory: rows top to bottom, channels R, G, B, A. No OpenGL
// state, so any thread may make and change one (but not two threads at once).
class Image
{
public:
    using Frame = std::pair<ImagePtr, uint16_t>; // an animation frame and its delay in ms

    Image(const Size& size, int bpp = 4, const uint8_t* pixels = nullptr);

    // Reads a PNG or APNG file (".png" added when missing); null, with a logged error, on failure.
    static ImagePtr load(const std::string& fileName);
    // Decodes PNG or APNG bytes; null when they do not decode.
    // Null when the bytes do not decode; a file refused for its size gives the reason in refusal.
    static ImagePtr loadPNG(std::string_view bytes, std::string* refusal = nullptr);
    // A black-on-white QR code with a light border of 'border' pixels, clamped to
    // [0, MaxQRCodeBorder]; null when it cannot encode.
    static ImagePtr fromQRCode(const std::string& text, int border);
    static constexpr int MaxQRCodeBorder = 64;

    // The PNG encoding of the pixels, one channel per byte of a pixel; throws stdext::exception on failure.
    std::string encodePNG() const;
    // Writes the PNG into the resource manager's write directory; throws stdext::exception on failure.
    void savePNG(const std::string& fileName) const;

    // Copies the other image's pixels, but not its fully transparent ones; both must hold the
    // same bytes per pixel (stdext::exception otherwise).
    void blit(const Point& dest, const ImagePtr& other);
    // Pixels equal to maskColor become insideColor, all others outsideColor; RGBA images only
    // (stdext::exception otherwise).
    void overwriteMask(const Color& maskColor, const Color& insideColor = Color::white,
                       const Color& outsideColor = Color::alpha);
    void flipVertically();
    // Nothing for the pixel sizes without alpha.
    void setAlpha(uint8_t alpha);
    // Halves the image in place for the next mipmap level; false when nothing is left to halve.
    bool nextMipmap();

    std::vector<uint8_t>& getPixels() { return m_pixels; }
    const std::vector<uint8_t>& getPixels() const { return m_pixels; }
    uint8_t* getPixelData() { return m_pixels.data(); }
    const uint8_t* getPixel(int x, int y) const { return m_pixels.data() + (std::size_t(y) * m_size.width() + x) * m_bpp; }
    const Size& getSize() const { return m_size; }
    int getWidth() const { return m_size.width(); }
    int getHeight() const { return m_size.height(); }
    int getBpp() const { return m_bpp; }
    bool hasTransparentPixel() const { return m_transparent; }
    void setTransparentPixel(bool transparent) { m_transparent = transparent; }
    const std::vector<Frame>& getFrames() const { return m_frames; }

private:
    std::vector<uint8_t> m_pixels;
    Size m_size;
    int m_bpp;
    bool m_transparent{false};
    std::vector<Frame> m_frames;
};
