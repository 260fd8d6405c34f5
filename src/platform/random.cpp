#include "platform/random.h"

#include <algorithm>
#include <array>

namespace {

// A uniform offset in [0, span]: the 64-bit product of an output and the span's size, with the
// few outputs that would favour low offsets drawn again.
uint32_t uniformOffset(uint32_t span)
{
    auto& generator = randomGenerator();
    if(span == UINT32_MAX)
        return static_cast<uint32_t>(generator());
    const uint32_t size = span + 1;
    uint64_t product = static_cast<uint64_t>(generator()) * size;
    auto low = static_cast<uint32_t>(product);
    if(low < size) {
        const uint32_t threshold = (0u - size) % size;
        while(low < threshold) {
            product = static_cast<uint64_t>(generator()) * size;
            low = static_cast<uint32_t>(product);
        }
    }
    return static_cast<uint32_t>(product >> 32);
}


} // namespace

std::mt19937& randomGenerator()
{
    thread_local std::mt19937 generator = [] {
        std::random_device device;
        std::array<uint32_t, 8> words{};
        for(auto& word : words)
            word = device();
        std::seed_seq seed(words.begin(), words.end());
        return std::mt19937(seed);
    }();
    return generator;
}

int32_t randomRange(int32_t a, int32_t b)
{
    const auto [smaller, larger] = std::minmax(a, b);
    const uint32_t span = static_cast<uint32_t>(larger) - static_cast<uint32_t>(smaller);
    return static_cast<int32_t>(static_cast<uint32_t>(smaller) + uniformOffset(span));
}

float randomRange(float a, float b)
{
    const auto [smaller, larger] = std::minmax(a, b);
    // 24 bits: as many as a float holds exactly.
    const float unit = static_cast<float>(randomGenerator()() >> 8) * (1.0f / 16777216.0f);
    return unit * (larger - smaller) + smaller;
}
