#include "foundation/resources/resourcemanager.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "foundation/app/relaunch.h"
#include "foundation/log/logger.h"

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

bool ResourceManager::isCodeFile(std::string_view path) const
{
    const std::filesystem::path file(std::string{path});
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return std::tolower(c); });
    // Scripts, module descriptors (their "@onLoad" is Lua) and UI styles and layouts.
    if(extension == ".lua" || extension == ".zrmod" || extension == ".zrui")
        return true;
    return Relaunch::isCopyName(file.filename(), m_executablePath);
}

ResourceManager::DownloadCheck ResourceManager::checkDownload(const std::string& name, std::string_view bytes,
                                                              const std::string& checksum) const
{
    if(checksum.empty())
        return DownloadCheck::Unverified;
    if(checksumMatches(bytes, checksum))
        return DownloadCheck::Verified;
    g_logger.errorFormatted("Downloaded file '{}' does not match its expected checksum", name);
    return DownloadCheck::Mismatch;
}

bool ResourceManager::mayLand(const std::string& target, DownloadCheck check, const std::string& name) const
{
    if(check == DownloadCheck::Verified || !isCodeFile(target))
        return true;
    g_logger.errorFormatted("Refusing to write '{}' from download '{}': code needs an expected checksum", target, name);
    return false;
}
