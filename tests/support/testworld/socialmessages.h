/*
 * Builds the bodies of server messages as byte strings: an opcode, then the fields and lists in
 * the order the client reads them. The functions share no state; each fills a Writer of its own
 * and returns its bytes without a frame, which TestWorld::send() adds. List counts are cast to
 * their width on the wire, so a list counted in one byte must stay within 255 entries.
 */
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/testworld/worldmessages.h"

// The server messages of channels, dialogs, quests and rewards whose lists the tests fill.
namespace testworld::messages {

using Named = std::pair<uint16_t, std::string>;

inline std::string channelList(const std::vector<Named>& channels)
{
    Writer writer;
    writer.u8(0xAB).u8(static_cast<uint8_t>(channels.size()));
    for(const auto& [id, name] : channels)
        writer.u16(id).str(name);
    return writer.bytes;
}

// Buttons and choices as the wire has them: text first, then the id.
inline std::string modalDialog(uint32_t id, const std::string& title, const std::string& message,
                               const std::vector<std::pair<std::string, uint8_t>>& buttons,
                               const std::vector<std::pair<std::string, uint8_t>>& choices, uint8_t first, uint8_t second,
                               uint8_t priority)
{
    Writer writer;
    writer.u8(0xFA).u32(id).str(title).str(message);
    // Both lists have the same layout, a count byte and then the entries, with the buttons first.
    // The loop goes over pointers because a braced list of the vectors themselves would copy them.
    for(const auto* list : {&buttons, &choices}) {
        writer.u8(static_cast<uint8_t>(list->size()));
        for(const auto& [text, entryId] : *list)
            writer.str(text).u8(entryId);
    }
    return writer.u8(first).u8(second).u8(priority).bytes;
}

inline std::string questLog(const std::vector<std::pair<Named, bool>>& quests)
{
    Writer writer;
    // The count takes 16 bits here, where channelList() writes a single byte.
    writer.u8(0xF0).u16(static_cast<uint16_t>(quests.size()));
    for(const auto& [quest, completed] : quests)
        writer.u16(quest.first).str(quest.second).u8(completed ? 1 : 0);
    return writer.bytes;
}

// One row of rewardHistory(), its fields declared in the order they are written.
struct HistoryEntry
{
    uint32_t time;
    uint8_t flag;
    std::string description;
    uint16_t amount;
};

inline std::string rewardHistory(const std::vector<HistoryEntry>& entries)
{
    Writer writer;
    writer.u8(0xE5).u8(static_cast<uint8_t>(entries.size()));
    for(const HistoryEntry& entry : entries)
        writer.u32(entry.time).u8(entry.flag).str(entry.description).u16(entry.amount);
    return writer.bytes;
}

// Six flags, then four name lists.
inline std::string exivaOptions(const std::vector<uint8_t>& flags, const std::vector<std::vector<std::string>>& lists)
{
    Writer writer;
    writer.u8(0xCA);
    // Neither the number of flags nor the number of lists goes on the wire, so passing more or
    // fewer would shift whatever the reader takes next.
    for(const uint8_t flag : flags)
        writer.u8(flag);
    for(const auto& list : lists) {
        writer.u16(static_cast<uint16_t>(list.size()));
        for(const std::string& name : list)
            writer.str(name);
    }
    return writer.bytes;
}

// One member with its four figures, and its name when one is given.
inline std::string partyAnalyzer(uint32_t memberId, uint64_t loot, const std::string& name)
{
    Writer writer;
    writer.u8(0x2B).u32(1).u32(2).u8(3).u8(1).u32(memberId).u8(1).u64(loot).u64(20).u64(30).u64(40);
    // An empty name ends the message with a 0 byte; otherwise the member's id is written a second
    // time, in front of the name.
    if(name.empty())
        return writer.u8(0).bytes;
    return writer.u8(1).u8(1).u32(memberId).str(name).bytes;
}

} // namespace testworld::messages
