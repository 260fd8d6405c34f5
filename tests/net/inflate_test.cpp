#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "foundation/text/exception.h"
#include "net/inputmessage.h"
#include "net/outputmessage.h"
#include "net/packetframing.h"
#include "framereader.h"
#include "netsupport.h"

using nettest::FrameResult;
using nettest::GameScope;
using nettest::readFrame;
using nettest::unreadBytes;

namespace {

std::string repeated(const std::string& text, int times)
{
    std::string result;
    for(int i = 0; i < times; ++i)
        result += text;
    return result;
}

const std::vector<std::string> Plain = {repeated("first message ", 20), repeated("second message, repeating the first message ", 10), "third"};

// Python's zlib (raw deflate, level 6): each message a whole stream of its own...
const std::vector<std::string> WholeStreams = {
    std::string("\x4b\xcb\x2c\x2a\x2e\x51\xc8\x4d\x2d\x2e\x4e\x4c\x4f\x55\x48\x1b\xe5\x41\x79\x00", 20),
    std::string("\x2b\x4e\x4d\xce\xcf\x4b\x51\xc8\x4d\x2d\x2e\x4e\x4c\x4f\xd5\x51\x28\x4a\x2d\x48\x4d\x2c\xc9\xcc\x4b\x57\x28\xc9\x48\x55"
                "\x48\xcb\x2c\x2a\x2e\x81\x49\x2a\x14\x8f\xaa\x1d\x34\x6a\x01",
                45),
    std::string("\x2b\xc9\xc8\x2c\x4a\x01\x00", 7),
};
// ...and one stream flushed after each message; the second reaches back into the first.
const std::vector<std::string> ContinuingStream = {
    std::string("\x4a\xcb\x2c\x2a\x2e\x51\xc8\x4d\x2d\x2e\x4e\x4c\x4f\x55\x48\x1b\xe5\x41\x79\x00\x00\x00\x00\xff\xff", 25),
    std::string("\x2a\x4e\x4d\xce\xcf\x4b\x81\x71\x75\x14\x8a\x52\x0b\x52\x13\x4b\x32\xf3\xd2\x15\x4a\x32\x46\xd5\x0e\x5e\xb5\x00\x00\x00"
                "\x00\xff\xff",
                33),
    std::string("\x2a\xc9\xc8\x2c\x4a\x01\x00\x00\x00\xff\xff", 11),
};

// A server frame of the block form: the client's framing, with the compressed flag set in the
// sequence field, which XTEA leaves alone.
std::string serverFrame(PacketFraming& serverSide, const std::string& body, bool compressed)
{
    OutputMessage message;
    message.addBytes(body);
    serverSide.frame(message, 1405);
    std::string frame = message.getBuffer();
    if(compressed)
        frame[5] = static_cast<char>(frame[5] | 0x80);
    return frame;
}

std::string deflated(const std::string& plain)
{
    z_stream stream{};
    deflateInit2(&stream, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, plain.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Every case runs with XTEA on and off: without it the padding count stays unread in front of
// the compressed body.
class Inflation : public ::testing::TestWithParam<bool>
{
protected:
    Inflation()
    {
        for(PacketFraming* framing : {&client, &server}) {
            framing->setXteaKey({1, 2, 3, 4});
            if(xtea())
                framing->enableXteaEncryption();
            framing->enableSequencedPackets();
        }
    }
    static bool xtea() { return GetParam(); }

    FrameResult receive(const std::string& body, bool compressed)
    {
        return readFrame(client, message, serverFrame(server, body, compressed), 1405);
    }

    GameScope game{1405};
    PacketFraming client;
    PacketFraming server;
    InputMessage message;
};

} // namespace

TEST_P(Inflation, WholeStreamsInflateOneByOne)
{
    for(std::size_t i = 0; i < Plain.size(); ++i) {
        ASSERT_EQ(receive(WholeStreams[i], true), FrameResult::Accepted) << i;
        EXPECT_EQ(unreadBytes(message), Plain[i]) << i;
        EXPECT_EQ(client.inflater().getMode(), PacketInflater::WholeStreams);
    }
}

TEST_P(Inflation, AContinuingStreamKeepsItsHistory)
{
    for(std::size_t i = 0; i < Plain.size(); ++i) {
        std::string body = ContinuingStream[i];
        if(i == 1)
            body.resize(body.size() - 4); // the marker is put back when missing
        ASSERT_EQ(receive(body, true), FrameResult::Accepted) << i;
        EXPECT_EQ(unreadBytes(message), Plain[i]) << i;
        EXPECT_EQ(client.inflater().getMode(), PacketInflater::ContinuingStream);
    }
}

TEST_P(Inflation, OnlyTheFlaggedBodiesAreInflated)
{
    ASSERT_EQ(receive(WholeStreams[2], false), FrameResult::Accepted);
    // Without XTEA the reader sees the payload as framed: padding count, body, padding.
    const std::string body = WholeStreams[2];
    const std::size_t padding = 7 - body.size() % 8;
    const std::string payload = std::string(1, static_cast<char>(padding)) + body + std::string(padding, '\0');
    EXPECT_EQ(unreadBytes(message), xtea() ? body : payload);
    EXPECT_EQ(client.inflater().getMode(), PacketInflater::Unknown);
}

TEST_P(Inflation, AWholeStreamSessionRefusesAPartialStream)
{
    ASSERT_EQ(receive(WholeStreams[0], true), FrameResult::Accepted);
    nettest::LogWatch log;
    EXPECT_EQ(receive(ContinuingStream[0].substr(0, 10), true), FrameResult::Refused);
    EXPECT_EQ(log.count("failed to decompress message - "), 1);
    // The stream is clean again for the next whole message.
    ASSERT_EQ(receive(WholeStreams[2], true), FrameResult::Accepted);
    EXPECT_EQ(unreadBytes(message), Plain[2]);
}

TEST_P(Inflation, AnEmptyInflationIsRefused)
{
    nettest::LogWatch log;
    EXPECT_EQ(receive(std::string("\x03\x00", 2), true), FrameResult::Refused);
    EXPECT_EQ(log.count("invalid size of decompressed message - 0"), 1);
}

TEST_P(Inflation, GarbageIsRefused)
{
    nettest::LogWatch log;
    EXPECT_EQ(receive(std::string("\xff\xff\xff\xff\xff", 5), true), FrameResult::Refused);
    EXPECT_EQ(log.count("failed to decompress message - "), 1);
}

TEST_P(Inflation, BodiesLargerThanTheBufferAreRefused)
{
    // Past the whole buffer: refused without leaving output pending in the stream.
    nettest::LogWatch log;
    EXPECT_EQ(receive(deflated(std::string(70000, 'z')), true), FrameResult::Refused);
    EXPECT_EQ(log.count("failed to decompress message - "), 1);
}

TEST_P(Inflation, ABodyPastTheHeaderRoomRaises)
{
    // Fits the inflate buffer but not behind the header room, within a 16-bit message size.
    EXPECT_THROW(receive(deflated(std::string(65529, 'z')), true), stdext::exception);
    ASSERT_EQ(receive(deflated(std::string(65528, 'y')), true), FrameResult::Accepted);
    EXPECT_EQ(message.getUnreadSize(), 65528);
}

INSTANTIATE_TEST_SUITE_P(Framing, Inflation, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Xtea" : "Plain"; });

TEST(InflationWithoutXtea, APaddingCountPastTheBodyIsRefused)
{
    GameScope game{1405};
    PacketFraming client, server;
    for(PacketFraming* framing : {&client, &server})
        framing->enableSequencedPackets();
    std::string frame = serverFrame(server, WholeStreams[0], true);
    frame[6] = static_cast<char>(0xff);
    InputMessage message;
    nettest::LogWatch log;
    EXPECT_EQ(readFrame(client, message, frame, 1405), FrameResult::Refused);
    EXPECT_EQ(log.count("invalid padding of a compressed network message"), 1);
}
