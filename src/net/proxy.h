#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>

#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "net/declarations.h"
#include "net/proxyframes.h"

class ProxyManager;

// One relay and the TCP link to it, kept up on the proxy manager's I/O thread: reconnected
// when it fails, its ping measured, its frames read and handed to the sessions they belong to.
class Proxy : public std::enable_shared_from_this<Proxy>
{
public:
    enum State : uint32_t { Idle = 0, Connecting = 1, Connected = 2, Ready = 3 };

    // A link that was never measured shows 0, a lost one this value.
    static constexpr uint32_t LostPing = 5000;

    Proxy(ProxyManager& manager, std::string host, uint16_t port, int32_t priority);

    // Processing thread.
    void start();
    void terminate();

    // I/O thread.
    void send(const PacketBytes& frame);
    void addSession() { ++m_sessions; }
    void removeSession(uint32_t sessionId);
    void disconnect();

    // Read from either thread.
    State state() const { return static_cast<State>(m_state.load()); }
    uint32_t ping() const { return m_ping.load(); }
    int32_t priority() const { return m_priority; }
    // Lower is better; a negative priority larger than the ping wraps round and ranks last.
    uint32_t score() const { return static_cast<uint32_t>(m_priority) + ping(); }
    const std::string& host() const { return m_host; }
    uint16_t port() const { return m_port; }
    bool isTerminated() const { return m_terminated.load(); }
    std::string debugInfo() const;

private:
    void onCheckTimer(const std::error_code& error);
    void armCheckTimer();
    void connect();
    void onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& results);
    void onConnect(const std::error_code& error);
    void sendPing();
    void readHeader();
    void readNextFrame();
    void readAgain();
    bool readWaits() const { return m_readWaitingSince != 0; }
    void onReadHeader(const std::error_code& error, std::size_t transferred);
    void onReadBody(const std::error_code& error, std::size_t transferred);
    void dispatch(const ProxyFrames::Received& frame);
    void writeFront();
    void onWrite(const std::error_code& error, std::size_t transferred);
    int64_t millisSincePing() const;

    ProxyManager& m_manager;
    asio::steady_timer m_checkTimer;
    asio::ip::tcp::socket m_socket;
    std::unique_ptr<asio::ip::tcp::resolver> m_resolver;
    std::atomic<uint32_t> m_state{Idle};
    const std::string m_host;
    const uint16_t m_port;
    std::atomic<bool> m_terminated{false};
    std::array<uint8_t, ProxyFrames::MaxBodySize> m_receiveBuffer{};
    std::size_t m_frameSize{0};
    // Counts connections, so that completions of an earlier one are told apart and ignored.
    uint64_t m_generation{0};
    std::deque<PacketBytes> m_sendQueue;
    bool m_pingPending{false};
    std::atomic<uint32_t> m_ping{0};
    const int32_t m_priority;
    int64_t m_pingSentAt{0};
    // When the link began to wait for the game to take relayed packets; 0 while it reads.
    int64_t m_readWaitingSince{0};
    std::atomic<int32_t> m_framesIn{0};
    std::atomic<int32_t> m_framesOut{0};
    std::atomic<int32_t> m_bytesIn{0};
    std::atomic<int32_t> m_bytesOut{0};
    std::atomic<int32_t> m_connects{0};
    std::atomic<int32_t> m_sessions{0};
    mutable std::mutex m_addressMutex;
    std::string m_resolvedAddress;
};
