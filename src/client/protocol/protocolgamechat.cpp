// The server's chat traffic: creature speech, status and combat texts (with the numbers that
// float over the map), opened channels and the NPC chat window.
#include <string>

#include "client/game/animatedtext.h"
#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/lua/records/chatrecords.h"
#include "client/map/map.h"
#include "client/protocol/messagemodes.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "foundation/text/exception.h"
#include "net/inputmessage.h"

namespace {

// Reads chat messages field by field and passes the results to g_game, or to script events for the
// NPC window. Which fields are present depends on the client version, the enabled features or the
// message mode, so fields the client has no use for are still read to keep the following ones
// aligned. Speech and text messages first translate the server's mode code, and the translated
// mode decides what comes before the text.
constexpr auto ChannelPlayerLists = Krv::GameFeature(11);
constexpr auto MessageStatements = Krv::GameFeature(45);
constexpr auto MessageLevels = Krv::GameFeature(46);
// From this version a speech with a statement id carries one more byte.
constexpr uint16_t TalkExtraByteVersion = 1281;
// From this version healing and experience numbers are 64-bit.
constexpr uint16_t WideValuesVersion = 1332;

// What a speech carries between its mode and its text.
enum class TalkPart
{
    Position,
    Channel,
    Dropped32,
    Nothing,
    Unknown
};

// Expects the mode after translation, not the server's code. Mode 7 gives Channel, so parseTalk
// reads a two-byte channel id; mode 47 gives four bytes that are read and dropped. A mode not
// listed becomes Unknown, which makes parseTalk throw.
TalkPart talkPartOf(uint8_t mode)
{
    switch(mode) {
        case 1: case 2: case 3: case 9: case 11: case 34: case 35: case 43: case 44: case 51: case 56:
            return TalkPart::Position;
        case 6: case 7: case 8: case 13: return TalkPart::Channel;
        case 47: return TalkPart::Dropped32;
        case 4: case 5: case 10: case 12: case 14: case 48: case 49: return TalkPart::Nothing;
        default: return TalkPart::Unknown;
    }
}

// A number floating over the map in an 8-bit palette colour.
void showValue(uint64_t value, uint8_t color, const Position& position)
{
    g_map.addAnimatedText(std::make_shared<AnimatedText>(std::to_string(value), color), position);
}

// The names of a channel's players; the client keeps none of them.
void skipNames(InputMessage& msg)
{
    const uint16_t count = msg.getU16();
    for(uint16_t i = 0; i < count; ++i)
        g_game.formatCreatureName(msg.getString());
}

struct OpenedChannel
{
    uint16_t id;
    std::string name;
};

OpenedChannel readOpenedChannel(InputMessage& msg)
{
    OpenedChannel channel;
    channel.id = msg.getU16();
    channel.name = msg.getString();
    if(g_game.getFeature(ChannelPlayerLists)) {
        skipNames(msg); // joined
        skipNames(msg); // invited
    }
    return channel;
}

} // namespace

void ProtocolGame::parseTalk(const InputMessagePtr& msg)
{
    // Zero means no statement, whether the feature is off or the server sent it, and it also rules
    // out the extra byte below.
    const uint32_t statementId = g_game.getFeature(MessageStatements) ? msg->getU32() : 0;
    const std::string name = g_game.formatCreatureName(msg->getString());
    if(statementId != 0 && g_game.getClientVersion() >= TalkExtraByteVersion)
        msg->getU8();
    const uint16_t level = g_game.getFeature(MessageLevels) ? msg->getU16() : 0;
    const uint8_t code = msg->getU8();
    const uint8_t mode = translateMessageModeFromServer(code);
    Position position;
    uint16_t channelId = 0;
    switch(talkPartOf(mode)) {
        case TalkPart::Position: position = getPosition(msg); break;
        case TalkPart::Channel: channelId = msg->getU16(); break;
        case TalkPart::Dropped32: msg->getU32(); break;
        case TalkPart::Nothing: break;
        // With an unknown mode the start of the text cannot be told, so reading stops here. The
        // exception reports the server's code, not the translated mode.
        case TalkPart::Unknown: throw stdext::exception(fmt::format("ProtocolGame::parseTalk: unknown message mode {}", code));
    }
    const std::string text = msg->getString();
    g_game.processTalk(name, level, mode, text, channelId, position);
}

void ProtocolGame::parseTextMessage(const InputMessagePtr& msg)
{
    const uint8_t code = msg->getU8();
    const uint8_t mode = translateMessageModeFromServer(code);
    g_logger.debugFormatted("[ProtocolGame::parseTextMessage] code: {}, mode: {}", code, mode);
    switch(mode) {
        case Krv::MessageInvalid:
            throw stdext::exception(fmt::format("ProtocolGame::parseTextMessage: unknown message mode {}", code));
        case 6: case 31: case 32: case 33: msg->getU16(); break;
        // Two pairs of value and colour share one position. With values 120 and 0 only 120 floats,
        // but the second colour is read before the test, so both pairs are consumed in full.
        case 21: case 22: case 25: {
            const Position position = getPosition(msg);
            for(int i = 0; i < 2; ++i) {
                const uint32_t value = msg->getU32();
                const uint8_t color = msg->getU8();
                if(value != 0)
                    showValue(value, color, position);
            }
            break;
        }
        case 23: case 26: case 41: case 24: case 27: {
            const Position position = getPosition(msg);
            // Modes 24 and 27 widen to eight bytes from version 1332 on; 23, 26 and 41 stay at
            // four. Unlike in the pairs above, a zero is shown too.
            const bool wide = (mode == 24 || mode == 27) && g_game.getClientVersion() >= WideValuesVersion;
            const uint64_t value = wide ? msg->getU64() : msg->getU32();
            showValue(value, msg->getU8(), position);
            break;
        }
        default: break;
    }
    g_game.processTextMessage(mode, msg->getString());
}

void ProtocolGame::parseOpenChannel(const InputMessagePtr& msg)
{
    const OpenedChannel channel = readOpenedChannel(*msg);
    g_game.processOpenChannel(channel.id, channel.name);
}

void ProtocolGame::parseOpenOwnPrivateChannel(const InputMessagePtr& msg)
{
    const OpenedChannel channel = readOpenedChannel(*msg);
    g_game.processOpenOwnPrivateChannel(channel.id, channel.name);
}

void ProtocolGame::parseNpcChatWindow(const InputMessagePtr& msg)
{
    // A nonzero first byte closes the window, and nothing more is read.
    if(msg->getU8() != 0) {
        callGameEvent("onNpcChatWindowClose");
        return;
    }
    NpcChatWindow window;
    const uint8_t npcCount = msg->getU8();
    for(uint8_t i = 0; i < npcCount; ++i)
        window.npcIds.push_back(msg->getU32());
    const uint8_t buttonCount = msg->getU8();
    for(uint8_t i = 0; i < buttonCount; ++i) {
        // The id gets its own statement because C++ does not fix the order in which function
        // arguments are evaluated, and the id precedes the text.
        const uint8_t id = msg->getU8();
        window.buttons.emplace_back(id, msg->getString());
    }
    callGameEvent("onNpcChatWindow", window);
}
