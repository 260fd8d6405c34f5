#include <algorithm>
#include <utility>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "platform/crashtext.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

namespace {

// Seconds from 1601-01-01 to 1970-01-01, the two epochs of file times.
constexpr int64_t EpochDifferenceSeconds = 11644473600;
constexpr int64_t TicksPerSecond = 10'000'000;

bool isInside(const fs::path& path, const fs::path& root)
{
    const auto [rootEnd, pathEnd] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
    return rootEnd == root.end();
}

// A directory as the containment test compares it: absolute, links resolved, no trailing "/".
std::optional<fs::path> rootPath(const std::string& dir)
{
    if(dir.empty())
        return std::nullopt;
    std::error_code ec;
    const fs::path absolute = fs::absolute(dir, ec);
    fs::path path = ec ? fs::path() : fs::weakly_canonical(absolute, ec);
    if(ec)
        return std::nullopt;
    if(!path.has_filename() && path.has_relative_path())
        path = path.parent_path();
    return path;
}

// Changes only in the work directory and the user directory (the one given on the command
// line, else the per-user one); never the write directory, which scripts may move. Reading
// also covers the search paths, whose files scripts read anyway.
std::vector<fs::path> fileRoots(bool forWriting)
{
    std::vector<std::string> dirs{g_resources.getWorkDir(), g_resources.getUserDirOverride(), g_resources.getUserDir()};
    if(!forWriting) {
        const auto searchPaths = g_resources.getSearchPaths();
        dirs.insert(dirs.end(), searchPaths.begin(), searchPaths.end());
    }
    std::vector<fs::path> roots;
    for(const std::string& dir : dirs) {
        if(auto root = rootPath(dir))
            roots.push_back(std::move(*root));
    }
    return roots;
}

bool hasParentStep(const fs::path& path)
{
    return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

// Closes the descriptor when it goes away, unless closed before.
struct Descriptor
{
    int fd;
    ~Descriptor()
    {
        if(fd >= 0)
            ::close(fd);
    }
    // A write may fail only when the file is closed (a full disk, say).
    bool close() { return ::close(std::exchange(fd, -1)) == 0; }
};

// Copies the bytes into `target`, made with the source's mode when new. The target is opened
// without following a link: one put there after the checks cannot take the copy elsewhere.
bool copyContents(const fs::path& source, const fs::path& target)
{
    const Descriptor in{::open(source.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat status{};
    if(in.fd < 0 || ::fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    Descriptor out{::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, status.st_mode & 0777)};
    if(out.fd < 0)
        return false;
    char buffer[64 * 1024];
    for(;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if(got < 0 && errno == EINTR)
            continue;
        if(got < 0 || !writeFully(out.fd, {buffer, static_cast<std::size_t>(got)}))
            return false;
        if(got == 0)
            return out.close();
    }
}

} // namespace

std::optional<fs::path> Platform::allowedPath(std::string_view text, FileAccess access)
{
    if(text.empty() || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    const fs::path given(text);
    if(hasParentStep(given)) {
        g_logger.warningFormatted("Refused file path '{}': it climbs with \"..\"", text);
        return std::nullopt;
    }

    std::error_code ec;
    const fs::path absolute = fs::absolute(given, ec);
    if(ec || absolute.filename().empty())
        return std::nullopt;
    // Removing acts on a link itself, not on what it points to.
    const fs::path real = access == FileAccess::Remove
        ? fs::weakly_canonical(absolute.parent_path(), ec) / absolute.filename()
        : fs::weakly_canonical(absolute, ec);
    if(ec)
        return std::nullopt;

    const auto roots = fileRoots(access != FileAccess::Read);
    if(std::none_of(roots.begin(), roots.end(), [&](const fs::path& root) { return isInside(real, root); })) {
        g_logger.warningFormatted("Refused file path '{}': outside the directories this program may use", text);
        return std::nullopt;
    }
    return real;
}

bool Platform::copyFile(const std::string& from, const std::string& to)
{
    const auto source = allowedPath(from, FileAccess::Read);
    const auto target = allowedPath(to, FileAccess::Write);
    std::error_code ec;
    if(!source || !target || !fs::is_regular_file(*source, ec))
        return false;
    // A link at the target would take the copy wherever it points, past the check above when it
    // dangles; and a file copied onto itself would be emptied.
    if(fs::is_symlink(fs::symlink_status(fs::absolute(to, ec), ec))) {
        g_logger.warningFormatted("Refused to copy to '{}': it is a symbolic link", to);
        return false;
    }
    if(fs::equivalent(*source, *target, ec))
        return false;
    return copyContents(*source, *target);
}

bool Platform::fileExists(const std::string& file) const
{
    const auto path = allowedPath(file, FileAccess::Read);
    std::error_code ec;
    return path && fs::exists(*path, ec) && !fs::is_directory(*path, ec);
}

bool Platform::removeFile(const std::string& file)
{
    const auto path = allowedPath(file, FileAccess::Remove);
    std::error_code ec;
    if(!path || fs::is_directory(fs::symlink_status(*path, ec)))
        return false;
    return fs::remove(*path, ec);
}

int64_t Platform::getFileModificationTime(const std::string& file) const
{
    const auto path = allowedPath(file, FileAccess::Read);
    struct stat status{};
    if(!path || stat(path->c_str(), &status) != 0)
        return 0;
    return (static_cast<int64_t>(status.st_mtim.tv_sec) + EpochDifferenceSeconds) * TicksPerSecond
        + status.st_mtim.tv_nsec / 100;
}
