// A full map description (the eight floors of 18 x 14 tiles above ground, a ground and two items
// a tile) read into the map through the dispatcher, beside the floor: the same bytes decoded by
// a bare loop that puts the same items on the same tiles through the map.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/game/item.h"
#include "client/map/map.h"
#include "client/protocol/protocolgame.h"
#include "client/things/tile/tile.h"
#include "net/inputmessage.h"
#include "protocolbenchenv.h"

namespace {

constexpr int Width = 18, Height = 14, Floors = 8;
// 18 * 14 * 8 is 2016 tiles, so 6048 things at three a tile.
constexpr std::size_t Things = std::size_t(Width) * Height * Floors * 3;
const Position Center(1000, 1000, 7);

// Low byte first: 0xFF00 becomes the bytes 00 FF. The braces build the string from two chars, so a
// zero byte is kept.
std::string u16(uint16_t v) { return {char(v & 0xFF), char(v >> 8)}; }

const std::string& description()
{
    static const std::string bytes = [] {
        std::string out = "\x64" + u16(Center.x) + u16(Center.y) + std::string(1, char(Center.z));
        // Every tile has the same content, so the order of floors, columns and rows doesn't matter
        // here. Each tile takes 8 bytes, its last two the 0xFF00 that ends it.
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
    readyProtocolBench();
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
    // Every iteration describes the same tiles, so the total stays at 6048 only if each
    // description replaces the things of the one before.
    if(countThings() != Things)
        state.SkipWithError("not every thing was placed");
    g_map.clean();
    state.SetItemsProcessed(state.iterations() * Width * Height * Floors);
}
BENCHMARK(BM_MapDescription)->Unit(benchmark::kMicrosecond);

void BM_MapDescriptionFloor(benchmark::State& state)
{
    readyProtocolBench();
    const auto msg = InputMessage::create();
    for(auto _ : state) {
        msg->setBuffer(description());
        // The opcode and the centre are read only to move past them; the positions below come from
        // Center.
        msg->getU8();
        msg->getU16();
        msg->getU16();
        msg->getU8();
        for(int z = Center.z; z >= 0; --z) {
            const int offset = Center.z - z;
            for(int x = 0; x < Width; ++x) {
                for(int y = 0; y < Height; ++y) {
                    // Each floor up shifts the window by one tile in x and y: x runs from 992 to
                    // 1009 on floor 7 and from 999 to 1016 on floor 0.
                    const Position pos(uint16_t(Center.x - 8 + x + offset), uint16_t(Center.y - 6 + y + offset), uint8_t(z));
                    // Without this, the things of each iteration would pile up on those of the
                    // last and the count below would fail.
                    g_map.cleanTile(pos);
                    // The loop's condition also consumes the tile's end mark, leaving the read
                    // position at the next tile's first id.
                    for(uint16_t id = msg->getU16(); id < 0xFF00; id = msg->getU16())
                        g_map.addThing(Item::create(id), pos, -1);
                }
            }
        }
    }
    if(countThings() != Things)
        state.SkipWithError("not every thing was placed");
    g_map.clean();
    // The items counted are tiles, 2016 an iteration, as in the benchmark above, so the two rates
    // compare directly.
    state.SetItemsProcessed(state.iterations() * Width * Height * Floors);
}
BENCHMARK(BM_MapDescriptionFloor)->Unit(benchmark::kMicrosecond);

} // namespace
