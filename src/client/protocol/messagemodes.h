#pragma once

#include <cstdint>

namespace Krv {

// The client's chat and text message modes, 0 to 56; the server numbers them differently in each
// protocol generation. Modes are referred to by number, as the protocol tables are.
enum MessageMode : uint8_t
{
    LastMessageMode = 57,
    MessageInvalid = 255 // no mode, and no server code
};

} // namespace Krv

// The one program-wide table between client modes and server codes, for the protocol version the
// game last accepted. Modes absent from a protocol version have no code.
void buildMessageModesMap(uint16_t protocolVersion);
// The server code of a mode; 255 for modes above 56 or without a code.
uint8_t translateMessageModeToServer(uint8_t mode);
// The mode with that server code; 255 when no mode has it. Where two modes share a code, the lower one.
uint8_t translateMessageModeFromServer(uint8_t code);
