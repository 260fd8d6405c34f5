/*
 * Runs a protocol over a real loopback connection and compares what crosses the wire with frames
 * written out by hand. The tests cover the framing for two client versions, streams cut at odd
 * places, frames that are refused, and the life of a protocol dropped while connecting or after a
 * read. A session is usually prepared in whenConnected, which switches on encryption, checksums or
 * sequence numbers and starts the first read; connect() then polls until that has run. Nothing
 * moves on the protocol's side unless the shared I/O context is polled, so each wait is a polling
 * loop.
 */
#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <string>
#include <vector>

#include "foundation/text/exception.h"
#include "support/loopbackpeer.h"
#include "net/connection.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/protocol.h"
#include "netsupport.h"
#include "recordingprotocol.h"

using nettest::GameScope;
using nettest::LogWatch;
using nettest::LoopbackPeer;
using nettest::pollFor;
using nettest::pollUntil;
using nettest::RecordingProtocol;
using nettest::messageOf;

namespace {

// A fixed key makes the encrypted frames repeatable, so the tests can hold them as literal bytes.
constexpr uint32_t Key[4] = {0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};

// One protocol and one peer per test. The destructor disconnects and then polls once more, so that
// handlers still queued run while the members and the test's own whenConnected, which refers to
// the fixture, exist.
class ProtocolSession : public ::testing::Test
{
protected:
    ~ProtocolSession() override
    {
        protocol->disconnect();
        Connection::poll();
    }

    void connect(uint16_t version)
    {
        // The version selects the frame form, so it is set before connecting. A test assigns
        // whenConnected before calling this, as the handler runs inside the wait below.
        game.set(version, "Test");
        protocol->connect("127.0.0.1", peer.port());
        ASSERT_TRUE(pollUntil([this] { return protocol->connects > 0; }));
        ASSERT_TRUE(peer.accept());
    }

    GameScope game{1100};
    LoopbackPeer peer;
    std::shared_ptr<RecordingProtocol> protocol = std::make_shared<RecordingProtocol>();
};

} // namespace

TEST_F(ProtocolSession, SendsAndReceivesChecksummedEncryptedFrames)
{
    protocol->whenConnected = [this] {
        protocol->setXteaKey(Key[0], Key[1], Key[2], Key[3]);
        protocol->enableXteaEncryption();
        protocol->enableChecksum();
        protocol->send(messageOf(std::string("\x01\x02\x03\x04\x05", 5)));
        protocol->recv();
    };
    connect(1100);
    // The size field says 12, low byte first: 4 bytes of checksum and one 8-byte XTEA block that
    // holds the 5-byte body. With the field itself that makes 14 bytes.
    const std::string frame("\x0c\x00\x37\x04\xb8\x0f\x32\x89\x46\xd7\x2b\x59\xf9\xe1", 14);
    EXPECT_EQ(peer.receive(14), frame);
    // The same frame from the server side, twice in one write: two messages, one after the other.
    peer.send(frame + frame);
    ASSERT_TRUE(pollUntil([this] { return protocol->bodies.size() == 2; }));
    EXPECT_EQ(protocol->bodies[0], std::string("\x01\x02\x03\x04\x05", 5));
    EXPECT_EQ(protocol->bodies[1], protocol->bodies[0]);
    EXPECT_GE(protocol->getElapsedMillis(), 0);
}

TEST_F(ProtocolSession, FramesArriveWholeHoweverTheStreamIsCut)
{
    protocol->whenConnected = [this] {
        protocol->setXteaKey(Key[0], Key[1], Key[2], Key[3]);
        protocol->enableXteaEncryption();
        protocol->enableChecksum();
        protocol->recv();
    };
    connect(1100);
    const std::string body("\x01\x02\x03\x04\x05", 5);
    const std::string frame("\x0c\x00\x37\x04\xb8\x0f\x32\x89\x46\xd7\x2b\x59\xf9\xe1", 14);
    peer.send(frame + frame + frame);
    ASSERT_TRUE(pollUntil([this] { return protocol->bodies.size() == 3; }));
    // Two frames cut at every byte: inside the size field, the checksum, the body, and between them.
    const std::string pair = frame + frame;
    // The pair has 28 bytes, so the cut runs from 1 to 27. At 13 the first frame lacks a byte and
    // nothing may arrive; from 14 on it is complete and gives one body, while the second waits for
    // its rest.
    for(std::size_t cut = 1; cut < pair.size(); ++cut) {
        const std::size_t before = protocol->bodies.size();
        peer.send(pair.substr(0, cut));
        // The pause lets the first part be read by itself; sent back to back, the two parts could
        // arrive as one.
        pollFor(std::chrono::milliseconds(2));
        EXPECT_EQ(protocol->bodies.size(), before + (cut >= frame.size() ? 1 : 0)) << "cut at " << cut;
        peer.send(pair.substr(cut));
        ASSERT_TRUE(pollUntil([&] { return protocol->bodies.size() == before + 2; })) << "cut at " << cut;
    }
    // Three bodies from the first write and two from each of the 27 cuts: 57 in all, each of them
    // intact.
    EXPECT_EQ(protocol->bodies, std::vector<std::string>(3 + 2 * (pair.size() - 1), body));
    EXPECT_TRUE(protocol->errors.empty());
}

