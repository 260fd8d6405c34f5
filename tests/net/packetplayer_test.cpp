/*
 * Checks the playback of recorded sessions: the parsing of the recording text, the tick at which
 * each packet is delivered, and whole round trips. Time is set by hand: a test puts the shared
 * clock at a millisecond, polls the dispatcher and then the network, and notes what arrived at
 * that tick. The round trips run a live protocol against a loopback peer with a recorder attached,
 * close the recording, and feed the file to a second protocol through a player. Clock, dispatcher
 * and I/O context are globals, so the fixture prepares them and tidies up after each test.
 */
#include <gtest/gtest.h>

#include <asio/error.hpp>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <zlib.h>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "support/loopbackpeer.h"
#include "net/connection.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/packetplayer.h"
#include "net/packetrecorder.h"
#include "net/protocol.h"
#include "netsupport.h"
#include "recordingprotocol.h"
#include "support/tempdir.h"

using nettest::GameScope;
using nettest::pollUntil;
using nettest::RecordingProtocol;
using nettest::messageOf;

namespace {

// Binary mode keeps the line ends as they were written, so the tests can compare whole files byte
// for byte. A file that cannot be opened reads as an empty string.
std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A session with a loopback peer, recorded while it runs.
struct RecordedSession
{
    // Connects the protocol (whose whenConnected is set by then) with the recorder attached.
    void start(const std::string& name, const std::filesystem::path& records)
    {
        // Recorded times count from the creation of the recorder, so the caller sets the clock
        // before this call. The recorder is attached before connecting, so that messages sent from
        // the connect handler are recorded too.
        recorder = std::make_shared<PacketRecorder>(name, records);
        live->setRecorder(recorder);
        live->connect("127.0.0.1", peer.port());
        // A failed ASSERT leaves just this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
        // to stop the test as well.
        ASSERT_TRUE(pollUntil([&] { return live->connects > 0; }));
        ASSERT_TRUE(peer.accept());
    }
    // Sends one server frame and waits until the protocol has handled it.
    void receive(const std::string& frame)
    {
        // The count is taken before sending, so that bodies of earlier frames cannot satisfy the
        // wait.
        const std::size_t before = live->bodies.size();
        peer.send(frame);
        ASSERT_TRUE(pollUntil([&] { return live->bodies.size() > before; }));
    }
    // Ends the session and completes the recording file.
    void end()
    {
        // Both references to the recorder are dropped, the protocol's and this one. The file is
        // read right after this, so the recorder must be gone by then.
        live->disconnect();
        live->setRecorder(nullptr);
        recorder.reset();
    }

    // Members are destroyed from the bottom up: the protocol goes before the recorder handle and
    // the peer it talks to.
    nettest::LoopbackPeer peer;
    std::shared_ptr<PacketRecorder> recorder;
    std::shared_ptr<RecordingProtocol> live = std::make_shared<RecordingProtocol>();
};

// Gives each test an initialised dispatcher, client version 1100 and a directory of its own. The
// destructor body runs while these members still exist: it lets leftover network handlers run and
// then refreshes the clock, so that a time set by hand does not reach the next test.
class PacketPlayerTest : public ::testing::Test
{
protected:
    PacketPlayerTest() { g_dispatcher.init(); }
    ~PacketPlayerTest() override
    {
        Connection::poll();
        g_clock.update();
    }

    // The clock stands at the given time while the dispatcher and the network are polled.
    static void pollAt(int64_t millis)
    {
        // The clock counts microseconds, the tests milliseconds. It is set first because the
        // dispatcher decides by it what is due. The network comes last, as packets played back
        // reach a protocol through Connection::poll(); with the two polls swapped, a packet due at
        // 5100 could show up a tick late.
        g_clock.setCachedMicros(millis * 1000);
        g_dispatcher.poll();
        Connection::poll();
    }
    std::filesystem::path records() const { return dir / "records"; }
    std::shared_ptr<PacketPlayer> playerOf(const std::string& recording)
    {
        // The name is fixed, so a second call in the same test replaces the earlier recording.
        dir.write("records/play.log", recording);
        return std::make_shared<PacketPlayer>("play.log", records());
    }

