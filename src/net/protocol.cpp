/*
 * Sends a message by framing it in place and writing its bytes to the connection or the relay, and
 * receives one through two chained reads: the size field, then the rest of the frame. Both reads
 * fill the same input message, so one receive must finish before recv starts the next. Relayed
 * packets join the chain at internalRecvData, after placeFrameHeader. A recorder gets messages
 * without their framing in both directions: before it is added on the way out, after it is removed
 * on the way in.
 */
#include "net/protocol.h"

#include <cerrno>
#include <cstring>
#include <sys/random.h>

#include <fmt/format.h>

#include "foundation/text/exception.h"
#include "foundation/log/logger.h"
#include "net/connection.h"
#include "net/gamelink.h"
#include "net/guarded.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/sessionrecording.h"
#include "net/sessionrelay.h"

Protocol::Protocol()
    : m_inputMessage(InputMessage::create()),
      m_headerCallback([this](const uint8_t* bytes, uint16_t count) { internalRecvHeader(bytes, count); }),
      m_dataCallback([this](const uint8_t* bytes, uint16_t count) { internalRecvData(bytes, count); })
{}

Protocol::~Protocol()
{
    runGuarded("Protocol::~Protocol", [this] { disconnect(); });
}

ProtocolPtr Protocol::self() { return std::static_pointer_cast<Protocol>(shared_from_this()); }

void Protocol::setXteaKey(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { m_framing.setXteaKey({a, b, c, d}); }

std::vector<uint32_t> Protocol::getXteaKey()
{
    const auto& key = m_framing.getXteaKey();
    return {key.begin(), key.end()};
}

void Protocol::generateXteaKey()
{
    // The key guards the whole session: it comes from the system's random source.
    Xtea::Key key;
    auto* bytes = reinterpret_cast<uint8_t*>(key.data());
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked, so the loop goes on where the last call
    // stopped; the key is put to use only once it is full.
    while(filled < sizeof(key)) {
        const ssize_t count = getrandom(bytes + filled, sizeof(key) - filled, 0);
        if(count < 0) {
            if(errno == EINTR)
                continue;
            throw stdext::exception(fmt::format("no random source for the session key: {}", std::strerror(errno)));
        }
        filled += static_cast<std::size_t>(count);
    }
    m_framing.setXteaKey(key);
}

void Protocol::send(const OutputMessagePtr& message, bool raw)
{
    if(!message)
        throw stdext::exception("Protocol::send: no message to send");
    // During playback the player gets the message unframed, and it is not reset afterwards.
    if(m_player) {
        m_player->onOutputPacket(message);
        return;
    }
    // A message that cannot be framed is refused whole: neither recorded nor half framed.
    if(!raw)
        m_framing.checkRoom(*message, GameLink::clientVersion());
    if(m_recorder)
        m_recorder->addOutputPacket(message);
    if(!raw)
        m_framing.frame(*message, GameLink::clientVersion());
    onSend();

    const auto frame = message->frameBytes();
    if(isProxied()) {
        if(SessionRelay* relay = sessionRelay())
            relay->send(m_proxySessionId, std::make_shared<std::vector<uint8_t>>(frame.begin(), frame.end()));
    } else if(m_connection)
        m_connection->write(frame.data(), frame.size());
    // The caller's message is emptied here, which is why the relay is given its own copy of the
    // bytes above.
    message->reset();
}

// Fixes the client version for the whole receive, so that header size, remaining size and
// unframing agree even if the version changes between the two reads.
void Protocol::placeFrameHeader()
{
    m_inputMessage->reset();
    m_recvVersion = GameLink::clientVersion();
    m_inputMessage->setHeaderSize(m_framing.receiveHeaderSize(m_recvVersion));
}

void Protocol::recv()
{
    // The relay pushes its packets through onRelayedPacket, so there is no read to start.
    if(isProxied())
        return;
    placeFrameHeader();
    if(m_connection)
        m_connection->read(2, m_headerCallback, self());
}

void Protocol::internalRecvHeader(const uint8_t* bytes, int count)
{
    runGuarded("Protocol receive", [&] {
        m_inputMessage->fillBuffer(bytes, count);
        const int remaining = PacketFraming::remainingSize(m_inputMessage->getU16(), m_recvVersion);
        if(!PacketFraming::isValidRemainingSize(remaining)) {
            g_logger.log(Fw::LogError, fmt::format("invalid packet size = {}", remaining));
            return;
        }
        if(m_connection)
            m_connection->read(static_cast<uint16_t>(remaining), m_dataCallback, self());
    });
}

bool Protocol::isSessionUp() const
{
    if(isProxied())
        return !m_disconnected;
    return m_connection && m_connection->isConnected();
}

void Protocol::internalRecvData(const uint8_t* bytes, int count)
{
    runGuarded("Protocol receive", [&] {
        if(!isSessionUp()) {
            g_logger.traceError("received data while disconnected");
            return;
        }
        m_inputMessage->fillBuffer(bytes, count);
        // A frame that fails here reaches neither the recorder nor onRecv.
        if(!m_framing.unframe(*m_inputMessage, m_recvVersion))
            return;
        if(m_recorder)
            m_recorder->addInputPacket(m_inputMessage);
        onRecv(m_inputMessage);
    });
}
