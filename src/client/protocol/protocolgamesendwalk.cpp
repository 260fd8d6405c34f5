// The client messages of walking and turning.
#include "client/protocol/clientmessage.h"
#include "client/protocol/protocolgame.h"

namespace {

namespace ClientOpcode {
// This opcode carries a whole path. The single steps and turns below have one opcode for each
// direction and need no further data.
constexpr uint8_t AutoWalk = 0x64;
constexpr uint8_t WalkNorth = 0x65;
constexpr uint8_t WalkEast = 0x66;
constexpr uint8_t WalkSouth = 0x67;
constexpr uint8_t WalkWest = 0x68;
constexpr uint8_t Stop = 0x69;
constexpr uint8_t WalkNorthEast = 0x6A;
constexpr uint8_t WalkSouthEast = 0x6B;
constexpr uint8_t WalkSouthWest = 0x6C;
constexpr uint8_t WalkNorthWest = 0x6D;
constexpr uint8_t TurnNorth = 0x6F;
constexpr uint8_t TurnEast = 0x70;
constexpr uint8_t TurnSouth = 0x71;
constexpr uint8_t TurnWest = 0x72;
} // namespace ClientOpcode

// The server numbers the steps of a path counter-clockwise from East; 0 is no direction.
uint8_t autoWalkCode(Krv::Direction direction)
{
    switch(direction) {
        // The codes are spelled out case by case so that the message does not depend on the
        // numeric values of Krv::Direction. Casting the enum instead would tie the two numberings
        // together.
        case Krv::East: return 1;
        case Krv::NorthEast: return 2;
        case Krv::North: return 3;
        case Krv::NorthWest: return 4;
        case Krv::West: return 5;
        case Krv::SouthWest: return 6;
        case Krv::South: return 7;
        case Krv::SouthEast: return 8;
        // A value outside the eight directions still takes up a byte in the path, so the number of
        // codes stays equal to the number of steps.
        default: return 0;
    }
}

} // namespace

// Sends the number of steps and then one code for each, in walking order. The path North, North,
// East becomes 3, 3, 3, 1: the first 3 is the count, the next two are North and the 1 is East. An
// empty path gives a count of 0 and no codes.
void ProtocolGame::sendAutoWalk(const std::vector<Krv::Direction>& path)
{
    const auto msg = clientmessage::withOpcode(ClientOpcode::AutoWalk);
    msg->addU8(static_cast<uint8_t>(path.size()));
    for(const Krv::Direction direction : path)
        msg->addU8(autoWalkCode(direction));
    send(msg);
}

// The direction lies in the opcode alone, here and in the other step requests, so pairing a method
// with the wrong constant would send a valid step the wrong way.
void ProtocolGame::sendWalkNorth() { send(clientmessage::withOpcode(ClientOpcode::WalkNorth)); }
void ProtocolGame::sendWalkEast() { send(clientmessage::withOpcode(ClientOpcode::WalkEast)); }
void ProtocolGame::sendWalkSouth() { send(clientmessage::withOpcode(ClientOpcode::WalkSouth)); }
void ProtocolGame::sendWalkWest() { send(clientmessage::withOpcode(ClientOpcode::WalkWest)); }
// Carries neither a direction nor a step count, just the opcode.
void ProtocolGame::sendStop() { send(clientmessage::withOpcode(ClientOpcode::Stop)); }
void ProtocolGame::sendWalkNorthEast() { send(clientmessage::withOpcode(ClientOpcode::WalkNorthEast)); }
void ProtocolGame::sendWalkSouthEast() { send(clientmessage::withOpcode(ClientOpcode::WalkSouthEast)); }
void ProtocolGame::sendWalkSouthWest() { send(clientmessage::withOpcode(ClientOpcode::WalkSouthWest)); }
void ProtocolGame::sendWalkNorthWest() { send(clientmessage::withOpcode(ClientOpcode::WalkNorthWest)); }
// Turning exists for the four main directions only; there are no diagonal opcodes for it.
void ProtocolGame::sendTurnNorth() { send(clientmessage::withOpcode(ClientOpcode::TurnNorth)); }
void ProtocolGame::sendTurnEast() { send(clientmessage::withOpcode(ClientOpcode::TurnEast)); }
void ProtocolGame::sendTurnSouth() { send(clientmessage::withOpcode(ClientOpcode::TurnSouth)); }
void ProtocolGame::sendTurnWest() { send(clientmessage::withOpcode(ClientOpcode::TurnWest)); }
