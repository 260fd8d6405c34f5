#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/testworld/worldmessages.h"

// The server messages of the hunting windows: bestiary, bosstiary, prey, task board, soulseals,
// destiny wheel and weapon proficiency. Builders take the parts a test varies; the rest is the
// server's usual content.
namespace testworld::messages {

// 0xD5: the bestiary's classes, each with its race count and unlocked count.
struct BestiaryClass
{
    std::string name;
    uint16_t count;
    uint16_t unlocked;
};
inline std::string bestiaryRaces(const std::vector<BestiaryClass>& classes)
{
    Writer writer;
    writer.u8(0xD5).u16(static_cast<uint16_t>(classes.size()));
    for(const BestiaryClass& entry : classes)
        writer.str(entry.name).u16(entry.count).u16(entry.unlocked);
    return writer.bytes;
}
// 0xD6, 0xD7, 0xD8, 0x62, 0x73, 0xBD: an opcode and the fields the test writes.
inline std::string bestiaryOverview(const std::string& className, const std::string& rest)
{
    return Writer{}.u8(0xD6).str(className).bytes + rest;
}
inline std::string bestiaryMonster(uint16_t raceId, const std::string& className, uint8_t level, const std::string& rest)
{
    return Writer{}.u8(0xD7).u16(raceId).str(className).u8(level).bytes + rest;
}
inline std::string bestiaryCharms(const std::string& body) { return Writer{}.u8(0xD8).bytes + body; }
inline std::string bosstiarySlots(const std::string& body) { return Writer{}.u8(0x62).bytes + body; }
inline std::string bosstiaryInfo(const std::string& body) { return Writer{}.u8(0x73).bytes + body; }
// 0xBD: boss race ids with their cooldown times.
inline std::string bossCooldowns(const std::vector<std::pair<uint32_t, uint64_t>>& cooldowns)
{
    Writer writer;
    writer.u8(0xBD).u16(static_cast<uint16_t>(cooldowns.size()));
    for(const auto& [raceId, time] : cooldowns)
        writer.u32(raceId).u64(time);
    return writer.bytes;
}

// 0xE8: one prey slot in a state; the fields after the state come from the test.
inline std::string preySlot(uint8_t slot, uint8_t state, const std::string& rest)
{
    return Writer{}.u8(0xE8).u8(slot).u8(state).bytes + rest;
}
// A prey monster of version 1100 without features: its name and an item outfit.
inline std::string preyMonster(const std::string& name, uint16_t lookItem)
{
    return Writer{}.str(name).u8(0).u16(lookItem).bytes;
}
inline std::string preyFreeRerolls(uint8_t slot, uint16_t value) { return Writer{}.u8(0xE6).u8(slot).u16(value).bytes; }
inline std::string preyTimeLeft(uint8_t slot, uint16_t value) { return Writer{}.u8(0xE7).u8(slot).u16(value).bytes; }
inline std::string preyRerollPrice(uint32_t price, const std::string& rest) { return Writer{}.u8(0xE9).u32(price).bytes + rest; }

// 0x5B: the task board's subtype and its fields.
inline std::string taskBoard(uint8_t subtype, const std::string& body) { return Writer{}.u8(0x5B).u8(subtype).bytes + body; }
// 0xBA: the soulseal message of feature 134, naming the race ids done.
inline std::string soulseals(const std::vector<uint16_t>& done)
{
    Writer writer;
    writer.u8(0xBA).u16(static_cast<uint16_t>(done.size()));
    for(const uint16_t raceId : done)
        writer.u16(raceId);
    return writer.bytes;
}

// 0x5F: the destiny wheel of a player; with `canView` 0 nothing else follows.
inline std::string destinyWheel(uint32_t playerId, uint8_t canView, const std::string& rest = "")
{
    return Writer{}.u8(0x5F).u32(playerId).u8(canView).bytes + rest;
}
// 0xC4: a weapon's proficiency with its pairs; 0x5C: experience gained in one.
inline std::string weaponProficiency(uint16_t itemId, uint32_t experience, const std::vector<std::pair<uint8_t, uint8_t>>& pairs)
{
    Writer writer;
    writer.u8(0xC4).u16(itemId).u32(experience).u8(static_cast<uint8_t>(pairs.size()));
    for(const auto& [first, second] : pairs)
        writer.u8(first).u8(second);
    return writer.bytes;
}
inline std::string weaponProficiencyExperience(uint16_t itemId, uint32_t experience, uint8_t flag)
{
    return Writer{}.u8(0x5C).u16(itemId).u32(experience).u8(flag).bytes;
}
} // namespace testworld::messages
