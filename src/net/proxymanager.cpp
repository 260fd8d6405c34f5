/*
 * Runs the I/O thread that relay links and game sessions work on, and takes calls for them from
 * the processing thread. init starts the thread and then publishes the manager as the session
 * relay; terminate withdraws it, ends sessions and links and joins the thread. The processing
 * thread finds both through lists of weak references, which keep nothing alive, while
 * m_startedProxies and m_sessionsById belong to the I/O thread. A session enters that map by a
 * posted task, so addSession may return an id the map does not hold yet.
 */
#include "net/proxymanager.h"

#include <algorithm>
#include <asio/error.hpp>
#include <fmt/format.h>

#include "net/proxy.h"
#include "net/proxysession.h"

namespace {

const uint32_t g_clientInstanceId = static_cast<uint32_t>(
    std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());

// addProxy refuses a host and port already listed, so two live links never share a key.
std::string keyOf(const Proxy& proxy) { return fmt::format("{}:{}", proxy.host(), proxy.port()); }

} // namespace

uint32_t ProxyManager::clientInstanceId() { return g_clientInstanceId; }

ProxyManager::ProxyManager() = default;

ProxyManager::~ProxyManager() { terminate(); }

void ProxyManager::init()
{
    if(m_started)
        return;
    m_started = true;
    // After an earlier terminate the context is stopped, and run would return at once without
    // this.
    m_io.restart();
    // Without the guard run would return as soon as the queue was empty.
    m_work.emplace(asio::make_work_guard(m_io));
    try {
        m_thread = std::thread([this] { m_io.run(); });
    } catch(const std::system_error&) {
        m_started = false;
        m_work.reset();
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "proxy manager thread");
    }
    // Published last: a protocol that finds the relay finds its thread started.
    setSessionRelay(this);
}

void ProxyManager::terminate()
{
    if(!m_started)
        return;
    m_started = false;
    if(sessionRelay() == this)
        setSessionRelay(nullptr);
    clear();
    // The I/O context stops once the close and terminate tasks posted above have run.
    m_work.reset();
    if(m_thread.joinable()) {
        m_thread.join();
    } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        m_io.stop();
    }
    // After the join no handler runs any more, so this thread may empty the I/O thread's
    // containers.
    m_backlog.forgetWaitingReads();
    m_startedProxies.clear();
    m_sessionsById.clear();
}

template<typename T>
void ProxyManager::dropExpired(std::vector<std::weak_ptr<T>>& list)
{
    std::erase_if(list, [](const std::weak_ptr<T>& entry) { return entry.expired(); });
}

void ProxyManager::addProxy(const std::string& host, uint16_t port, int32_t priority)
{
    // A link already listed keeps its old priority; the new one is ignored.
    for(const auto& entry : m_proxies) {
        const auto proxy = entry.lock();
        if(proxy && proxy->host() == host && proxy->port() == port)
            return;
    }
    const auto proxy = std::make_shared<Proxy>(*this, host, port, priority);
    proxy->start();
    m_proxies.push_back(proxy);
}

void ProxyManager::removeProxy(const std::string& host, uint16_t port)
{
    std::erase_if(m_proxies, [&](const std::weak_ptr<Proxy>& entry) {
        const auto proxy = entry.lock();
        if(!proxy)
            return true;
        if(proxy->host() != host || proxy->port() != port)
            return false;
        proxy->terminate();
        return true;
    });
}

void ProxyManager::clear()
{
    // Sessions go first, so that their close tasks, which still call the links, are queued before
    // the links are told to end.
    for(const auto& entry : m_sessions)
        if(const auto session = entry.lock())
            session->terminate(asio::error::eof);
    m_sessions.clear();
    for(const auto& entry : m_proxies)
        if(const auto proxy = entry.lock())
            proxy->terminate();
    m_proxies.clear();
}

std::map<std::string, uint32_t> ProxyManager::getProxies()
{
    std::map<std::string, uint32_t> result;
    for(const auto& entry : m_proxies)
        if(const auto proxy = entry.lock())
            result[keyOf(*proxy)] = proxy->ping();
    return result;
}

std::map<std::string, std::string> ProxyManager::getProxiesDebugInfo()
{
    std::map<std::string, std::string> result;
    for(const auto& entry : m_proxies)
        if(const auto proxy = entry.lock())
            result[keyOf(*proxy)] = proxy->debugInfo();
    return result;
}

int32_t ProxyManager::getPing()
{
    // 0 means no ping is known and never wins: 0, 80 and 45 give 45.
    uint32_t best = 0;
    for(const auto& entry : m_proxies) {
        const auto proxy = entry.lock();
        const uint32_t ping = proxy ? proxy->ping() : 0;
        if(ping != 0 && (best == 0 || ping < best))
            best = ping;
    }
    return static_cast<int32_t>(best);
}

uint32_t ProxyManager::addSession(uint16_t port, PacketCallback onPacket, CloseCallback onClose)
{
    const auto session = std::make_shared<Session>(*this, port, std::move(onPacket), std::move(onClose));
    session->start(static_cast<std::size_t>(m_maxActiveProxies));
    // Sessions that ended by themselves leave their entries behind.
    dropExpired(m_sessions);
    m_sessions.push_back(session);
    return session->id();
}

void ProxyManager::removeSession(uint32_t sessionId)
{
    std::erase_if(m_sessions, [&](const std::weak_ptr<Session>& entry) {
        const auto session = entry.lock();
        if(!session)
            return true;
        if(session->id() != sessionId)
            return false;
        // Unless the session has already ended, its close callback gets eof, just as when a relay
        // closes it.
        session->terminate(asio::error::eof);
        return true;
    });
}

void ProxyManager::send(uint32_t sessionId, const PacketBytes& packet)
{
    // A packet for an id not in the list is dropped silently.
    for(const auto& entry : m_sessions) {
        const auto session = entry.lock();
        if(session && session->id() == sessionId) {
            session->send(packet);
            return;
        }
    }
}

void ProxyManager::registerSession(uint32_t id, const SessionPtr& session) { m_sessionsById[id] = session; }

void ProxyManager::unregisterSession(uint32_t id, const Session* session)
{
    const auto it = m_sessionsById.find(id);
    if(it == m_sessionsById.end())
        return;
    // Ids are the low 32 bits of a nanosecond clock, which repeat about every 4.3 seconds, so the
    // entry may belong to another session by now. An expired entry goes whoever owned it.
    const auto current = it->second.lock();
    if(!current || current.get() == session)
        m_sessionsById.erase(it);
}

SessionPtr ProxyManager::findSession(uint32_t id) const
{
    const auto it = m_sessionsById.find(id);
    return it != m_sessionsById.end() ? it->second.lock() : nullptr;
}
