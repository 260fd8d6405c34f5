#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <system_error>
#include <vector>

#include "lua/luaobject.h"
#include "net/connection.h"
#include "net/declarations.h"
#include "net/packetframing.h"

// A framed, optionally encrypted and compressed packet session. It runs over a direct connection,
// through the relay of the proxy manager, or from a recorded session; its events go to Lua
// fields of the same names, and the game protocol overrides them.
//
// Receiving is a chain: each handled message must call recv again. Malformed frames are logged
// and stop receiving without closing the session.
class Protocol : public LuaObject
{
public:
    Protocol();
    ~Protocol() override;

    static ProtocolPtr create() { return std::make_shared<Protocol>(); }

    void connect(const std::string& host, uint16_t port);
    void disconnect();
    bool isConnected();
    bool isConnecting();
    ConnectionPtr getConnection() { return m_connection; }
    void setConnection(const ConnectionPtr& connection) { m_connection = connection; }

    virtual void send(const OutputMessagePtr& message, bool raw = false);
    virtual void recv();

    void setXteaKey(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
    std::vector<uint32_t> getXteaKey();
    void generateXteaKey();
    void enableXteaEncryption() { m_framing.enableXteaEncryption(); }
    void enabledSequencedPackets() { m_framing.enableSequencedPackets(); }
    void enableChecksum() { m_framing.enableChecksum(); }
    void enableSequenceCheck() { m_framing.enableSequenceCheck(); }

    void playRecord(const PlaybackSourcePtr& player);
    void setRecorder(const SessionRecorderPtr& recorder) { m_recorder = recorder; }
    // Milliseconds since the connect or the last read completed; -1 without a live connection.
    int64_t getElapsedMillis();
    // A relayed or played-back session that is still up: it has no read clock to time.
    bool isUntimedSession() const { return !m_disconnected && (isProxied() || m_player); }
    // Whether a recording plays the server's side: what the client sends then goes nowhere.
    bool isPlayingRecord() const { return m_player != nullptr; }

protected:
    // Whether disconnect has ended the session (an event handler may end it).
    bool isDisconnected() const { return m_disconnected; }
    virtual void onConnect();
    virtual void onRecv(const InputMessagePtr& message);
    virtual void onError(const std::error_code& error);
    virtual void onSend() {}

private:
    ProtocolPtr self();
    bool isProxied() const { return m_proxySessionId != 0; }
    bool isSessionUp() const;
    // Closes the direct connection and leaves the relayed session, whichever there is.
    void closeTransport();
    // A connect starts a clean session of its kind: the one before, direct or relayed, ends.
    void endEarlierSession();
    void connectDirect(const std::string& host, uint16_t port);
    void connectProxied(uint16_t port);
    void placeFrameHeader();
    void internalRecvHeader(const uint8_t* bytes, int count);
    void internalRecvData(const uint8_t* bytes, int count);
    void onRelayedPacket(const PacketBytes& packet);
    void onPlayedPacket(const PacketBytes& packet);
    void onSessionClosed(const std::error_code& error);

    // Read on the relay's thread as well, where it only spares a post.
    std::atomic<bool> m_disconnected{false};
    // Counts the calls of connect, so that an event handler that connects again is noticed.
    uint32_t m_connectCount{0};
    uint32_t m_proxySessionId{0};
    PlaybackSourcePtr m_player;
    SessionRecorderPtr m_recorder;
    ConnectionPtr m_connection;
    InputMessagePtr m_inputMessage;
    // Built once: they point at this protocol, which each read keeps alive as the read's owner,
    // so that starting a read allocates nothing.
    Connection::RecvCallback m_headerCallback;
    Connection::RecvCallback m_dataCallback;
    // The client version the pending receive was set up for.
    uint16_t m_recvVersion{0};
    PacketFraming m_framing;
};
