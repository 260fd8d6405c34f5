// The dispatcher: every game message of a server message goes to the scripts' hook, then to its
// handler. Nothing that a server sends ends the session here: an unknown opcode skips the rest of
// the message, and a handler that cannot finish its message drops the rest of it.
#include <array>
#include <exception>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "client/game/game.h"
#include "client/protocol/packetlog.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "foundation/stats/stats.h"
#include "lua/luainterface.h"
#include "net/inputmessage.h"

namespace {

constexpr int StatsTypeGameMessages = 6;
// The last opcode of the login phase; any later one means the game has begun.
constexpr uint8_t LastLoginOpcode = 0x32;
constexpr int UnhandledShownBytes = 32;

// The statistics name of each opcode, made once: "100 (0x64)".
const std::array<std::string, 256>& timerNames()
{
    static const auto names = [] {
        std::array<std::string, 256> list;
        for(int opcode = 0; opcode < 256; ++opcode)
            list[opcode] = fmt::format("{} (0x{:02X})", opcode, opcode);
        return list;
    }();
    return names;
}

// An opcode in hex and decimal; the first game message of a message has no previous one.
std::string opcodeText(int opcode)
{
    return opcode < 0 ? std::string("none") : fmt::format("0x{:02X} ({})", opcode, opcode);
}

void skipUnhandled(InputMessage& msg, int opcode, int prevOpcode)
{
    const int unread = msg.getUnreadSize();
    const int shown = std::min(unread, UnhandledShownBytes);
    std::string bytes;
    for(int i = 0; i < shown; ++i)
        bytes += fmt::format("{:02X} ", msg.readPointer()[i]);
    g_logger.warning(fmt::format("[{}] Unhandled opcode {} with {} unread bytes; previous opcode: {}; next bytes: {}",
                                 g_game.getClientVersion(), opcodeText(opcode), unread, opcodeText(prevOpcode), bytes));
    msg.skipBytes(unread);
}

void reportParseError(InputMessage& msg, int opcode, int prevOpcode, const std::exception& error)
{
    const int unread = msg.getUnreadSize();
    const int pos = msg.getReadPos();
    const std::string bytes = PacketLog::formatBytes(msg.readPointer(), unread);
    const uint16_t protocol = g_game.getProtocolVersion();
    g_logger.error(fmt::format("ProtocolGame parse message exception ({} bytes, {} unread at pos {}, last opcode: {}, "
                               "prev opcode: {}, protocol: {}): {}\nNext unread bytes: {}\n",
                               msg.getMessageSize(), unread, pos, opcodeText(opcode), opcodeText(prevOpcode), protocol,
                               error.what(), bytes));
    PacketLog::append(fmt::format("[EXCEPTION] {} unread bytes at pos: {}, protocol: {}, current: {}, prev: {}, error: {}\nBytes: {}\n",
                                  unread, pos, protocol, opcodeText(opcode), opcodeText(prevOpcode), error.what(), bytes));
}

} // namespace

void ProtocolGame::parseMessage(const InputMessagePtr& msg)
{
    int opcode = -1;
    int prevOpcode = -1;
    // A handler that ends the session ends the message too: the rest of it stays unread.
    const uint32_t session = g_game.getSessionSerial();
    const auto sessionEnded = [session] { return g_game.getSessionSerial() != session; };
    try {
        while(msg->getUnreadSize() > 0) {
            opcode = msg->getU8();
            std::optional<AutoStat> timer;
            if(!g_stats.isPaused())
                timer.emplace(StatsTypeGameMessages, timerNames()[opcode]);
            if(!g_game.getFeature(Krv::GameLoginPending) && !m_gameStartProcessed && opcode > LastLoginOpcode) {
                startGameOnce();
                if(sessionEnded())
                    break;
            }
            const bool consumed = offerToScripts(static_cast<uint8_t>(opcode), msg);
            if(sessionEnded())
                break;
            if(consumed)
                continue;
            if(!dispatch(static_cast<uint8_t>(opcode), msg)) {
                skipUnhandled(*msg, opcode, prevOpcode);
                break;
            }
            if(sessionEnded())
                break;
            prevOpcode = opcode;
        }
    } catch(const SessionEnded&) {
    } catch(const std::exception& error) {
        reportParseError(*msg, opcode, prevOpcode, error);
    }
}

void ProtocolGame::stopIfSessionEnded(uint32_t session)
{
    if(g_game.getSessionSerial() != session)
        throw SessionEnded();
}

void ProtocolGame::startGameOnce()
{
    if(m_gameStartProcessed)
        return;
    m_gameStartProcessed = true;
    g_game.processGameStart();
}

// The scripts' onOpcode hook sees each game message first; a true result means the script read
// it. Otherwise the handler reads it from the start, whatever the script read.
bool ProtocolGame::offerToScripts(uint8_t opcode, const InputMessagePtr& msg)
{
    if(!g_lua.getLuaState())
        return false;
    const int readPos = msg->getReadPos();
    const int results = luaCallLuaField(m_opcodeHookMemo, "onOpcode", opcode, msg);
    bool consumed = false;
    if(results > 0) {
        luavalue_cast(-1, consumed);
        g_lua.pop(results);
    }
    if(!consumed)
        msg->setReadPos(readPos);
    return consumed;
}
