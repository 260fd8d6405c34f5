// The map description reader fed with server areas: the full description, one floor, the floor
// changes and a single tile, over a few item and creature types, with and without the tile
// environment value and two-byte counts. Any area must end in tiles on the map or a logged
// parse error, never a crash or hang.
//
// Input: one byte of switches (bits 0-2 the message, bit 3 the environment value, bit 4 two-byte
// counts, bit 5 creature type bytes and marks), one byte for the player's floor, then the area.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "../tests/client/things/support/datwriter.h"
#include "../tests/support/clientluaclasses.h"
#include "assetfuzzenv.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/protocol/protocolgame.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"
#include "net/inputmessage.h"

namespace {

constexpr std::array<uint8_t, 5> Opcodes{0x64, 0x4B, 0xBE, 0xBF, 0x69};

// A ground, a stackable item, a container, a plain item (ids 100 to 103) and two creature looks.
void loadThings()
{
    static const bool loaded = [] {
        using namespace assetgen;
        std::array<std::vector<DatThing>, 4> types;
        types[0] = {DatThing{}.attr(0, u16Data(150)), DatThing{}.attr(5), DatThing{}.attr(4), DatThing{}};
        types[1].resize(2);
        types[2].resize(13);
        const std::string dat = writeDat(1, types, DatLayout{1100});
        AssetFuzzEnv::get().write("things.dat", reinterpret_cast<const uint8_t*>(dat.data()), dat.size());
        AssetVersion version;
        version.clientVersion = 1100;
        g_things.init();
        g_gameConfig.reset();
        g_gameConfig.setLastSupportedVersion(1600);
        // The dispatcher offers each message to the scripts first: the classes must be known.
        registerSessionLuaClasses();
        g_minimap.init();
        g_map.init();
        return g_things.loadDat("/things", version);
    }();
    if(!loaded)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if(size < 2)
        return 0;
    loadThings();
    g_game.processDisconnect();
    g_game.setClientVersion(1100);
    g_game.setProtocolVersion(1100);
    const uint8_t switches = data[0];
    g_game.setFeature(Krv::GameFeature(13), switches & 8);
    g_game.setFeature(Krv::GameCountU16, switches & 16);
    g_game.setFeature(Krv::GameFeature(41), switches & 32);
    g_map.clean();
    const uint8_t z = data[1] % 16;
    g_map.setCentralPosition({100, 100, z});

    std::string body(1, char(Opcodes[(switches & 7) % Opcodes.size()]));
    const uint8_t head[5] = {100, 0, 100, 0, z};
    if(body[0] == char(0x64) || body[0] == char(0x4B) || body[0] == char(0x69))
        body.append(reinterpret_cast<const char*>(head), sizeof head);
    body.append(reinterpret_cast<const char*>(data + 2), size - 2);

    const auto msg = InputMessage::create();
    msg->setBuffer(body.substr(0, InputMessage::BufferSize - msg->getMaxHeaderSize()));
    const auto protocol = std::make_shared<ProtocolGame>();
    protocol->parseMessage(msg);
    return 0;
}
