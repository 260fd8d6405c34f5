// The game protocol's dispatcher fed with server messages: any opcode sequence, any fields, in
// any protocol generation and with any game features. Whatever a server sends must end in a
// handled, skipped or logged message, never a crash or hang. Scripts listen to every game event
// and walk what it carries, so that the records made for them are read too.
//
// Input: one byte choosing the client version, 18 bytes of game-feature bits (feature n is bit
// n % 8 of byte n / 8), then the body of one server message.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "../tests/support/clientluaclasses.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "lua/luainterface.h"
#include "net/inputmessage.h"
#include "leakcheckpause.h"

namespace {

constexpr std::array<uint16_t, 8> Versions{740, 860, 1100, 1281, 1285, 1320, 1405, 1523};
constexpr std::size_t FeatureBytes = (Krv::LastGameFeature + 7) / 8;

// Every g_game event not stored by a script goes to one listener that walks its arguments.
constexpr std::string_view ListenToEveryEvent = R"(
    local function walk(value, depth)
        if type(value) == "table" and depth < 8 then
            for key, field in pairs(value) do
                walk(key, depth + 1)
                walk(field, depth + 1)
            end
        end
    end
    local function listen(...)
        for i = 1, select("#", ...) do walk((select(i, ...)), 0) end
    end
    local meta = getmetatable(g_game) or {}
    local index = meta.__index
    meta.__index = function(table, name)
        local found
        if type(index) == "function" then found = index(table, name)
        elseif type(index) == "table" then found = index[name] end
        if found == nil and type(name) == "string" and name:sub(1, 2) == "on" then return listen end
        return found
    end
    setmetatable(g_game, meta)
)";

} // namespace

namespace {

// The bindings are made with the leak check paused, and each message ends with a collection.
void startScripts()
{
    withLeakCheckPaused([] {
        g_lua.init();
        registerSessionLuaClasses();
        g_lua.loadBuffer(ListenToEveryEvent, "event listener");
        g_lua.protectedCall();
    });
}

void setUpGame(const uint8_t* data)
{
    g_game.processDisconnect();
    g_gameConfig.setLastSupportedVersion(1600);
    const uint16_t version = Versions[data[0] % Versions.size()];
    g_game.setClientVersion(version);
    g_game.setProtocolVersion(version);
    for(int feature = 0; feature < Krv::LastGameFeature; ++feature)
        g_game.setFeature(static_cast<Krv::GameFeature>(feature), (data[1 + feature / 8] >> (feature % 8)) & 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 1 + FeatureBytes)
        return 0;
    g_logger.setLevel(Fw::LogFatal);
    static const bool scriptsStarted = (startScripts(), true);
    (void)scriptsStarted;
    setUpGame(data);
    const std::string_view body(reinterpret_cast<const char*>(data + 1 + FeatureBytes), size - 1 - FeatureBytes);
    const auto msg = InputMessage::create();
    msg->setBuffer(body.substr(0, InputMessage::BufferSize - msg->getMaxHeaderSize()));
    const auto protocol = std::make_shared<ProtocolGame>();
    protocol->parseMessage(msg);
    g_lua.collectGarbage();
    return 0;
}