    GameScope game{1100};
    TempDir dir;
};

} // namespace

TEST_F(PacketPlayerTest, ReadsServerMessagesAndParsesHexPermissively)
{
    // The lines at 10, 30 and 60 give packets. The client line and the one with the unknown mark
    // are skipped, and "x" stops the reading, so the good line at 70 is not reached. In "0g7" the
    // g closes the first pair with the value 0, and 7 then stands alone as 0x07.
    std::istringstream in("< 10 0aFF\n> 20 0102\n< 30 0g7\n? 40 01\n< 60 abc\n< x 01\n< 70 02\n");
    const auto packets = PacketPlayer::readRecording(in);
    ASSERT_EQ(packets.size(), 3u) << "only server messages, and reading stops at a time that is no number";
    EXPECT_EQ(packets[0].first, 10);
    EXPECT_EQ(*packets[0].second, (std::vector<uint8_t>{0x0a, 0xff}));
    EXPECT_EQ(*packets[1].second, (std::vector<uint8_t>{0x00, 0x07})) << "a non-digit ends its pair";
    EXPECT_EQ(packets[2].first, 60);
    EXPECT_EQ(*packets[2].second, (std::vector<uint8_t>{0xab, 0x0c})) << "an odd last digit is a byte";
}

TEST_F(PacketPlayerTest, AnEmptyMessageKeepsItsLine)
{
    // As the recorder writes it, without the blank, and with Windows line ends.
    for(const std::string recording :
        {"< 10 01\n< 20 \n> 25 \n< 30 0203\n", "< 10 01\n< 20\n> 25\n< 30 0203", "< 10 01\r\n< 20 \r\n\r\n< 30 0203\r\n"}) {
        // Each variant must give the packets at 10, 20 and 30. The one at 20 has no bytes but
        // still counts, while the client line and the blank line add nothing. A carriage return
        // must not be taken for data.
        std::istringstream in(recording);
        const auto packets = PacketPlayer::readRecording(in);
        ASSERT_EQ(packets.size(), 3u) << recording;
        EXPECT_EQ(*packets[0].second, (std::vector<uint8_t>{0x01})) << recording;
        EXPECT_EQ(packets[1].first, 20) << recording;
        EXPECT_TRUE(packets[1].second->empty()) << recording;
        EXPECT_EQ(packets[2].first, 30) << recording;
        EXPECT_EQ(*packets[2].second, (std::vector<uint8_t>{0x02, 0x03})) << recording;
    }
}

TEST_F(PacketPlayerTest, DeliversEachPacketWhenDueAndEndsWithEndOfFile)
{
    const auto player = playerOf("< 100 01\n< 100 02\n> 150 ff\n< 400 03\n");
    std::vector<std::pair<int64_t, std::string>> delivered;
    std::vector<std::error_code> ends;
    // Both callbacks hold this variable by reference, so a delivery is stamped with the tick that
    // caused it. It therefore has to be the loop's own counter.
    int64_t now = 1000;
    g_clock.setCachedMicros(now * 1000);
    player->start([&](const PacketBytes& packet) { delivered.emplace_back(now, std::string(packet->begin(), packet->end())); },
                  [&](const std::error_code& error) { ends.push_back(error); });
    // Steps of one millisecond make the stamps exact: started at 1000, the packets recorded at 100
    // are due at 1100 and the one at 400 at 1400. The end follows the last packet and must be
    // reported once, though the loop runs on to 1500.
    for(now = 1000; now <= 1500; ++now)
        pollAt(now);
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0], (std::pair<int64_t, std::string>{1100, "\x01"}));
    EXPECT_EQ(delivered[1], (std::pair<int64_t, std::string>{1100, "\x02"}));
    EXPECT_EQ(delivered[2], (std::pair<int64_t, std::string>{1400, "\x03"}));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], std::error_code(asio::error::eof));
    EXPECT_EQ(player->pendingPackets(), 0u);
}

