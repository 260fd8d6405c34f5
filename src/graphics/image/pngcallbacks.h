#pragma once

#include <png.h>

// libpng's error path for our reader and writer: errors leave libpng as a PngError,
// warnings are ignored.
namespace PngCallbacks {
[[noreturn]] void error(png_structp png, png_const_charp message);
void warning(png_structp png, png_const_charp message);
} // namespace PngCallbacks
