#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "client/things/support/bytewriter.h"

// The server messages the test world sends, as game-message bytes; a server message may hold
// several back to back. Each game area adds the messages it speaks about.
namespace testworld::messages {

using Writer = assetgen::ByteWriter;

inline std::string pendingGame() { return Writer{}.u8(0x0A).bytes; }
inline std::string enterGame() { return Writer{}.u8(0x0F).bytes; }
inline std::string loginError(const std::string& text) { return Writer{}.u8(0x14).str(text).bytes; }
inline std::string challenge(uint32_t timestamp, uint8_t random) { return Writer{}.u8(0x1F).u32(timestamp).u8(random).bytes; }
// 0x1D and 0x1E: which one is the ping depends on the session's features.
inline std::string opcodeOnly(uint8_t opcode) { return Writer{}.u8(opcode).bytes; }
inline std::string death(uint8_t type, uint8_t penalty) { return Writer{}.u8(0x28).u8(type).u8(penalty).bytes; }
inline std::string extendedOpcode(uint8_t opcode, const std::string& buffer)
{
    return Writer{}.u8(0x32).u8(opcode).str(buffer).bytes;
}
inline std::string features(std::initializer_list<std::pair<uint8_t, bool>> entries)
{
    Writer writer;
    writer.u8(0x43).u16(static_cast<uint16_t>(entries.size()));
    for(const auto& [feature, enabled] : entries)
        writer.u8(feature).u8(enabled ? 1 : 0);
    return writer.bytes;
}

// A scaled double as the server writes it: precision, then the value times 10^precision around 0x7FFFFFFF.
inline Writer& scaledDouble(Writer& writer, uint8_t precision, int32_t scaled)
{
    return writer.u8(precision).u32(static_cast<uint32_t>(scaled) + 0x7FFFFFFFu);
}

// The login success message; the fields after the beat depend on the session's version and
// features, so the test writes them.
inline std::string loginSuccess(uint32_t playerId, uint16_t beat, const std::string& rest)
{
    return Writer{}.u8(0x17).u32(playerId).u16(beat).bytes + rest;
}
inline std::string coinBalance(std::initializer_list<uint32_t> balances)
{
    Writer writer;
    writer.u8(0xDF).u8(balances.size() == 0 ? 0 : 1);
    for(const uint32_t balance : balances)
        writer.u32(balance);
    return writer.bytes;
}

// The magic-effect message of protocol versions from 1203: a position, then entries each led by
// its kind byte (the test writes them), then the closing 0.
inline std::string effectList(uint16_t x, uint16_t y, uint8_t z, const std::string& entries)
{
    return Writer{}.u8(0x83).u16(x).u16(y).u8(z).bytes + entries + std::string(1, '\0');
}
inline std::string positionalSound(uint8_t source, uint16_t effectId)
{
    return Writer{}.u8(6).u8(source).u16(effectId).bytes;
}
// A missile entry of the list (kind 4 from the position, 5 to it) with a one-byte id.
inline std::string missile(uint8_t kind, uint8_t id, int8_t dx, int8_t dy)
{
    return Writer{}.u8(kind).u8(id).u8(uint8_t(dx)).u8(uint8_t(dy)).bytes;
}
inline std::string secondarySound(uint8_t first, uint8_t source, uint16_t effectId)
{
    return Writer{}.u8(7).u8(first).u8(source).u16(effectId).bytes;
}

} // namespace testworld::messages
