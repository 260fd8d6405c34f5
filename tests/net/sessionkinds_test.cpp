/*
 * Drives Protocol through relayed sessions and recorded playback, with fakes in place of the far
 * end. The fakes store the callbacks a session hands them, and a test calls these to play a packet
 * or a close. What comes in this way waits for Connection::poll, so the tests look at the state
 * before and after a poll. The relay is registered by plain pointer: it must be set before connect
 * and cleared before the fake is destroyed.
 */
#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <string>
#include <thread>
#include <vector>

#include "net/connection.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/protocol.h"
#include "net/sessionrecording.h"
#include "net/sessionrelay.h"
#include "netsupport.h"

using nettest::GameScope;
using nettest::pollFor;
using nettest::pollUntil;

namespace {

// The relay of proxied sessions, standing in for the proxy manager.
class FakeRelay : public SessionRelay
{
public:
    bool active{false};
    uint16_t port{0};
    // One entry for each call, so a session removed twice shows up twice.
    std::vector<uint32_t> removed;
    std::vector<std::string> sent;
    PacketCallback onPacket;
    CloseCallback onClose;

    bool isActive() override { return active; }
    uint32_t addSession(uint16_t sessionPort, PacketCallback packet, CloseCallback close) override
    {
        port = sessionPort;
        onPacket = std::move(packet);
        onClose = std::move(close);
        // A fixed id; send checks that the session gives it back.
        return 42;
    }
    void removeSession(uint32_t id) override { removed.push_back(id); }
    void send(uint32_t id, const PacketBytes& frame) override
    {
        EXPECT_EQ(id, 42u);
        sent.emplace_back(frame->begin(), frame->end());
    }
};

class FakePlayer : public PlaybackSource
{
public:
    PacketCallback onPacket;
    CloseCallback onClose;
    std::vector<std::string> output;

    void start(PacketCallback packet, CloseCallback close) override
    {
        onPacket = std::move(packet);
        onClose = std::move(close);
    }
    void onOutputPacket(const OutputMessagePtr& message) override { output.push_back(message->getBuffer()); }
};

class FakeRecorder : public SessionRecorder
{
public:
    std::vector<std::string> input, output;
    void addInputPacket(const InputMessagePtr& message) override
    {
        // Takes the unread part only, since the frame's header lies before the read position; an
        // output message is recorded as its whole buffer.
        input.emplace_back(reinterpret_cast<const char*>(message->readPointer()), message->getUnreadSize());
    }
    void addOutputPacket(const OutputMessagePtr& message) override { output.push_back(message->getBuffer()); }
};

// Records the events and passes onConnect and onError on, because Protocol's own handling must
// still run. onRecv ends here, so a body stays unparsed for the test to compare.
class EventProtocol : public Protocol
{
public:
    int connects{0};
    std::vector<std::string> bodies;
    std::vector<std::error_code> errors;

protected:
    void onConnect() override
    {
        ++connects;
        Protocol::onConnect();
    }
    void onRecv(const InputMessagePtr& message) override
    {
        bodies.emplace_back(reinterpret_cast<const char*>(message->readPointer()), message->getUnreadSize());
    }
    void onError(const std::error_code& error) override
    {
        errors.push_back(error);
        Protocol::onError(error);
    }
};

// Bytes that include a zero must come as a std::string of explicit length; a bare literal would
// end at the first zero.
PacketBytes packetOf(const std::string& bytes) { return std::make_shared<std::vector<uint8_t>>(bytes.begin(), bytes.end()); }

class RelayedSession : public ::testing::Test
{
protected:
    RelayedSession() { setSessionRelay(&relay); }
    ~RelayedSession() override
    {
        // The protocol goes first, and the poll runs while the relay is still registered. The
        // pointer is cleared before the member it points to is destroyed.
        protocol.reset();
        Connection::poll();
        setSessionRelay(nullptr);
    }

    GameScope game{1100};
    FakeRelay relay;
    std::shared_ptr<EventProtocol> protocol = std::make_shared<EventProtocol>();
};

} // namespace

TEST_F(RelayedSession, IsConnectedAtOnceAndConnectsOnTheNextPoll)
{
    // connect opens the relay session at once, but onConnect waits for the poll, so the caller is
    // out of connect before its handler runs.
    protocol->connect("proxy", 7172);
    EXPECT_EQ(relay.port, 7172);
    EXPECT_TRUE(protocol->isConnected());
    EXPECT_FALSE(protocol->isConnecting());
    EXPECT_EQ(protocol->connects, 0);
    Connection::poll();
    EXPECT_EQ(protocol->connects, 1);
    EXPECT_EQ(protocol->getElapsedMillis(), -1);
}

TEST_F(RelayedSession, DisconnectBeforeThePollKeepsOnConnectFromRunning)
{
    protocol->connect("0.0.0.0", 7172);
    protocol->disconnect();
    Connection::poll();
    EXPECT_EQ(protocol->connects, 0);
    EXPECT_FALSE(protocol->isConnected());
    // A second disconnect passes the id on again, so a relay has to accept an id it has already
    // removed.
    protocol->disconnect();
    EXPECT_EQ(relay.removed, (std::vector<uint32_t>{42, 42}));
}

