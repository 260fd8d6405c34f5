#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <asio/io_context.hpp>
#include <asio/ip/tcp.hpp>
#include <asio/steady_timer.hpp>

#include "lua/luaobject.h"
#include "net/declarations.h"

// One TCP connection on the process-wide I/O context, which only the processing thread polls:
// every completion, and every callback below, runs inside Connection::poll. Writes made during
// one pass leave in a single socket write; every operation runs under a time limit. Reads take
// what the socket has into a buffer and hand out the asked counts from it, so that a message's
// header and body, or several messages, come in with one socket read. A poll does a bounded
// share of work (PollShare); reads past it are handed out by the next poll, in order.
class Connection : public LuaObject
{
public:
    using ConnectCallback = std::function<void()>;
    using ErrorCallback = std::function<void(const std::error_code&)>;
    using RecvCallback = std::function<void(const uint8_t*, uint16_t)>;

    static constexpr std::chrono::milliseconds DefaultTimeLimit{30000};

    Connection();
    ~Connection() override;

    static asio::io_context& ioContext();
    static void poll();
    static void terminate();
    // For tests: the time limit of resolving, connecting, reading and writing.
    static void setTimeLimit(std::chrono::milliseconds limit);

    void connect(const std::string& host, uint16_t port, ConnectCallback callback);
    void setErrorCallback(ErrorCallback callback) { m_errorCallback = std::move(callback); }
    // The owner, when given, is kept alive while the read is pending and while its callback runs.
    void read(uint16_t bytes, RecvCallback callback, std::shared_ptr<void> owner = nullptr);
    void write(const uint8_t* bytes, std::size_t count);
    void close();

    uint32_t getIp();
    bool isConnected() const { return m_connected; }
    bool isConnecting() const { return m_connecting; }
    int64_t getActivityTime() const { return m_activityTime; }

    // For the listening server, which accepts into this socket and marks the connection itself.
    asio::ip::tcp::socket& socket() { return m_socket; }
    void markAccepting() { m_connecting = true; }
    void markAccepted();

private:
    using Buffer = std::shared_ptr<std::vector<uint8_t>>;

    std::shared_ptr<Connection> self();
    void armTimer(asio::steady_timer& timer);
    void waitTimer(asio::steady_timer& timer);
    void pushReadDeadline();
    std::size_t bufferedSize() const { return m_inputEnd - m_inputBegin; }
    void receive();
    void onReceive(const std::error_code& error, std::size_t transferred, uint32_t session);
    void deliverReads();
    static void resumeWaitingReads();
    void waitForNextPoll();
    void onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& results);
    void onConnect(const std::error_code& error);
    void onTimeout(asio::steady_timer& timer);
    void flush();
    void onWrite(const std::error_code& error, const Buffer& buffer);
    void report(const std::error_code& error);
    void fail(const std::error_code& error);
    bool writeAtOnce();
    void closeSocket();

    ConnectCallback m_connectCallback;
    ErrorCallback m_errorCallback;
    RecvCallback m_recvCallback;
    std::shared_ptr<void> m_readOwner;
    asio::steady_timer m_readTimer;
    asio::steady_timer m_writeTimer;
    asio::ip::tcp::resolver m_resolver;
    asio::ip::tcp::socket m_socket;
    Buffer m_outputStream;
    // Received bytes not yet handed out lie between the two offsets.
    std::vector<uint8_t> m_inputStream;
    std::size_t m_inputBegin{0};
    std::size_t m_inputEnd{0};
    // The byte count of the pending read, and when it times out.
    uint16_t m_readSize{0};
    asio::steady_timer::time_point m_readDeadline;
    // Counts the sessions on this connection: a socket read or a flush of an earlier one does nothing.
    uint32_t m_session{0};
    bool m_connected{false};
    bool m_connecting{false};
    // A read is asked for; a socket read is in flight; read callbacks are running.
    bool m_reading{false};
    bool m_receiving{false};
    bool m_delivering{false};
    // Reads are ready but this poll's share is spent: the next poll hands them out.
    bool m_waitingForPoll{false};
    bool m_writing{false};
    // Closed for its owner, while the bytes written before the close still leave.
    bool m_closing{false};
    std::error_code m_error;
    int64_t m_activityTime;
};
