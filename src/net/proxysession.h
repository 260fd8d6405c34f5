#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include <asio/steady_timer.hpp>

#include "net/proxymanager.h"

// One game session relayed over up to `maxProxies` links at once. Client packets are numbered
// and written to every link; server packets arrive numbered over any link and are delivered once
// and in order. Apart from the calls marked otherwise, everything runs on the manager's I/O thread.
class Session : public std::enable_shared_from_this<Session>
{
public:
    // Server packets held for later may reach this far ahead of the next one due; a link sending
    // beyond it is dropped.
    static constexpr uint32_t ReceiveWindow = 1024;
    // Client frames kept until the far side acknowledges them; past this the session ends.
    static constexpr std::size_t MaxUnacknowledgedBytes = 16 * 1024 * 1024;

    Session(ProxyManager& manager, uint16_t port, SessionRelay::PacketCallback onPacket,
            SessionRelay::CloseCallback onDisconnect);

    uint32_t id() const { return m_id; }

    // Processing thread.
    void start(std::size_t maxProxies);
    void send(const PacketBytes& packet);
    // Either thread; acts once.
    void terminate(const std::error_code& error);

    // A link received a data frame or a close notice for this session.
    void onProxyPacket(const ProxyPtr& from, uint32_t number, uint32_t ack, const PacketBytes& packet);
    void onProxyClose(const ProxyPtr& from);

private:
    void onCheckTimer(const std::error_code& error);
    void selectProxies();
    void takeOn(const ProxyPtr& proxy);
    void leave(const ProxyPtr& proxy);
    bool speaksFor(const ProxyPtr& proxy) const;
    void sendTask(const PacketBytes& packet);
    void closeTask(const std::error_code& error);
    int64_t nanosSinceActivity() const;

    ProxyManager& m_manager;
    asio::steady_timer m_checkTimer;
    const uint32_t m_id;
    const uint16_t m_port;
    std::atomic<bool> m_terminated{false};
    SessionRelay::PacketCallback m_onPacket;
    SessionRelay::CloseCallback m_onDisconnect;
    std::set<ProxyPtr> m_proxies;
    // Links the session used and has left; they are not kept alive for it.
    std::set<std::weak_ptr<Proxy>, std::owner_less<>> m_formerProxies;
    std::size_t m_maxProxies{1};
    std::map<uint32_t, PacketBytes> m_received;
    std::map<uint32_t, PacketBytes> m_sent;
    std::size_t m_sentBytes{0};
    uint32_t m_nextIn{1};
    uint32_t m_nextOut{1};
    int64_t m_lastActivity{0};
};
