/*
 * Carries one game session over several relay links at once. Outgoing packets are numbered,
 * written to the links in use and kept in m_sent until acknowledged; incoming ones wait in
 * m_received until the numbers before them have come, which hides duplicates and reordering
 * between links from the game. A repeating check chooses the links anew and ends a silent session.
 * Work reaches the I/O thread as tasks holding a shared reference, so a shared_ptr must own the
 * Session before start.
 */
#include "net/proxysession.h"

#include <asio/error.hpp>
#include <asio/post.hpp>
#include <fmt/format.h>

#include "foundation/log/logger.h"
#include "net/guarded.h"
#include "net/proxy.h"
#include "net/proxyframes.h"
#include "net/proxylinkchoice.h"

namespace {

int64_t steadyNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

uint32_t newSessionId()
{
    // The cast keeps the low 32 bits; 0 marks a ping on the wire, so it becomes 1.
    const auto id = static_cast<uint32_t>(steadyNanos());
    return id != 0 ? id : 1;
}

} // namespace

Session::Session(ProxyManager& manager, uint16_t port, SessionRelay::PacketCallback onPacket,
                 SessionRelay::CloseCallback onDisconnect)
    : m_manager(manager), m_checkTimer(manager.ioContext()), m_id(newSessionId()), m_port(port),
      m_onPacket(std::move(onPacket)), m_onDisconnect(std::move(onDisconnect))
{}

void Session::start(std::size_t maxProxies)
{
    m_maxProxies = maxProxies;
    asio::post(m_manager.ioContext(), [self = shared_from_this()] {
        self->m_manager.registerSession(self->m_id, self);
        // Set before the first check, which would otherwise measure silence from the clock's zero
        // and could time out at once.
        self->m_lastActivity = steadyNanos();
        self->onCheckTimer({});
    });
}

void Session::send(const PacketBytes& packet)
{
    if(!packet || packet->empty() || packet->size() > ProxyFrames::MaxPacketSize) {
        terminate(asio::error::eof);
        return;
    }
    asio::post(m_manager.ioContext(), [self = shared_from_this(), packet] { runGuarded("Session send", [&] { self->sendTask(packet); }); });
}

void Session::terminate(const std::error_code& error)
{
    // Only the first caller gets past the exchange, so closeTask is posted once, with the first
    // error.
    if(m_terminated.exchange(true))
        return;
    asio::post(m_manager.ioContext(), [self = shared_from_this(), error] { runGuarded("Session close", [&] { self->closeTask(error); }); });
}

int64_t Session::nanosSinceActivity() const { return steadyNanos() - m_lastActivity; }

void Session::onCheckTimer(const std::error_code& error)
{
    if(error || m_terminated)
        return;
    const auto silence = std::chrono::duration_cast<std::chrono::nanoseconds>(m_manager.timings().sessionSilence).count();
    // In whole milliseconds: at the default limit 30000 goes on and 30001 ends the session.
    if(nanosSinceActivity() / 1000000 > silence / 1000000) {
        terminate(asio::error::timed_out);
        return;
    }
    selectProxies();
    m_checkTimer.expires_after(m_manager.timings().sessionCheck);
    // The waiting handler's reference keeps the session alive between checks.
    m_checkTimer.async_wait([self = shared_from_this()](const std::error_code& timerError) {
        runGuarded("Session check", [&] { self->onCheckTimer(timerError); });
    });
}

void Session::selectProxies()
{
    const auto& started = m_manager.startedProxies();
    std::vector<ProxyPtr> visited(started.begin(), started.end());
    std::vector<ProxyLinkChoice::Candidate> candidates;
    candidates.reserve(visited.size());
    for(const ProxyPtr& proxy : visited)
        candidates.push_back({proxy->state() == Proxy::Ready, m_proxies.contains(proxy), proxy->score()});

    // The choice comes back as indices into visited. With two links allowed and in use at scores
    // 30 and 70, an unused one at 40 replaces the 70, since 70 > 40 + 20; one at 50 would not.
    const auto choice = ProxyLinkChoice::choose(candidates, m_proxies.size(), m_maxProxies);
    for(std::size_t index : choice.drop)
        leave(visited[index]);
    if(choice.add)
        takeOn(visited[*choice.add]);
    if(choice.remove) {
        visited[*choice.remove]->removeSession(m_id);
        leave(visited[*choice.remove]);
    }
}