TEST_F(PacketPlayerTest, TimesAtTheEndsOfTheRangeNeitherWrapNorComeDueEarly)
{
    const struct { const char* recording; std::string delivered; size_t pending; } cases[] = {
        // Due in some hundred million years: it waits, and so does what follows it.
        {"< 100 01\n< 9223372036854775807 02\n< 200 03\n", "\x01", 2},
        // Long overdue: delivered at the first tick, and playback ends.
        {"< -9223372036854775808 01\n< 60 02\n", "\x01\x02", 0},
    };
    // Adding the start time 1000 to the largest int64_t would overflow, and a wrapped negative sum
    // would look overdue. The packet recorded at 200 would be due at 1200, inside the loop, yet it
    // stays behind the one in front of it: two are pending and no end is reported.
    for(const auto& c : cases) {
        const auto player = playerOf(c.recording);
        std::string delivered;
        int ends = 0;
        g_clock.setCachedMicros(1000 * 1000);
        player->start([&](const PacketBytes& packet) { delivered.append(packet->begin(), packet->end()); }, [&](const std::error_code&) { ++ends; });
        for(int64_t now = 1000; now <= 1300; ++now)
            pollAt(now);
        EXPECT_EQ(delivered, c.delivered) << c.recording;
        EXPECT_EQ(player->pendingPackets(), c.pending) << c.recording;
        EXPECT_EQ(ends, c.pending ? 0 : 1) << c.recording;
        // The first case still has packets waiting, so its player is stopped before the next one
        // starts on the same dispatcher.
        player->stop();
    }
}

TEST_F(PacketPlayerTest, AnEmptyOrMissingRecordingEndsAtTheFirstTick)
{
    // Factories rather than finished players, so that each recording is written and its player
    // made just before it is used. A recording with client messages alone counts as empty.
    for(const auto& make : std::vector<std::function<std::shared_ptr<PacketPlayer>()>>{
            [&] { return playerOf(""); },
            [&] { return playerOf("> 10 0102\n"); },
            [&] { return std::make_shared<PacketPlayer>("missing.log", records()); },
            [&] { return std::make_shared<PacketPlayer>("../play.log", records()); }}) {
        const auto player = make();
        int64_t endedAt = -1;
        int64_t now = 2000;
        g_clock.setCachedMicros(now * 1000);
        player->start([](const PacketBytes&) {}, [&](const std::error_code&) { endedAt = now; });
        // The loop stops once the end is reported. As the callback stored the tick itself, the
        // comparison below demands the first tick exactly, neither earlier nor later.
        for(; now <= 2100 && endedAt < 0; ++now)
            pollAt(now);
        EXPECT_EQ(endedAt, 2000 + PacketPlayer::StartDelay);
    }
}

TEST_F(PacketPlayerTest, ALogoutEndsPlaybackAndNothingIsSent)
{
    const auto player = playerOf("< 100 01\n< 5000 02\n");
    int packets = 0, ends = 0;
    int64_t now = 0;
    g_clock.setCachedMicros(0);
    player->start([&](const PacketBytes&) { ++packets; }, [&](const std::error_code&) { ++ends; });
    // Leaves the counter at 201: the first packet has been delivered and the second is far from
    // due.
    for(; now <= 200; ++now)
        pollAt(now);
    player->onOutputPacket(messageOf("\x1e"));
    EXPECT_EQ(ends, 0) << "other client messages are swallowed";
    // The end is reported within this call, before any further poll.
    player->onOutputPacket(messageOf("\x14"));
    EXPECT_EQ(ends, 1);
    // Goes on from 201 past 5000, when the second packet would have been due. It must not arrive,
    // and the end must not be reported again.
    for(; now <= 6000; now += 10)
        pollAt(now);
    EXPECT_EQ(packets, 1);
    EXPECT_EQ(ends, 1);
}

