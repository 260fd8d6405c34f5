#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace nettest {

// The far end of a test connection: a listening socket on 127.0.0.1 with a port of the system's
// choice (or the one given), and one accepted peer socket with blocking, time-limited reads and writes.
class LoopbackPeer
{
public:
    explicit LoopbackPeer(uint16_t port = 0);
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    uint16_t port() const { return m_port; }
    // A small receive buffer for the connections accepted from now on, so that a client's large
    // write stays in flight until the peer reads it.
    void limitReceiveBuffer(int bytes);

    // Takes the connection that the client made (already queued by the kernel).
    bool accept(std::chrono::milliseconds limit = std::chrono::seconds(5));
    void send(const std::string& bytes);
    // Whether all the bytes left before the time was up; false too when the client has gone.
    bool sendWithin(const std::string& bytes, std::chrono::milliseconds limit);
    // Exactly `count` bytes, or fewer when the time is up or the client closed.
    std::string receive(std::size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // What a single read returns once something has arrived.
    std::string receiveOnce(std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Whether the client sent something or closed its side within the time.
    bool hasInput(std::chrono::milliseconds limit) { return waitReadable(m_peer, limit); }
    // Whether the client has closed its side (end of stream) within the time.
    bool sawClose(std::chrono::milliseconds limit = std::chrono::seconds(5));
    void closePeer();

private:
    bool waitReadable(int fd, std::chrono::milliseconds limit);

    int m_listener{-1};
    int m_peer{-1};
    uint16_t m_port{0};
};

} // namespace nettest
