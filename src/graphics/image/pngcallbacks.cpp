/*
 * Turns libpng errors into PngError exceptions, with a fallback text, and drops warnings.
 */
#include "graphics/image/pngcallbacks.h"

#include "graphics/image/apng.h"

namespace PngCallbacks {

void error(png_structp, png_const_charp message)
{
    throw PngError(message && *message ? message : "libpng error");
}

void warning(png_structp, png_const_charp) {}

} // namespace PngCallbacks
