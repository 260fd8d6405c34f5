#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "client/things/position.h"
#include "client/things/thing.h"
#include "foundation/log/logger.h"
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

// A new message holding its opcode and one number, as wide as the number's type.
template<typename Number>
    requires(std::is_same_v<Number, uint8_t> || std::is_same_v<Number, uint16_t> || std::is_same_v<Number, uint32_t>)
OutputMessagePtr withNumber(uint8_t opcode, Number value)
{
    auto msg = withOpcode(opcode);
    if constexpr(sizeof(Number) == 1)
        msg->addU8(value);
    else if constexpr(sizeof(Number) == 2)
        msg->addU16(value);
    else
        msg->addU32(value);
    return msg;
}

// A new message holding its opcode and one string (a name, most often).
inline OutputMessagePtr withString(uint8_t opcode, const std::string& text)
{
    auto msg = withOpcode(opcode);
    msg->addString(text);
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

// Whether an amount fits the field it goes in. One that does not is refused with a warning that
// names the request: cut to the field's width it would ask for some other number.
inline bool fitsField(const char* request, uint64_t amount, uint64_t fieldMax)
{
    if(amount <= fieldMax)
        return true;
    g_logger.warningFormatted("{}: {} is more than the message can carry", request, amount);
    return false;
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
