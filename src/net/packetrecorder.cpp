/*
 * Writes the messages of a session to a text file that PacketPlayer can read back. The constructor
 * resolves the name and opens the file; if either fails, the recorder stays usable but writeLine
 * drops what it is given. Both add methods pick the plain bytes of a message and pass them to
 * writeLine, which stamps them with the time since construction.
 */
#include "net/packetrecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include <fmt/format.h>

#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"

namespace PacketRecords {

std::filesystem::path defaultDirectory()
{
    const std::string& writeDir = g_resources.getWriteDir();
    if(writeDir.empty())
        return {};
    return std::filesystem::path(writeDir) / "records";
}

std::optional<std::filesystem::path> resolve(const std::filesystem::path& directory, const std::string& name)
{
    // An empty directory is refused because the path would then be relative to the working
    // directory. The explicit length of 3 makes the NUL part of the search set; as a plain C
    // string the set would end before it.
    if(directory.empty() || name.empty() || name == "." || name == ".." ||
       name.find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
        return std::nullopt;
    return directory / name;
}

} // namespace PacketRecords

namespace {

constexpr std::size_t FileBufferSize = 1 << 16;

} // namespace

PacketRecorder::PacketRecorder(const std::string& name) : PacketRecorder(name, PacketRecords::defaultDirectory()) {}

PacketRecorder::PacketRecorder(const std::string& name, const std::filesystem::path& directory) : m_startTime(g_clock.millis())
{
    const auto path = PacketRecords::resolve(directory, name);
    if(!path) {
        g_logger.error(fmt::format("Unable to record packets: '{}' is no plain file name in the records directory", name));
        return;
    }
    open(*path);
}

void PacketRecorder::open(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    // Recordings hold the session's decrypted traffic: the directory and files are the user's alone.
    std::filesystem::permissions(path.parent_path(), std::filesystem::perms::owner_all, error);
    // An existing recording of that name is emptied, but a symbolic link in its place makes the
    // open fail. The mode given here applies only to a newly created file, so the fchmod below
    // narrows an older one too.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if(fd < 0) {
        g_logger.error(fmt::format("Unable to record packets to '{}': {}", path.string(), std::strerror(errno)));
        return;
    }
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    m_file = ::fdopen(fd, "w");
    if(!m_file) {
        ::close(fd);
        return;
    }
    // This must come before the first write to the stream. Lines reach the file when the buffer
    // fills or the destructor closes it.
    std::setvbuf(m_file, nullptr, _IOFBF, FileBufferSize);
}

PacketRecorder::~PacketRecorder()
{
    if(m_file)
        std::fclose(m_file);
}

void PacketRecorder::addInputPacket(const InputMessagePtr& message)
{
    // The plain message from behind the header room to its end.
    const int skipped = message->getMaxHeaderSize() - message->getHeaderPos();
    // With a header room of 8, a header position of 2 and a size of 26, 6 bytes are skipped and 20
    // written. A count of 0 still gives a line, which the player reads as an empty message.
    const int count = message->getMessageSize() - skipped;
    if(count >= 0)
        writeLine('<', message->headerPointer() + skipped, count);
}

void PacketRecorder::addOutputPacket(const OutputMessagePtr& message)
{
    if(message->carriesCredentials())
        return;
    // These are the bytes as they stand now: after PacketFraming::frame they would include the
    // header and any encryption.
    const auto bytes = message->frameBytes();
    writeLine('>', bytes.data(), static_cast<int>(bytes.size()));
}

void PacketRecorder::writeLine(char direction, const uint8_t* bytes, int count)
{
    if(!m_file)
        return;
    static constexpr char Digits[] = "0123456789abcdef";
    std::fprintf(m_file, "%c %lld ", direction, static_cast<long long>(g_clock.millis() - m_startTime));
    for(int i = 0; i < count; ++i) {
        std::fputc(Digits[bytes[i] >> 4], m_file);
        std::fputc(Digits[bytes[i] & 0x0f], m_file);
    }
    std::fputc('\n', m_file);
}
