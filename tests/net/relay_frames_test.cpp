#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/proxyframes.h"

namespace {

std::string text(const PacketBytes& bytes) { return {bytes->begin(), bytes->end()}; }

std::vector<uint8_t> body(const std::string& bytes) { return {bytes.begin(), bytes.end()}; }

std::string u32(uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

} // namespace

TEST(RelayFrames, WrittenFramesHaveTheirFixedLayout)
{
    EXPECT_EQ(text(ProxyFrames::makePing(0x01020304, 5000)), std::string("\x10\x00", 2) + u32(0) + u32(0) + u32(0x01020304) + u32(5000));
    EXPECT_EQ(text(ProxyFrames::makeOpen(7, 7172)), std::string("\x0c\x00", 2) + u32(7) + u32(0) + u32(7172));
    EXPECT_EQ(text(ProxyFrames::makeClose(7)), std::string("\x0c\x00", 2) + u32(7) + u32(0xFFFFFFFF) + u32(0));
    const std::vector<uint8_t> packet{'a', 'b', 'c'};
    EXPECT_EQ(text(ProxyFrames::makeData(7, 1, 0, packet)), std::string("\x0f\x00", 2) + u32(7) + u32(1) + u32(0) + "abc");
    EXPECT_EQ(ProxyFrames::MaxPacketSize, 65521u);
}

TEST(RelayFrames, ReadFramesByKind)
{
    using Kind = ProxyFrames::Received::Kind;
    const auto ping = ProxyFrames::parse(body(u32(0) + u32(9) + u32(9)));
    ASSERT_TRUE(ping);
    EXPECT_EQ(ping->kind, Kind::PingReply);

    const auto close = ProxyFrames::parse(body(u32(5) + u32(0xFFFFFFFF) + u32(0)));
    ASSERT_TRUE(close);
    EXPECT_EQ(close->kind, Kind::Close);
    EXPECT_EQ(close->sessionId, 5u);

    const auto bytes = body(u32(5) + u32(3) + u32(2) + std::string("\x02\x00xyTAIL", 8));
    const auto data = ProxyFrames::parse(bytes);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->kind, Kind::Data);
    EXPECT_EQ(data->number, 3u);
    EXPECT_EQ(data->ack, 2u);
    EXPECT_EQ(std::string(data->packet.begin(), data->packet.end()), std::string("\x02\x00xy", 4)) << "bytes past the length are not the packet";
}

TEST(RelayFrames, RefusesShortFramesAndPacketsPastTheFrame)
{
    for(const std::string& bad : {std::string(11, '\0'), u32(5) + u32(1) + u32(0), u32(5) + u32(1) + u32(0) + "\x01",
                                  u32(5) + u32(1) + u32(0) + std::string("\x04\x00xyz", 5)})
        EXPECT_FALSE(ProxyFrames::parse(body(bad))) << bad.size();
    EXPECT_TRUE(ProxyFrames::parse(body(u32(5) + u32(1) + u32(0) + std::string("\x00\x00", 2)))) << "an empty packet fits";
}
