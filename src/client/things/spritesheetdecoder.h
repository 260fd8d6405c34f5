#pragma once

#include <cstdint>
#include <string_view>

// Decodes a sprite-sheet file (a small header and a raw LZMA1 stream of a 32-bit 384x384 bitmap)
// into RGBA pixels, rows from the top, magenta made transparent. `rgba` takes
// SpriteSheet::DataSize bytes. Throws stdext::exception when the file does not decode.
void decodeSpriteSheet(std::string_view file, uint8_t* rgba);

// Largest decompressed bitmap: the pixels and a 122-byte header.
inline constexpr std::size_t SpriteSheetBitmapLimit = 384 * 384 * 4 + 122;
