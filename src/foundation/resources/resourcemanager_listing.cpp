#include "foundation/resources/resourcemanager.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <optional>

#include <dirent.h>
#include <unistd.h>

#include <absl/container/flat_hash_map.h>
#include <physfs.h>

namespace {

// A virtual path without its leading, trailing and doubled "/"; nothing when it holds parts the
// virtual file system refuses or may read otherwise ("." and "..", ":" and "\").
std::optional<std::string> canonicalPath(std::string_view path)
{
    std::string out;
    for(std::size_t start = 0; start < path.size();) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, end - start);
        start = end + 1;
        if(part.empty())
            continue;
        if(part == "." || part == ".." || part.find_first_of(":\\") != std::string_view::npos)
            return std::nullopt;
        if(!out.empty())
            out += '/';
        out += part;
    }
    return out;
}

// Whether the names of one virtual directory are directories, read from the directory entries of
// the search paths in their order, so that the first search path holding a name decides, as the
// virtual file system's own look-up does (which does not follow a final symbolic link). Reading
// stops at the first search path whose entries do not settle it (an archive, a directory that
// cannot be read or searched); the names not settled by then are looked up one by one.
class EntryKinds
{
public:
    explicit EntryKinds(const std::string& directory)
    {
        char** searchPaths = PHYSFS_getSearchPath();
        if(!searchPaths)
            return;
        for(char** searchPath = searchPaths; *searchPath; ++searchPath)
            if(!readSearchPath(*searchPath, directory))
                break;
        PHYSFS_freeList(searchPaths);
    }

    // Nothing when the name must be looked up.
    std::optional<bool> isDirectory(std::string_view name) const
    {
        const auto it = m_kinds.find(std::string(name));
        if(it == m_kinds.end() || it->second == Kind::Unknown)
            return std::nullopt;
        return it->second == Kind::Directory;
    }

private:
    enum class Kind : uint8_t { Directory, Other, Unknown };

    // False when the names this search path holds are not known from its entries.
    bool readSearchPath(const char* searchPath, const std::string& directory)
    {
        const char* mountPoint = PHYSFS_getMountPoint(searchPath);
        std::error_code error;
        if(!mountPoint || std::string_view(mountPoint) != "/" || !std::filesystem::is_directory(searchPath, error))
            return false;
        const std::string real = std::string(searchPath) + "/" + directory;
        DIR* entries = opendir(real.c_str());
        if(!entries)
            return errno == ENOENT || errno == ENOTDIR; // it holds none of them
        if(access(real.c_str(), X_OK) != 0) {
            closedir(entries);
            return false;
        }
        while(const dirent* entry = readdir(entries)) {
            const std::string_view name = entry->d_name;
            if(name == "." || name == "..")
                continue;
            const Kind kind = entry->d_type == DT_DIR ? Kind::Directory : entry->d_type == DT_UNKNOWN ? Kind::Unknown : Kind::Other;
            m_kinds.try_emplace(std::string(name), kind);
        }
        closedir(entries);
        return true;
    }

    absl::flat_hash_map<std::string, Kind> m_kinds;
};

} // namespace

std::vector<std::string> ResourceManager::listDirectoryFiles(const std::string& directoryPath, bool fullPath,
                                                             bool raw, bool recursive)
{
    const std::string directory = raw ? directoryPath : resolvePath(directoryPath);
    std::vector<std::string> files;
    char** entries = PHYSFS_enumerateFiles(directory.c_str());
    if(!entries)
        return files;
    // An entry is a directory when "/" + its listed name is one; where that is the entry's own
    // canonical path, the directory entries tell, else the virtual file system is asked.
    const std::optional<std::string> canonical = recursive ? canonicalPath(directory) : std::nullopt;
    const std::optional<EntryKinds> kinds = canonical ? std::optional<EntryKinds>(std::in_place, *canonical) : std::nullopt;
    const std::string entryPrefix = canonical ? (canonical->empty() ? "/" : "/" + *canonical + "/") : std::string();
    const auto isDirectory = [&](const std::string& name, std::string_view entryName) {
        const std::string path = "/" + name;
        if(kinds && path != DownloadsDir && entryName.find_first_of(":\\") == std::string_view::npos) {
            const std::string resolved = resolvePath(path);
            if(resolved.size() == entryPrefix.size() + entryName.size() && resolved.starts_with(entryPrefix) &&
               resolved.ends_with(entryName))
                if(const auto known = kinds->isDirectory(entryName))
                    return *known;
        }
        return directoryExists(path);
    };
    for(char** entry = entries; *entry; ++entry) {
        std::string name = *entry;
        if(fullPath)
            name = directory == "/" ? "/" + name : directory + "/" + name;
        if(recursive && isDirectory(name, *entry)) {
            auto nested = listDirectoryFiles(name, fullPath, raw, recursive);
            files.insert(files.end(), std::make_move_iterator(nested.begin()), std::make_move_iterator(nested.end()));
        } else
            files.push_back(std::move(name));
    }
    PHYSFS_freeList(entries);
    std::sort(files.begin(), files.end());
    return files;
}
