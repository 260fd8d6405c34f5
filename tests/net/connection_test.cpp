/*
 * Drives Connection against a peer on the loopback address, from connecting through reads and
 * writes to time limits and closing. Callbacks run inside Connection::poll on the test's own
 * thread, so the tests poll until a condition holds, or for a fixed while to show that nothing
 * more happens. The fixture gathers what the callbacks report. The time limit is static and shared
 * by all connections, so the tests that shorten it set the default back. The last tests bound how
 * much one poll may do.
 */
#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <asio/post.hpp>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/loopbackpeer.h"
#include "net/connection.h"
#include "net/pollshare.h"
#include "netsupport.h"

using nettest::LoopbackPeer;
using nettest::pollFor;
using nettest::pollUntil;

namespace {

std::string text(const uint8_t* bytes, uint16_t count) { return std::string(reinterpret_cast<const char*>(bytes), count); }

class ConnectionTest : public ::testing::Test
{
protected:
    // The callbacks point into the fixture: none may run after it.
    ~ConnectionTest() override
    {
        // The poll runs what the close leaves to complete while the members that the callbacks use
        // still exist.
        connection->close();
        Connection::poll();
    }

    // Connects to the peer and takes the accepted socket on its side.
    void connectToPeer()
    {
        // Set before the connect, so that a failure of the connect itself is recorded too.
        connection->setErrorCallback([this](const std::error_code& error) { errors.push_back(error); });
        connection->connect("127.0.0.1", peer.port(), [this] {
            ++connects;
            // Noted here because the state changes once the callback is over: it still counts as
            // connecting inside, and no longer after it.
            connectingDuringCallback = connection->isConnecting();
        });
        ASSERT_TRUE(pollUntil([this] { return connects > 0; }));
        // The system completes the handshake for a listening socket, so the connect can succeed
        // before the peer accepts.
        ASSERT_TRUE(peer.accept());
    }

    LoopbackPeer peer;
    // The members below are destroyed before the connection, which is why the destructor closes it
    // and does not leave that to the member's own end.
    std::shared_ptr<Connection> connection = std::make_shared<Connection>();
    std::vector<std::error_code> errors;
    int connects{0};
    bool connectingDuringCallback{false};
};

} // namespace

