#include <algorithm>
#include <sys/stat.h>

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

bool hasParentStep(const fs::path& path)
{
    return std::any_of(path.begin(), path.end(), [](const fs::path& part) { return part == ".."; });
}

} // namespace

void Platform::setFileRoots(std::vector<std::string> roots)
{
    std::vector<fs::path> resolved;
    for(const auto& root : roots) {
        std::error_code ec;
        if(root.empty())
            continue;
        const fs::path absolute = fs::absolute(root, ec);
        fs::path path = ec ? fs::path() : fs::weakly_canonical(absolute, ec);
        if(ec)
            continue;
        // "/user/dir/" and "/user/dir" are the same root.
        if(!path.has_filename() && path.has_relative_path())
            path = path.parent_path();
        resolved.push_back(std::move(path));
    }
    std::lock_guard lock(m_rootsMutex);
    m_fileRoots = std::move(resolved);
}

std::optional<fs::path> Platform::allowedPath(std::string_view text, bool followLast) const
{
    if(text.empty() || text.find('\0') != std::string_view::npos)
        return std::nullopt;
    const fs::path given(text);
    if(hasParentStep(given))
        return std::nullopt;

    std::error_code ec;
    const fs::path absolute = fs::absolute(given, ec);
    if(ec || absolute.filename().empty())
        return std::nullopt;
    // Without following the last step, a link itself is what the operation acts on.
    const fs::path real = followLast ? fs::weakly_canonical(absolute, ec)
                                     : fs::weakly_canonical(absolute.parent_path(), ec) / absolute.filename();
    if(ec)
        return std::nullopt;

    std::lock_guard lock(m_rootsMutex);
    if(std::none_of(m_fileRoots.begin(), m_fileRoots.end(), [&](const fs::path& root) { return isInside(real, root); }))
        return std::nullopt;
    return real;
}

bool Platform::copyFile(const std::string& from, const std::string& to)
{
    const auto source = allowedPath(from, true);
    const auto target = allowedPath(to, true);
    std::error_code ec;
    if(!source || !target || !fs::is_regular_file(*source, ec))
        return false;
    fs::copy_file(*source, *target, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool Platform::fileExists(const std::string& file) const
{
    const auto path = allowedPath(file, true);
    std::error_code ec;
    return path && fs::exists(*path, ec) && !fs::is_directory(*path, ec);
}

bool Platform::removeFile(const std::string& file)
{
    const auto path = allowedPath(file, false);
    std::error_code ec;
    if(!path || fs::is_directory(fs::symlink_status(*path, ec)))
        return false;
    return fs::remove(*path, ec);
}

int64_t Platform::getFileModificationTime(const std::string& file) const
{
    const auto path = allowedPath(file, true);
    struct stat status{};
    if(!path || stat(path->c_str(), &status) != 0)
        return 0;
    return (static_cast<int64_t>(status.st_mtim.tv_sec) + EpochDifferenceSeconds) * TicksPerSecond
        + status.st_mtim.tv_nsec / 100;
}
