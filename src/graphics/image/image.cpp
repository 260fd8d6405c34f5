/*
 * Holds decoded pictures as tightly packed bytes and changes them in place on the CPU. Loading
 * goes from file to bytes to readApng, then copies the still picture into the image and each
 * animation frame into an image of its own. The editing methods work on the main pixel buffer only
 * and leave those frames as they were. All of them find a pixel at (y * width + x) * bpp, so size,
 * bytes per pixel and buffer length have to change together, as nextMipmap does.
 */
#include "graphics/image/image.h"

#include <algorithm>
#include <cstring>
#include <sstream>

#include <qrcodegen.hpp>

#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/image/apng.h"

namespace {

// The byte of a pixel that holds its alpha, or -1 for the sizes without one (grey, RGB).
int alphaOffset(int bpp)
{
    return bpp == 2 || bpp == 4 ? bpp - 1 : -1;
}

} // namespace

// Negative sides count as zero and give an empty buffer. When pixels is given it must hold width *
// height * bpp bytes; without it the image starts as all zeros.
Image::Image(const Size& size, int bpp, const uint8_t* pixels)
    : m_pixels(std::size_t(std::max(size.width(), 0)) * std::max(size.height(), 0) * bpp, 0), m_size(size), m_bpp(bpp)
{
    if(pixels)
        std::memcpy(m_pixels.data(), pixels, m_pixels.size());
}

ImagePtr Image::load(const std::string& fileName)
{
    const std::string path = ResourceManager::guessFilePath(fileName, "png");
    try {
        std::string refusal;
        // loadPNG reports failure by returning null, so the reason travels through refusal and is
        // thrown here to share the logging below with file errors.
        if(auto image = loadPNG(g_resources.readFileContents(path), &refusal))
            return image;
        throw stdext::exception(apngFailureText(refusal));
    } catch(const std::exception& e) {
        g_logger.errorFormatted("Unable to load image '{}': {}", path, e.what());
        return nullptr;
    }
}

ImagePtr Image::loadPNG(std::string_view bytes, std::string* refusal)
{
    ApngData apng;
    if(readApng(bytes, &apng, refusal) != 0)
        return nullptr;

    const Size size(int(apng.width), int(apng.height));
    const uint32_t frames = apng.heldAnimationFrames();
    const uint32_t shown = apng.stillFrame();
    auto image = std::make_shared<Image>(size, apng.bytesPerPixel, apng.frame(shown));
    // A single frame adds nothing to the still picture, so m_frames stays empty for it. Frame
    // pixels are counted from firstFrame, but delays from 0: with firstFrame 1, the second
    // animation frame is picture 2 with delays[1].
    if(frames > 1 && apng.delays) {
        for(uint32_t i = 0; i < frames; ++i)
            image->m_frames.emplace_back(std::make_shared<Image>(size, apng.bytesPerPixel, apng.frame(apng.firstFrame + i)),
                                         apng.delays[i]);
    }
    // Any four zero bytes mark the image as having transparency, whatever their channel:
    // the sprite composition reads the flag with that meaning.
    int zeros = 0;
    // The zeros need not be neighbours: an opaque black pixel gives three, and one more zero
    // anywhere sets the flag.
    for(const uint8_t byte : image->m_pixels) {
        if(byte == 0 && ++zeros == 4) {
            image->m_transparent = true;
            break;
        }
    }
    return image;
}

ImagePtr Image::fromQRCode(const std::string& text, int border)
{
    try {
        const auto code = qrcodegen::QrCode::encodeText(text.c_str(), qrcodegen::QrCode::Ecc::MEDIUM);
        // The border is clamped before it enters the side length. A code of 21 modules with border
        // 2 gives a side of 25 pixels, one pixel per module.
        border = std::clamp(border, 0, MaxQRCodeBorder);
        const int side = code.getSize() + 2 * border;
        auto image = std::make_shared<Image>(Size(side, side), 4);
        uint8_t* p = image->m_pixels.data();
        for(int y = 0; y < side; ++y) {
            for(int x = 0; x < side; ++x, p += 4) {
                // Coordinates run from -border, and getModule answers false outside the code,
                // which paints the border white.
                const uint8_t value = code.getModule(x - border, y - border) ? 0 : 255;
                p[0] = p[1] = p[2] = value;
                p[3] = 255;
            }
        }
        return image;
    } catch(const std::exception& e) {
        // QR texts are often links that carry a login token: only the length goes to the log.
        g_logger.errorFormatted("Failed to encode qr-code of {} bytes: {}", text.size(), e.what());
        return nullptr;
    }
}

// Only the main pixels are encoded, so an animated image comes out as a still one.
std::string Image::encodePNG() const
{
    std::ostringstream out;
    savePng(out, uint32_t(m_size.width()), uint32_t(m_size.height()), m_bpp, m_pixels.data());
    return std::move(out).str();
}

void Image::savePNG(const std::string& fileName) const
{
    const std::string png = encodePNG();
    // written whole through the write directory, so a failed write never leaves half a file
    if(!g_resources.writeFileContents(fileName, png))
        throw stdext::exception("failed to open file '{}' for write", fileName);
}

