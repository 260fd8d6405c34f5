#include "net/connection.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <asio/ip/v6_only.hpp>
#include <asio/post.hpp>
#include <asio/write.hpp>
#include <fmt/format.h>

#include "foundation/dispatch/clock.h"
#include "foundation/log/logger.h"
#include "foundation/stats/stats.h"
#include "net/guarded.h"
#include "net/pollshare.h"

namespace {

// Never destroyed: connections held by other static objects close during their destruction at
// exit, and must still find the context their sockets and timers belong to.
asio::io_context& sharedContext()
{
    static auto* context = new asio::io_context();
    return *context;
}
// Finished writes give their buffers back here and new writes take them, so that writing
// allocates nothing once the buffers have grown. The last one returned is taken first: any
// order serves, and a stack never allocates once it has grown.
std::vector<std::shared_ptr<std::vector<uint8_t>>> g_outputPool;
std::chrono::milliseconds g_timeLimit = Connection::DefaultTimeLimit;
// What one socket read may take beyond the read it serves: the following messages, mostly.
constexpr std::size_t ReadAheadSize = 16 * 1024;
PollShare g_pollShare;
// Connections whose received reads went past a poll's share, in the order they stopped. They
// read nothing from their sockets meanwhile, so what a peer sends waits in the system's buffers.
std::vector<std::weak_ptr<Connection>> g_waitingConnections;

// A disarmed timer also loses its expiry, so that an expiry already queued when it was
// disarmed is recognised as stale.
void disarm(asio::steady_timer& timer)
{
    timer.expires_at(asio::steady_timer::time_point::max());
}

bool hasFired(const asio::steady_timer& timer)
{
    return timer.expiry() <= asio::steady_timer::clock_type::now();
}

} // namespace

Connection::Connection()
    : m_readTimer(sharedContext()), m_writeTimer(sharedContext()), m_resolver(sharedContext()),
      m_socket(sharedContext()), m_activityTime(g_clock.realMicros())
{}

Connection::~Connection()
{
    runGuarded("Connection::~Connection", [this] { close(); });
}

asio::io_context& Connection::ioContext() { return sharedContext(); }

void Connection::poll()
{
    AutoStat stat(1, "PollConnection");
    if(sharedContext().stopped())
        sharedContext().restart();
    g_pollShare.begin();
    runGuarded("Connection::poll", [] {
        resumeWaitingReads();
        // One completion at a time, so that the share is looked at between them. One always runs:
        // a connection that takes the share every poll holds no other connection, nor the timers.
        std::size_t ran = sharedContext().poll_one();
        while(ran > 0 && g_pollShare.take())
            ran = sharedContext().poll_one();
    });
}

void Connection::resumeWaitingReads()
{
    if(g_waitingConnections.empty())
        return;
    std::vector<std::weak_ptr<Connection>> waiting;
    waiting.swap(g_waitingConnections);
    for(const std::weak_ptr<Connection>& weak : waiting) {
        if(const std::shared_ptr<Connection> connection = weak.lock()) {
            connection->m_waitingForPoll = false;
            runGuarded("Connection read", [&] { connection->deliverReads(); });
        }
    }
}

void Connection::waitForNextPoll()
{
    if(m_waitingForPoll)
        return;
    m_waitingForPoll = true;
    g_waitingConnections.push_back(self());
}

void Connection::terminate()
{
    sharedContext().stop();
    g_outputPool.clear();
    g_waitingConnections.clear();
}

void Connection::setTimeLimit(std::chrono::milliseconds limit) { g_timeLimit = limit; }

std::shared_ptr<Connection> Connection::self() { return std::static_pointer_cast<Connection>(shared_from_this()); }

void Connection::armTimer(asio::steady_timer& timer)
{
    timer.expires_after(g_timeLimit);
    waitTimer(timer);
}

