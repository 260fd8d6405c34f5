// Server messages per second through the dispatcher over a long recorded session, with the
// per-opcode timing statistics on and off, and with scripts that may hook every game message,
// beside the floors: the same game messages read by hand (and for the statistics, timed and
// counted by hand), and with the scripts' handler called by hand.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "../../../tests/support/clientluaclasses.h"
#include "client/game/game.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "foundation/stats/stats.h"
#include "foundation/stats/tickclock.h"
#include "lua/luainterface.h"
#include "net/inputmessage.h"

namespace {

constexpr int MessageCount = 10000;

// A session's worth of server messages, each several game messages the dispatcher reads itself.
// They arrive one after the other in the one message buffer, as from a connection.
const std::vector<std::string>& recording()
{
    static const auto messages = [] {
        std::vector<std::string> list;
        for(int i = 0; i < MessageCount; ++i) {
            const char n = static_cast<char>(i);
            list.push_back(std::string("\x9D\x01\x02\x03", 4) + n + std::string("\x19\x05\x06\xA8\x07\x9A\xD9\x08", 8) + n +
                           std::string("\x98\x01\x02\x03\x04\x05", 6));
        }
        return list;
    }();
    return messages;
}

// Reads the whole recording; false (with the benchmark's error) when a message was not read to its end.
bool parseRecording(benchmark::State& state, ProtocolGame& protocol, const InputMessagePtr& msg)
{
    for(const auto& body : recording()) {
        msg->setBuffer(body);
        protocol.parseMessage(msg);
        if(msg->getUnreadSize() != 0) {
            state.SkipWithError("a message was not read to its end");
            return false;
        }
    }
    return true;
}

// The script state of the benchmarks that run scripts, made when missing: the benchmarks without
// scripts end it, since with scripts running every timed game message also times the hook's call.
void readyScripts()
{
    if(g_lua.getLuaState())
        return;
    g_lua.init();
    registerSessionLuaClasses();
}

// Without scripts, statistics off (0) and on (1).
void BM_Dispatcher(benchmark::State& state)
{
    g_lua.terminate();
    g_logger.setLevel(Fw::LogWarning);
    // No implicit game start: the messages stay in the dispatcher.
    g_game.enableFeature(static_cast<Krv::GameFeature>(35));
    const bool statistics = state.range(0) != 0;
    statistics ? g_stats.resume() : g_stats.pause();
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto msg = InputMessage::create();
    for(auto _ : state) {
        if(!parseRecording(state, *protocol, msg))
            return;
    }
    g_stats.resume();
    // Every game message had its handler: none took the unhandled path, which logs a warning.
    for(const auto& kept : g_logger.keptMessages()) {
        if(kept.message.find("Unhandled opcode") != std::string::npos)
            state.SkipWithError("a game message had no handler");
    }
    state.SetItemsProcessed(state.iterations() * MessageCount);
}
BENCHMARK(BM_Dispatcher)->Arg(0)->Arg(1)->ArgName("statistics");


// Scripts running, without statistics: every game message is offered to the protocol's onOpcode
// field first, absent (0) or a handler that leaves every message to the engine (1).
void BM_DispatcherOpcodeHook(benchmark::State& state)
{
    readyScripts();
    g_logger.setLevel(Fw::LogWarning);
    g_game.enableFeature(static_cast<Krv::GameFeature>(35));
    g_stats.pause();
    const auto protocol = std::make_shared<ProtocolGame>();
    g_lua.pushObject(protocol);
    g_lua.setGlobal("protocol");
    g_lua.loadBuffer(state.range(0) != 0 ? "hooked = 0 function protocol:onOpcode() hooked = hooked + 1 end" : "hooked = 0",
                     "=bench");
    g_lua.protectedCall(0, 0);
    const auto msg = InputMessage::create();
    for(auto _ : state) {
        if(!parseRecording(state, *protocol, msg))
            return;
    }
    g_lua.getGlobal("hooked");
    if(state.range(0) != 0 && g_lua.popInteger() == 0)
        state.SkipWithError("the hook saw no message");
    g_lua.clearStack();
    g_stats.resume();
    state.SetItemsProcessed(state.iterations() * MessageCount);
}
BENCHMARK(BM_DispatcherOpcodeHook)->Arg(0)->Arg(1)->ArgName("hook");

// The recording's game messages read by plain code: each opcode's fields skipped as its reader
// skips them (none of them changes the game); false at an opcode the recording does not hold.
bool readGameMessageByHand(InputMessage& msg, uint8_t opcode)
{
    switch(opcode) {
        case 0x9D: msg.skipBytes(4); return true;
        case 0x19: msg.skipBytes(2); return true;
        case 0xA8: msg.skipBytes(1); return true;
        case 0x9A: return true;
        case 0xD9: msg.skipBytes(2); return true;
        case 0x98: msg.skipBytes(5); return true;
        default: return false;
    }
}

// The floor of the dispatcher without scripts, and with the hook absent.
void BM_DispatcherFloor(benchmark::State& state)
{
    const auto msg = InputMessage::create();
    int64_t read = 0;
    for(auto _ : state) {
        for(const auto& body : recording()) {
            msg->setBuffer(body);
            while(msg->getUnreadSize() > 0) {
                if(!readGameMessageByHand(*msg, msg->getU8())) {
                    state.SkipWithError("an opcode the recording does not hold");
                    return;
                }
                ++read;
            }
        }
    }
    if(read != state.iterations() * MessageCount * 6)
        state.SkipWithError("game messages were not all read");
    state.SetItemsProcessed(state.iterations() * MessageCount);
}
BENCHMARK(BM_DispatcherFloor);

// The floor of the dispatcher with statistics and without scripts: each game message read by hand
// between two reads of the statistics' clock, and its microseconds counted under the opcode as the
// statistics must count them: under a lock (the reports and other threads' timers take it too),
// refused while paused, a slow one kept apart.
void BM_DispatcherTimedFloor(benchmark::State& state)
{
    struct Totals
    {
        uint32_t calls{0};
        uint64_t total{0};
    };
    std::array<Totals, 256> totals{};
    std::mutex lock;
    int64_t slow = 0;
    g_stats.resume();
    const auto msg = InputMessage::create();
    for(auto _ : state) {
        for(const auto& body : recording()) {
            msg->setBuffer(body);
            while(msg->getUnreadSize() > 0) {
                const uint8_t opcode = msg->getU8();
                const int64_t start = tickclock::now();
                if(!readGameMessageByHand(*msg, opcode)) {
                    state.SkipWithError("an opcode the recording does not hold");
                    return;
                }
                const int64_t micros = tickclock::microsBetween(start, tickclock::now());
                if(g_stats.isPaused())
                    continue;
                const std::lock_guard guard(lock);
                ++totals[opcode].calls;
                totals[opcode].total += static_cast<uint64_t>(micros);
                slow += micros > Stats::SlowThreshold;
            }
        }
    }
    int64_t counted = 0;
    for(const Totals& entry : totals)
        counted += entry.calls;
    if(counted != state.iterations() * MessageCount * 6)
        state.SkipWithError("game messages were not all counted");
    benchmark::DoNotOptimize(slow);
    state.SetItemsProcessed(state.iterations() * MessageCount);
}
BENCHMARK(BM_DispatcherTimedFloor);

// The floor of the hook that leaves every message to the engine: for each game message the handler
// read from the protocol's field table, the protocol, opcode and message pushed, a raw lua_pcall,
// its result read as a boolean, the read position put back and the message read by hand.
void BM_DispatcherOpcodeHookFloor(benchmark::State& state)
{
    readyScripts();
    const auto protocol = std::make_shared<ProtocolGame>();
    g_lua.pushObject(protocol);
    g_lua.setGlobal("protocol");
    g_lua.loadBuffer("hooked = 0 function protocol:onOpcode() hooked = hooked + 1 end", "=bench");
    g_lua.protectedCall(0, 0);
    lua_State* L = g_lua.getLuaState();
    const int fields = protocol->getFieldsTableRef();
    const auto msg = InputMessage::create();
    for(auto _ : state) {
        for(const auto& body : recording()) {
            msg->setBuffer(body);
            while(msg->getUnreadSize() > 0) {
                const uint8_t opcode = msg->getU8();
                const int readPos = msg->getReadPos();
                lua_rawgeti(L, LUA_REGISTRYINDEX, fields);
                lua_getfield(L, -1, "onOpcode");
                lua_remove(L, -2);
                g_lua.pushObject(LuaObjectPtr(protocol));
                lua_pushinteger(L, opcode);
                g_lua.pushObject(LuaObjectPtr(msg));
                if(lua_pcall(L, 3, 1, 0) == 0 && lua_toboolean(L, -1)) {
                    state.SkipWithError("the handler took a message");
                    return;
                }
                lua_pop(L, 1);
                msg->setReadPos(readPos);
                if(!readGameMessageByHand(*msg, opcode)) {
                    state.SkipWithError("an opcode the recording does not hold");
                    return;
                }
            }
        }
    }
    g_lua.getGlobal("hooked");
    if(g_lua.popInteger() != state.iterations() * MessageCount * 6)
        state.SkipWithError("the handler did not see every game message");
    g_lua.clearStack();
    state.SetItemsProcessed(state.iterations() * MessageCount);
}
BENCHMARK(BM_DispatcherOpcodeHookFloor);

} // namespace