void Session::leave(const ProxyPtr& proxy)
{
    m_proxies.erase(proxy);
    m_formerProxies.insert(proxy);
}

bool Session::speaksFor(const ProxyPtr& proxy) const
{
    return m_proxies.contains(proxy) || m_formerProxies.contains(proxy);
}

void Session::takeOn(const ProxyPtr& proxy)
{
    // The open frame goes ahead of the data frames that belong to the session it names.
    proxy->send(ProxyFrames::makeOpen(m_id, m_port));
    proxy->addSession();
    m_proxies.insert(proxy);
    m_formerProxies.erase(proxy);
    // The new link gets everything the far side has not acknowledged yet, oldest first.
    for(const auto& [number, frame] : m_sent)
        proxy->send(frame);
}

void Session::sendTask(const PacketBytes& packet)
{
    if(m_terminated)
        return;
    const uint32_t number = m_nextOut++;
    // Acknowledges the last number delivered in order: 0 while packet 1 is still due.
    const PacketBytes frame = ProxyFrames::makeData(m_id, number, m_nextIn - 1, *packet);
    m_sentBytes += frame->size();
    if(m_sentBytes > MaxUnacknowledgedBytes) {
        g_logger.error(fmt::format("Proxy session {}: the relays stopped acknowledging, closing it", m_id));
        terminate(asio::error::eof);
        return;
    }
    // Kept even when no link is in use; takeOn sends it later.
    m_sent.emplace(number, frame);
    for(const ProxyPtr& proxy : m_proxies)
        proxy->send(frame);
}

void Session::onProxyPacket(const ProxyPtr& from, uint32_t number, uint32_t ack, const PacketBytes& packet)
{
    // Only the links this session opened speak for it; one it has left may still deliver the
    // server packets that were on their way when it was left.
    if(m_terminated || !speaksFor(from) || number < m_nextIn)
        return;
    // number is at least m_nextIn here, so the difference cannot wrap. With 10 due, 1033 is still
    // held and 1034 costs the link.
    if(number - m_nextIn >= ReceiveWindow) {
        g_logger.error(fmt::format("Proxy session {}: packet {} from {}:{} is far ahead of {}, dropping the link", m_id, number,
                                   from->host(), from->port(), m_nextIn));
        from->disconnect();
        m_proxies.erase(from);
        m_formerProxies.erase(from);
        return;
    }
    // Acknowledgements are cumulative: 7 releases every kept frame up to 7.
    while(!m_sent.empty() && m_sent.begin()->first <= ack) {
        m_sentBytes -= m_sent.begin()->second->size();
        m_sent.erase(m_sent.begin());
    }
    m_lastActivity = steadyNanos();
    if(!m_received.emplace(number, packet).second || number != m_nextIn)
        return;
    // With 5 due and 6 and 7 held, the arrival of 5 delivers all three and leaves 8 due. The
    // counter moves before the callback, so a throw there cannot repeat a packet.
    while(!m_received.empty() && m_received.begin()->first == m_nextIn) {
        ++m_nextIn;
        const PacketBytes next = std::move(m_received.begin()->second);
        m_received.erase(m_received.begin());
        if(m_onPacket)
            m_onPacket(m_manager.backlog().handOut(next));
    }
}

void Session::onProxyClose(const ProxyPtr& from)
{
    // A link left behind may answer the close frame it was sent; that ends nothing.
    if(m_proxies.contains(from))
        terminate(asio::error::eof);
}

void Session::closeTask(const std::error_code& error)
{
    m_manager.unregisterSession(m_id, this);
    if(error && m_onDisconnect)
        m_onDisconnect(error);
    for(const ProxyPtr& proxy : m_proxies)
        proxy->removeSession(m_id);
    m_proxies.clear();
    // The cancelled wait reports an error, which ends the chain of checks and releases its
    // reference.
    m_checkTimer.cancel();
}
