// Feeds arbitrary bytes to the archive reader (zip, rar and rar5 headers, entry names and data)
// the way an in-memory unpack of a downloaded archive does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/resources/resourcemanager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for(const auto& [name, contents] : ResourceManager::decompressArchive(bytes)) {
        // Every name that comes out must already be a safe relative path.
        if(name.empty() || name.front() == '/' || ResourceManager::archiveEntryTarget(name, "", false) != name)
            __builtin_trap();
        (void)contents.size();
    }
    return 0;
}
