/*
 * Drives one relay link as a state machine on the I/O context, with a periodic check as its motor:
 * a tick connects an idle link, pings a ready one and drops one that stays silent too long. A
 * failure only puts the state back to Idle, and a later tick connects again. Reading is a loop of
 * size field, body, dispatch and next read, while writes go one at a time through a queue. Socket
 * and resolver completions carry the generation they were started in and do nothing once it has
 * moved on.
 */
#include "net/proxy.h"

#include <asio/post.hpp>
#include <asio/read.hpp>
#include <asio/write.hpp>
#include <fmt/format.h>

#include "net/guarded.h"
#include "net/proxymanager.h"
#include "net/proxysession.h"

namespace {

int64_t steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

} // namespace

Proxy::Proxy(ProxyManager& manager, std::string host, uint16_t port, int32_t priority)
    : m_manager(manager), m_checkTimer(manager.ioContext()), m_socket(manager.ioContext()), m_host(std::move(host)),
      m_port(port), m_priority(priority)
{}

// Posts the work so that the link's state is touched on the I/O thread; the first check runs at
// once with no error and, as the link is Idle, starts connecting.
void Proxy::start()
{
    asio::post(m_manager.ioContext(), [self = shared_from_this()] {
        self->m_manager.addStartedProxy(self);
        self->onCheckTimer({});
    });
}

void Proxy::terminate()
{
    // The exchange lets only the first call post the shutdown. The flag is set before the post
    // runs, so a check that comes in between already stops.
    if(m_terminated.exchange(true))
        return;
    asio::post(m_manager.ioContext(), [self = shared_from_this()] {
        self->m_manager.removeStartedProxy(self);
        self->disconnect();
        if(self->m_resolver)
            self->m_resolver->cancel();
        self->m_checkTimer.cancel();
    });
}

std::string Proxy::debugInfo() const
{
    std::string address;
    {
        // The address is a string written on the I/O thread, so it needs the lock; the counters
        // are atomics.
        const std::lock_guard lock(m_addressMutex);
        address = m_resolvedAddress;
    }
    return fmt::format("P: {} RP: {} In: {} ({})  Out: {} ({}) Conns: {} Sess: {} R: {}", score(), ping(), m_framesIn.load(),
                       m_bytesIn.load(), m_framesOut.load(), m_bytesOut.load(), m_connects.load(), m_sessions.load(), address);
}

// Connecting stamps m_pingSentAt too, so before the first ping this is the time spent on the
// lookup or the connect.
int64_t Proxy::millisSincePing() const { return (steadyNanos() - m_pingSentAt) / 1000000; }

void Proxy::onCheckTimer(const std::error_code& error)
{
    if(error || m_terminated)
        return;
    const ProxyTimings& timings = m_manager.timings();
    // The 50 ms make up for a tick that fires a little early.
    const int64_t elapsed = millisSincePing() + 50;
    switch(state()) {
    case Idle:
        connect();
        break;
    case Connecting:
        if(elapsed > timings.connectLimit.count())
            disconnect();
        break;
    // The TCP connection is up but its first ping is unanswered. While reading is held back the
    // reply may lie unread in the socket, so the time limit does not apply; the same holds for
    // Ready.
    case Connected:
        if(m_pingPending && !readWaits() && elapsed > timings.connectLimit.count())
            disconnect();
        break;
    case Ready:
        if(!m_pingPending)
            sendPing();
        else if(!readWaits() && elapsed > timings.pingLimit.count())
            disconnect();
        break;
    }
    armCheckTimer();
}

// The waiting handler keeps this proxy alive. Cancelling the timer completes it with an error,
// onCheckTimer then returns without arming again, and that reference is released.
void Proxy::armCheckTimer()
{
    m_checkTimer.expires_after(m_manager.timings().linkCheck);
    m_checkTimer.async_wait([self = shared_from_this()](const std::error_code& error) {
        runGuarded("Proxy check", [&] { self->onCheckTimer(error); });
    });
}

