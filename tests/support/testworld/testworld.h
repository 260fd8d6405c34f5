#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <utility>

#include "net/packetframing.h"
#include "support/loopbackpeer.h"

namespace testworld {

// Runs the client's side for one pass: network completions and g_dispatcher's events.
void pumpClient();
// Pumps the client until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit = std::chrono::seconds(5));

// The game world server the client's tests play against: it listens on 127.0.0.1, takes the
// client's connection and speaks the server's side of the game protocol: it frames the server
// messages a test builds or replays, and unframes the client's messages for the test to check.
// While it waits for the client it keeps the client's side running, so a test reads like a
// conversation. Each game area adds the messages it speaks about to worldmessages.h.
class TestWorld
{
public:
    static constexpr auto DefaultLimit = std::chrono::seconds(5);

    // The world of a test pumps the client of its own process while it waits; a world serving a
    // client of another process (tools/worldserver) is given a pump that does nothing, and may
    // listen on a port of its choice.
    explicit TestWorld(uint16_t port = 0, std::function<void()> pump = pumpClient) : m_peer(port), m_pump(std::move(pump)) {}

    uint16_t port() const { return m_peer.port(); }

    // The frame options of the session, in both directions.
    void setClientVersion(uint16_t version) { m_version = version; }
    void enableChecksum();
    // From version 1200 a session numbers its packets.
    void enableSequencedPackets();
    void enableXtea(const Xtea::Key& key);
    // Plain frames again, for the next connection.
    void resetFraming()
    {
        m_sending.emplace();
        m_receiving.emplace();
    }

    // Takes the client's connection.
    bool accept(std::chrono::milliseconds limit = DefaultLimit);
    // Frames one server message (one or more game messages) and sends it.
    void send(const std::string& body);
    // Sends the server messages of a packet recording, one after the other, without their pauses.
    // Returns how many it sent.
    int sendRecorded(std::istream& recording);
    // A flooding world: sends one server message again and again, as fast as the client takes
    // it, until the time is up or the client has gone. Returns how many it sent.
    int64_t flood(const std::string& body, std::chrono::milliseconds limit);
    // Sends bytes as they are (a frame made by the test itself).
    void sendRaw(const std::string& bytes) { m_peer.send(bytes); }
    // The body of the client's next message; nothing when none came in time or it did not unframe.
    std::optional<std::string> receive(std::chrono::milliseconds limit = DefaultLimit);
    // The line a client from version 1200 sends before its first message, without its newline.
    std::optional<std::string> receiveLine(std::chrono::milliseconds limit = DefaultLimit);
    // Whether the client sent something or closed the connection in time (nothing is read).
    bool hasInput(std::chrono::milliseconds limit) { return m_peer.hasInput(limit); }
    // Whether the client closed the connection in time.
    bool sawClientClose(std::chrono::milliseconds limit = DefaultLimit);
    void close() { m_peer.closePeer(); }

private:
    // Exactly `count` bytes of the client, pumping it meanwhile.
    std::optional<std::string> read(std::size_t count, std::chrono::steady_clock::time_point end);

    nettest::LoopbackPeer m_peer;
    std::function<void()> m_pump;
    uint16_t m_version{0};
    // Made afresh by resetFraming() (a framing cannot be assigned).
    std::optional<PacketFraming> m_sending{std::in_place};
    std::optional<PacketFraming> m_receiving{std::in_place};
};

} // namespace testworld
