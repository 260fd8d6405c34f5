#include "net/adler32.h"

namespace {
constexpr uint32_t Modulus = 65521;
// The most bytes that can be summed before the second sum may pass 32 bits.
constexpr std::size_t MaxRun = 5552;
} // namespace

uint32_t adler32Checksum(const uint8_t* data, std::size_t size)
{
    uint32_t a = 1;
    uint32_t b = 0;
    while(size > 0) {
        std::size_t run = size < MaxRun ? size : MaxRun;
        size -= run;
        for(; run >= 8; run -= 8, data += 8) {
            a += data[0]; b += a;
            a += data[1]; b += a;
            a += data[2]; b += a;
            a += data[3]; b += a;
            a += data[4]; b += a;
            a += data[5]; b += a;
            a += data[6]; b += a;
            a += data[7]; b += a;
        }
        for(; run > 0; --run, ++data) {
            a += *data;
            b += a;
        }
        a %= Modulus;
        b %= Modulus;
    }
    return b << 16 | a;
}