void Proxy::connect()
{
    // Frames meant for the previous connection are dropped. A leftover entry would also block the
    // new link, since send starts a write only when the queue was empty.
    m_sendQueue.clear();
    m_pingPending = false;
    m_state = Connecting;
    ++m_connects;
    m_sessions = 0;
    m_pingSentAt = steadyNanos();
    ++m_generation;
    m_resolver = std::make_unique<asio::ip::tcp::resolver>(m_manager.ioContext());
    // The port is given as a number: no service database is needed, and only the address is used.
    m_resolver->async_resolve(m_host, std::to_string(m_port), asio::ip::resolver_base::numeric_service,
                              [self = shared_from_this(), generation = m_generation](const std::error_code& error,
                                                                                    const asio::ip::tcp::resolver::results_type& results) {
                                  if(generation == self->m_generation)
                                      runGuarded("Proxy resolve", [&] { self->onResolve(error, results); });
                              });
}

void Proxy::onResolve(const std::error_code& error, const asio::ip::tcp::resolver::results_type& results)
{
    if(m_terminated)
        return;
    asio::ip::tcp::endpoint endpoint;
    // When the lookup gives nothing, the host may still be a plain IPv4 address; if it is not, the
    // link goes back to Idle and the next check tries again.
    if(error || results.empty()) {
        std::error_code parseError;
        const auto address = asio::ip::make_address_v4(m_host, parseError);
        if(parseError) {
            m_state = Idle;
            return;
        }
        endpoint = {address, m_port};
    } else {
        endpoint = {results.begin()->endpoint().address(), m_port};
    }
    {
        const std::lock_guard lock(m_addressMutex);
        m_resolvedAddress = endpoint.address().to_string();
    }
    m_socket = asio::ip::tcp::socket(m_manager.ioContext());
    // The connect gets its full time limit, without the time the lookup took.
    m_pingSentAt = steadyNanos();
    m_socket.async_connect(endpoint, [self = shared_from_this(), generation = m_generation](const std::error_code& connectError) {
        if(generation == self->m_generation)
            runGuarded("Proxy connect", [&] { self->onConnect(connectError); });
    });
}

void Proxy::onConnect(const std::error_code& error)
{
    if(error || m_terminated) {
        if(state() == Connecting)
            m_state = Idle;
        return;
    }
    // The options only tune the link, so a failure to set them is not a reason to give it up.
    std::error_code ignored;
    m_socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    m_socket.set_option(asio::socket_base::send_buffer_size(65536), ignored);
    m_socket.set_option(asio::socket_base::receive_buffer_size(65536), ignored);
    m_state = Connected;
    readHeader();
    sendPing();
}

void Proxy::sendPing()
{
    m_pingSentAt = steadyNanos();
    // No further ping goes out while one is pending, so a reply can be timed against the single
    // m_pingSentAt.
    m_pingPending = true;
    send(ProxyFrames::makePing(ProxyManager::clientInstanceId(), ping()));
}

void Proxy::readHeader()
{
    asio::async_read(m_socket, asio::buffer(m_receiveBuffer.data(), ProxyFrames::SizeFieldBytes),
                     [self = shared_from_this(), generation = m_generation](const std::error_code& error, std::size_t transferred) {
                         if(generation == self->m_generation)
                             runGuarded("Proxy read", [&] { self->onReadHeader(error, transferred); });
                     });
}

void Proxy::onReadHeader(const std::error_code& error, std::size_t transferred)
{
    if(error || transferred != ProxyFrames::SizeFieldBytes) {
        disconnect();
        return;
    }
    ++m_framesIn;
    m_bytesIn += ProxyFrames::SizeFieldBytes;
    // The size is little-endian and does not count its own two bytes: 0x2C 0x01 gives 0x012C, a
    // body of 300 bytes.
    m_frameSize = m_receiveBuffer[0] | (static_cast<std::size_t>(m_receiveBuffer[1]) << 8);
    if(m_frameSize < ProxyFrames::MinBodySize) {
        disconnect();
        return;
    }
    asio::async_read(m_socket, asio::buffer(m_receiveBuffer.data(), m_frameSize),
                     [self = shared_from_this(), generation = m_generation](const std::error_code& readError, std::size_t count) {
                         if(generation == self->m_generation)
                             runGuarded("Proxy read", [&] { self->onReadBody(readError, count); });
                     });
}

