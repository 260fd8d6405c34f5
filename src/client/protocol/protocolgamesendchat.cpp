// The client messages of talking and chat channels.
#include "client/protocol/clientmessage.h"
#include "client/protocol/messagemodes.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"

namespace {

namespace ClientOpcode {
constexpr uint8_t Talk = 0x96;
constexpr uint8_t RequestChannels = 0x97;
constexpr uint8_t JoinChannel = 0x98;
constexpr uint8_t LeaveChannel = 0x99;
constexpr uint8_t OpenPrivateChannel = 0x9A;
constexpr uint8_t CloseNpcChannel = 0x9E;
constexpr uint8_t OpenOwnChannel = 0xAA;
constexpr uint8_t InviteToOwnChannel = 0xAB;
constexpr uint8_t ExcludeFromOwnChannel = 0xAC;
constexpr uint8_t Typing = 0x38;
} // namespace ClientOpcode

// The server refuses longer lines.
constexpr std::size_t MaxTalkLength = 255;

using clientmessage::withNumber;
using clientmessage::withOpcode;
using clientmessage::withString;

// What a talk in the client's mode is addressed to.
bool isPrivateMode(uint8_t mode) { return mode == 5 || mode == 15 || mode == 48; }
// Both mode tests take the client's own mode numbers. A mode in neither set, such as 1, gets no
// addressee field, so its message holds just the mode and the text.
bool isChannelMode(uint8_t mode) { return mode == 6 || mode == 7 || mode == 8 || mode == 13; }

} // namespace

// The fields go out as mode, addressee, text. The addressee is a string, a two-byte channel id or
// nothing, depending on the mode, and the argument that does not fit the mode is ignored.
void ProtocolGame::sendTalk(uint8_t mode, uint16_t channelId, const std::string& receiver, const std::string& message)
{
    if(message.empty())
        return;
    // The length is counted in bytes, not characters: 255 bytes still go out, while 256 are logged
    // and dropped before a message is built.
    if(message.size() > MaxTalkLength) {
        g_logger.traceError("message too large");
        return;
    }
    const auto msg = withOpcode(ClientOpcode::Talk);
    // Just the written byte is translated. The tests below must keep using the untranslated mode,
    // because their sets are in the client's numbering.
    msg->addU8(translateMessageModeToServer(mode));
    if(isPrivateMode(mode))
        msg->addString(receiver);
    else if(isChannelMode(mode))
        msg->addU16(channelId);
    // The text comes last in every mode, after whichever addressee was written.
    msg->addString(message);
    send(msg);
}

void ProtocolGame::sendRequestChannels() { send(withOpcode(ClientOpcode::RequestChannels)); }

void ProtocolGame::sendJoinChannel(uint16_t channelId) { send(withNumber(ClientOpcode::JoinChannel, channelId)); }

void ProtocolGame::sendLeaveChannel(uint16_t channelId) { send(withNumber(ClientOpcode::LeaveChannel, channelId)); }

void ProtocolGame::sendOpenPrivateChannel(const std::string& receiver)
{
    send(withString(ClientOpcode::OpenPrivateChannel, receiver));
}

void ProtocolGame::sendOpenOwnChannel() { send(withOpcode(ClientOpcode::OpenOwnChannel)); }

void ProtocolGame::sendInviteToOwnChannel(const std::string& name)
{
    send(withString(ClientOpcode::InviteToOwnChannel, name));
}

void ProtocolGame::sendExcludeFromOwnChannel(const std::string& name)
{
    send(withString(ClientOpcode::ExcludeFromOwnChannel, name));
}

void ProtocolGame::sendCloseNpcChannel() { send(withOpcode(ClientOpcode::CloseNpcChannel)); }

// Start and stop share one opcode, and the byte after it tells them apart: 1 while typing, 0 when
// it ends.
void ProtocolGame::sendTyping(bool typing)
{
    const auto msg = withOpcode(ClientOpcode::Typing);
    msg->addU8(typing ? 1 : 0);
    send(msg);
}
