// The dispatcher: every game message of a server message goes to the scripts' hook, then to its
// handler. Nothing that a server sends ends the session here: an unknown opcode skips the rest of
// the message, and a handler that cannot finish its message drops the rest of it.
#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "client/game/game.h"
#include "client/protocol/packetlog.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "foundation/stats/stats.h"
#include "foundation/text/exception.h"
#include "lua/luainterface.h"
#include "net/inputmessage.h"

namespace {

constexpr int StatsTypeGameMessages = 6;
// The last opcode of the login phase; any later one means the game has begun.
constexpr uint8_t LastLoginOpcode = 0x32;
constexpr int UnhandledShownBytes = 32;
// As many entries as one full range of 16-bit look types: every result a real server asks for.
constexpr uint64_t MadeEntriesPerMessage = 65536;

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

// Each opcode's name held by the statistics, so that a game message is counted without hashing it.
std::vector<Stats::HeldName>& opcodeTimers()
{
    static auto timers = [] {
        std::vector<Stats::HeldName> list;
        list.reserve(256);
        for(const std::string& name : timerNames())
            list.emplace_back(StatsTypeGameMessages, name);
        return list;
    }();
    return timers;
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

// Whether the scripts' hook may be there, asked before the read position is kept. Not when there
// are no scripts, nor when the memoised call would answer without entering Lua: the class lacked
// the hook at the last class table change, the protocol has no fields of its own, nothing times the
// call, and the call is on the Lua thread (elsewhere it warns).
inline bool ProtocolGame::mayHookOpcodes() const
{
    if(!g_lua.getLuaState())
        return false;
    return m_opcodeHookMemo.lacksAt != g_lua.classTablesVersion() || getFieldsTableRef() != -1 || !g_stats.isPaused() ||
           !g_lua.isOnLuaThread();
}

// One game message: the game start before the first one past the login phase, the scripts' hook,
// then its handler.
inline ProtocolGame::GameMessageEnd ProtocolGame::readGameMessage(uint8_t opcode, int prevOpcode, const InputMessagePtr& msg,
                                                                  uint32_t session)
{
    const auto sessionEnded = [session] { return g_game.getSessionSerial() != session; };
    if(!m_gameStartProcessed && opcode > LastLoginOpcode && !g_game.getFeature(Krv::GameLoginPending)) {
        startGameOnce();
        if(sessionEnded())
            return GameMessageEnd::MessageEnds;
    }
    if(mayHookOpcodes()) {
        const bool consumed = offerToScripts(opcode, msg);
        if(sessionEnded())
            return GameMessageEnd::MessageEnds;
        if(consumed)
            return GameMessageEnd::TakenByScripts;
    }
    if(!dispatch(opcode, msg)) {
        skipUnhandled(*msg, opcode, prevOpcode);
        return GameMessageEnd::MessageEnds;
    }
    return sessionEnded() ? GameMessageEnd::MessageEnds : GameMessageEnd::Read;
}

ProtocolGame::GameMessageEnd ProtocolGame::readTimedGameMessage(uint8_t opcode, int prevOpcode, const InputMessagePtr& msg,
                                                                uint32_t session)
{
    const HeldNameStat timer(opcodeTimers()[opcode]);
    return readGameMessage(opcode, prevOpcode, msg, session);
}

void ProtocolGame::parseMessage(const InputMessagePtr& msg)
{
    int opcode = -1;
    int prevOpcode = -1;
    // A handler that ends the session ends the message too: the rest of it stays unread.
    const uint32_t session = g_game.getSessionSerial();
    m_madeEntries = 0;
    try {
        while(msg->getUnreadSize() > 0) {
            opcode = msg->getU8();
            // Timed only while the statistics run; otherwise no timer is made at all.
            const GameMessageEnd end = g_stats.isPaused() ? readGameMessage(opcode, prevOpcode, msg, session)
                                                          : readTimedGameMessage(opcode, prevOpcode, msg, session);
            if(end == GameMessageEnd::MessageEnds)
                break;
            if(end == GameMessageEnd::Read)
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

void ProtocolGame::spendMadeEntries(uint64_t entries, std::string_view reader, std::string_view what)
{
    if(entries > MadeEntriesPerMessage - m_madeEntries)
        throw stdext::exception("{}: {} {} would take this server message to {} made entries, past the {} one message may make",
                                reader, entries, what, m_madeEntries + entries, MadeEntriesPerMessage);
    m_madeEntries += entries;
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
