// A full map description (the eight floors of 18 x 14 tiles above ground, a ground and two items
// a tile) read into the map through the dispatcher, beside the floor: the same bytes decoded by
// a bare loop that puts the same items on the same tiles through the map.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "../../../tests/client/things/support/datwriter.h"
#include "../things/benchenv.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/game/item.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/gamebindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/protocol/protocolgame.h"
#include "client/things/assetversion.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "lua/bindings/netbindings.h"
#include "net/inputmessage.h"

namespace {

constexpr int Width = 18, Height = 14, Floors = 8;
constexpr std::size_t Things = std::size_t(Width) * Height * Floors * 3;
const Position Center(1000, 1000, 7);

void ready()
{
    static const bool done = [] {
        std::array<std::vector<assetgen::DatThing>, 4> types;
        types[0] = {assetgen::DatThing{}.attr(0, assetgen::u16Data(150)), assetgen::DatThing{}, assetgen::DatThing{}};
        BenchRoot::get().write("things.dat", assetgen::writeDat(1, types, assetgen::DatLayout{1100}));
        AssetVersion version;
        version.clientVersion = 1100;
        g_things.init();
        if(!g_things.loadDat("/things", version))
            std::abort();
        g_gameConfig.reset();
        g_gameConfig.setLastSupportedVersion(1600);
        g_game.setClientVersion(1100);
        g_game.setProtocolVersion(1100);
        // No implicit game start: the message stays in the dispatcher.
        g_game.enableFeature(static_cast<Krv::GameFeature>(35));
        // The dispatcher offers each message to the scripts first: the classes must be known.
        registerNetLuaFunctions();
        registerThingsLuaInterface();
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        registerGameLuaInterface();
        g_minimap.init();
        g_map.init();
        return true;
    }();
    (void)done;
}

std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

const std::string& description()
{
    static const std::string bytes = [] {
        std::string out = "\x64" + u16(Center.x) + u16(Center.y) + std::string(1, char(Center.z));
        for(int tile = 0; tile < Width * Height * Floors; ++tile)
            out += u16(100) + u16(101) + u16(102) + u16(0xFF00);
        return out;
    }();
    return bytes;
}

std::size_t countThings()
{
    std::size_t things = 0;
    for(const TilePtr& tile : g_map.getTiles(-1))
        things += tile->getThings().size();
    return things;
}

void BM_MapDescription(benchmark::State& state)
{
    ready();
    const auto protocol = std::make_shared<ProtocolGame>();
    const auto msg = InputMessage::create();
    for(auto _ : state) {
        msg->setBuffer(description());
        protocol->parseMessage(msg);
        if(msg->getUnreadSize() != 0) {
            state.SkipWithError("the description was not read to its end");
            return;
        }
    }
    if(countThings() != Things)
        state.SkipWithError("not every thing was placed");
    g_map.clean();
    state.SetItemsProcessed(state.iterations() * Width * Height * Floors);
}
BENCHMARK(BM_MapDescription)->Unit(benchmark::kMicrosecond);

void BM_MapDescriptionFloor(benchmark::State& state)
{
    ready();
    const auto msg = InputMessage::create();
    for(auto _ : state) {
        msg->setBuffer(description());
        msg->getU8();
        msg->getU16();
        msg->getU16();
        msg->getU8();
        for(int z = Center.z; z >= 0; --z) {
            const int offset = Center.z - z;
            for(int x = 0; x < Width; ++x) {
                for(int y = 0; y < Height; ++y) {
                    const Position pos(uint16_t(Center.x - 8 + x + offset), uint16_t(Center.y - 6 + y + offset), uint8_t(z));
                    g_map.cleanTile(pos);
                    for(uint16_t id = msg->getU16(); id < 0xFF00; id = msg->getU16())
                        g_map.addThing(Item::create(id), pos, -1);
                }
            }
        }
    }
    if(countThings() != Things)
        state.SkipWithError("not every thing was placed");
    g_map.clean();
    state.SetItemsProcessed(state.iterations() * Width * Height * Floors);
}
BENCHMARK(BM_MapDescriptionFloor)->Unit(benchmark::kMicrosecond);

} // namespace
