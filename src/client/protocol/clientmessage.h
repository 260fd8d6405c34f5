#pragma once

#include <cstdint>

#include "client/things/position.h"
#include "client/things/thing.h"
#include "net/outputmessage.h"

// The shared field encodings of the client messages.
namespace clientmessage {

// A new message holding its opcode.
inline OutputMessagePtr withOpcode(uint8_t opcode)
{
    auto msg = OutputMessage::create();
    msg->addU8(opcode);
    return msg;
}

inline void addPosition(OutputMessage& msg, const Position& position)
{
    msg.addU16(position.x);
    msg.addU16(position.y);
    msg.addU8(position.z);
}

// A count or amount, two bytes wide where a feature says so, else its low byte.
inline void addCountField(OutputMessage& msg, uint16_t value, bool wide)
{
    if(wide)
        msg.addU16(value);
    else
        msg.addU8(static_cast<uint8_t>(value));
}

// Where a thing is and what it is: its position, its type id (a creature stands for all its
// kind as 99) and its stack position.
inline void addThingReference(OutputMessage& msg, const Position& position, uint16_t thingId, uint8_t stackPos)
{
    addPosition(msg, position);
    msg.addU16(thingId);
    msg.addU8(stackPos);
}

// The id by which the wire names a thing.
inline uint16_t wireThingId(const Thing& thing)
{
    constexpr uint16_t CreatureThingId = 99;
    return thing.isCreature() ? CreatureThingId : static_cast<uint16_t>(thing.getId());
}

inline void addThingReference(OutputMessage& msg, const Thing& thing)
{
    addThingReference(msg, thing.getPosition(), wireThingId(thing), static_cast<uint8_t>(thing.getStackPos()));
}

} // namespace clientmessage