void Connection::waitTimer(asio::steady_timer& timer)
{
    timer.async_wait([self = self(), &timer](const std::error_code& error) {
        runGuarded("Connection timeout", [&] {
            if(error != asio::error::operation_aborted && hasFired(timer))
                self->onTimeout(timer);
        });
    });
}

// Each read moves the deadline on; the timer keeps its wait and, when that ends before the
// deadline, waits again for the rest. So a chain of reads touches the timer only now and then.
void Connection::pushReadDeadline()
{
    m_readDeadline = asio::steady_timer::clock_type::now() + g_timeLimit;
    if(m_readTimer.expiry() != asio::steady_timer::time_point::max())
        return;
    m_readTimer.expires_at(m_readDeadline);
    waitTimer(m_readTimer);
}

void Connection::connect(const std::string& host, uint16_t port, ConnectCallback callback)
{
    // The last bytes of a closed session do not hold up a new one on this socket.
    if(m_closing)
        closeSocket();
    m_connected = false;
    m_connecting = true;
    m_error.clear();
    m_connectCallback = std::move(callback);

    m_resolver.async_resolve(host, std::to_string(port), asio::ip::resolver_base::address_configured,
                             [self = self()](const std::error_code& error, const asio::ip::tcp::resolver::results_type& results) {
                                 runGuarded("Connection resolve", [&] { self->onResolve(error, results); });
                             });
    armTimer(m_readTimer);
}

void Connection::onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& results)
{
    disarm(m_readTimer);
    if(error == asio::error::operation_aborted || !m_connecting)
        return;
    if(error || results.empty()) {
        report(error ? error : asio::error::host_not_found);
        return;
    }
    const asio::ip::tcp::endpoint endpoint = results.begin()->endpoint();
    std::error_code openError;
    if(!m_socket.is_open()) {
        m_socket.open(endpoint.protocol(), openError);
        if(!openError && endpoint.protocol() == asio::ip::tcp::v6())
            m_socket.set_option(asio::ip::v6_only(false), openError);
    }
    if(openError) {
        // Delivered as the result of the connect, as a failed connect would be.
        asio::post(sharedContext(), [self = self(), openError] { runGuarded("Connection connect", [&] { self->onConnect(openError); }); });
    } else {
        m_socket.async_connect(endpoint, [self = self()](const std::error_code& connectError) {
            runGuarded("Connection connect", [&] { self->onConnect(connectError); });
        });
    }
    armTimer(m_readTimer);
}

void Connection::onConnect(const std::error_code& error)
{
    disarm(m_readTimer);
    m_activityTime = g_clock.realMicros();
    // A connect that completed just before a close must not mark the closed connection connected.
    if(error == asio::error::operation_aborted || !m_connecting)
        return;
    if(error) {
        fail(error);
    } else {
        m_connected = true;
        std::error_code optionError;
        m_socket.set_option(asio::ip::tcp::no_delay(true), optionError);
        if(optionError)
            g_logger.error(fmt::format("Connection: set_option no delay failed: {}", optionError.message()));
        if(m_connectCallback)
            m_connectCallback();
    }
    m_connecting = false;
}

void Connection::read(uint16_t bytes, RecvCallback callback, std::shared_ptr<void> owner)
{
    if(!m_connected)
        return;
    // Two reads at once would split the stream between them.
    if(m_reading) {
        g_logger.error("Connection::read: a read is already pending");
        return;
    }
    m_recvCallback = std::move(callback);
    m_readOwner = std::move(owner);
    m_readSize = bytes;
    m_reading = true;
    pushReadDeadline();
    // A read asked for by a read's callback is served by the loop that ran the callback.
    if(m_delivering)
        return;
    if(bufferedSize() >= bytes) {
        // Callbacks run inside the poll, never inside the call that asked for the read.
        asio::post(sharedContext(), [self = self()] { runGuarded("Connection read", [&] { self->deliverReads(); }); });
    } else if(!m_receiving)
        receive();
}

