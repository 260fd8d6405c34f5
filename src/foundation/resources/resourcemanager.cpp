/*
 * Starts PhysFS, keeps m_searchPaths in step with what is mounted as a search path, chooses the
 * write directory and turns script paths into virtual or real ones. init has to run before
 * anything is mounted, and terminate drops the mounts together with the members that describe
 * them. setupUserWriteDir leads through prepareUserWriteDir to setWriteDir, which sets m_writeDir
 * for the steps that follow.
 */
#include "foundation/resources/resourcemanager.h"

#include <algorithm>

#include <physfs.h>

#include "foundation/crypt/crypt.h"
#include "foundation/log/logger.h"
#include "foundation/resources/physfserror.h"
#include "foundation/text/stringutils.h"
#include "platform/basedirs.h"
#include "platform/crashhandler.h"
#include "platform/platform.h"

void ResourceManager::init(const char* argv0)
{
    if(!PHYSFS_init(argv0))
        g_logger.errorFormatted("Unable to start the virtual file system: {}", physfsLastError());
    // PhysFS ignores symbolic links by default, so linked files would seem to be missing.
    PHYSFS_permitSymbolicLinks(1);

    std::error_code error;
    // On Linux this link names the running binary however it was started; argv0 may be relative or
    // a bare name, so it is only the fallback.
    std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if(error)
        executable = argv0 ? argv0 : "";
    m_executablePath = std::filesystem::absolute(executable);
}

void ResourceManager::terminate()
{
    PHYSFS_deinit();
    m_searchPaths.clear();
    m_writeDir.clear();
}

std::string ResourceManager::getBaseDir() const
{
    const char* dir = PHYSFS_getBaseDir();
    return dir ? dir : "";
}

bool ResourceManager::mount(const std::string& path, bool front)
{
    // PhysFS appends when the last argument is non-zero, so front maps to 0.
    return PHYSFS_mount(path.c_str(), nullptr, front ? 0 : 1) != 0;
}

bool ResourceManager::unmount(const std::string& path)
{
    return PHYSFS_unmount(path.c_str()) != 0;
}

bool ResourceManager::addSearchPath(const std::string& path, bool pushFront)
{
    // Keeps the name that really got mounted, because removeSearchPath later needs that exact
    // text.
    std::string mounted = path;
    if(!mountAgain(path, pushFront)) {
        // A relative package name may lie inside one of the search paths.
        const auto found = std::find_if(m_searchPaths.begin(), m_searchPaths.end(),
                                        [&](const std::string& searchPath) { return mountAgain(searchPath + path, pushFront); });
        if(found == m_searchPaths.end())
            return false;
        mounted = *found + path;
    }
    if(pushFront)
        m_searchPaths.push_front(mounted);
    else
        m_searchPaths.push_back(mounted);
    return true;
}

bool ResourceManager::mountAgain(const std::string& path, bool front)
{
    // The virtual file system leaves a path that is mounted already where it is; it moves to
    // where it is asked for, so that the list and the real search order agree.
    if(PHYSFS_getMountPoint(path.c_str()) && unmount(path))
        std::erase(m_searchPaths, path);
    return mount(path, front);
}

bool ResourceManager::removeSearchPath(const std::string& path)
{
    if(!unmount(path))
        return false;
    std::erase(m_searchPaths, path);
    return true;
}

void ResourceManager::searchAndAddPackages(const std::string& packagesDir, const std::string& packageExtension)
{
    // The packages lie in the directory's place inside the mount that holds it.
    std::string directory = resolvePath(packagesDir);
    // With the root cleared, a package there becomes "/opt/app/x.pkg"; for "/mods" inside the
    // mount "/opt/app" it becomes "/opt/app/mods/x.pkg".
    if(directory == "/")
        directory.clear();
    const std::string realDirectory = getRealDir(packagesDir) + directory;
    for(const std::string& name : listDirectoryFiles(packagesDir)) {
        if(!name.ends_with(packageExtension))
            continue;
        const std::string package = realDirectory + "/" + name;
        // Each package goes to the front, so when two hold the same file, the one listed later
        // wins.
        if(!addSearchPath(package, true))
            g_logger.errorFormatted("Unable to read package '{}': {}", package, physfsLastError());
    }
}