TEST_F(RelayedSession, OnlyExactHostsAreRelayed)
{
    protocol->connect("127.0.0.1", 7172); // the relay holds no links: a direct connection
    EXPECT_NE(protocol->getConnection(), nullptr);
    EXPECT_EQ(relay.port, 0);
    // Matching is exact: a capital, a trailing space or a trailing dot makes another host, and
    // localhost is not taken for 127.0.0.1.
    for(const char* host : {"Proxy", "proxy ", "0.0.0.0.", "localhost"}) {
        auto other = std::make_shared<EventProtocol>();
        other->connect(host, 1);
        EXPECT_NE(other->getConnection(), nullptr) << host;
        other->disconnect();
    }
    relay.active = true;
    auto relayed = std::make_shared<EventProtocol>();
    relayed->connect("127.0.0.1", 7173);
    EXPECT_EQ(relay.port, 7173);
    EXPECT_EQ(relayed->getConnection(), nullptr);
}

TEST_F(RelayedSession, TheWorldNameIsTakenWhenTheSessionOpens)
{
    game.set(1200, "Before");
    protocol->connect("proxy", 7172);
    game.set(1200, "Antica");
    Connection::poll();
    protocol->send([] {
        auto message = OutputMessage::create();
        message->addBytes("AB");
        return message;
    }());
    ASSERT_EQ(relay.sent.size(), 2u);
    EXPECT_EQ(relay.sent[0], "Antica\n");
    // Sequence numbers are on from then on.
    EXPECT_EQ(relay.sent[1], std::string("\x06\x00\x00\x00\x00\x00" "AB", 8));
}

TEST_F(RelayedSession, PacketsFromTheRelayThreadArriveDuringThePoll)
{
    protocol->enableChecksum();
    protocol->connect("proxy", 7172);
    Connection::poll();
    // A relayed frame: its 2-byte length, then the checksum and the body.
    std::thread relayThread([this] { relay.onPacket(packetOf(std::string("\x09\x00\x15\x02\x2c\x06hello", 11))); });
    // Joined first, so the empty bodies below show that the packet waits for the poll, not that it
    // has yet to arrive. Its size of 9 is 4 checksum bytes plus the 5 of hello.
    relayThread.join();
    EXPECT_TRUE(protocol->bodies.empty());
    Connection::poll();
    EXPECT_EQ(protocol->bodies, (std::vector<std::string>{"hello"}));

    nettest::LogWatch log;
    relay.onPacket(packetOf("\x01"));
    Connection::poll();
    EXPECT_EQ(log.count("relayed packet without a size field"), 1);
}

TEST_F(RelayedSession, AClosedRelaySessionReachesOnErrorOnce)
{
    protocol->connect("proxy", 7172);
    Connection::poll();
    // All three calls come before a single poll. The first close ends the session, so the second
    // close and the packet after it have no effect, although the packet is well formed.
    relay.onClose(asio::error::connection_reset);
    relay.onClose(asio::error::connection_reset);
    relay.onPacket(packetOf(std::string("\x05\x00hello", 7)));
    Connection::poll();
    EXPECT_EQ(protocol->errors.size(), 1u);
    EXPECT_TRUE(protocol->bodies.empty());
    EXPECT_FALSE(protocol->isConnected());
}

TEST(PlaybackSession, StaysOffTheNetwork)
{
    GameScope game(1300, "Record");
    auto protocol = std::make_shared<EventProtocol>();
    auto player = std::make_shared<FakePlayer>();
    // Playback runs onConnect inside this call, without a poll, while isConnected stays false.
    protocol->playRecord(player);
    EXPECT_EQ(protocol->connects, 1);
    EXPECT_FALSE(protocol->isConnected());
    EXPECT_EQ(protocol->getElapsedMillis(), -1);
    // The world-name line and later messages go to the player, unframed and not reset.
    ASSERT_EQ(player->output.size(), 1u);
    EXPECT_EQ(player->output[0], "Record\n");

    // A recorded packet is the bare body, without the size field of a relayed one; it waits for
    // the poll all the same.
    player->onPacket(packetOf("plain body"));
    EXPECT_TRUE(protocol->bodies.empty());
    Connection::poll();
    EXPECT_EQ(protocol->bodies, (std::vector<std::string>{"plain body"}));

    player->onClose(asio::error::eof);
    Connection::poll();
    EXPECT_EQ(protocol->errors.size(), 1u);

    // The end of playback lets go of the player, whose callbacks alone keep the protocol.
    const std::weak_ptr<EventProtocol> weak = protocol;
    protocol.reset();
    player.reset();
    EXPECT_TRUE(weak.expired());
}

TEST(RecordedSession, SeesPlainMessagesBothWays)
{
    GameScope game(1100);
    auto protocol = std::make_shared<EventProtocol>();
    auto recorder = std::make_shared<FakeRecorder>();
    auto relay = std::make_unique<FakeRelay>();
    setSessionRelay(relay.get());
    protocol->setRecorder(recorder);
    // One key serves both directions, so the frame this session encrypts can be fed back to it as
    // if a server had sent it.
    protocol->setXteaKey(1, 2, 3, 4);
    protocol->enableXteaEncryption();
    protocol->connect("proxy", 1);
    Connection::poll();

    auto message = OutputMessage::create();
    message->addBytes("hello");
    protocol->send(message);
    EXPECT_EQ(recorder->output, (std::vector<std::string>{"hello"}));
    // No world-name line goes out here, unlike in the version 1200 session above, so the frame is
    // the only entry.
    ASSERT_EQ(relay->sent.size(), 1u);
    // The relay gets the encrypted frame; fed back, it comes out plain.
    relay->onPacket(packetOf(relay->sent[0]));
    Connection::poll();
    EXPECT_EQ(recorder->input, (std::vector<std::string>{"hello"}));
    EXPECT_EQ(protocol->bodies, recorder->input);
    protocol.reset();
    // Unregistered before the unique_ptr frees the relay at the end of the scope.
    setSessionRelay(nullptr);
}
