// What the server asks the player to answer or read: modal dialogs, text windows and lists to
// edit; and the client events the server raises for the scripts.
#include <string>
#include <tuple>
#include <utility>

#include "client/game/game.h"
#include "client/lua/gameevents.h"
#include "client/protocol/protocolgame.h"
#include "client/protocol/wirelists.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

constexpr auto TextDates = Krv::GameFeature(51);
constexpr auto TextWholeItem = Krv::GameFeature(101);
// From this version the dialog's escape button comes before its enter button.
constexpr uint16_t EscapeFirstVersion = 971;
// From this version, or with its feature, a text window carries its whole item.
constexpr uint16_t TextWholeItemVersion = 1010;
// From this version a text window carries one more byte after its writer.
constexpr uint16_t TextExtraByteVersion = 1281;
// Before this version a client event is only a screenshot kind.
constexpr uint16_t ClientEventKindsVersion = 1521;
// A button or choice: the length of its text and its id.
constexpr std::size_t MinDialogEntrySize = 2 + 1;

Game::DialogEntries readDialogEntries(InputMessage& msg)
{
    using Entry = std::tuple<uint8_t, std::string>;
    return wire::readList<Entry>(msg, msg.getU8(), MinDialogEntrySize, [&msg] {
        std::string text = msg.getString();
        return Entry{msg.getU8(), std::move(text)};
    });
}

// Kind 1 with a value up to this one asks for a screenshot.
constexpr uint8_t LastScreenshotValue = 8;

} // namespace

void ProtocolGame::parseModalDialog(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    const std::string title = msg->getString();
    const std::string message = msg->getString();
    const Game::DialogEntries buttons = readDialogEntries(*msg);
    const Game::DialogEntries choices = readDialogEntries(*msg);
    uint8_t enterButton = msg->getU8();
    uint8_t escapeButton = msg->getU8();
    if(g_game.getClientVersion() >= EscapeFirstVersion)
        std::swap(enterButton, escapeButton);
    const bool priority = msg->getU8() != 0;
    g_game.processModalDialog(id, title, message, buttons, enterButton, escapeButton, choices, priority);
}

void ProtocolGame::parseEditText(const InputMessagePtr& msg)
{
    const uint32_t id = msg->getU32();
    uint16_t itemId = 0;
    if(g_game.getClientVersion() >= TextWholeItemVersion || g_game.getFeature(TextWholeItem))
        itemId = static_cast<uint16_t>(getItem(msg)->getId());
    else
        itemId = msg->getU16();
    const uint16_t maxLength = msg->getU16();
    const std::string text = msg->getString();
    const std::string writer = msg->getString();
    if(g_game.getClientVersion() >= TextExtraByteVersion)
        msg->getU8();
    const std::string date = g_game.getFeature(TextDates) ? msg->getString() : std::string();
    g_game.processEditText(id, itemId, maxLength, text, writer, date);
}

void ProtocolGame::parseEditList(const InputMessagePtr& msg)
{
    const uint8_t kind = msg->getU8();
    const uint32_t id = msg->getU32();
    g_game.processEditList(id, kind, msg->getString());
}

void ProtocolGame::parseClientEvent(const InputMessagePtr& msg)
{
    if(g_game.getClientVersion() < ClientEventKindsVersion) {
        takeServerScreenshot(msg->getU8());
        return;
    }
    // What each kind means is the scripts' business; the engine reads its fields and passes them on.
    const uint8_t kind = msg->getU8();
    switch(kind) {
        case 1: {
            const uint8_t value = msg->getU8();
            if(value <= LastScreenshotValue)
                takeServerScreenshot(value);
            else
                callGameEvent("onClientEvent", kind, value);
            break;
        }
        case 2: case 3: callGameEvent("onClientEvent", kind, msg->getString()); break;
        case 4: case 11: case 12: callGameEvent("onClientEvent", kind, msg->getU16()); break;
        case 5: {
            const uint8_t a = msg->getU8();
            callGameEvent("onClientEvent", kind, a, msg->getU16());
            break;
        }
        case 6: case 7: {
            const uint16_t a = msg->getU16();
            callGameEvent("onClientEvent", kind, a, msg->getU8());
            break;
        }
        case 8: {
            const std::string text = msg->getString();
            callGameEvent("onClientEvent", kind, text, msg->getU8());
            break;
        }
        case 9: {
            const uint16_t a = msg->getU16();
            const std::string text = msg->getString();
            callGameEvent("onClientEvent", kind, a, text, msg->getU8());
            break;
        }
        case 10: {
            const uint16_t a = msg->getU16();
            callGameEvent("onClientEvent", kind, a, msg->getString());
            break;
        }
        case 13: callGameEvent("onClientEvent", kind, msg->getU32()); break;
        default: g_logger.warningFormatted("[ProtocolGame::parseClientEvent] Unknown event type {}", kind); break;
    }
}

// The server may ask for screenshots; a burst of requests takes one, so no server can keep the
// client capturing its screen.
void ProtocolGame::takeServerScreenshot(uint8_t type)
{
    if(!m_serverScreenshots.pass(m_realMillis())) {
        g_logger.warningFormatted("[ProtocolGame::parseClientEvent] screenshot {} dropped: the last one was under a second ago",
                                  type);
        return;
    }
    if(m_localPlayer)
        m_localPlayer->takeScreenshot(type);
}
