/*
 * Builds the frames sent to a relay and parses the bodies received from it. A frame is a two-byte
 * body size followed by three 32-bit numbers and an optional payload, all little-endian. Session
 * id 0 is kept for pings, and CloseNumber in the second number marks a close.
 */
#include "net/proxyframes.h"

#include <memory>
#include <vector>

namespace ProxyFrames {

namespace {

void putU16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void putU32(std::vector<uint8_t>& out, uint32_t value)
{
    for(int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The bytes 01 02 00 00 give 1 + 2 * 256 = 513; the caller must make sure that four bytes follow
// the offset.
uint32_t getU32(std::span<const uint8_t> bytes, std::size_t offset)
{
    uint32_t value = 0;
    for(std::size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(bytes[offset + i]) << (8 * i);
    return value;
}

PacketBytes makeHeader(std::size_t bodySize, uint32_t sessionId, uint32_t number, uint32_t third)
{
    auto frame = std::make_shared<std::vector<uint8_t>>();
    frame->reserve(SizeFieldBytes + bodySize);
    putU16(*frame, static_cast<uint16_t>(bodySize));
    putU32(*frame, sessionId);
    putU32(*frame, number);
    putU32(*frame, third);
    return frame;
}

} // namespace

PacketBytes makePing(uint32_t clientInstanceId, uint32_t ping)
{
    // Sixteen bytes are the three header numbers plus the ping, four bytes each.
    auto frame = makeHeader(16, 0, 0, clientInstanceId);
    putU32(*frame, ping);
    return frame;
}

PacketBytes makeOpen(uint32_t sessionId, uint16_t port) { return makeHeader(MinBodySize, sessionId, 0, port); }

PacketBytes makeClose(uint32_t sessionId) { return makeHeader(MinBodySize, sessionId, CloseNumber, 0); }

PacketBytes makeData(uint32_t sessionId, uint32_t number, uint32_t ack, std::span<const uint8_t> packet)
{
    auto frame = makeHeader(MinBodySize + packet.size(), sessionId, number, ack);
    frame->insert(frame->end(), packet.begin(), packet.end());
    return frame;
}

std::optional<Received> parse(std::span<const uint8_t> body)
{
    if(body.size() < MinBodySize)
        return std::nullopt;
    Received frame{Received::Kind::Data, getU32(body, 0), getU32(body, 4), getU32(body, 8), {}};
    // Tested before the close number, so with session id 0 the second number does not matter.
    if(frame.sessionId == 0) {
        frame.kind = Received::Kind::PingReply;
        return frame;
    }
    if(frame.number == CloseNumber) {
        frame.kind = Received::Kind::Close;
        return frame;
    }
    // The length field must be there and the packet must end inside the frame.
    constexpr std::size_t lengthAt = MinBodySize;
    if(body.size() < lengthAt + 2)
        return std::nullopt;
    const std::size_t length = body[lengthAt] | (static_cast<std::size_t>(body[lengthAt + 1]) << 8);
    // The check above keeps this subtraction from wrapping below zero. With 8 bytes after the
    // three numbers, a length of 6 fits and 7 is refused.
    if(length > body.size() - lengthAt - 2)
        return std::nullopt;
    // The view keeps the two length bytes in front, leaves out bytes after the packet, and is
    // valid only as long as the caller's buffer.
    frame.packet = body.subspan(lengthAt, 2 + length);
    return frame;
}

} // namespace ProxyFrames