TEST_F(ConnectionTest, ConnectsToALoopbackPeer)
{
    connectToPeer();
    EXPECT_EQ(connects, 1);
    EXPECT_TRUE(connectingDuringCallback);
    EXPECT_TRUE(connection->isConnected());
    EXPECT_FALSE(connection->isConnecting());
    EXPECT_EQ(connection->getIp(), 0x0100007Fu);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConnectionTest, ReadsExactlyTheAskedCount)
{
    std::vector<std::string> reads;
    connection->setErrorCallback([this](const std::error_code& error) { errors.push_back(error); });
    // A read started by the connect callback is accepted: the connection is connected by then.
    connection->connect("127.0.0.1", peer.port(), [&] {
        connection->read(4, [&](const uint8_t* bytes, uint16_t count) {
            reads.push_back(text(bytes, count));
            // Started inside the first read's callback, so that read must no longer count as
            // pending by then, or this one would be refused.
            connection->read(6, [&](const uint8_t* rest, uint16_t restCount) { reads.push_back(text(rest, restCount)); });
        });
    });
    ASSERT_TRUE(pollUntil([&] { return connection->isConnected(); }));
    ASSERT_TRUE(peer.accept());
    peer.send("abcdefg");
    ASSERT_TRUE(pollUntil([&] { return reads.size() == 1; }));
    // Polling on gives a short read the chance to show up wrongly.
    pollFor(std::chrono::milliseconds(50));
    EXPECT_EQ(reads.size(), 1u); // three of six bytes are not a read
    peer.send("hij");
    ASSERT_TRUE(pollUntil([&] { return reads.size() == 2; }));
    EXPECT_EQ(reads, (std::vector<std::string>{"abcd", "efghij"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConnectionTest, WritesOfOnePassLeaveTogetherInOrder)
{
    connection->write(reinterpret_cast<const uint8_t*>("lost"), 4); // before connecting: ignored
    connectToPeer();
    connection->write(reinterpret_cast<const uint8_t*>("ab"), 2);
    connection->write(reinterpret_cast<const uint8_t*>("cd"), 2);
    Connection::poll();
    // A single receive has to bring all four bytes, which shows that the two writes were gathered
    // until the poll. The ignored "lost" would stand in front of them.
    EXPECT_EQ(peer.receiveOnce(), "abcd");
    connection->write(reinterpret_cast<const uint8_t*>("next"), 4);
    Connection::poll();
    EXPECT_EQ(peer.receive(4), "next");
}

TEST_F(ConnectionTest, AnUnresolvableHostReportsOnlyAnError)
{
    connection->setErrorCallback([this](const std::error_code& error) { errors.push_back(error); });
    // Names under .invalid are reserved and never resolve.
    connection->connect("no-such-host.invalid", 7171, [this] { ++connects; });
    EXPECT_TRUE(connection->isConnecting());
    // A resolver may take long to give up, hence the longer wait.
    ASSERT_TRUE(pollUntil([this] { return !errors.empty(); }, std::chrono::seconds(20)));
    EXPECT_EQ(connects, 0);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(connection->isConnected());
    EXPECT_FALSE(connection->isConnecting());
}

TEST_F(ConnectionTest, ARefusedConnectIsReported)
{
    uint16_t closedPort;
    {
        // The peer picks a free port and gives it up at the end of this scope, so nothing listens
        // there when the connect comes.
        LoopbackPeer gone;
        closedPort = gone.port();
    }
    connection->setErrorCallback([this](const std::error_code& error) { errors.push_back(error); });
    connection->connect("127.0.0.1", closedPort, [this] { ++connects; });
    ASSERT_TRUE(pollUntil([this] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], asio::error::connection_refused);
    EXPECT_EQ(connects, 0);
    EXPECT_FALSE(connection->isConnecting());
}

TEST_F(ConnectionTest, ASilentPeerTimesOut)
{
    Connection::setTimeLimit(std::chrono::milliseconds(200));
    connectToPeer();
    bool received = false;
    // The peer never sends, so this read has to run into the limit.
    connection->read(1, [&](const uint8_t*, uint16_t) { received = true; });
    ASSERT_TRUE(pollUntil([this] { return !errors.empty(); }));
    Connection::setTimeLimit(Connection::DefaultTimeLimit);
    EXPECT_EQ(errors[0], asio::error::timed_out);
    EXPECT_EQ(errors[0].value(), ETIMEDOUT);
    EXPECT_FALSE(received);
    EXPECT_FALSE(connection->isConnected());
    // The connection must really be closed, not just reported as timed out.
    EXPECT_TRUE(peer.sawClose());
}

TEST_F(ConnectionTest, EachReadOfAChainHasTheWholeTimeLimit)
{
    Connection::setTimeLimit(std::chrono::milliseconds(400));
    connectToPeer();
    std::string received;
    // The function names itself through a reference, so it has to live as long as the chain of
    // reads. The chain ends with the time-out awaited below, before the locals go.
    std::function<void()> readNext = [&] {
        connection->read(1, [&](const uint8_t* bytes, uint16_t count) {
            received += text(bytes, count);
            readNext();
        });
    };
    readNext();
    // Together far past the limit, each well within it.
    for(const char* byte : {"a", "b", "c", "d", "e", "f"}) {
        // Six waits of 100 ms make 600 ms against a limit of 400. A limit counted from the first
        // read would run out before the fifth byte.
        pollFor(std::chrono::milliseconds(100));
        peer.send(byte);
    }
    ASSERT_TRUE(pollUntil([&] { return received.size() == 6 || !errors.empty(); }));
    EXPECT_EQ(received, "abcdef");
    EXPECT_TRUE(errors.empty());
    // The sixth byte started a seventh read, which gets nothing and has to time out like a first
    // one.
    ASSERT_TRUE(pollUntil([this] { return !errors.empty(); }));
    Connection::setTimeLimit(Connection::DefaultTimeLimit);
    EXPECT_EQ(errors[0], asio::error::timed_out);
    EXPECT_EQ(received, "abcdef");
}

TEST_F(ConnectionTest, NoCallbackRunsAfterClose)
{
    connectToPeer();
    bool received = false;
    connection->read(2, [&](const uint8_t*, uint16_t) { received = true; });
    connection->close();
    peer.send("xy");
    // The read was pending at the close; these polls would run its callback, or report its end as
    // an error, if close let either through.
    pollFor(std::chrono::milliseconds(100));
    EXPECT_FALSE(received);
    EXPECT_TRUE(errors.empty());
    connection->write(reinterpret_cast<const uint8_t*>("late"), 4); // ignored
    connection->close();                                             // nothing left to close
    EXPECT_FALSE(connection->isConnected());
}

TEST_F(ConnectionTest, CloseSendsWhatIsPendingFirst)
{
    connectToPeer();
    connection->write(reinterpret_cast<const uint8_t*>("bye"), 3);
    // No poll comes between the write and the close, so the bytes are still waiting in the
    // connection at this point.
    connection->close();
    EXPECT_EQ(peer.receive(3), "bye");
    EXPECT_TRUE(peer.sawClose());
}

TEST_F(ConnectionTest, CloseWaitsForTheWriteInFlightAndWhatFollowsIt)
{
    // Far more than the small socket buffers on both sides hold, so that the write stays in flight.
    const std::string bulk(256 * 1024, 'x');
    const std::string logout = "logout";
    struct Case
    {
        const char* name;
        // True polls once before the last message, so that the bulk is already being sent when the
        // message is written. False leaves both waiting together until the close.
        bool writeInFlight;
    };
    for(const Case& c : {Case{"a write in flight, then the last message", true}, Case{"one pending write larger than the buffers", false}}) {
        LoopbackPeer slow;
        slow.limitReceiveBuffer(4096);
        auto closing = std::make_shared<Connection>();
        closing->connect("127.0.0.1", slow.port(), [] {});
        ASSERT_TRUE(pollUntil([&] { return closing->isConnected(); })) << c.name;
        ASSERT_TRUE(slow.accept()) << c.name;
        // The write can finish only as the peer reads: 262150 bytes stand against buffers asked to
        // be 4096.
        closing->socket().set_option(asio::socket_base::send_buffer_size(4096));
        closing->write(reinterpret_cast<const uint8_t*>(bulk.data()), bulk.size());
        if(c.writeInFlight)
            Connection::poll();
        closing->write(reinterpret_cast<const uint8_t*>(logout.data()), logout.size());
        closing->close();
        // Closed for its user at once, although the bytes are still leaving.
        EXPECT_FALSE(closing->isConnected()) << c.name;
        closing.reset(); // the pending write keeps what it needs

        std::string received;
        // Reading and polling take turns: what the peer takes makes room for the next part of the
        // write. A close ends the loop as well, so a lost tail fails quickly and does not wait out
        // the ten seconds.
        pollUntil([&] {
            received += slow.receiveOnce(std::chrono::milliseconds(1));
            return received.size() >= bulk.size() + logout.size() || slow.sawClose(std::chrono::milliseconds(0));
        }, std::chrono::seconds(10));
        EXPECT_EQ(received.size(), bulk.size() + logout.size()) << c.name;
        // Compared as a boolean, so that a failure does not print both long strings.
        EXPECT_TRUE(received == bulk + logout) << c.name;
        EXPECT_TRUE(slow.sawClose()) << c.name;
    }
}

TEST_F(ConnectionTest, APeerThatTakesNothingDoesNotHoldAClosedConnection)
{
    Connection::setTimeLimit(std::chrono::milliseconds(200));
    peer.limitReceiveBuffer(4096);
    connectToPeer();
    connection->socket().set_option(asio::socket_base::send_buffer_size(4096));
    const std::string bulk(256 * 1024, 'x');
    connection->write(reinterpret_cast<const uint8_t*>(bulk.data()), bulk.size());
    connection->close();
    EXPECT_TRUE(connection->socket().is_open()) << "the bytes are still leaving";
    // The peer reads nothing, so the write cannot finish and the time limit has to end it.
    const bool closed = pollUntil([this] { return !connection->socket().is_open(); });
    Connection::setTimeLimit(Connection::DefaultTimeLimit);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(errors.empty()) << "a closed connection reports nothing";
}

TEST_F(ConnectionTest, APeerThatClosesEndsTheConnection)
{
    connectToPeer();
    // The pending read is what meets the end of the stream.
    connection->read(4, [](const uint8_t*, uint16_t) {});
    peer.closePeer();
    ASSERT_TRUE(pollUntil([this] { return !errors.empty(); }));
    EXPECT_EQ(errors[0], asio::error::eof);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(connection->isConnected());
}

TEST_F(ConnectionTest, ASecondReadWhileOneIsPendingIsRefusedAndLogged)
{
    connectToPeer();
    // Watches from here on, so that messages of the connecting are not counted.
    nettest::LogWatch log;
    std::vector<std::string> reads;
    connection->read(3, [&](const uint8_t* bytes, uint16_t count) { reads.push_back("first " + text(bytes, count)); });
    connection->read(2, [&](const uint8_t* bytes, uint16_t count) { reads.push_back("second " + text(bytes, count)); });
    // The refusal is logged during the call itself, before any poll.
    EXPECT_EQ(log.count("Connection::read: a read is already pending"), 1);
    // Three bytes answer the first read; "de" must stay in the stream for the third.
    peer.send("abcde");
    ASSERT_TRUE(pollUntil([&] { return !reads.empty(); }));
    pollFor(std::chrono::milliseconds(50));
    // The stream is not split: the pending read has its bytes, and the rest waits for a read.
    EXPECT_EQ(reads, std::vector<std::string>{"first abc"});
    connection->read(2, [&](const uint8_t* bytes, uint16_t count) { reads.push_back("third " + text(bytes, count)); });
    ASSERT_TRUE(pollUntil([&] { return reads.size() == 2; }));
    EXPECT_EQ(reads[1], "third de");
}

// A peer's bytes that are all there at once: each poll hands out a bounded share of the reads
// they make, and the next polls the rest, in order.
TEST_F(ConnectionTest, APollHandsOutAShareOfTheReadyReadsAndTheNextPollsTheRest)
{
    struct Case
    {
        const char* name;
        int reads;
        // What each read's callback takes.
        std::chrono::milliseconds work;
        // The most callbacks that one poll may run.
        std::size_t mostPerPoll;
    };
    const Case cases[] = {
        {"quick reads", 3 * static_cast<int>(PollShare::MaxPerPoll), std::chrono::milliseconds(0), PollShare::MaxPerPoll},
        // At least a millisecond each: five fill the time of a share, the sixth goes past it.
        {"slow reads", 20, std::chrono::milliseconds(1), 6},
    };
    connectToPeer();
    for(const Case& c : cases) {
        std::vector<int> got;
        // Held by reference in the callbacks, so it must outlive the last read of its case.
        std::function<void()> next = [&] {
            connection->read(4, [&](const uint8_t* bytes, uint16_t) {
                int value;
                // The bytes need not be aligned for an int, so they are copied and not read
                // through a cast pointer.
                std::memcpy(&value, bytes, sizeof(value));
                got.push_back(value);
                std::this_thread::sleep_for(c.work);
                // Stops at the wanted count, so no read is left pending when the next case uses
                // the same connection.
                if(static_cast<int>(got.size()) < c.reads)
                    next();
            });
        };
        next();
        std::string stream;
        for(int i = 0; i < c.reads; ++i)
            stream.append(reinterpret_cast<const char*>(&i), sizeof(i));
        peer.send(stream);
        // Everything lies in the socket before the first poll reads it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        int polls = 0;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while(static_cast<int>(got.size()) < c.reads && std::chrono::steady_clock::now() < end) {
            const std::size_t before = got.size();
            Connection::poll();
            EXPECT_LE(got.size() - before, c.mostPerPoll) << c.name;
            // Counts the polls that delivered something, not those that found nothing.
            polls += got.size() > before;
        }
        ASSERT_EQ(static_cast<int>(got.size()), c.reads) << c.name;
        // Three times MaxPerPoll quick reads need at least three polls; 20 slow ones at 6 a poll
        // need at least four.
        EXPECT_GE(polls, 3) << c.name;
        for(int i = 0; i < c.reads; ++i)
            ASSERT_EQ(got[i], i) << c.name;
    }
    EXPECT_TRUE(errors.empty());
}

// Relayed and played-back packets are posted onto the shared context: they share the bound.
TEST(ConnectionPoll, RunsABoundedShareOfPostedWorkAndTheNextPollsTheRestInOrder)
{
    constexpr int Posted = 3 * static_cast<int>(PollShare::MaxPerPoll);
    std::vector<int> ran;
    // The number is captured by value, since the handlers run after the loop has moved on.
    for(int i = 0; i < Posted; ++i)
        asio::post(Connection::ioContext(), [&ran, i] { ran.push_back(i); });
    int polls = 0;
    // The cap of 100 polls ends the loop even if the polls stop running anything.
    while(static_cast<int>(ran.size()) < Posted && polls < 100) {
        const std::size_t before = ran.size();
        Connection::poll();
        ++polls;
        // The one completion that always runs, and the share.
        EXPECT_LE(ran.size() - before, PollShare::MaxPerPoll + 1);
    }
    ASSERT_EQ(static_cast<int>(ran.size()), Posted);
    // Two polls run at most 2 * MaxPerPoll + 2 of the 3 * MaxPerPoll handlers, so a third is
    // needed once MaxPerPoll is above 2.
    EXPECT_GE(polls, 3);
    for(int i = 0; i < Posted; ++i)
        ASSERT_EQ(ran[i], i);
}

TEST(ConnectionIp, IsZeroWithoutAPeer)
{
    nettest::LogWatch log;
    Connection connection;
    // Asking a connection that never connected gives 0 and one log message, not an exception.
    EXPECT_EQ(connection.getIp(), 0u);
    EXPECT_EQ(log.count("Getting remote ip"), 1);
}
