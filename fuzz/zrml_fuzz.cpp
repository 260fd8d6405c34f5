// Parses arbitrary text as ZRML. Whatever parses must write out and read back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "foundation/log/logger.h"
#include "foundation/zrml/zrmldocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = [] {
        g_logger.setLevel(Fw::LogFatal); // variable problems are logged for every other input
        return true;
    }();
    (void)quiet;

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string written;
    try {
        written = ZRMLDocument::parseText(text, "/fuzz.zrml")->emit();
    } catch(const ZRMLException&) {
        return 0; // refused input, or a tree that cannot be written
    }
    try {
        if(ZRMLDocument::parseText(written, "/again.zrml")->emit() != written)
            std::abort();
    } catch(const ZRMLException&) {
        std::abort(); // our own output must always read back
    }
    return 0;
}
