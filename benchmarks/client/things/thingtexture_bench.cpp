// Composing the phase images of 1,000 generated item types (one tile, four patterns) from a
// generated sprite file, beside the floor of fetching the same sprites and blitting them into
// images of the same size; and filling 18 x 14 x 8 tiles with three things each, beside the floor
// of putting the same things on plain lists in the same stacking order; and recording a full map view (15 x 11 tiles on 8
// floors, three things each) through the tiles' drawing passes into the map pool, beside the floor
// of recording the same thing types at the same points directly.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "../../../tests/client/things/support/datwriter.h"
#include "../../../tests/client/things/support/spritewriter.h"
#include "benchenv.h"
#include "benchthings.h"
#include "client/game/item.h"
#include "client/things/spritemanager.h"
#include "client/things/texture/thingtexturecomposer.h"
#include "client/things/thingtypemanager.h"
#include "client/map/mapposinfo.h"
#include "client/things/thingrules.h"
#include "client/things/tile/tile.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "graphics/image/image.h"

using namespace assetgen;

namespace {

constexpr int Types = 1000;
constexpr int Patterns = 4;
constexpr int Sprites = 64;

void loadAssets()
{
    static bool loaded = false;
    if(loaded)
        return;
    BenchRoot::get();
    std::array<std::vector<DatThing>, 4> things;
    for(int i = 0; i < Types; ++i) {
        DatThing thing;
        thing.groups[0].patternX = Patterns;
        for(int p = 0; p < Patterns; ++p)
            thing.groups[0].sprites.push_back(uint32_t(1 + (i * Patterns + p) % Sprites));
        things[0].push_back(thing);
    }
    BenchRoot::get().write("bench.dat", writeDat(1, things, DatLayout{1100}));
    BenchRoot::get().write("bench.spr", writeSprWith(1, Sprites, [](uint32_t i) {
        return makeSprite(32, [i](int x, int y) { return std::array<uint8_t, 4>{uint8_t(x + i), uint8_t(y), 50, 255}; });
    }, false, false));
    loadBenchAssets("bench", "bench");
    loaded = true;
}

ImagePtr sprite(uint32_t id, bool& busy)
{
    return g_sprites.getSpriteImage(id, busy);
}

void BM_ComposeThingTypes(benchmark::State& state)
{
    loadAssets();
    const ThingTextureComposer composer({32, false, sprite});
    uint64_t checksum = 0;
    for(auto _ : state) {
        for(int i = 0; i < Types; ++i) {
            const auto result = composer.compose(*g_things.getThingType(uint16_t(100 + i), Krv::ThingCategoryItem), 0);
            checksum += result.image->getPixel(1, 1)[0];
        }
    }
    if(checksum == 0)
        state.SkipWithError("nothing was composed");
    state.SetItemsProcessed(state.iterations() * Types);
}
BENCHMARK(BM_ComposeThingTypes)->Unit(benchmark::kMillisecond);

void BM_ComposeFloorBlits(benchmark::State& state)
{
    loadAssets();
    uint64_t checksum = 0;
    for(auto _ : state) {
        for(int i = 0; i < Types; ++i) {
            const auto& ids = g_things.getThingType(uint16_t(100 + i), Krv::ThingCategoryItem)->getSprites();
            Image image(Size(34, 4 * 34));
            for(int p = 0; p < Patterns; ++p) {
                bool busy = false;
                image.blit(Point(1, 1 + p * 34), sprite(ids[std::size_t(p)], busy));
            }
            checksum += image.getPixel(1, 1)[0];
        }
    }
    if(checksum == 0)
        state.SkipWithError("nothing was blitted");
    state.SetItemsProcessed(state.iterations() * Types);
}
BENCHMARK(BM_ComposeFloorBlits)->Unit(benchmark::kMillisecond);

constexpr int MapTiles = 18 * 14 * 8;

std::vector<ThingPtr> mapThings()
{
    loadAssets();
    std::vector<ThingPtr> things;
    for(int i = 0; i < MapTiles * 3; ++i)
        things.push_back(Item::create(uint16_t(100 + i % Types)));
    return things;
}

void BM_FillTiles(benchmark::State& state)
{
    const std::vector<ThingPtr> things = mapThings();
    std::size_t held = 0;
    for(auto _ : state) {
        std::vector<TilePtr> tiles;
        tiles.reserve(MapTiles);
        for(int t = 0; t < MapTiles; ++t) {
            auto tile = Tile::create(Position(uint16_t(t % 18), uint16_t(t / 18 % 14), uint8_t(t / 252)));
            for(int k = 0; k < 3; ++k)
                tile->addThing(things[std::size_t(t * 3 + k)], -1);
            tiles.push_back(std::move(tile));
        }
        held += tiles.back()->getThings().size();
        benchmark::DoNotOptimize(tiles.data());
    }
    if(held != 3 * std::size_t(state.iterations()))
        state.SkipWithError("the tiles lost things");
}
BENCHMARK(BM_FillTiles)->Unit(benchmark::kMicrosecond);

// The floor: the same things put on plain lists with room for four, as a tile's stack has, in the
// tiles' order, each at the place of its stacking priority read from its type (grounds, borders,
// bottom and top items after their equals, a common item before the other common items). After
// each add, as a tile does: the list's things numbered by their place, the new thing given the
// tile's position, its kind added to the tile's flags (lit, common, larger than a tile), and the
// thing a look at the tile selects (its first common item) chosen again.
void BM_FillTilesFloorLists(benchmark::State& state)
{
    const std::vector<ThingPtr> things = mapThings();
    const auto priority = [](const Thing& thing) {
        const ThingType& type = *thing.getThingType();
        return type.isGround() ? 0 : type.isGroundBorder() ? 1 : type.isOnBottom() ? 2 : type.isOnTop() ? 3 : 5;
    };
    struct FloorTile
    {
        Position position;
        uint32_t flags{0};
        int selected{-1};
        std::vector<ThingPtr> things;
    };
    std::size_t held = 0;
    bool placed = true;
    for(auto _ : state) {
        std::vector<FloorTile> tiles(MapTiles);
        for(int t = 0; t < MapTiles; ++t) {
            FloorTile& tile = tiles[std::size_t(t)];
            tile.position = Position(uint16_t(t % 18), uint16_t(t / 18 % 14), uint8_t(t / 252));
            std::vector<ThingPtr>& list = tile.things;
            list.reserve(4); // the room a tile's stack has in the tile
            for(int k = 0; k < 3; ++k) {
                const ThingPtr& thing = things[std::size_t(t * 3 + k)];
                const int own = priority(*thing);
                const auto at = std::find_if(list.begin(), list.end(), [&](const ThingPtr& other) {
                    const int theirs = priority(*other);
                    return own == 5 ? theirs >= own : theirs > own;
                });
                const auto index = std::size_t(list.insert(at, thing) - list.begin());
                for(std::size_t i = 0; i < list.size(); ++i)
                    list[i]->setStackPos(int8_t(i));
                thing->setPosition(tile.position, uint8_t(index));
                const ThingType& type = *thing->getThingType();
                tile.flags |= (thing->hasLight() ? 1u : 0u) | (own == 5 ? 2u : 0u) |
                              (type.getWidth() > 1 || type.getHeight() > 1 ? 4u : 0u);
                tile.selected = -1;
                for(std::size_t i = 0; i < list.size() && tile.selected < 0; ++i)
                    if(priority(*list[i]) == 5)
                        tile.selected = int(i);
            }
        }
        const FloorTile& last = tiles.back();
        held += last.things.size();
        placed = placed && last.selected >= 0 && last.things.back()->getStackPos() == 2 &&
                 last.things.back()->getPosition() == last.position;
        benchmark::DoNotOptimize(tiles.data());
    }
    if(held != 3 * std::size_t(state.iterations()) || !placed)
        state.SkipWithError("the lists lost things, or their places");
}
BENCHMARK(BM_FillTilesFloorLists)->Unit(benchmark::kMicrosecond);

constexpr int ViewWidth = 15, ViewHeight = 11, ViewFloors = 8;
constexpr int ViewTiles = ViewWidth * ViewHeight * ViewFloors;

// An item that draws its type, as the game's items do.
class DrawnItem : public Item
{
public:
    void draw(const Point& dest, bool, LightView* lightView) override
    {
        getThingType()->draw(dest, 0, 0, 0, 0, 0, Color::white, true, lightView);
    }
};

struct View
{
    std::vector<TilePtr> tiles;
    std::vector<Point> dests;
};

const View& fullView()
{
    static View view = [] {
        loadAssets();
        g_drawPool.initPools();
        View v;
        for(int t = 0; t < ViewTiles; ++t) {
            const int x = t % ViewWidth, y = t / ViewWidth % ViewHeight, z = t / (ViewWidth * ViewHeight);
            auto tile = Tile::create(Position(uint16_t(100 + x), uint16_t(100 + y), uint8_t(z)));
            for(int k = 0; k < 3; ++k) {
                auto item = std::make_shared<DrawnItem>();
                item->setId(uint16_t(100 + (t * 3 + k) % Types));
                tile->addThing(item, -1);
            }
            v.tiles.push_back(std::move(tile));
            v.dests.emplace_back((x + 7 - z) * 32, (y + 7 - z) * 32);
        }
        return v;
    }();
    return view;
}

// Records one map frame; the number of recorded objects proves the work.
std::size_t recordMapFrame(const std::function<void()>& draw)
{
    DrawPool* pool = g_drawPool.get(DrawPoolType::MAP);
    pool->repaint();
    g_drawPool.preDraw(DrawPoolType::MAP, draw);
    return pool->takeFrame() ? pool->getDrawingObjects().size() : 0;
}

void BM_RecordViewThroughTiles(benchmark::State& state)
{
    const View& view = fullView();
    const MapPosInfo mapRect;
    std::size_t recorded = 0;
    for(auto _ : state)
        recorded += recordMapFrame([&] {
            for(std::size_t i = 0; i < view.tiles.size(); ++i)
                view.tiles[i]->draw(mapRect, view.dests[i], 1);
        });
    if(recorded == 0)
        state.SkipWithError("nothing was recorded");
    state.SetItemsProcessed(state.iterations() * ViewTiles);
}
BENCHMARK(BM_RecordViewThroughTiles)->Unit(benchmark::kMillisecond);

void BM_RecordViewFloorTypes(benchmark::State& state)
{
    const View& view = fullView();
    std::size_t recorded = 0;
    for(auto _ : state)
        recorded += recordMapFrame([&] {
            for(std::size_t i = 0; i < view.tiles.size(); ++i)
                for(const ThingPtr& thing : view.tiles[i]->getThings())
                    thing->getThingType()->draw(view.dests[i], 0, 0, 0, 0, 0, Color::white, true, nullptr);
        });
    if(recorded == 0)
        state.SkipWithError("nothing was recorded");
    state.SetItemsProcessed(state.iterations() * ViewTiles);
}
BENCHMARK(BM_RecordViewFloorTypes)->Unit(benchmark::kMillisecond);

} // namespace
