#include "foundation/resources/resourcemanager.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/crypt/crypt.h"
#include "foundation/log/logger.h"
#include "foundation/text/stringutils.h"

namespace fs = std::filesystem;

namespace {

std::string_view withoutLeadingSlash(std::string_view name)
{
    if(name.starts_with('/'))
        name.remove_prefix(1);
    return name;
}

// Written, flushed to disk and closed in full, or false with the reason.
bool writeWholeFile(const fs::path& file, std::string_view bytes, mode_t mode, std::string& reason)
{
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if(descriptor < 0) {
        reason = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while(done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if(written < 0 && errno == EINTR)
            continue;
        if(written <= 0) {
            reason = std::strerror(errno);
            ::close(descriptor);
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    const bool synced = ::fsync(descriptor) == 0;
    if(!synced)
        reason = std::strerror(errno);
    return ::close(descriptor) == 0 && synced;
}

std::string readWholeFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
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

bool ResourceManager::writeDownloadedFile(const std::string& name, const std::string& target, bool decompress)
{
    const std::string* download = getDownloadedFile(name);
    if(!download) {
        g_logger.errorFormatted("Cannot find downloaded file '{}'", name);
        return false;
    }
    const fs::path relative = sanitizeWorkDirPath(target);
    if(relative.empty()) {
        g_logger.errorFormatted("Invalid target path '{}' for downloaded file '{}'", target, name);
        return false;
    }
    std::string bytes;
    if(!decompress)
        bytes = *download;
    else if(!decompressLzma(*download, bytes))
        return false;
    return writeFileBuffer(relative.generic_string(), reinterpret_cast<const uint8_t*>(bytes.data()),
                           static_cast<uint32_t>(bytes.size()), true);
}

bool ResourceManager::writeDownloadedFileToWorkDir(const std::string& name, const std::string& target, bool decompress)
{
    return writeWithWorkDir([&] { return writeDownloadedFile(name, target, decompress); });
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
            if(!writeFileBuffer(relative.generic_string(), reinterpret_cast<const uint8_t*>(download->data()),
                                static_cast<uint32_t>(download->size()), true))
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
    if(!checksum.empty() && !checksumMatches(*download, checksum)) {
        g_logger.errorFormatted("Executable {} does not match its checksum", storeName);
        return false;
    }
    if(m_workDir.empty()) {
        g_logger.error("Cannot update the executable without a work directory");
        return false;
    }

    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string fileName = executableStem(m_executablePath) + "-" + std::to_string(seconds) +
                                 m_executablePath.extension().string();
    g_logger.infoFormatted("Updating binary file: {}", fileName);

    // The next start launches whatever carries the final name, so it appears only complete,
    // checked and executable.
    const fs::path target = fs::path(m_workDir) / fileName;
    const fs::path temporary = fs::path(m_workDir) / ("." + fileName + ".tmp" + std::to_string(getpid()));
    std::string reason;
    bool ok = writeWholeFile(temporary, *download, 0700, reason);
    if(ok && readWholeFile(temporary) != *download) {
        ok = false;
        reason = "the written file differs from the download";
    }
    if(ok && ::chmod(temporary.c_str(), 0755) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    std::error_code error;
    if(ok)
        fs::rename(temporary, target, error);
    if(!ok || error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        g_logger.errorFormatted("Can't open {} for writing: {}", fileName, reason.empty() ? error.message() : reason);
        return false;
    }
    return true;
}
