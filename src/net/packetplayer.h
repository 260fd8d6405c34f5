#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <istream>
#include <string>
#include <utility>

#include "foundation/dispatch/scheduledevent.h"
#include "lua/luaobject.h"
#include "net/sessionrecording.h"

// Plays a recording made by the packet recorder back to a protocol: the server's messages at
// their recorded pace on `g_dispatcher`, while the client's own messages go nowhere. Playback
// ends with end-of-file after the last message or when the client logs out.
class PacketPlayer : public LuaObject, public PlaybackSource
{
public:
    // The client's logout message.
    static constexpr uint8_t LogoutOpcode = 0x14;
    // The first tick comes this long after the start.
    static constexpr int32_t StartDelay = 50;

    explicit PacketPlayer(const std::string& name);
    PacketPlayer(const std::string& name, const std::filesystem::path& directory);
    ~PacketPlayer() override;
    PacketPlayer(const PacketPlayer&) = delete;
    PacketPlayer& operator=(const PacketPlayer&) = delete;

    void start(PacketCallback onPacket, CloseCallback onClose) override;
    void onOutputPacket(const OutputMessagePtr& message) override;
    void stop();

    std::size_t pendingPackets() const { return m_inputPackets.size(); }
    // Why the recording could not be read (a bad name, a missing file); empty once it was read.
    const std::string& readFailure() const { return m_readFailure; }

    // The server messages of a recording, for the player and for checks of recordings.
    static std::deque<std::pair<int64_t, PacketBytes>> readRecording(std::istream& in);

private:
    void process();
    void schedule(int32_t delay);

    int64_t m_startTime{0};
    ScheduledEventPtr m_event;
    std::deque<std::pair<int64_t, PacketBytes>> m_inputPackets;
    std::string m_readFailure;
    PacketCallback m_onPacket;
    CloseCallback m_onDisconnect;
};
