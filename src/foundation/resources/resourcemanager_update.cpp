#include "foundation/resources/resourcemanager.h"

#include <chrono>
#include <limits>

#include "foundation/crypt/crypt.h"
#include "foundation/log/logger.h"
#include "foundation/text/stringutils.h"
#include "platform/newfile.h"

namespace fs = std::filesystem;

namespace {

std::string_view withoutLeadingSlash(std::string_view name)
{
    if(name.starts_with('/'))
        name.remove_prefix(1);
    return name;
}

// The program's name without the "-<seconds>" of an earlier update, so that copies stay
// "<name>-<digits>" however often the program updates itself.
std::string executableStem(const fs::path& executable)
{
    const std::string stem = executable.stem().string();
    return stem.substr(0, stem.find('-'));
}

} // namespace

const std::string* ResourceManager::findDownloadedFile(std::string_view name) const
{
    return findDownload("/" + std::string(withoutLeadingSlash(name)));
}

const std::string* ResourceManager::getDownloadedFile(std::string_view name) const
{
    std::string normalized = normalizePath(name);
    if(normalized.size() > 9 && normalized.starts_with("downloads/"))
        normalized.erase(0, 10);
    return findDownloadedFile(normalized);
}

bool ResourceManager::checksumMatches(std::string_view data, std::string_view expected)
{
    std::string wanted(expected);
    stdext::tolower(wanted);
    if(wanted.size() == 64)
        return Crypt::sha256(data) == wanted;
    wanted.erase(0, std::min(wanted.find_first_not_of('0'), wanted.size() - 1)); // "0000abcd" is "abcd"
    return !wanted.empty() && Crypt::crc32(data, false) == wanted;
}

bool ResourceManager::writeWithWorkDir(const std::function<bool()>& writes)
{
    bool ran = false;
    const bool done = withWorkDirAsWriteDir([&] {
        ran = true;
        return writes();
    });
    if(!ran)
        g_logger.errorFormatted("Unable to make the work directory '{}' the write directory", m_workDir);
    return done;
}

bool ResourceManager::writeDownload(const std::string& target, const std::string& bytes)
{
    if(bytes.size() > std::numeric_limits<uint32_t>::max()) {
        g_logger.errorFormatted("Unable to write file '{}': {} bytes are more than one write takes", target, bytes.size());
        return false;
    }
    return writeFileBuffer(target, reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), true);
}

bool ResourceManager::writeDownloadedFile(const std::string& name, const std::string& target, bool decompress,
                                          const std::string& checksum)
{
    const std::string* download = getDownloadedFile(name);
    if(!download) {
        g_logger.errorFormatted("Cannot find downloaded file '{}'", name);
        return false;
    }
    const DownloadCheck check = checkDownload(name, *download, checksum);
    if(check == DownloadCheck::Mismatch)
        return false;
    const fs::path relative = sanitizeWorkDirPath(target);
    if(relative.empty()) {
        g_logger.errorFormatted("Invalid target path '{}' for downloaded file '{}'", target, name);
        return false;
    }
    if(!mayLand(relative.generic_string(), check, name))
        return false;
    std::string bytes;
    if(!decompress)
        bytes = *download;
    else if(!decompressLzma(*download, bytes))
        return false;
    return writeDownload(relative.generic_string(), bytes);
}

bool ResourceManager::writeDownloadedFileToWorkDir(const std::string& name, const std::string& target, bool decompress,
                                                   const std::string& checksum)
{
    return writeWithWorkDir([&] { return writeDownloadedFile(name, target, decompress, checksum); });
}

void ResourceManager::updateFiles(const std::map<std::string, std::string>& files)
{
    g_logger.infoFormatted("Updating client, {} files", files.size());
    writeWithWorkDir([&] {
        for(const auto& [listed, checksum] : files) {
            if(listed.empty())
                continue;
            const std::string name = listed.size() > 1 ? std::string(withoutLeadingSlash(listed)) : listed;
            const fs::path relative = sanitizeWorkDirPath(name);
            if(relative.empty()) {
                g_logger.errorFormatted("Cannot write file: {} (invalid path)", name);
                continue;
            }
            const std::string* download = findDownloadedFile(name);
            if(!download) {
                g_logger.errorFormatted("Cannot find file: {} in downloads", name);
                continue;
            }
            if(!checksumMatches(*download, checksum)) {
                g_logger.errorFormatted("Cannot write file: {} (checksum mismatch)", name);
                continue;
            }
            if(!writeDownload(relative.generic_string(), *download))
                g_logger.errorFormatted("Cannot write file: {}", name);
        }
        return true;
    });
}

bool ResourceManager::updateExecutable(const std::string& name, const std::string& checksum)
{
    if(name.size() <= 2) {
        g_logger.error("Invalid executable name");
        return false;
    }
    const std::string storeName(withoutLeadingSlash(name));
    const std::string* download = findDownloadedFile(storeName);
    if(!download) {
        g_logger.errorFormatted("Cannot find executable: {} in downloads", storeName);
        return false;
    }
    // The next start runs this file, so it must be exactly what the update server listed.
    if(checksum.empty()) {
        g_logger.errorFormatted("Executable {} has no expected checksum", storeName);
        return false;
    }
    if(!checksumMatches(*download, checksum)) {
        g_logger.errorFormatted("Executable {} does not match its checksum", storeName);
        return false;
    }
    const fs::path directory = m_executablePath.parent_path();
    if(directory.empty()) {
        g_logger.error("Cannot update the executable: the program's directory is unknown");
        return false;
    }

    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string fileName = executableStem(m_executablePath) + "-" + std::to_string(seconds) +
                                 m_executablePath.extension().string();
    g_logger.infoFormatted("Updating binary file: {}", fileName);

    // Beside the running program, where the relaunch check looks at the next start. The copy
    // appears under its name only complete, checked and executable.
    std::string reason;
    if(!createNewFile(directory / fileName, *download, 0755, reason)) {
        g_logger.errorFormatted("Can't open {} for writing: {}", fileName, reason);
        return false;
    }
    return true;
}