void Connection::receive()
{
    // The unread rest moves to the front, so that the pending read fits behind it.
    if(m_inputBegin > 0) {
        std::memmove(m_inputStream.data(), m_inputStream.data() + m_inputBegin, bufferedSize());
        m_inputEnd -= m_inputBegin;
        m_inputBegin = 0;
    }
    const std::size_t capacity = std::max<std::size_t>(m_readSize, ReadAheadSize);
    if(m_inputStream.size() < capacity)
        m_inputStream.resize(capacity);
    m_receiving = true;
    m_socket.async_read_some(asio::buffer(m_inputStream.data() + m_inputEnd, m_inputStream.size() - m_inputEnd),
                             [self = self(), session = m_session](const std::error_code& error, std::size_t transferred) {
                                 runGuarded("Connection read", [&] { self->onReceive(error, transferred, session); });
                             });
}

void Connection::onReceive(const std::error_code& error, std::size_t transferred, uint32_t session)
{
    m_receiving = false;
    if(session != m_session) {
        // What a closed session's socket brought is dropped; the present session may wait for its own.
        if(m_connected && m_reading)
            deliverReads();
        return;
    }
    m_activityTime = g_clock.realMicros();
    if(error == asio::error::operation_aborted || !m_connected)
        return;
    if(error) {
        report(error);
        return;
    }
    m_inputEnd += transferred;
    deliverReads();
}

void Connection::deliverReads()
{
    if(m_delivering)
        return;
    m_delivering = true;
    while(m_connected && m_reading && bufferedSize() >= m_readSize) {
        if(!g_pollShare.take()) {
            waitForNextPoll();
            break;
        }
        const uint8_t* bytes = m_inputStream.data() + m_inputBegin;
        const uint16_t count = m_readSize;
        m_inputBegin += count;
        m_reading = false;
        m_activityTime = g_clock.realMicros();
        // Taken out, so that the hold on the owner ends with the read it was given for.
        const std::shared_ptr<void> owner = std::move(m_readOwner);
        const RecvCallback callback = std::move(m_recvCallback);
        m_recvCallback = nullptr;
        if(callback)
            runGuarded("Connection read", [&] { callback(bytes, count); });
    }
    m_delivering = false;
    if(!m_connected)
        return;
    if(!m_reading)
        disarm(m_readTimer);
    else if(!m_receiving && !m_waitingForPoll)
        receive();
}

void Connection::write(const uint8_t* bytes, std::size_t count)
{
    if(!m_connected)
        return;
    if(!m_outputStream) {
        if(g_outputPool.empty())
            m_outputStream = std::make_shared<std::vector<uint8_t>>();
        else {
            m_outputStream = std::move(g_outputPool.back());
            g_outputPool.pop_back();
        }
        // Leaves with what else is written until the work ready in this poll is done; a flush
        // of a closed session finds nothing of its own to send.
        asio::post(sharedContext(), [self = self(), session = m_session] {
            runGuarded("Connection write", [&] {
                if(session == self->m_session && self->m_connected)
                    self->flush();
            });
        });
    }
    m_outputStream->insert(m_outputStream->end(), bytes, bytes + count);
}

void Connection::flush()
{
    // One socket write at a time, or two could interleave; the next leaves when this one is done.
    if(!m_outputStream || m_writing)
        return;
    Buffer buffer = std::move(m_outputStream);
    m_outputStream.reset();
    m_writing = true;
    asio::async_write(m_socket, asio::buffer(*buffer), [self = self(), buffer](const std::error_code& error, std::size_t) {
        runGuarded("Connection write", [&] { self->onWrite(error, buffer); });
    });
    armTimer(m_writeTimer);
}

void Connection::onWrite(const std::error_code& error, const Buffer& buffer)
{
    m_writing = false;
    disarm(m_writeTimer);
    if(error == asio::error::operation_aborted)
        return;
    buffer->clear();
    g_outputPool.push_back(buffer);
    if(m_closing) {
        if(error || !m_outputStream)
            closeSocket();
        else
            flush();
        return;
    }
    if(!m_connected)
        return;
    if(error)
        report(error);
    else
        flush();
}

