// Downloads that scripts unpack as LZMA (".lzma" or ".xz") come from anywhere: any bytes are
// refused, or unpack within the output limit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_logger.setLevel(Fw::LogFatal);
    std::string output;
    if(ResourceManager::decompressLzma(std::string(reinterpret_cast<const char*>(data), size), output)
       && output.size() > ResourceManager::LzmaOutputLimit)
        std::abort();
    return 0;
}
