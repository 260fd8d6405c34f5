#pragma once

#include <cstdint>
#include <string>

#include "support/testworld/worldmessages.h"

// The forge's and the imbuing window's server messages the test world sends.
namespace testworld::messages {

// The forge's item classes: class 3 with tier 1 at 1000 and tier 2 at 3000000000. The rules that
// follow depend on the session's features; the test writes them.
inline std::string forgeClasses(const std::string& rules)
{
    return Writer{}.u8(0x86).u8(1).u8(3).u8(2).u8(1).u64(1000).u8(2).u64(3000000000ull).bytes + rules;
}

// A forge result: action, convergence, success, left item 104 tier 1, right item 105 tier 2,
// then what the action and bonus add (written by the test).
inline std::string forgeResult(uint8_t action, const std::string& rest)
{
    return Writer{}.u8(0x8A).u8(action).u8(1).u8(0).u16(104).u8(1).u16(105).u8(2).bytes + rest;
}

// A forge window: one fusion item, one convergence group of two, one transfer (a donor of tier 3,
// a receiver), no convergence transfers, dust level 70.
inline std::string openForge()
{
    return Writer{}
        .u8(0x87)
        .u16(1).u8(9).u16(104).u8(1).u16(2)
        .u16(1).u8(2).u16(104).u8(2).u16(1).u16(105).u8(0).u16(4)
        .u8(1).u16(1).u16(104).u8(3).u16(1).u16(1).u16(105).u16(1)
        .u8(0)
        .u16(70)
        .bytes;
}

// A forge history page: pages 2 of 5, one entry.
inline std::string forgeHistory()
{
    return Writer{}.u8(0x88).u16(2).u16(5).u8(1).u32(1700000000).u8(1).str("fused").u8(4).bytes;
}

// One imbuement record: id 11 "Vampirism", description "drain", group Basic, image 7,
// duration 3600, source: 2 apples (105) "apple", cost 500; below 1510 premium, a success rate of
// 90 and a protection cost of 1000.
inline Writer& imbuement(Writer& writer, uint16_t version, uint32_t id = 11)
{
    const bool newer = version >= 1510;
    writer.u32(id).str("Vampirism").str("drain");
    newer ? writer.u8(0) : writer.str("Basic");
    writer.u16(7).u32(3600);
    if(!newer)
        writer.u8(1);
    writer.u8(1).u16(105).str("apple").u16(2).u32(500);
    if(!newer)
        writer.u8(90).u32(1000);
    return writer;
}

// The imbuement tracker: the helmet (101) in slot 1 with two slots, the second filled.
inline std::string imbuementTracker()
{
    return Writer{}.u8(0x5D).u8(1).u8(1).u16(101).u8(2).u8(0).u8(1).str("Void").u16(9).u32(600).u8(1).bytes;
}

} // namespace testworld::messages
