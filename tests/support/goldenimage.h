#pragma once

// Golden pictures of drawing tests: PNG files kept beside the test sources. A run compares what
// it drew with the file, channel by channel within a tolerance. Only an explicit run with
// KORVO_UPDATE_GOLDENS=1 in the environment writes the files (and then passes); a failing run
// never touches them.

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "graphics/image/image.h"

namespace golden {

inline bool updating()
{
    const char* value = std::getenv("KORVO_UPDATE_GOLDENS");
    return value && std::strcmp(value, "1") == 0;
}

// path is relative to the source tree, e.g. "tests/client/things/golden/item.png".
inline ::testing::AssertionResult matches(const Image& shown, const std::string& path, int tolerance)
{
    const std::filesystem::path file = std::filesystem::path(KORVO_SOURCE_DIR) / path;
    if(updating()) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << shown.encodePNG();
        return ::testing::AssertionSuccess() << "wrote " << file;
    }
    std::ifstream in(file, std::ios::binary);
    if(!in)
        return ::testing::AssertionFailure() << "no golden picture " << file << " (run with KORVO_UPDATE_GOLDENS=1 to make it)";
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const ImagePtr expected = Image::loadPNG(bytes);
    if(!expected || expected->getSize() != shown.getSize() || expected->getBpp() != shown.getBpp())
        return ::testing::AssertionFailure() << "the golden picture " << file << " has another size or format";
    int worst = 0, differing = 0, firstX = -1, firstY = -1;
    const auto& a = shown.getPixels();
    const auto& b = expected->getPixels();
    for(std::size_t i = 0; i < a.size(); ++i) {
        const int difference = std::abs(int(a[i]) - int(b[i]));
        if(difference > tolerance) {
            if(differing++ == 0) {
                const std::size_t pixel = i / shown.getBpp();
                firstX = int(pixel % shown.getWidth());
                firstY = int(pixel / shown.getWidth());
            }
        }
        worst = std::max(worst, difference);
    }
    if(differing == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differing << " channels differ from " << file << " by more than " << tolerance
                                         << " (worst " << worst << ", first at " << firstX << ", " << firstY << ")";
}

} // namespace golden
