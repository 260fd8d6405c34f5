#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "lua/luaobject.h"
#include "net/sessionrecording.h"

// Where recordings live: the "records" directory of the user's write directory. Names come from
// scripts and worlds, so a name is one plain file name that can never leave that directory.
namespace PacketRecords {

// Empty while there is no write directory.
std::filesystem::path defaultDirectory();
// Empty for names with a path separator, "." or "..", or a NUL.
std::optional<std::filesystem::path> resolve(const std::filesystem::path& directory, const std::string& name);

} // namespace PacketRecords

// Writes a game session as text, one line per message: "<" (received) or ">" (sent), the
// milliseconds since the recorder was made, and the message bytes in lowercase hex. The file is
// readable by the user alone, and the messages marked as carrying credentials are left out.
class PacketRecorder : public LuaObject, public SessionRecorder
{
public:
    explicit PacketRecorder(const std::string& name);
    PacketRecorder(const std::string& name, const std::filesystem::path& directory);
    ~PacketRecorder() override;
    PacketRecorder(const PacketRecorder&) = delete;
    PacketRecorder& operator=(const PacketRecorder&) = delete;

    bool isOpen() const { return m_file != nullptr; }

    void addInputPacket(const InputMessagePtr& message) override;
    void addOutputPacket(const OutputMessagePtr& message) override;

private:
    void open(const std::filesystem::path& path);
    void writeLine(char direction, const uint8_t* bytes, int count);

    int64_t m_startTime;
    std::FILE* m_file{nullptr};
};