bool ResourceManager::setWriteDir(const std::string& path, bool)
{
    if(!PHYSFS_setWriteDir(path.c_str())) {
        g_logger.errorFormatted("Unable to set write directory '{}': {}", path, physfsLastError());
        // A failed set leaves the virtual file system without any write directory.
        PHYSFS_setWriteDir(m_writeDir.empty() ? nullptr : m_writeDir.c_str());
        return false;
    }
    // Done only after PhysFS accepted the new directory, so a refused one leaves the old mount in
    // place.
    if(!m_writeDir.empty() && unmount(m_writeDir))
        std::erase(m_searchPaths, m_writeDir);
    m_writeDir = path;
    // Mounted at the back, so a file of the same name in a path ahead of it is found first. A
    // failed mount is logged, but the write directory stays set.
    if(!addSearchPath(path, false))
        g_logger.errorFormatted("Unable to add write '{}' directory to search path", path);
    return true;
}

void ResourceManager::restoreWriteDir(const std::string& previous)
{
    if(!previous.empty()) {
        setWriteDir(previous);
        return;
    }
    // Without a previous directory, null turns writing off, and the current one is unmounted here
    // because setWriteDir is not involved.
    PHYSFS_setWriteDir(nullptr);
    if(!m_writeDir.empty() && unmount(m_writeDir))
        std::erase(m_searchPaths, m_writeDir);
    m_writeDir.clear();
}

bool ResourceManager::setupUserWriteDir(const std::string& appWriteDirName, const std::string& organizationName,
                                        const std::string& compactName)
{
    // Has to come first: it sets m_writeDir, which the crash reports and mountHolding use below.
    if(!prepareUserWriteDir(appWriteDirName, organizationName, compactName))
        return false;
    // The user's own directory is known now: crash reports go there. The sealing key stays out of
    // every directory scripts can read or write through the virtual file system.
    setCrashReportDirectory(m_writeDir);
    std::filesystem::path keyFile = Crypt::defaultKeyFile(compactName);
    if(keyFile.empty())
        g_logger.error("Sealing is unavailable: no configuration directory is known for its key");
    else if(const std::string mount = mountHolding(keyFile); !mount.empty()) {
        g_logger.errorFormatted("Sealing is unavailable: its key file '{}' lies inside '{}', which scripts can read",
                                keyFile.string(), mount);
        keyFile.clear();
    }
    // The path is empty when the key file was refused; the write directory's setup still counts as
    // successful.
    g_crypt.setKeyFile(keyFile);
    return true;
}

std::string ResourceManager::mountHolding(const std::filesystem::path& file) const
{
    namespace fs = std::filesystem;
    std::error_code fileError;
    // Accepts a file that does not exist yet and resolves links in the part that does, so that
    // real locations are compared.
    const fs::path target = fs::weakly_canonical(file, fileError);
    std::vector<std::string> mounts(m_searchPaths.begin(), m_searchPaths.end());
    // The write and work directories are tested too, as they may be missing from the search paths.
    mounts.push_back(m_writeDir);
    mounts.push_back(m_workDir);
    for(const std::string& mount : mounts) {
        if(mount.empty())
            continue;
        std::error_code error;
        const fs::path directory = fs::weakly_canonical(mount, error);
        // For "/home/u/.config/app/key", the mount "/home/u" gives ".config/app/key" and holds it;
        // "/home/u/data" gives "../.config/app/key", whose leading ".." means outside.
        const fs::path relative = target.lexically_relative(directory);
        if(!error && !relative.empty() && *relative.begin() != "..")
            return mount;
    }
    return {};
}

