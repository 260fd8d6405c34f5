#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>

#include "net/relaybacklog.h"
#include "net/sessionrelay.h"

class Proxy;
class Session;
using ProxyPtr = std::shared_ptr<Proxy>;
using SessionPtr = std::shared_ptr<Session>;

// How often links and sessions are checked and how long they may stay silent.
struct ProxyTimings
{
    std::chrono::milliseconds linkCheck{2500};
    // Connecting, or connected and waiting for the first ping reply.
    std::chrono::milliseconds connectLimit{12500};
    // Ready and waiting for a ping reply.
    std::chrono::milliseconds pingLimit{7500};
    std::chrono::milliseconds sessionCheck{500};
    std::chrono::milliseconds sessionSilence{30000};
};

// The relay proxies named by the scripts and the game sessions carried over them. Links and
// sessions run on an I/O thread of the manager's own; the scripts and the protocol call in from
// the processing thread, which hands work over only by posting it.
class ProxyManager : public SessionRelay
{
public:
    ProxyManager();
    ~ProxyManager() override;
    ProxyManager(const ProxyManager&) = delete;
    ProxyManager& operator=(const ProxyManager&) = delete;

    void init();
    void terminate();

    // Scripts.
    void addProxy(const std::string& host, uint16_t port, int32_t priority);
    void removeProxy(const std::string& host, uint16_t port);
    void clear();
    void setMaxActiveProxies(int32_t count) { m_maxActiveProxies = count > 0 ? count : 1; }
    int32_t getMaxActiveProxies() const { return m_maxActiveProxies; }
    std::map<std::string, uint32_t> getProxies();
    std::map<std::string, std::string> getProxiesDebugInfo();
    int32_t getPing();

    // The protocol.
    bool isActive() override { return !m_proxies.empty(); }
    uint32_t addSession(uint16_t port, PacketCallback onPacket, CloseCallback onClose) override;
    void removeSession(uint32_t sessionId) override;
    void send(uint32_t sessionId, const PacketBytes& packet) override;

    // Before init, for tests that cannot wait for the real intervals.
    void setTimings(const ProxyTimings& timings) { m_timings = timings; }
    const ProxyTimings& timings() const { return m_timings; }

    // For links and sessions, on the I/O thread only.
    asio::io_context& ioContext() { return m_io; }
    RelayBacklog& backlog() { return m_backlog; }
    const std::set<ProxyPtr>& startedProxies() const { return m_startedProxies; }
    void addStartedProxy(const ProxyPtr& proxy) { m_startedProxies.insert(proxy); }
    void removeStartedProxy(const ProxyPtr& proxy) { m_startedProxies.erase(proxy); }
    void registerSession(uint32_t id, const SessionPtr& session);
    // Leaves a newer session that took over the id in place.
    void unregisterSession(uint32_t id, const Session* session);
    SessionPtr findSession(uint32_t id) const;

    // Low bits of the steady clock at program start; every ping frame of the process carries it.
    static uint32_t clientInstanceId();

private:
    template<typename T>
    static void dropExpired(std::vector<std::weak_ptr<T>>& list);

    asio::io_context m_io;
    RelayBacklog m_backlog{m_io};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> m_work;
    bool m_started{false};
    std::thread m_thread;
    int32_t m_maxActiveProxies{2};
    std::vector<std::weak_ptr<Proxy>> m_proxies;
    std::vector<std::weak_ptr<Session>> m_sessions;
    ProxyTimings m_timings;

    // I/O thread only.
    std::set<ProxyPtr> m_startedProxies;
    std::unordered_map<uint32_t, std::weak_ptr<Session>> m_sessionsById;
};

extern ProxyManager g_proxy;
