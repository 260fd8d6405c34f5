#include "foundation/resources/resourcemanager.h"

#include <array>

namespace {

// The download store's read prefix is kept scrambled in the program. This is obfuscation only:
// what keeps downloads from being run is that script loading never consults the store.
constexpr uint64_t PrefixKey = 0x5be1c07a93d2e46full;
constexpr std::size_t PrefixLength = 11;

constexpr std::array<char, PrefixLength> scramble(std::array<char, PrefixLength> text)
{
    for(std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>(text[i] ^ static_cast<char>((PrefixKey >> (8 * (i % 8))) & 0xff));
    return text;
}

constexpr std::array<char, PrefixLength> ScrambledPrefix =
    scramble({'/', 'd', 'o', 'w', 'n', 'l', 'o', 'a', 'd', 's', '/'});

// Unscrambled once per thread, on that thread's first read.
std::string_view downloadReadPrefix()
{
    thread_local bool unscrambled = false;
    thread_local std::array<char, PrefixLength + 1> buffer{};
    if(!unscrambled) {
        const auto plain = scramble(ScrambledPrefix);
        std::copy(plain.begin(), plain.end(), buffer.begin());
        unscrambled = true;
    }
    return {buffer.data(), PrefixLength};
}

} // namespace

const std::string* ResourceManager::findDownload(std::string_view name) const
{
    if(!m_downloadLookup)
        return nullptr;
    return m_downloadLookup(name);
}

const std::string* ResourceManager::findDownloadForRead(std::string_view resolvedPath) const
{
    if(!resolvedPath.starts_with(downloadReadPrefix()))
        return nullptr;
    return findDownload(resolvedPath.substr(DownloadsDir.size()));
}
