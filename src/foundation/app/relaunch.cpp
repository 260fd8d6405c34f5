/*
 * Finds files of the program's own family in its directory, then either picks the latest written
 * or deletes all but one. Both jobs walk the directory through forEachCopy, which passes on only
 * entries that isCopyOf accepts, first by name and then by file attributes. A file whose
 * attributes cannot be read is not treated as a copy.
 */
#include "foundation/app/relaunch.h"

#include <algorithm>
#include <cctype>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The stem is the family itself, or the family followed by "-" and a version number.
bool isFamilyStem(const std::string& stem, const std::string& family)
{
    if(stem == family)
        return true;
    // The size test demands at least one digit after the hyphen: for "korvo", "korvo-" is refused,
    // "korvo-12" accepted and "korvo-1a" refused below.
    if(stem.size() <= family.size() + 1 || !stem.starts_with(family) || stem[family.size()] != '-')
        return false;
    return std::all_of(stem.begin() + family.size() + 1, stem.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool isTrustedExecutable(const fs::path& path)
{
    struct stat status{};
    // lstat looks at a symbolic link itself, not its target, so a link fails the regular file
    // test.
    if(lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    if((status.st_mode & S_IXUSR) == 0 || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return false;
    return status.st_uid == geteuid() || status.st_uid == 0;
}

std::optional<fs::file_time_type> writeTime(const fs::path& path)
{
    std::error_code ec;
    const auto time = fs::last_write_time(path, ec);
    if(ec)
        return std::nullopt;
    return time;
}

template<typename Visit>
void forEachCopy(const fs::path& program, Visit visit)
{
    std::error_code ec;
    const fs::path directory = program.parent_path();
    // A bare file name has no parent path; nothing is visited then.
    if(directory.empty() || !fs::is_directory(directory, ec))
        return;
    fs::directory_iterator it(directory, ec), end;
    // Unreadable entries are skipped; a failing iteration ends the walk.
    for(; !ec && it != end; it.increment(ec)) {
        if(Relaunch::isCopyOf(it->path(), program))
            visit(it->path());
    }
}

} // namespace

namespace Relaunch {

std::string familyName(const fs::path& path)
{
    std::string stem = path.stem().string();
    // Without a hyphen, find gives npos and the whole stem is kept.
    return lowered(stem.substr(0, stem.find('-')));
}

bool isCopyName(const fs::path& candidate, const fs::path& program)
{
    return candidate.extension() == program.extension() &&
           isFamilyStem(lowered(candidate.stem().string()), familyName(program));
}

bool isCopyOf(const fs::path& candidate, const fs::path& program)
{
    return isCopyName(candidate, program) && isTrustedExecutable(candidate);
}

std::optional<fs::path> newestCopy(const fs::path& program)
{
    std::optional<fs::path> best;
    // Starting from the program's own time keeps the program, which the walk may also meet, from
    // being chosen. If that time cannot be read, any copy with a later time than the minimum can
    // win.
    fs::file_time_type bestTime = writeTime(program).value_or(fs::file_time_type::min());
    forEachCopy(program, [&](const fs::path& copy) {
        const auto time = writeTime(copy);
        if(time && *time > bestTime) {
            best = copy;
            bestTime = *time;
        }
    });
    return best;
}

void removeOtherCopies(const fs::path& program, const fs::path& keep)
{
    std::error_code ec;
    forEachCopy(program, [&](const fs::path& copy) {
        // Compares the files themselves rather than path texts, so `keep` is recognised under
        // another spelling. The running program gets no exemption unless it is `keep`.
        if(!fs::equivalent(copy, keep, ec))
            fs::remove(copy, ec);
    });
}

} // namespace Relaunch
