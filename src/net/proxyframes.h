#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "net/declarations.h"

// The frames spoken on a relay link: a little-endian uint16 size of what follows, then the
// session id, a packet number and a third field. Session id 0 is a ping, packet number
// 0xFFFFFFFF a close.
namespace ProxyFrames {

constexpr std::size_t SizeFieldBytes = 2;
// Session id, packet number and acknowledgement (or port, instance id) after the size field.
constexpr std::size_t MinBodySize = 12;
constexpr std::size_t MaxBodySize = 65535;
// A data frame carries the packet after a 14-byte header; header and packet stay within 65535 bytes.
constexpr std::size_t DataHeaderBytes = SizeFieldBytes + MinBodySize;
constexpr std::size_t MaxPacketSize = MaxBodySize - DataHeaderBytes;
constexpr uint32_t CloseNumber = 0xFFFFFFFF;

PacketBytes makePing(uint32_t clientInstanceId, uint32_t ping);
PacketBytes makeOpen(uint32_t sessionId, uint16_t port);
PacketBytes makeClose(uint32_t sessionId);
// The packet must hold 1 to MaxPacketSize bytes.
PacketBytes makeData(uint32_t sessionId, uint32_t number, uint32_t ack, std::span<const uint8_t> packet);

// A frame read from a relay, its body being the bytes after the size field.
struct Received
{
    enum class Kind { PingReply, Close, Data };
    Kind kind;
    uint32_t sessionId;
    uint32_t number;
    uint32_t ack;
    // Data only: the 2-byte length field and the game packet after it, inside the body.
    std::span<const uint8_t> packet;
};

// Empty for a body the link must not accept: shorter than MinBodySize, or a data frame whose
// length field is missing or runs past the body.
std::optional<Received> parse(std::span<const uint8_t> body);

} // namespace ProxyFrames