void Connection::onTimeout(asio::steady_timer& timer)
{
    if(&timer == &m_readTimer && m_reading && m_readDeadline > asio::steady_timer::clock_type::now()) {
        timer.expires_at(m_readDeadline);
        waitTimer(timer);
        return;
    }
    // A closed connection whose peer does not take its last bytes in time just goes.
    if(m_closing) {
        closeSocket();
        return;
    }
    fail(asio::error::timed_out);
}

void Connection::report(const std::error_code& error)
{
    if(error == asio::error::operation_aborted)
        return;
    fail(error);
}

void Connection::fail(const std::error_code& error)
{
    m_error = error;
    // A handler that connects again closes this connection, which drops the callback while it
    // runs: the call runs on a copy. (The connection itself is held by the handler that failed.)
    if(const ErrorCallback callback = m_errorCallback)
        callback(error);
    if(m_connected || m_connecting)
        close();
}

void Connection::close()
{
    if(!m_connected && !m_connecting)
        return;
    // What was written before the close still leaves, a last message such as a logout among it:
    // the socket closes once the pending bytes are written, or when the write time limit ends.
    const bool drain = m_connected && !m_error && (m_outputStream || m_writing);

    m_connected = false;
    m_connecting = false;
    m_connectCallback = nullptr;
    m_errorCallback = nullptr;
    m_recvCallback = nullptr;
    m_readOwner.reset();
    // What was received and not yet read belongs to this session alone.
    m_reading = false;
    m_inputBegin = m_inputEnd = 0;
    ++m_session;

    m_resolver.cancel();
    disarm(m_readTimer);
    if(drain && (m_writing || !writeAtOnce())) {
        m_closing = true;
        flush();
        return;
    }
    closeSocket();
}

bool Connection::writeAtOnce()
{
    // What the socket takes without waiting leaves now; a remainder stays in the pending buffer.
    std::error_code error;
    m_socket.non_blocking(true, error);
    std::size_t sent = 0;
    while(!error && sent < m_outputStream->size())
        sent += m_socket.write_some(asio::buffer(*m_outputStream) + sent, error);
    if(error && error != asio::error::would_block)
        sent = m_outputStream->size(); // the peer is gone: nothing more can leave
    m_outputStream->erase(m_outputStream->begin(), m_outputStream->begin() + static_cast<std::ptrdiff_t>(sent));
    if(!m_outputStream->empty())
        return false;
    g_outputPool.push_back(std::move(m_outputStream));
    m_outputStream.reset();
    return true;
}

void Connection::closeSocket()
{
    m_closing = false;
    disarm(m_writeTimer);
    if(m_socket.is_open()) {
        std::error_code ignored;
        m_socket.shutdown(asio::ip::tcp::socket::shutdown_both, ignored);
        std::error_code closeError;
        m_socket.close(closeError);
        if(closeError)
            g_logger.error(fmt::format("Connection::close: {}", closeError.message()));
    }
}

uint32_t Connection::getIp()
{
    std::error_code error;
    const asio::ip::tcp::endpoint peer = m_socket.remote_endpoint(error);
    if(error) {
        g_logger.log(Fw::LogError, "Getting remote ip");
        return 0;
    }
    if(!peer.address().is_v4()) {
        g_logger.log(Fw::LogError, fmt::format("Getting remote ip: {} is not an IPv4 address", peer.address().to_string()));
        return 0;
    }
    const auto octets = peer.address().to_v4().to_bytes();
    return static_cast<uint32_t>(octets[0]) | static_cast<uint32_t>(octets[1]) << 8 | static_cast<uint32_t>(octets[2]) << 16 |
           static_cast<uint32_t>(octets[3]) << 24;
}

void Connection::markAccepted()
{
    m_connected = true;
    m_connecting = false;
}
