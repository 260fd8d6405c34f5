// The game protocol's dispatcher fed with server messages: any opcode sequence, any fields, in
// any protocol generation and with any game features. Whatever a server sends must end in a
// handled, skipped or logged message, never a crash or hang.
//
// Input: one byte choosing the client version, 18 bytes of game-feature bits (feature n is bit
// n % 8 of byte n / 8), then the body of one server message.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/protocol/protocolgame.h"
#include "foundation/log/logger.h"
#include "net/inputmessage.h"

namespace {

constexpr std::array<uint16_t, 8> Versions{740, 860, 1100, 1281, 1285, 1320, 1405, 1523};
constexpr std::size_t FeatureBytes = (Krv::LastGameFeature + 7) / 8;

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
    setUpGame(data);
    const std::string_view body(reinterpret_cast<const char*>(data + 1 + FeatureBytes), size - 1 - FeatureBytes);
    const auto msg = InputMessage::create();
    msg->setBuffer(body.substr(0, InputMessage::BufferSize - msg->getMaxHeaderSize()));
    const auto protocol = std::make_shared<ProtocolGame>();
    protocol->parseMessage(msg);
    return 0;
}