TEST_F(PacketPlayerTest, ARecordedLoopbackSessionPlaysBackAtItsPace)
{
    RecordedSession session;
    // Fixes the recorder's zero at 1000, so the frames handled at 1100 and 1400 below are recorded
    // at 100 and 400.
    pollAt(1000);
    ASSERT_NO_FATAL_FAILURE(session.start("loopback.log", records()));
    const auto& live = session.live;
    nettest::LoopbackPeer& peer = session.peer;
    const auto login = messageOf("\x0a account and password");
    login->markCredentials();
    live->send(login);
    live->send(messageOf(std::string("\x1e\x01", 2)));
    live->recv();
    nettest::pollFor(std::chrono::milliseconds(20));
    // Two frames, each a 2-byte size and its body: 2 + 22 for the login and 2 + 2 for the other
    // message. The marked login does go out to the peer; it is just the recording that leaves it
    // out.
    ASSERT_EQ(peer.receive(2 + 22 + 2 + 2).size(), 28u);
    for(const auto& [at, frame] : {std::pair{1100, std::string("\x02\x00\x64\x01", 4)}, {1400, std::string("\x01\x00\x65", 3)}}) {
        // The clock is set without polling the dispatcher, as receive() waits in real time while
        // the cached time stands still.
        g_clock.setCachedMicros(at * 1000);
        ASSERT_NO_FATAL_FAILURE(session.receive(frame));
    }
    session.end();
    EXPECT_EQ(readFile(records() / "loopback.log"), "> 0 1e01\n< 100 6401\n< 400 65\n");

    const auto replayed = std::make_shared<RecordingProtocol>();
    pollAt(5000);
    replayed->playRecord(std::make_shared<PacketPlayer>("loopback.log", records()));
    EXPECT_GT(replayed->connects, 0) << "connect handling runs at once";
    std::vector<int64_t> arrivals;
    for(int64_t now = 5000; now <= 5500; ++now) {
        // A body that appears during a tick is credited to that tick: playback starts at 5000, so
        // the recorded 100 and 400 become 5100 and 5400.
        const std::size_t before = replayed->bodies.size();
        pollAt(now);
        if(replayed->bodies.size() > before)
            arrivals.push_back(now);
    }
    EXPECT_EQ(replayed->bodies, (std::vector<std::string>{"\x64\x01", "\x65"}));
    EXPECT_EQ(arrivals, (std::vector<int64_t>{5100, 5400}));
    ASSERT_EQ(replayed->errors.size(), 1u);
    EXPECT_EQ(replayed->errors[0], std::error_code(asio::error::eof));
    EXPECT_EQ(readFile(records() / "loopback.log").find("account"), std::string::npos);
}

TEST_F(PacketPlayerTest, ARecordedEmptyMessagePlaysBackWithTheRest)
{
    RecordedSession session;
    pollAt(1000);
    // Checksums must be on before the first frame is read, so both calls belong in the connect
    // handler, set before start().
    session.live->whenConnected = [&] {
        session.live->enableChecksum();
        session.live->recv();
    };
    ASSERT_NO_FATAL_FAILURE(session.start("empty.log", records()));
    // Checksummed frames, so that a frame may hold no body at all.
    for(const std::string body : {"\x64\x01", "", "\x65"}) {
        // The size counts the checksum and the body, and both numbers go out low byte first. For
        // the body 64 01 the Adler-32 value is 0x00cb0066, giving 06 00 66 00 cb 00 64 01. The
        // empty body has the checksum 1 and gives 04 00 01 00 00 00.
        const uint32_t checksum = adler32(1, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
        std::string frame = {static_cast<char>(body.size() + 4), '\0'};
        for(int i = 0; i < 4; ++i)
            frame += static_cast<char>(checksum >> (8 * i));
        ASSERT_NO_FATAL_FAILURE(session.receive(frame + body));
    }
    session.end();
    ASSERT_EQ(readFile(records() / "empty.log"), "< 0 6401\n< 0 \n< 0 65\n");

    const auto replayed = std::make_shared<RecordingProtocol>();
    pollAt(5000);
    replayed->playRecord(std::make_shared<PacketPlayer>("empty.log", records()));
    // The three packets were recorded at time 0, as the clock stood still, so their order comes
    // from the file alone.
    for(int64_t now = 5000; now <= 5100 && replayed->errors.empty(); ++now)
        pollAt(now);
    EXPECT_EQ(replayed->bodies, (std::vector<std::string>{"\x64\x01", "", "\x65"}));
    ASSERT_EQ(replayed->errors.size(), 1u);
    EXPECT_EQ(replayed->errors[0], std::error_code(asio::error::eof));
}
