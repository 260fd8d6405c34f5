#pragma once

#include <fstream>
#include <sstream>
#include <string>

// The TrueType font the tests use: Debian's fonts-dejavu-core.
namespace dejavu {

inline const char* SansPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

inline std::string sansBytes()
{
    std::ifstream in(SansPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace dejavu