bool ResourceManager::prepareUserWriteDir(const std::string& appWriteDirName, const std::string& organizationName,
                                          const std::string& compactName)
{
    // An override is used as it stands: appWriteDirName is not appended and the names are not
    // kept.
    if(!m_userDirOverride.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(m_userDirOverride, error);
        if(error) {
            g_logger.errorFormatted("Unable to resolve user directory '{}': {}", m_userDirOverride, error.message());
            return false;
        }
        std::filesystem::create_directories(absolute, error);
        if(error) {
            g_logger.errorFormatted("Unable to create user directory '{}': {}", absolute.generic_string(), error.message());
            return false;
        }
        return setWriteDir(absolute.generic_string());
    }

    if(m_organizationName.empty() && m_compactName.empty()) {
        m_organizationName = organizationName;
        m_compactName = compactName;
    }
    // Depends on the names kept just above, and creates the directory that the second probe needs.
    const std::string userDir = getUserDir();
    const std::string target = userDir + appWriteDirName;
    if(userDir.empty()) { // a bare name would be taken relative to the current directory
        g_logger.errorFormatted("Unable to create write directory '{}': {}", target, physfsLastError());
        return false;
    }
    // PhysFS accepts only an existing directory, so this succeeds once the target has been made.
    // setWriteDir repeats the call to bring m_writeDir and the mounts along.
    if(PHYSFS_setWriteDir(target.c_str()))
        return setWriteDir(target);
    // PHYSFS_mkdir works below the write directory, so the parent takes that role for a moment.
    if(PHYSFS_setWriteDir(userDir.c_str()) && PHYSFS_mkdir(appWriteDirName.c_str()))
        return setWriteDir(target);
    // Fetched before the undo, whose own PhysFS call could replace the error.
    const std::string reason = physfsLastError();
    PHYSFS_setWriteDir(m_writeDir.empty() ? nullptr : m_writeDir.c_str()); // undo the probes
    g_logger.errorFormatted("Unable to create write directory '{}': {}", target, reason);
    return false;
}

std::string ResourceManager::getUserDir() const
{
    if(m_organizationName.empty() && m_compactName.empty())
        return {};
    // The preference directory as the virtual file system would name it, but with an empty or
    // relative XDG_DATA_HOME counted as unset: taken as it is, it puts the directory at the root.
    const std::string dataHome = userBaseDir("XDG_DATA_HOME", ".local/share");
    if(dataHome.empty())
        return {};
    const std::filesystem::path dir = std::filesystem::path(dataHome) / m_compactName;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    return error ? std::string() : dir.generic_string() + "/";
}

std::string ResourceManager::resolvePath(std::string_view path)
{
    std::string resolved;
    // With the script directory "/mods", "a.lua" becomes "//mods/a.lua" and then "/mods/a.lua";
    // with none it becomes "/a.lua". A path starting with "/" ignores the script.
    if(path.starts_with('/'))
        resolved = path;
    else
        resolved = "/" + (m_sourceDir ? m_sourceDir() : std::string()) + "/" + std::string(path);
    stdext::replace_all(resolved, "//", "/");
    return resolved;
}

bool ResourceManager::fileExists(const std::string& path)
{
    // "/downloads/a.png" is looked up as "/a.png"; a miss is not searched for in the mounts.
    if(path.starts_with(DownloadsDir))
        return findDownload(std::string_view(path).substr(DownloadsDir.size())) != nullptr;
    // PHYSFS_exists is true for directories as well, hence the second test.
    return PHYSFS_exists(resolvePath(path).c_str()) && !directoryExists(path);
}

bool ResourceManager::directoryExists(const std::string& path)
{
    if(path == DownloadsDir)
        return true;
    PHYSFS_Stat stat;
    return PHYSFS_stat(resolvePath(path).c_str(), &stat) && stat.filetype == PHYSFS_FILETYPE_DIRECTORY;
}

std::string ResourceManager::getRealDir(const std::string& path)
{
    // PhysFS names the mounted directory or archive that holds the path, not the path itself; the
    // result is "" when none does.
    const char* dir = PHYSFS_getRealDir(resolvePath(path).c_str());
    return dir ? dir : "";
}

std::string ResourceManager::getRealPath(const std::string& path)
{
    return getRealDir(path) + "/" + path;
}

int64_t ResourceManager::getFileTime(const std::string& path)
{
    return g_platform.getFileModificationTime(getRealPath(path));
}

std::string ResourceManager::normalizePath(std::string_view path)
{
    std::string normalized(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    // "\data\a.lua" ends as "data/a.lua". A path of slashes alone becomes empty, as the search
    // finds nothing and everything is erased.
    normalized.erase(0, normalized.find_first_not_of('/'));
    return normalized;
}

std::string ResourceManager::guessFilePath(const std::string& filename, const std::string& type)
{
    // For type "lua", "a" and "a.txt" become "a.lua" and "a.txt.lua", while "a.lua" stays.
    return isFileType(filename, type) ? filename : filename + "." + type;
}

bool ResourceManager::isFileType(const std::string& filename, const std::string& type)
{
    // The dot is part of the match, so "xlua" is not of type "lua"; case matters.
    return filename.ends_with("." + type);
}

std::string ResourceManager::getFileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    // A path ending in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
