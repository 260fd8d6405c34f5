#include "foundation/resources/resourcemanager.h"

#include <algorithm>
#include <atomic>
#include <iostream>
#include <limits>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>
#include <physfs.h>

#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "foundation/resources/physfserror.h"

namespace {

namespace fs = std::filesystem;

// A file name in the same directory, so that the final rename cannot cross file systems; unique
// to this write, so that writes of the same file from two threads or processes never meet.
std::string temporarySibling(const std::string& path)
{
    static std::atomic<uint64_t> writes{0};
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    return fmt::format("{}.{}.tmp{}-{}", path.substr(0, nameStart), path.substr(nameStart), getpid(), ++writes);
}

// Where a chain of links ends (a file that need not exist yet), with the links in its directories
// resolved; empty when the chain cannot be followed.
fs::path linkDestination(fs::path link)
{
    constexpr int MaxHops = 40; // as the kernel allows
    for(int hop = 0; hop < MaxHops; ++hop) {
        std::error_code notFound;
        if(!fs::is_symlink(fs::symlink_status(link, notFound))) {
            std::error_code error;
            fs::path destination = fs::weakly_canonical(link, error);
            return error ? fs::path() : destination;
        }
        std::error_code error;
        const fs::path next = fs::read_symlink(link, error);
        if(error)
            return {};
        link = next.is_absolute() ? next : link.parent_path() / next;
    }
    return {};
}

// The file a write replaces, as a path in the write directory: `target` itself, or for a link the
// file it leads to, so that the link stays. Nothing (an error logged) for a link that leads out of
// the write directory. Paths that climb are left to the virtual file system, which refuses them.
std::optional<std::string> fileToReplace(const std::string& target, const std::string& path)
{
    const char* writeDirText = PHYSFS_getWriteDir();
    const fs::path relative(target);
    if(!writeDirText || std::any_of(relative.begin(), relative.end(), [](const fs::path& part) { return part == ".."; }))
        return target;
    const fs::path writeDir(writeDirText);
    std::error_code notFound;
    if(!fs::is_symlink(fs::symlink_status(writeDir / relative, notFound)))
        return target;

    std::error_code error;
    const fs::path root = fs::canonical(writeDir, error);
    const fs::path destination = linkDestination(writeDir / relative);
    const fs::path inside = destination.empty() ? fs::path() : destination.lexically_relative(root);
    if(error || inside.empty() || inside == "." || *inside.begin() == "..") {
        g_logger.errorFormatted("Unable to write file '{}': it is a link that leads out of the write directory or cannot be followed", path);
        return std::nullopt;
    }
    return inside.generic_string();
}

// A replacement keeps the mode of the file it replaces (an executable bit, a read-only file).
void keepMode(const fs::path& replaced, const fs::path& replacement)
{
    struct stat status{};
    if(::lstat(replaced.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        ::chmod(replacement.c_str(), status.st_mode & 07777);
}

// The bytes reach the disk before the rename makes them the file, so that a system crash cannot
// leave an empty file in place of the old one.
void syncToDisk(const std::filesystem::path& file)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if(descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

} // namespace

std::string ResourceManager::readFileContents(const std::string& path)
{
    const std::string resolved = resolvePath(path);
    if(const std::string* downloaded = findDownloadForRead(resolved))
        return *downloaded;
    return readFileSystemFile(resolved);
}

std::string ResourceManager::readScriptContents(const std::string& path)
{
    return readFileSystemFile(resolvePath(path));
}

std::string ResourceManager::readFileSystemFile(const std::string& resolvedPath)
{
    PHYSFS_File* file = PHYSFS_openRead(resolvedPath.c_str());
    if(!file)
        throw stdext::exception("unable to open file '{}': {}", resolvedPath, physfsLastError());
    const PHYSFS_sint64 length = PHYSFS_fileLength(file);
    if(length < 0 || length > std::numeric_limits<int32_t>::max()) {
        PHYSFS_close(file);
        throw stdext::exception("unable to read file '{}': it is too large or of unknown length", resolvedPath);
    }
    std::string contents(static_cast<std::size_t>(length), '\0');
    const PHYSFS_sint64 got = PHYSFS_readBytes(file, contents.data(), contents.size());
    const std::string reason = got == length ? std::string() : physfsLastError();
    PHYSFS_close(file);
    if(got != length)
        throw stdext::exception("unable to read file '{}': {}", resolvedPath, reason);
    return contents;
}

void ResourceManager::readFileStream(const std::string& path, std::iostream& out)
{
    const std::string contents = readFileContents(path);
    out.clear();
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.seekg(0, std::ios::beg);
    if(contents.empty())
        out.setstate(std::ios::eofbit);
}

FileStreamPtr ResourceManager::openFile(const std::string& path)
{
    const std::string resolved = resolvePath(path);
    PHYSFS_File* file = PHYSFS_openRead(resolved.c_str());
    if(!file)
        throw stdext::exception("unable to open file '{}': {}", resolved, physfsLastError());
    return std::make_shared<FileStream>(resolved, file, false);
}

FileStreamPtr ResourceManager::createFile(const std::string& path)
{
    PHYSFS_File* file = PHYSFS_openWrite(path.c_str());
    if(!file)
        throw stdext::exception("failed to create file '{}': {}", path, physfsLastError());
    return std::make_shared<FileStream>(path, file, true);
}

bool ResourceManager::writeFileContents(const std::string& path, const std::string& data)
{
    return writeFileBuffer(path, reinterpret_cast<const uint8_t*>(data.data()), static_cast<uint32_t>(data.size()));
}

bool ResourceManager::writeFileBuffer(const std::string& path, const uint8_t* data, uint32_t size, bool makeParents)
{
    const std::string target = normalizePath(path);
    const std::size_t slash = target.rfind('/');
    if(makeParents && slash != std::string::npos && !makeDirectories(target.substr(0, slash)))
        return false;
    const std::string name = getFileName(target);
    if(name.empty() || name == "." || name == "..") {
        g_logger.errorFormatted("Unable to write file '{}': not a file name", path);
        return false;
    }

    const std::optional<std::string> replaced = fileToReplace(target, path);
    if(!replaced)
        return false;

    // The virtual file system checks the temporary name (same directory, same final name) for
    // ".." and other escapes, so the rename below stays inside the write directory as well.
    const std::string temporary = temporarySibling(*replaced);
    PHYSFS_File* file = PHYSFS_openWrite(temporary.c_str());
    if(!file) {
        g_logger.error(physfsLastError());
        return false;
    }
    const bool written = PHYSFS_writeBytes(file, data, size) == static_cast<PHYSFS_sint64>(size);
    std::string reason = written ? std::string() : physfsLastError();
    if(!PHYSFS_close(file) && written)
        reason = physfsLastError();
    if(!reason.empty()) {
        PHYSFS_delete(temporary.c_str());
        g_logger.errorFormatted("Unable to write file '{}': {}", path, reason);
        return false;
    }

    const fs::path writeDir = PHYSFS_getWriteDir();
    keepMode(writeDir / *replaced, writeDir / temporary);
    syncToDisk(writeDir / temporary);
    std::error_code error;
    fs::rename(writeDir / temporary, writeDir / *replaced, error);
    if(error) {
        PHYSFS_delete(temporary.c_str());
        g_logger.errorFormatted("Unable to write file '{}': {}", path, error.message());
        return false;
    }
    invalidateChecksums();
    return true;
}

bool ResourceManager::makeDir(const std::string& path)
{
    return PHYSFS_mkdir(path.c_str()) != 0;
}

bool ResourceManager::makeDirectories(const std::string& path)
{
    // Refused before anything is made, so that a path leaving the write directory leaves no trace.
    if(path == ".." || path.starts_with("../") || path.ends_with("/..") || path.find("/../") != std::string::npos) {
        g_logger.errorFormatted("Unable to create directory '{}': the path leaves the write directory", path);
        return false;
    }
    std::string prefix;
    std::size_t start = 0;
    while(start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string component = path.substr(start, end - start);
        start = end + 1;
        if(component.empty() || component == ".")
            continue;
        prefix += prefix.empty() ? component : "/" + component;

        PHYSFS_Stat stat;
        if(!PHYSFS_exists(prefix.c_str())) {
            if(!PHYSFS_mkdir(prefix.c_str())) {
                g_logger.errorFormatted("Unable to create directory '{}': {}", prefix, physfsLastError());
                return false;
            }
        } else if(PHYSFS_stat(prefix.c_str(), &stat) && stat.filetype != PHYSFS_FILETYPE_DIRECTORY) {
            g_logger.errorFormatted("Unable to create directory '{}': path is a file", prefix);
            return false;
        }
    }
    return true;
}

bool ResourceManager::deleteFile(const std::string& path)
{
    invalidateChecksums();
    return PHYSFS_delete(resolvePath(path).c_str()) != 0;
}

std::vector<std::string> ResourceManager::getDirectoryFiles(const std::string& path, bool namesOnly, bool recursive)
{
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code error;
    if(!fs::exists(path, error)) {
        if(error && error != std::errc::no_such_file_or_directory)
            throw fs::filesystem_error("exists", path, error);
        return files;
    }
    // Listed directories join the virtual file system, so that their files can be read by name.
    addSearchPath(fs::path(path).generic_string(), true);
    for(const fs::directory_entry& entry : fs::directory_iterator(path)) {
        if(recursive && entry.is_directory() && !entry.is_symlink()) {
            auto nested = getDirectoryFiles(entry.path().generic_string(), namesOnly, recursive);
            files.insert(files.end(), std::make_move_iterator(nested.begin()), std::make_move_iterator(nested.end()));
        } else
            files.push_back(namesOnly ? entry.path().filename().string() : entry.path().generic_string());
    }
    return files;
}