TEST_F(ProtocolSession, ABadChecksumStopsReceivingButKeepsTheSession)
{
    protocol->whenConnected = [this] {
        protocol->enableChecksum();
        protocol->recv();
    };
    connect(1100);
    // Created after connecting, so that the counts cover just what the two frames cause.
    LogWatch log;
    // Both frames hold "hello" with the size 9, which is 4 + 5. The first carries a zero checksum,
    // the second the right one, 0x062c0215 with its low byte first. The good frame must not be
    // delivered either, because receiving stops at the bad one.
    peer.send(std::string("\x09\x00\x00\x00\x00\x00hello", 11) + std::string("\x09\x00\x15\x02\x2c\x06hello", 11));
    ASSERT_TRUE(pollUntil([&] { return log.count("invalid checksum") > 0; }));
    // Leaves time for the second frame to be handled wrongly, which the empty list of bodies then
    // rules out.
    pollFor(std::chrono::milliseconds(50));
    EXPECT_EQ(log.count("got a network message with invalid checksum, header: 09 00 00 00 00 00 , size: 11"), 1);
    EXPECT_TRUE(protocol->bodies.empty());
    EXPECT_TRUE(protocol->errors.empty());
    EXPECT_TRUE(protocol->isConnected());
}

TEST_F(ProtocolSession, BadSizesAreLoggedAndContained)
{
    struct Case
    {
        const char* name;
        uint16_t version;
        std::string frame;
        const char* logged;
    };
    // A 65535-byte frame behind the 8-byte header room passes the end of the buffer.
    std::string oversized("\xff\xff", 2);
    oversized += std::string(65535, 'x');
    // Under 1405 the size field counts 8-byte blocks: 00 20 is 0x2000, or 8192 blocks, and with
    // the 4 bytes in front of them 8192 * 8 + 4 = 65540. That passes what 16 bits can hold, so the
    // size must be worked out in a wider type to be caught.
    for(const Case& c : {Case{"zero size", 1100, std::string("\x00\x00", 2), "invalid packet size = 0"},
                         Case{"block count", 1405, std::string("\x00\x20", 2), "invalid packet size = 65540"},
                         Case{"past the buffer", 1100, oversized, "InputMessage max buffer size reached"}}) {
        // Each case has its own peer and session, so a session that has met a bad size is not used
        // for the next one.
        LoopbackPeer server;
        auto session = std::make_shared<RecordingProtocol>();
        game.set(c.version, "");
        session->whenConnected = [&] {
            session->enableXteaEncryption();
            session->enableChecksum();
            session->recv();
        };
        session->connect("127.0.0.1", server.port());
        ASSERT_TRUE(pollUntil([&] { return session->connects > 0; })) << c.name;
        ASSERT_TRUE(server.accept());
        LogWatch log;
        server.send(c.frame);
        // Waits for the log line because a refused frame shows in no other way: no body arrives
        // and the session stays connected.
        EXPECT_TRUE(pollUntil([&] { return log.count(c.logged) == 1; })) << c.name;
        EXPECT_TRUE(session->bodies.empty()) << c.name;
        EXPECT_TRUE(session->isConnected()) << c.name;
        session->disconnect();
    }
}

TEST_F(ProtocolSession, SequencedBlockFramesCountUp)
{
    protocol->whenConnected = [this] {
        protocol->setXteaKey(Key[0], Key[1], Key[2], Key[3]);
        protocol->enableXteaEncryption();
        protocol->enabledSequencedPackets();
        protocol->send(messageOf("ABCDEFGH"));
        protocol->send(messageOf("ABCDEFGH"));
    };
    connect(1405);
    // Eight body bytes and the byte for the padding count make 9, filled up to 16, hence the block
    // count 2. The sequence number lies outside the encrypted part, so the same message gives the
    // same payload twice and just the number goes from 0 to 1. Each frame has 2 + 4 + 16 = 22
    // bytes, 44 together.
    const std::string payload("\xe9\x1a\x25\xcb\x88\xfd\xc6\xc8\x60\xc2\xa3\x7b\x48\xed\xc6\x99", 16);
    EXPECT_EQ(peer.receive(44), std::string("\x02\x00\x00\x00\x00\x00", 6) + payload + std::string("\x02\x00\x01\x00\x00\x00", 6) + payload);
}

TEST_F(ProtocolSession, ReceivesACompressedBlockFrameWithoutXtea)
{
    // Without XTEA the payload travels as plain bytes, but it keeps the block form with its
    // padding count.
    protocol->whenConnected = [this] {
        protocol->enabledSequencedPackets();
        protocol->recv();
    };
    connect(1405);
    // One block: the padding count 0 and "third" as a raw deflate stream; bit 31 marks it compressed.
    peer.send(std::string("\x01\x00\x00\x00\x00\x80\x00\x2b\xc9\xc8\x2c\x4a\x01\x00", 14));
    ASSERT_TRUE(pollUntil([this] { return protocol->bodies.size() == 1; }));
    EXPECT_EQ(protocol->bodies[0], "third");
}

