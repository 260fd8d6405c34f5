// How a protocol opens and closes its session (direct, relayed or played back) and its default
// events.
#include <asio/post.hpp>
#include <fmt/format.h>

#include "foundation/dispatch/clock.h"
#include "foundation/text/exception.h"
#include "foundation/text/stringutils.h"
#include "foundation/log/logger.h"
#include "net/connection.h"
#include "net/gamelink.h"
#include "net/guarded.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/protocol.h"
#include "net/sessionrecording.h"
#include "net/sessionrelay.h"

namespace {

// Only these exact hosts go through the relay; "127.0.0.1" too while relayed links exist.
bool isRelayedHost(const std::string& host, SessionRelay* relay)
{
    return host == "proxy" || host == "0.0.0.0" || (host == "127.0.0.1" && relay && relay->isActive());
}

// The events reach scripts only while a Lua state exists (not in tests without one, nor after
// the state has been closed at exit).
bool scriptsRunning() { return g_lua.getLuaState() != nullptr; }

template<typename F>
void postGuarded(const char* where, F&& work)
{
    asio::post(Connection::ioContext(), [where, work = std::forward<F>(work)]() mutable { runGuarded(where, work); });
}

} // namespace

void Protocol::connect(const std::string& host, uint16_t port)
{
    ++m_connectCount;
    if(isRelayedHost(host, sessionRelay()))
        connectProxied(port);
    else
        connectDirect(host, port);
}

void Protocol::closeTransport()
{
    if(m_connection) {
        m_connection->close();
        m_connection.reset();
    }
    if(isProxied())
        if(SessionRelay* relay = sessionRelay())
            relay->removeSession(m_proxySessionId);
}

void Protocol::endEarlierSession()
{
    // An earlier connection would otherwise keep its pending read and feed this protocol, and a
    // relay id left behind would send this session's packets to the relay.
    closeTransport();
    m_proxySessionId = 0;
}

void Protocol::connectDirect(const std::string& host, uint16_t port)
{
    endEarlierSession();
    // A protocol connected again after a disconnect hears onConnect for the new connection too.
    m_disconnected = false;
    m_connection = std::make_shared<Connection>();
    const std::weak_ptr<Protocol> weak = self();
    m_connection->setErrorCallback([weak](const std::error_code& error) {
        if(const auto protocol = weak.lock())
            protocol->onError(error);
    });
    m_connection->connect(host, port, [weak] {
        const auto protocol = weak.lock();
        if(protocol && !protocol->m_disconnected)
            protocol->onConnect();
    });
}

void Protocol::connectProxied(uint16_t port)
{
    endEarlierSession();
    m_disconnected = false;
    SessionRelay* relay = sessionRelay();
    const std::weak_ptr<Protocol> weak = self();
    if(!relay) {
        g_logger.error("Protocol::connect: no proxy manager to relay the session");
        postGuarded("Protocol connect", [weak] {
            if(const auto protocol = weak.lock())
                protocol->onError(std::make_error_code(std::errc::not_connected));
        });
        return;
    }
    const ProtocolPtr strong = self();
    // What an earlier session posted and a later connect overtook belongs to no session now.
    const uint32_t session = m_connectCount;
    m_proxySessionId = relay->addSession(
        port,
        [strong, session](const PacketBytes& packet) {
            if(!strong->m_disconnected)
                postGuarded("Protocol relayed packet", [strong, session, packet] {
                    if(strong->m_connectCount == session)
                        strong->onRelayedPacket(packet);
                });
        },
        [strong, session](const std::error_code& error) {
            if(!strong->m_disconnected)
                postGuarded("Protocol relayed close", [strong, session, error] {
                    if(strong->m_connectCount == session)
                        strong->onSessionClosed(error);
                });
        });
    postGuarded("Protocol connect", [weak] {
        const auto protocol = weak.lock();
        if(protocol && !protocol->m_disconnected)
            protocol->onConnect();
    });
}

void Protocol::onRelayedPacket(const PacketBytes& packet)
{
    if(m_disconnected)
        return;
    if(!packet || packet->size() < 2) {
        g_logger.traceError("relayed packet without a size field");
        return;
    }
    placeFrameHeader();
    // The relay's length stands where the size field of a direct frame is; it is not looked at.
    m_inputMessage->fillBuffer(packet->data(), 2);
    m_inputMessage->skipBytes(2);
    internalRecvData(packet->data() + 2, static_cast<int>(packet->size() - 2));
}

void Protocol::onSessionClosed(const std::error_code& error)
{
    if(m_disconnected)
        return;
    m_disconnected = true;
    onError(error);
}

void Protocol::playRecord(const PlaybackSourcePtr& player)
{
    if(!player)
        throw stdext::exception("Protocol::playRecord: no player");
    m_disconnected = false;
    m_player = player;
    const ProtocolPtr strong = self();
    player->start(
        [strong](const PacketBytes& packet) {
            if(!strong->m_disconnected)
                postGuarded("Protocol played packet", [strong, packet] { strong->onPlayedPacket(packet); });
        },
        [strong](const std::error_code& error) {
            if(!strong->m_disconnected)
                postGuarded("Protocol playback close", [strong, error] { strong->onSessionClosed(error); });
        });
    onConnect();
}

void Protocol::onPlayedPacket(const PacketBytes& packet)
{
    if(m_disconnected || !packet)
        return;
    m_inputMessage->reset();
    m_inputMessage->fillBuffer(packet->data(), static_cast<int>(packet->size()));
    onRecv(m_inputMessage);
}

void Protocol::disconnect()
{
    m_disconnected = true;
    // The player's callbacks hold this protocol: keeping the player as well would keep both.
    m_player.reset();
    // A relay id is kept: later sends still go to the relay, which drops them.
    closeTransport();
}

bool Protocol::isConnected()
{
    if(isProxied())
        return !m_disconnected;
    return m_connection && m_connection->isConnected();
}

bool Protocol::isConnecting()
{
    return !isProxied() && m_connection && m_connection->isConnecting();
}

int64_t Protocol::getElapsedMillis()
{
    if(!m_connection || !m_connection->isConnected())
        return -1;
    return (g_clock.realMicros() - m_connection->getActivityTime()) / 1000;
}

void Protocol::onConnect()
{
    if(GameLink::clientVersion() >= GameLink::WorldNameLineVersion) {
        const std::string worldName = GameLink::worldName();
        // The line goes out unframed: a line break in the name would write into the game stream.
        if(stdext::has_control_chars(worldName)) {
            g_logger.error("The world name holds a control character; the session is closed");
            onError(std::make_error_code(std::errc::invalid_argument));
            return;
        }
        const auto line = OutputMessage::create();
        line->addBytes(worldName + "\n");
        send(line, true);
        enabledSequencedPackets();
    }
    if(scriptsRunning())
        callLuaField("onConnect");
}

void Protocol::onRecv(const InputMessagePtr& message)
{
    if(scriptsRunning())
        callLuaField("onRecv", message);
}

void Protocol::onError(const std::error_code& error)
{
    const uint32_t connectsBefore = m_connectCount;
    if(scriptsRunning())
        callLuaField("onError", error.message(), error.value());
    // A handler that connected again keeps its new session.
    if(m_connectCount == connectsBefore)
        disconnect();
}
