#pragma once

#include <cstdint>
#include <string>

#include "support/testworld/worldmessages.h"

// The test world's cyclopedia, inspection and highscore messages; the tests write the payloads,
// whose fields follow the session's version and features.
namespace testworld::messages {

// A character page the server could answer.
inline std::string characterInfo(uint8_t page, const std::string& payload)
{
    return Writer{}.u8(0xDA).u8(page).u8(0).bytes + payload;
}
// A character page the server could not answer: nothing follows the error.
inline std::string characterInfoError(uint8_t page, uint8_t error) { return Writer{}.u8(0xDA).u8(page).u8(error).bytes; }
inline std::string cyclopediaEntryList(uint16_t count, const std::string& entries)
{
    return Writer{}.u8(0xC7).u16(count).bytes + entries;
}
// Kind 1 inspects a character (its item count and items follow), any other kind an item.
inline std::string inspection(uint8_t kind, uint8_t inspectionType, uint32_t creatureId, const std::string& payload)
{
    return Writer{}.u8(0x76).u8(kind).u8(inspectionType).u32(creatureId).bytes + payload;
}
// From version 1310; a first byte other than 0 is the whole message.
inline std::string highscores(const std::string& payload) { return Writer{}.u8(0xB1).bytes + payload; }
// The lead byte exists from version 1320; the test writes it.
inline std::string cyclopediaTracker(const std::string& payload) { return Writer{}.u8(0xB9).bytes + payload; }

} // namespace testworld::messages