TEST_F(ProtocolSession, ARawSendIsUnframed)
{
    protocol->whenConnected = [this] {
        protocol->enableChecksum();
        protocol->send(messageOf("Abc\n"), true);
    };
    connect(1100);
    // Asks for one byte more than was sent and gives up after 200 ms, so a size field or checksum
    // added by mistake would show.
    EXPECT_EQ(peer.receive(5, std::chrono::milliseconds(200)), "Abc\n");
}

TEST_F(ProtocolSession, ThePeerClosingReachesOnErrorOnce)
{
    connect(1100);
    // A read must be under way for the protocol to notice that the peer has closed.
    protocol->recv();
    peer.closePeer();
    ASSERT_TRUE(pollUntil([this] { return !protocol->errors.empty(); }));
    // Goes on polling after the first error, so that a second report would be counted.
    pollFor(std::chrono::milliseconds(20));
    EXPECT_EQ(protocol->errors.size(), 1u);
    EXPECT_EQ(protocol->errors[0], asio::error::eof);
    EXPECT_FALSE(protocol->isConnected());
    EXPECT_EQ(protocol->getConnection(), nullptr); // the default onError disconnects
    EXPECT_EQ(protocol->getElapsedMillis(), -1);
}

TEST_F(ProtocolSession, DisconnectWhileConnectingKeepsOnConnectFromRunning)
{
    // Called directly, not through connect() of the fixture, which would wait until the connection
    // stands. As nothing has been polled yet, the connect handler cannot have run.
    protocol->connect("127.0.0.1", peer.port());
    EXPECT_TRUE(protocol->isConnecting());
    protocol->disconnect();
    EXPECT_FALSE(protocol->isConnected());
    // Gives a late connect handler the chance to run; the count must stay at 0.
    pollFor(std::chrono::milliseconds(50));
    EXPECT_EQ(protocol->connects, 0);
}

TEST(ProtocolLifetime, AProtocolDroppedWhileConnectingIsForgotten)
{
    GameScope game(1100);
    LoopbackPeer peer;
    auto protocol = std::make_shared<RecordingProtocol>();
    protocol->connect("127.0.0.1", peer.port());
    const std::weak_ptr<RecordingProtocol> weak = protocol;
    protocol.reset();
    // The protocol is gone at once, without a poll, so nothing in the pending connect may hold an
    // owning reference to it.
    EXPECT_TRUE(weak.expired());
    pollFor(std::chrono::milliseconds(50)); // the connection's callbacks find nothing to call
    // Whether the peer sees a connection depends on how far the system got before the drop. If it
    // did get one, it must see it closed.
    if(peer.accept(std::chrono::milliseconds(100))) {
        EXPECT_TRUE(peer.sawClose());
    }
}

TEST(ProtocolKeys, AreKeptInOrderAndGeneratedAtRandom)
{
    const auto protocol = Protocol::create();
    protocol->setXteaKey(1, 2, 3, 4);
    EXPECT_EQ(protocol->getXteaKey(), (std::vector<uint32_t>{1, 2, 3, 4}));
    protocol->generateXteaKey();
    const auto first = protocol->getXteaKey();
    protocol->generateXteaKey();
    // Two random keys of four 32-bit words are equal with a negligible chance.
    EXPECT_NE(protocol->getXteaKey(), first);
    EXPECT_EQ(protocol->getElapsedMillis(), -1);
}

TEST(ProtocolLifetime, AProtocolDroppedAfterItsLastReadIsFreedAndCloses)
{
    GameScope game(1100);
    LoopbackPeer peer;
    auto protocol = std::make_shared<RecordingProtocol>();
    protocol->keepReceiving = false;
    // The handler refers to the local pointer instead of copying it. A copy stored in the protocol
    // would make it own itself, and it would not be freed.
    protocol->whenConnected = [&] { protocol->recv(); };
    protocol->connect("127.0.0.1", peer.port());
    ASSERT_TRUE(pollUntil([&] { return protocol->connects > 0; }));
    ASSERT_TRUE(peer.accept());
    peer.send(std::string("\x02\x00hi", 4));
    ASSERT_TRUE(pollUntil([&] { return protocol->bodies.size() == 1; }));
    // Cleared before the pointer is reset, since the handler refers to that pointer.
    protocol->whenConnected = nullptr;
    const std::weak_ptr<RecordingProtocol> weak = protocol;
    protocol.reset();
    EXPECT_TRUE(weak.expired());
    // Dropping the protocol without calling disconnect() must still close the socket.
    EXPECT_TRUE(peer.sawClose());
}

TEST(ProtocolArguments, MissingObjectsRaiseInsteadOfCrashing)
{
    const auto protocol = Protocol::create();
    EXPECT_THROW(protocol->send(nullptr), stdext::exception);
    EXPECT_THROW(protocol->playRecord(nullptr), stdext::exception);
    // An existing message without a session is no error, unlike the null pointers above.
    protocol->send(OutputMessage::create()); // no session: dropped
}
