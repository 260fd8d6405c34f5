#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "bytewriter.h"
#include "graphics/image/image.h"

namespace assetgen {

// RGBA pixels of one square sprite; empty for a sprite the file leaves out (address 0).
using SpritePixels = std::vector<uint8_t>;

// A sprite of side x side pixels filled by f(x, y) -> {r, g, b, a}.
template<typename F>
SpritePixels makeSprite(int side, F f)
{
    SpritePixels pixels(std::size_t(side) * side * 4);
    for(int y = 0; y < side; ++y)
        for(int x = 0; x < side; ++x) {
            const auto [r, g, b, a] = f(x, y);
            uint8_t* p = pixels.data() + (std::size_t(y) * side + x) * 4;
            p[0] = r, p[1] = g, p[2] = b, p[3] = a;
        }
    return pixels;
}

// The run-length record of a sprite: pixels with alpha 0 are transparent, the others coloured
// (3 bytes each, or 4 with alpha).
inline std::string encodeSpriteRuns(const SpritePixels& pixels, bool alpha)
{
    ByteWriter runs;
    const std::size_t total = pixels.size() / 4;
    std::size_t i = 0;
    while(i < total) {
        std::size_t transparent = 0, coloured = 0;
        while(i + transparent < total && pixels[(i + transparent) * 4 + 3] == 0)
            ++transparent;
        while(i + transparent + coloured < total && pixels[(i + transparent + coloured) * 4 + 3] != 0)
            ++coloured;
        if(coloured == 0)
            break; // the reader leaves the rest transparent
        runs.u16(uint16_t(transparent)).u16(uint16_t(coloured));
        for(std::size_t p = i + transparent; p < i + transparent + coloured; ++p)
            runs.raw(std::string_view(reinterpret_cast<const char*>(pixels.data() + p * 4), alpha ? 4 : 3));
        i += transparent + coloured;
    }
    return runs.bytes;
}

// A sprite file of sprites 1..count, sprite(i) giving the pixels of sprite i + 1.
template<typename F>
std::string writeSprWith(uint32_t signature, uint32_t count, F sprite, bool wideCount, bool alpha)
{
    ByteWriter out;
    out.u32(signature);
    if(wideCount)
        out.u32(count);
    else
        out.u16(uint16_t(count));
    const std::size_t table = out.bytes.size();
    out.bytes.resize(table + std::size_t(count) * 4);
    for(uint32_t i = 0; i < count; ++i) {
        const SpritePixels pixels = sprite(i);
        if(pixels.empty())
            continue;
        out.putU32At(table + std::size_t(i) * 4, uint32_t(out.bytes.size()));
        const std::string runs = encodeSpriteRuns(pixels, alpha);
        out.u8(255).u8(0).u8(255).u16(uint16_t(runs.size())).raw(runs);
    }
    return out.bytes;
}

inline std::string writeSpr(uint32_t signature, const std::vector<SpritePixels>& sprites, bool wideCount, bool alpha)
{
    return writeSprWith(signature, uint32_t(sprites.size()), [&](uint32_t i) { return sprites[i]; }, wideCount, alpha);
}

// A CWM file: each sprite a PNG keyed by its id.
inline std::string writeCwm(uint16_t spritesCount, const std::map<uint32_t, SpritePixels>& sprites, int side, uint8_t version = 1)
{
    ByteWriter table, data;
    table.u8(version).u16(spritesCount).u32(uint32_t(sprites.size()));
    for(const auto& [id, pixels] : sprites) {
        const std::string png = Image(Size(side, side), 4, pixels.data()).encodePNG();
        table.u32(uint32_t(data.bytes.size())).u32(uint32_t(png.size())).str(std::to_string(id));
        data.raw(png);
    }
    return table.bytes + data.bytes;
}

} // namespace assetgen
