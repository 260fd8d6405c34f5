#pragma once

#include <cstdint>
#include <initializer_list>
#include <algorithm>
#include <map>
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
// 0x84 from version 1320: an effect's early removal from a tile (a one-byte id without feature 105).
inline std::string removeMagicEffect(uint16_t x, uint16_t y, uint8_t z, uint8_t effectId)
{
    return Writer{}.u8(0x84).u16(x).u16(y).u8(z).u8(effectId).bytes;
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

// Things as the map messages carry them, for a session of version 1100 without features (the
// test writes what features add).
inline std::string item(uint16_t id) { return Writer{}.u16(id).bytes; }
inline std::string creatureOutfit(uint8_t lookType)
{
    Writer writer;
    writer.u8(lookType);
    lookType != 0 ? writer.u8(1).u8(2).u8(3).u8(4) : writer.u16(0);
    return writer.bytes;
}
// Health, direction, outfit, light, speed, skull, shield and the unpassable byte.
inline std::string creatureBody(uint8_t health, uint8_t direction, uint8_t lookType, uint16_t speed)
{
    return Writer{}.u8(health).u8(direction).bytes + creatureOutfit(lookType) + Writer{}.u8(0).u8(215).u16(speed).u8(0).u8(0).u8(1).bytes;
}
inline std::string newCreature(uint32_t removeId, uint32_t id, uint8_t type, const std::string& name, uint8_t health = 100,
                               uint8_t direction = 2, uint8_t lookType = 1, uint16_t speed = 220)
{
    return Writer{}.u16(0x61).u32(removeId).u32(id).u8(type).str(name).bytes + creatureBody(health, direction, lookType, speed);
}
inline std::string knownCreature(uint32_t id, uint8_t health = 100, uint8_t direction = 2, uint8_t lookType = 1,
                                 uint16_t speed = 220)
{
    return Writer{}.u16(0x62).u32(id).bytes + creatureBody(health, direction, lookType, speed);
}
inline std::string creatureTurn(uint32_t id, uint8_t direction, uint8_t unpassable)
{
    return Writer{}.u16(0x63).u32(id).u8(direction).u8(unpassable).bytes;
}

// The tiles of an area in the order the client visits them (floor by floor, column by column);
// tiles not given stay empty and are written as skip counts.
class Area
{
public:
    explicit Area(int tiles) : m_tiles(tiles) {}
    Area& tile(int index, std::string things)
    {
        m_things[index] = std::move(things);
        return *this;
    }
    std::string bytes() const
    {
        Writer writer;
        int index = 0;
        while(index < m_tiles) {
            const auto described = m_things.find(index);
            if(described != m_things.end())
                writer.bytes += described->second;
            // This tile ends with the count of the empty ones after it, at most 255.
            const auto next = m_things.upper_bound(index);
            const int empty = std::min((next == m_things.end() ? m_tiles : next->first) - index - 1, 255);
            writer.u16(static_cast<uint16_t>(0xFF00 | empty));
            index += empty + 1;
        }
        return writer.bytes;
    }

private:
    int m_tiles;
    std::map<int, std::string> m_things;
};

inline std::string mapDescription(uint16_t x, uint16_t y, uint8_t z, const std::string& area)
{
    return Writer{}.u8(0x64).u16(x).u16(y).u8(z).bytes + area;
}
inline std::string floorDescription(uint16_t x, uint16_t y, uint8_t z, uint8_t floor, const std::string& tiles)
{
    return Writer{}.u8(0x4B).u16(x).u16(y).u8(z).u8(floor).bytes + tiles;
}
// Without the position (which newer sessions put in front) the floor changes start at the centre.
inline std::string floorChange(bool up, const std::string& tiles) { return Writer{}.u8(up ? 0xBE : 0xBF).bytes + tiles; }
inline std::string mappedCreature(uint32_t id) { return Writer{}.u16(0xFFFF).u32(id).bytes; }
inline std::string mappedThing(uint16_t x, uint16_t y, uint8_t z, uint8_t stackPos)
{
    return Writer{}.u16(x).u16(y).u8(z).u8(stackPos).bytes;
}
inline std::string creatureMove(const std::string& mapped, uint16_t x, uint16_t y, uint8_t z)
{
    return Writer{}.u8(0x6D).bytes + mapped + Writer{}.u16(x).u16(y).u8(z).bytes;
}
inline std::string tileAddThing(uint16_t x, uint16_t y, uint8_t z, const std::string& thing)
{
    return Writer{}.u8(0x6A).u16(x).u16(y).u8(z).bytes + thing;
}
inline std::string updateTile(uint16_t x, uint16_t y, uint8_t z, const std::string& tile)
{
    return Writer{}.u8(0x69).u16(x).u16(y).u8(z).bytes + tile;
}
// A message of a creature update: its opcode, the creature id, then the fields.
inline std::string creatureUpdate(uint8_t opcode, uint32_t id, const std::string& fields)
{
    return Writer{}.u8(opcode).u32(id).bytes + fields;
}

} // namespace testworld::messages
