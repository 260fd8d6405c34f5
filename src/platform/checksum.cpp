#include "platform/checksum.h"

#include <algorithm>
#include <limits>

#include <zlib.h>

uint32_t computeAdler32(const uint8_t* data, std::size_t size)
{
    uLong sum = adler32(0L, Z_NULL, 0);
    // zlib takes the length as 32 bits; longer ranges go in pieces.
    while(size > 0) {
        const auto piece = static_cast<uInt>(std::min<std::size_t>(size, std::numeric_limits<uInt>::max()));
        sum = adler32(sum, data, piece);
        data += piece;
        size -= piece;
    }
    return static_cast<uint32_t>(sum);
}