void Image::blit(const Point& dest, const ImagePtr& other)
{
    if(!other)
        return;
    if(other->m_bpp != m_bpp)
        throw stdext::exception("cannot blit an image of {} bytes per pixel onto one of {}", other->m_bpp, m_bpp);
    const int alpha = alphaOffset(m_bpp);
    const int width = other->getWidth();
    const int height = other->getHeight();
    for(int y = 0; y < height; ++y) {
        const int ty = dest.y + y;
        if(ty < 0 || ty >= m_size.height())
            continue;
        for(int x = 0; x < width; ++x) {
            const int tx = dest.x + x;
            if(tx < 0 || tx >= m_size.width())
                continue;
            const uint8_t* src = other->getPixel(x, y);
            // This replaces pixels and does not blend: a source pixel with alpha 1 overwrites the
            // target completely, alpha included.
            if(alpha < 0 || src[alpha] != 0)
                std::memcpy(m_pixels.data() + (std::size_t(ty) * m_size.width() + tx) * m_bpp, src, std::size_t(m_bpp));
        }
    }
}

void Image::overwriteMask(const Color& maskColor, const Color& insideColor, const Color& outsideColor)
{
    if(m_bpp != 4)
        throw stdext::exception("cannot mask an image of {} bytes per pixel, only RGBA", m_bpp);
    const uint8_t inside[4] = {insideColor.r(), insideColor.g(), insideColor.b(), insideColor.a()};
    const uint8_t outside[4] = {outsideColor.r(), outsideColor.g(), outsideColor.b(), outsideColor.a()};
    const uint32_t mask = maskColor.rgba();
    for(std::size_t i = 0; i + 4 <= m_pixels.size(); i += 4) {
        uint8_t* p = m_pixels.data() + i;
        // Red goes into the lowest byte by shifting, so the value is the same on any byte order.
        // Alpha takes part in the comparison: a pixel of the right colour but another alpha counts
        // as outside.
        const uint32_t packed = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
        std::memcpy(p, packed == mask ? inside : outside, 4);
    }
}

void Image::flipVertically()
{
    const std::size_t rowBytes = std::size_t(m_size.width()) * m_bpp;
    const int height = m_size.height();
    // Stopping at half the height keeps rows from being swapped back. With 5 rows, 0 and 4 then 1
    // and 3 change places, and row 2 stays.
    for(int i = 0; i < height / 2; ++i)
        std::swap_ranges(m_pixels.begin() + rowBytes * i, m_pixels.begin() + rowBytes * (i + 1),
                         m_pixels.begin() + rowBytes * (height - 1 - i));
}

void Image::setAlpha(uint8_t alpha)
{
    const int offset = alphaOffset(m_bpp);
    if(offset < 0)
        return; // every pixel is opaque already
    for(std::size_t i = std::size_t(offset); i < m_pixels.size(); i += std::size_t(m_bpp))
        m_pixels[i] = alpha;
}

bool Image::nextMipmap()
{
    const int width = m_size.width();
    const int height = m_size.height();
    if((width == 1 && height == 1) || m_pixels.empty())
        return false;
    // The side never drops below 1, so a long thin image can go on halving its other side: 8x2
    // becomes 4x1, then 2x1, then 1x1.
    const int newWidth = std::max(1, width / 2);
    const int newHeight = std::max(1, height / 2);
    const std::size_t bpp = std::size_t(m_bpp);
    const int alpha = alphaOffset(m_bpp);
    std::vector<uint8_t> next(std::size_t(newWidth) * newHeight * bpp, 255);
    if(width != 1 && height != 1) {
        const std::size_t rowBytes = std::size_t(width) * bpp;
        for(int y = 0; y < newHeight; ++y) {
            for(int x = 0; x < newWidth; ++x) {
                // Each target pixel reads the 2x2 block at twice its coordinates. An odd last
                // column or row is left out: width 5 gives 2 pixels, made from columns 0 to 3.
                const uint8_t* top = m_pixels.data() + rowBytes * (2 * y) + 2 * bpp * x;
                const uint8_t* block[4] = {top, top + bpp, top + rowBytes, top + rowBytes + bpp};
                unsigned sum[4] = {0, 0, 0, 0};
                unsigned count = 0;
                for(const uint8_t* p : block) {
                    if(alpha >= 0 && p[alpha] < 16)
                        continue; // nearly invisible pixels would darken the edges
                    for(std::size_t c = 0; c < bpp; ++c)
                        sum[c] += p[c];
                    ++count;
                }
                uint8_t* out = next.data() + (std::size_t(y) * newWidth + x) * bpp;
                // Colour is averaged over the counted pixels, alpha over all four. One pixel with
                // red 200 and alpha 255 beside three invisible ones gives red 200 and alpha 63.
                // With no counted pixel the result is all zero, and the test on count avoids a
                // division by zero.
                for(std::size_t c = 0; c < bpp; ++c)
                    out[c] = int(c) == alpha ? uint8_t(sum[c] / 4) : count ? uint8_t(sum[c] / count) : 0;
            }
        }
    }
    m_pixels = std::move(next);
    m_size = Size(newWidth, newHeight);
    return true;
}