void Proxy::onReadBody(const std::error_code& error, std::size_t transferred)
{
    if(error || transferred < ProxyFrames::MinBodySize) {
        disconnect();
        return;
    }
    m_bytesIn += static_cast<int32_t>(transferred);
    const auto frame = ProxyFrames::parse({m_receiveBuffer.data(), transferred});
    if(!frame) {
        // A packet that would run past its frame: the stream can no longer be trusted.
        disconnect();
        return;
    }
    dispatch(*frame);
    // A session may have dropped this link while it handled the frame.
    if(state() != Idle)
        readNextFrame();
}

// Leaving the socket unread lets TCP slow the relay down. The callback holds only a weak
// reference, so waiting does not keep a discarded proxy alive, and it does nothing if the link was
// replaced meanwhile.
void Proxy::readNextFrame()
{
    // While the game has too many relayed packets still to take, the link waits for it.
    const bool waits = m_manager.backlog().waitForRoom([weak = weak_from_this(), generation = m_generation] {
        const auto self = weak.lock();
        if(self && generation == self->m_generation)
            self->readAgain();
    });
    if(waits)
        m_readWaitingSince = steadyNanos();
    else
        readHeader();
}

// Moves the ping's start forward by the time spent waiting. For a ping sent at 100 ms, a wait from
// 120 to 420 ms moves the start to 400, so a reply read at 425 measures 25 ms instead of 325.
void Proxy::readAgain()
{
    // A ping reply waited unread behind the packets: the game's delay is not the relay's.
    m_pingSentAt += steadyNanos() - m_readWaitingSince;
    m_readWaitingSince = 0;
    readHeader();
}

void Proxy::dispatch(const ProxyFrames::Received& frame)
{
    using Kind = ProxyFrames::Received::Kind;
    if(frame.kind == Kind::PingReply) {
        // The first reply proves that the relay answers, and only then does the link become Ready.
        if(state() == Connected)
            m_state = Ready;
        m_pingPending = false;
        m_ping = static_cast<uint32_t>(millisSincePing());
        return;
    }
    // Frames for a session the manager does not know are dropped, and the link reads on.
    const SessionPtr session = m_manager.findSession(frame.sessionId);
    if(!session)
        return;
    // The packet is a view into m_receiveBuffer, which the next read overwrites, so the session is
    // given a copy.
    if(frame.kind == Kind::Close)
        session->onProxyClose(shared_from_this());
    else
        session->onProxyPacket(shared_from_this(), frame.number, frame.ack,
                               std::make_shared<std::vector<uint8_t>>(frame.packet.begin(), frame.packet.end()));
}

void Proxy::send(const PacketBytes& frame)
{
    m_sendQueue.push_back(frame);
    // A size of one means that no write is under way. Otherwise onWrite sends this frame in its
    // turn, as two overlapping async_write calls could mix their bytes.
    if(m_sendQueue.size() == 1)
        writeFront();
}

void Proxy::writeFront()
{
    // The handler's capture copies this shared pointer, so the bytes outlive the write even if
    // connect clears the queue first.
    const PacketBytes& frame = m_sendQueue.front();
    asio::async_write(m_socket, asio::buffer(*frame),
                      [self = shared_from_this(), frame, generation = m_generation](const std::error_code& error, std::size_t transferred) {
                          if(generation == self->m_generation)
                              runGuarded("Proxy write", [&] { self->onWrite(error, transferred); });
                      });
}

void Proxy::onWrite(const std::error_code& error, std::size_t transferred)
{
    if(error) {
        disconnect();
        return;
    }
    ++m_framesOut;
    m_bytesOut += static_cast<int32_t>(transferred);
    // The front frame stays queued until it is written, which is how send knows that a write is
    // running.
    if(!m_sendQueue.empty())
        m_sendQueue.pop_front();
    if(!m_sendQueue.empty())
        writeFront();
}

void Proxy::removeSession(uint32_t sessionId)
{
    send(ProxyFrames::makeClose(sessionId));
    --m_sessions;
}

// Leaves the queue and the pending ping for connect to clear. The lost ping stays in the score
// until a reply is measured: priority 100 then scores 5100.
void Proxy::disconnect()
{
    // Completions of the closed connection must not touch the next one.
    ++m_generation;
    m_readWaitingSince = 0;
    std::error_code ignored;
    m_socket.cancel(ignored);
    m_socket.close(ignored);
    m_ping = LostPing;
    m_state = Idle;
}
