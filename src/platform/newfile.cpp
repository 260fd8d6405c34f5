#include "platform/newfile.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    while(!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if(written < 0 && errno == EINTR)
            continue;
        if(written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool readsBackAs(int fd, std::string_view bytes)
{
    char chunk[65536];
    off_t offset = 0;
    while(true) {
        const ssize_t got = ::pread(fd, chunk, sizeof(chunk), offset);
        if(got < 0 && errno == EINTR)
            continue;
        if(got < 0)
            return false;
        if(got == 0)
            return static_cast<std::size_t>(offset) == bytes.size();
        if(static_cast<std::size_t>(offset) + static_cast<std::size_t>(got) > bytes.size() ||
           std::memcmp(chunk, bytes.data() + offset, static_cast<std::size_t>(got)) != 0)
            return false;
        offset += got;
    }
}

} // namespace

bool createNewFile(const std::filesystem::path& path, std::string_view bytes, mode_t mode, std::string& reason)
{
    std::string temporary = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if(fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if(!ok)
        reason = std::strerror(errno);
    if(ok && !readsBackAs(fd, bytes)) {
        ok = false;
        reason = "the written file differs from its contents";
    }
    if(ok && ::fchmod(fd, mode) != 0) {
        ok = false;
        reason = std::strerror(errno);
    }
    if(ok) {
        // Linked through the descriptor, so what gets the name is the file written above.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        int linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        if(linked != 0 && errno == ENOENT && ::access("/proc/self/fd", F_OK) != 0)
            linked = ::link(temporary.c_str(), path.c_str()); // no /proc mounted
        if(linked != 0) {
            ok = false;
            reason = std::strerror(errno);
        }
    }
    ::close(fd);
    ::unlink(temporary.c_str());
    return ok;
}
