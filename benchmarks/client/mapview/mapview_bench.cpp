// Recording a full map view frame (15 x 11 tiles, the eight floors above ground, three things a
// tile, lights on) beside the simplest code doing the same work: per visible tile each thing's
// frame looked up in its type's texture and its rectangle appended to a coordinate buffer, the lit
// things' lights added to a light view. Also 200 creatures with their health bars beside the same
// map, bodies and bar rectangles by hand, the visible-tile collection on one thread and on the
// worker pool, the light map of 40 x 30 tiles with 200 lights, and (with DISPLAY) the frame
// replayed through the map frame buffer beside the same number of quads drawn by a minimal GL
// program in one call. With a display the recording benchmarks replay one frame first, so that
// they time the game's later frames, whose textures the replay has placed in the map atlas.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "../../../tests/graphics/support/offscreentarget.h"
#include "../../graphics/support/rawquads.h"
#include <GL/glx.h>

#include "../../../tests/client/things/support/datwriter.h"
#include "../../../tests/client/things/support/spritewriter.h"
#include "../things/benchenv.h"
#include "../things/benchthings.h"
#include "client/game/animatedtext.h"
#include "client/game/creature/creature.h"
#include "client/game/effect.h"
#include "client/game/gameconfig.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/tilebindings.h"
#include "client/game/item.h"
#include "client/map/lightview.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/mapview/mapview.h"
#include "client/things/assetversion.h"
#include "client/things/thingrules.h"
#include "client/things/thingtypemanager.h"
#include "client/things/tile/tile.h"
#include "foundation/dispatch/threadpool.h"
#include "graphics/drawpool/drawhash.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "client/things/spritemanager.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/zrml/configmanager.h"
#include "graphics/painter/coordsbuffer.h"
#include "graphics/text/fontmanager.h"
#include "graphics/text/ttfloader.h"
#include "graphics/texture/texture.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/painter/graphics.h"
#include "graphics/painter/painter.h"
#include "graphics/shader/shaderprogram.h"
#include "platform/platformwindow.h"

namespace {

const Position Center(1000, 1000, 7);
constexpr int Radius = 110; // enough ground for a 201 x 201 view
constexpr int Width = 800, Height = 600;
std::unique_ptr<gltest::OffscreenTarget> s_target;

void ready()
{
    static const bool done = [] {
        // a ground, two plain items and a lit one, each with a sprite of its own
        std::array<std::vector<assetgen::DatThing>, 4> types;
        types[0].resize(4);
        types[1].resize(1); // a creature look drawn with the ground's sprite
        types[1][0].groups[0].patternX = 4; // a look per direction
        types[1][0].groups[0].sprites = {2, 2, 2, 2};
        types[2].resize(1); // an effect drawn with the lit item's sprite
        types[2][0].groups[0].sprites = {4};
        std::vector<assetgen::SpritePixels> sprites;
        for(uint32_t i = 0; i < 4; ++i) {
            types[0][i].groups[0].sprites = {i + 1};
            const int inset = i == 0 ? 0 : int(4 * i);
            sprites.push_back(assetgen::makeSprite(32, [=](int x, int y) {
                const bool inside = x >= inset && y >= inset && x < 32 - inset && y < 32 - inset;
                return std::array<uint8_t, 4>{uint8_t(60 * i + 40), uint8_t(x * 8), uint8_t(y * 8), uint8_t(inside ? 255 : 0)};
            }));
        }
        types[0][0].attr(0, assetgen::u16Data(150));
        types[0][3].attr(22, assetgen::u16Data(3, 215));
        BenchRoot::get().write("things.dat", assetgen::writeDat(1, types, assetgen::DatLayout{1100}));
        BenchRoot::get().write("sprites.spr", assetgen::writeSpr(1, sprites, false, false));
        thingRules().version = loadBenchAssets("things", "sprites");
        g_gameConfig.reset();
        // a context of its own for the replay benchmarks, when there is a display
        if(std::getenv("DISPLAY")) {
            if(!glXGetCurrentContext())
                g_window.init();
            s_target = std::make_unique<gltest::OffscreenTarget>(Width, Height);
            g_graphics.init();
            g_graphics.resize(Size(Width, Height));
            g_painter->setResolution(Size(Width, Height), Painter::orthoProjection(Size(Width, Height)));
            g_configs.applyPublicConfig("config.ini", "[graphics]\nmapAtlasSize=1024\nforegroundAtlasSize=1024\n");
            g_drawPool.init();
            // Before the globals go: the atlases' frame buffers free their textures through the
            // pools and the context, which must still stand.
            std::atexit([] {
                g_drawPool.terminate();
                s_target.reset();
                g_graphics.terminate();
            });
        } else {
            g_drawPool.initPools();
        }
        // creatures on the map tell scripts of their moves
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        g_minimap.init();
        g_map.init();
        g_map.setCentralPosition(Center);
        for(int z = 0; z <= 7; ++z)
            for(int y = -Radius; y <= Radius; ++y)
                for(int x = -Radius; x <= Radius; ++x) {
                    const Position pos(uint16_t(Center.x + x), uint16_t(Center.y + y), uint8_t(z));
                    // the upper floors hold a few scattered things, the ground floor is full
                    if(z != 7 && (x * 7 + y * 3 + z) % 11 != 0)
                        continue;
                    for(const uint16_t id : {100, 101, 102})
                        g_map.addThing(Item::create(id), pos, -1);
                    if((x + y) % 9 == 0)
                        g_map.addThing(Item::create(103), pos, -1);
                }
        g_map.setLight(Light{40, 215});
        return true;
    }();
    (void)done;
}

std::shared_ptr<MapView> makeView(int visible)
{
    auto view = std::make_shared<MapView>();
    view->setLimitVisibleDimension(false);
    view->setVisibleDimension(Size(visible, visible * 11 / 15 | 1));
    view->setCameraPosition(Center);
    view->setDrawLights(true);
    view->updateRect(Rect(0, 0, 800, 600));
    return view;
}

std::size_t recordedVertices(DrawPoolType type)
{
    std::size_t vertices = 0;
    for(const DrawObject& object : g_drawPool.get(type)->getDrawingObjects())
        vertices += object.coords ? std::size_t(object.coords->getVertexCount()) : 0;
    return vertices;
}

// With a display, one frame recorded and replayed: the replay places the frame's textures in the
// map atlas, as the game's first frame does, so that the timed frames are the game's later ones.
void replayOnce(MapView& view)
{
    if(!s_target)
        return;
    g_graphicsDispatcher.poll();
    g_drawPool.get(DrawPoolType::MAP)->repaint();
    view.preDraw();
    view.recordMap();
    g_drawPool.drawPool(DrawPoolType::MAP);
    g_drawPool.drawPool(DrawPoolType::CREATURE_INFORMATION);
    glFinish();
}

int recordedObjects(DrawPoolType type)
{
    g_drawPool.get(type)->takeFrame();
    return int(g_drawPool.get(type)->getDrawingObjects().size());
}

void BM_RecordMapViewFrame(benchmark::State& state)
{
    ready();
    const auto view = makeView(15);
    view->preDraw();
    replayOnce(*view);
    int objects = 0;
    for(auto _ : state) {
        g_drawPool.get(DrawPoolType::MAP)->repaint();
        view->preDraw();
        view->recordMap();
        view->recordLight();
        objects = recordedObjects(DrawPoolType::MAP) + recordedObjects(DrawPoolType::LIGHT);
    }
    if(objects == 0 || view->getLightView().getSources().empty())
        state.SkipWithError("nothing was recorded");
    state.counters["quads"] = double(recordedVertices(DrawPoolType::MAP) / 6);
    state.counters["lights"] = double(view->getLightView().getSources().size());
}
BENCHMARK(BM_RecordMapViewFrame)->Unit(benchmark::kMicrosecond);

// Whether the client shows a creature's information: on the camera's floor, a tile inside the
// aware range's edges.
bool showsInformation(const Position& at, const Position& camera)
{
    const AwareRange r = g_map.getAwareRange();
    return at.z == camera.z && int(at.x) >= camera.x - (r.left - 1) && int(at.x) <= camera.x + (r.right - 2) &&
           int(at.y) >= camera.y - (r.top - 1) && int(at.y) <= camera.y + (r.bottom - 2);
}

// The phase textures a frame by hand draws with, each type's fetched at its first draw and held
// until the frame ends, as the map frame holds them for the path.
class HeldTextures
{
public:
    const TextureData* get(ThingType& type)
    {
        std::vector<const TextureData*>& slots = m_byId[std::size_t(type.getCategory())];
        if(type.getId() >= slots.size())
            slots.resize(std::size_t(type.getId()) + 1);
        const TextureData*& slot = slots[type.getId()];
        if(slot)
            return slot;
        TextureDataPtr data = type.getTexture(0);
        if(!data->texture)
            return data.get(); // asked again at the next draw, until it is built; the type holds it
        slot = data.get();
        m_held.emplace_back(&type, std::move(data));
        return slot;
    }
    void endFrame()
    {
        for(const auto& [type, data] : m_held)
            m_byId[std::size_t(type->getCategory())][type->getId()] = nullptr;
        m_held.clear();
    }

private:
    std::array<std::vector<const TextureData*>, Krv::ThingLastCategory> m_byId;
    std::vector<std::pair<const ThingType*, TextureDataPtr>> m_held;
};

// Whether the path records the things of a tile: every tile where the view draws its edge (a
// view wider or higher than the aware range does), else one whose place on the camera's floor
// lies inside the viewport (its things are one tile wide and high, not displaced nor elevated),
// or one that holds a creature, as both views here show the creatures' information.
bool recordsThings(const Tile& tile, const MapView& view)
{
    if(view.isDrawingViewportEdge() || tile.hasCreatures())
        return true;
    const AwareRange& viewport = view.getViewport();
    const Position& p = tile.getPosition();
    const int dz = int(p.z) - Center.z;
    const int tx = p.x + dz, ty = p.y + dz;
    return Center.x - tx < viewport.left && Center.y - ty < viewport.top && tx - Center.x < viewport.right &&
           ty - Center.y < viewport.bottom;
}

// The floors' drawing by hand: per visible tile of each floor whose things the path records, its
// things' frames (the types have one phase: the frame of the thing's patterns in it) appended to
// the buffer in the draw orders of the floor, as the map pool orders them: the grounds straight
// into the buffer, the items and the creatures, drawn over every ground of the floor, kept aside
// until the floor ends. Their two rectangles are folded into the frame's hash, as the map pool
// folds them to know whether its frame buffer must be drawn again; the lit ones' lights, of
// every visible tile as the light pass takes them, added after the floor's shading tiles have
// reset the light of the floors below them; and per creature whose information shows the two
// rectangles of a health bar.
struct HandFrame
{
    HeldTextures textures;
    std::array<CoordsBuffer, 2> overGrounds; // the items', then the creatures' frames of a floor
};

void recordByHand(const MapView& view, HandFrame& frame, CoordsBuffer& things, uint64_t& frameHash,
                  LightView* light, CoordsBuffer* bars)
{
    HeldTextures& textures = frame.textures;
    for(int z = 7; z >= 0; --z) {
        if(light)
            for(const TilePtr& tile : view.getFloor(uint8_t(z)).shadeTiles)
                light->resetShade(view.transformPositionTo2D(tile->getPosition()));
        for(const TilePtr& tile : view.getFloor(uint8_t(z)).visibleTiles) {
            const bool recorded = recordsThings(*tile, view);
            if(!recorded && !light)
                continue;
            const Point dest = view.transformPositionTo2D(tile->getPosition());
            for(const ThingPtr& thing : tile->getThings()) {
                ThingType& type = *thing->getThingType();
                const TextureData* data = textures.get(type);
                const std::size_t index =
                    type.getFrameIndex(0, thing->getPatternX(), thing->getPatternY(), thing->getPatternZ());
                if(!data->texture || index >= data->frames.size())
                    continue;
                const TextureData::FrameRect& phase = data->frames[index];
                const Rect screen(dest + phase.offset - type.getDisplacement(), phase.source.size());
                if(recorded) {
                    DrawHash::foldRect(frameHash, screen);
                    DrawHash::foldRect(frameHash, phase.source);
                    CoordsBuffer& into = type.isGround() ? things : frame.overGrounds[thing->isCreature() ? 1 : 0];
                    into.addRect(screen, phase.source);
                }
                if(light && type.hasLight())
                    light->addLightSource(screen.center(), type.getLight());
                if(recorded && bars && thing->isCreature() && showsInformation(tile->getPosition(), Center)) {
                    const auto& creature = static_cast<const Creature&>(*thing);
                    bars->addRect(Rect(dest + Point(1, -8), Size(30, 4)));
                    bars->addRect(Rect(dest + Point(2, -7), Size(1 + creature.getHealthPercent() * 29 / 100, 2)));
                }
            }
        }
        for(CoordsBuffer& later : frame.overGrounds) {
            things.append(later);
            later.clear();
        }
    }
    textures.endFrame();
}

// The quads the path records into the map pool for the view's frame (its lights left in the view's
// light view), for the floors to check that they recorded the same.
std::size_t pathQuads(MapView& view)
{
    g_drawPool.get(DrawPoolType::MAP)->repaint();
    view.preDraw();
    view.recordMap();
    view.recordLight();
    recordedObjects(DrawPoolType::MAP);
    recordedObjects(DrawPoolType::CREATURE_INFORMATION);
    recordedObjects(DrawPoolType::LIGHT);
    return recordedVertices(DrawPoolType::MAP) / 6;
}

void BM_RecordMapViewFrameFloor(benchmark::State& state)
{
    ready();
    const auto view = makeView(15);
    view->preDraw();
    LightView light;
    light.resize(view->getLightView().getMapSize(), 32);
    light.setDark(true);
    light.setGlobalLight(Color::black);
    const Rect lightRect(0, 0, Width, Height);
    const std::size_t expected = pathQuads(*view);
    HandFrame hand;
    CoordsBuffer buffer;
    uint64_t frameHash = 0;
    for(auto _ : state) {
        buffer.clear();
        light.clear();
        frameHash = 0;
        recordByHand(*view, hand, buffer, frameHash, &light, nullptr);
        light.draw(lightRect, lightRect);
        benchmark::DoNotOptimize(buffer.getVertices());
        benchmark::DoNotOptimize(frameHash);
    }
    if(buffer.getVertexCount() == 0 || frameHash == 0 || std::size_t(buffer.getVertexCount() / 6) != expected ||
       light.getSources().size() != view->getLightView().getSources().size())
        state.SkipWithError("not the quads and lights the path records");
    state.counters["quads"] = double(buffer.getVertexCount() / 6);
    state.counters["lights"] = double(light.getSources().size());
}
BENCHMARK(BM_RecordMapViewFrameFloor)->Unit(benchmark::kMicrosecond);

// 200 monsters on the ground floor of a 21 x 15 view, with health bars: the map pool (bodies) and
// the creature-information pool (bars) recorded for one frame.
constexpr int CreatureCount = 200;

std::vector<CreaturePtr> placeCreatures()
{
    std::vector<CreaturePtr> creatures;
    for(int i = 0; i < CreatureCount; ++i) {
        auto monster = std::make_shared<Monster>();
        monster->setId(uint32_t(0x40000000 + i));
        Outfit outfit;
        outfit.setCategory(Krv::ThingCategoryCreature);
        outfit.setId(1);
        monster->setOutfit(outfit);
        monster->setHealthPercent(uint8_t(1 + i % 100));
        g_map.addThing(monster, Position(uint16_t(Center.x - 10 + i % 20), uint16_t(Center.y - 5 + i / 20), 7), -1);
        creatures.push_back(monster);
    }
    return creatures;
}

void BM_RecordCreatureFrame(benchmark::State& state)
{
    ready();
    const std::vector<CreaturePtr> creatures = placeCreatures();
    const auto view = makeView(21);
    view->setDrawHealthBars(true);
    view->preDraw();
    replayOnce(*view);
    int bodies = 0, bars = 0;
    for(auto _ : state) {
        g_drawPool.get(DrawPoolType::MAP)->repaint();
        view->preDraw();
        view->recordMap();
        bodies = recordedObjects(DrawPoolType::MAP);
        bars = recordedObjects(DrawPoolType::CREATURE_INFORMATION);
    }
    for(const CreaturePtr& creature : creatures)
        g_map.removeThing(creature);
    if(bodies == 0 || bars == 0)
        state.SkipWithError("the map or the creature information was not recorded");
    state.counters["quads"] = double(recordedVertices(DrawPoolType::MAP) / 6);
    state.counters["bars"] = double(recordedVertices(DrawPoolType::CREATURE_INFORMATION) / 6);
}
BENCHMARK(BM_RecordCreatureFrame)->Unit(benchmark::kMicrosecond);

// The floor: the same map and creature bodies by hand, with the two rectangles of each bar shown.
void BM_RecordCreatureFrameFloor(benchmark::State& state)
{
    ready();
    const std::vector<CreaturePtr> creatures = placeCreatures();
    const auto view = makeView(21);
    view->setDrawHealthBars(true);
    const std::size_t expected = pathQuads(*view);
    HandFrame hand;
    CoordsBuffer things, bars;
    uint64_t frameHash = 0;
    for(auto _ : state) {
        things.clear();
        bars.clear();
        frameHash = 0;
        recordByHand(*view, hand, things, frameHash, nullptr, &bars);
        benchmark::DoNotOptimize(bars.getVertices());
        benchmark::DoNotOptimize(frameHash);
    }
    const auto shown = std::count_if(creatures.begin(), creatures.end(), [](const CreaturePtr& creature) {
        return showsInformation(creature->getPosition(), Center);
    });
    for(const CreaturePtr& creature : creatures)
        g_map.removeThing(creature);
    if(shown == 0 || frameHash == 0 || bars.getVertexCount() != int(shown) * 12 ||
       std::size_t(things.getVertexCount() / 6) != expected)
        state.SkipWithError("not every creature was recorded, or not the quads the path records");
    state.counters["quads"] = double(things.getVertexCount() / 6);
    state.counters["bars"] = double(bars.getVertexCount() / 6);
}
BENCHMARK(BM_RecordCreatureFrameFloor)->Unit(benchmark::kMicrosecond);

// Arguments: the visible width, and 1 for the worker pool.
void BM_UpdateVisibleTiles(benchmark::State& state)
{
    ready();
    std::unique_ptr<ThreadPool> saved = std::move(g_threadPool);
    if(state.range(1))
        g_threadPool = std::make_unique<ThreadPool>(ThreadPool::defaultThreadCount());
    const auto view = makeView(int(state.range(0)));
    std::size_t tiles = 0;
    for(auto _ : state) {
        view->requestVisibleTilesUpdate();
        view->updateVisibleTiles();
        tiles = view->getFloor(7).visibleTiles.size();
    }
    g_threadPool = std::move(saved);
    if(tiles == 0)
        state.SkipWithError("no tiles collected");
}
BENCHMARK(BM_UpdateVisibleTiles)->Args({15, 0})->Args({201, 0})->Args({201, 1})->Unit(benchmark::kMicrosecond);

void BM_LightMap(benchmark::State& state)
{
    ready();
    LightView light;
    light.resize(Size(40, 30), 32);
    light.setDark(true);
    light.setGlobalLight(Color::black);
    int frame = 0;
    for(auto _ : state) {
        light.clear();
        // a moving set, so that every frame computes its pixels
        for(int i = 0; i < 200; ++i)
            light.addLightSource(Point((i * 37 + frame) % 1280, (i * 53) % 960), Light{uint8_t(2 + i % 5), 215});
        light.draw(Rect(0, 0, 1280, 960), Rect(0, 0, 1280, 960));
        ++frame;
    }
    if(light.getSources().size() != 200)
        state.SkipWithError("lights were dropped");
}
BENCHMARK(BM_LightMap)->Unit(benchmark::kMicrosecond);


// One frame as the main thread shows it: the map pool replayed into its frame buffer, the frame
// buffer and the light map drawn onto the screen. Recording is left out of the time.
void BM_ReplayMapViewFrame(benchmark::State& state)
{
    ready();
    if(!s_target || !s_target->isComplete()) {
        state.SkipWithError("no OpenGL context (set DISPLAY)");
        return;
    }
    const auto view = makeView(15);
    g_graphicsDispatcher.poll();
    std::size_t vertices = 0;
    for(auto _ : state) {
        state.PauseTiming();
        g_drawPool.get(DrawPoolType::MAP)->repaint();
        view->preDraw();
        view->recordMap();
        view->recordLight();
        state.ResumeTiming();
        g_drawPool.drawPool(DrawPoolType::MAP);
        g_drawPool.drawPool(DrawPoolType::LIGHT);
        glFinish();
        vertices = recordedVertices(DrawPoolType::MAP);
    }
    if(vertices == 0)
        state.SkipWithError("the map pool drew nothing");
    state.counters["quads"] = double(vertices / 6);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayMapViewFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor: as many 32-pixel quads as the view's frame, drawn blended by the minimal program in
// one call into a frame buffer of the size of the map pool's (the view's tiles), as the path draws
// its things into it; that frame buffer drawn over the view on the target without blending, as the
// map pool shows it, and a light map's texture blended over it, as the path shows its frame.
void BM_ReplayMapViewFrameFloor(benchmark::State& state)
{
    ready();
    if(!s_target || !s_target->isComplete()) {
        state.SkipWithError("no OpenGL context (set DISPLAY)");
        return;
    }
    const auto view = makeView(15);
    g_graphicsDispatcher.poll();
    g_drawPool.get(DrawPoolType::MAP)->repaint();
    view->preDraw();
    view->recordMap();
    g_drawPool.drawPool(DrawPoolType::MAP);
    const std::size_t quadCount = recordedVertices(DrawPoolType::MAP) / 6;
    const Size frameSize = g_drawPool.get(DrawPoolType::MAP)->getFrameBuffer()->getSize();
    if(frameSize.width() <= 32 || frameSize.height() <= 32) {
        state.SkipWithError("the map pool's frame buffer has no size");
        return;
    }
    CoordsBuffer quads;
    for(std::size_t i = 0; i < quadCount; ++i)
        quads.addRect(Rect(int(i * 37 % std::size_t(frameSize.width() - 32)),
                           int(i * 53 % std::size_t(frameSize.height() - 32)), 32, 32),
                      Rect(0, 0, 32, 32));
    CoordsBuffer wholeView; // the minimal program maps texture coordinates 0-32 onto a whole texture
    wholeView.addRect(Rect(0, 0, 800, 600), Rect(0, 0, 32, 32));
    const TexturePtr texture = std::make_shared<Texture>(Size(32, 32));
    const TexturePtr lightMap = std::make_shared<Texture>(Size(32, 32));

    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    GLuint frameTexture = 0;
    glGenTextures(1, &frameTexture);
    glBindTexture(GL_TEXTURE_2D, frameTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, frameSize.width(), frameSize.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    GLuint frameBuffer = 0;
    glGenFramebuffers(1, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTexture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));

    const benchframe::RawQuads raw;
    if(complete)
        for(auto _ : state) {
            glBindFramebuffer(GL_FRAMEBUFFER, frameBuffer);
            glClear(GL_COLOR_BUFFER_BIT);
            raw.draw(texture->getId(), quads, frameSize.width(), frameSize.height(), true);
            glBindFramebuffer(GL_FRAMEBUFFER, GLuint(target));
            raw.draw(frameTexture, wholeView, Width, Height, false);
            raw.draw(lightMap->getId(), wholeView);
            glFinish();
        }
    ShaderProgram::release();
    glDeleteFramebuffers(1, &frameBuffer);
    glDeleteTextures(1, &frameTexture);
    if(!complete)
        state.SkipWithError("the floor's frame buffer is not complete");
    state.counters["quads"] = double(quadCount + 2);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReplayMapViewFrameFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

// A busy game screen: the 15 x 11 map view with 50 monsters in mid-step showing names and
// health bars, 100 effects, 20 animated texts and lights, recorded and replayed as one frame.
// Each pass's share of the frame is a counter, so that the next slow pass shows: the map (with
// the creatures, their information and the effects, which the floor pass records), the light,
// the texts, and the replay of the four pools. The bundled game screen needs the whole client's
// scripts, so the view stands alone here with the settings its map widget gives it.
constexpr int BusyWalkers = 50, BusyEffects = 100, BusyTexts = 20;

// DejaVu Sans (Debian's fonts-dejavu-core) at 11 pixels as every game font: the first font
// loaded is the default the missing configured names fall back to.
void loadGameFonts()
{
    static const bool done = [] {
        g_resources.addSearchPath("/usr/share/fonts/truetype/dejavu");
        TTFLoader::init();
        g_logger.setLevel(Fw::LogFatal); // the configured names are missing, each reported
        const bool loaded = !g_fonts.getTTFFont("/DejaVuSans.ttf", 11, 0, Color::black).empty();
        g_gameConfig.loadFonts();
        g_logger.setLevel(Fw::LogError);
        return loaded && g_gameConfig.getCreatureNameFont() && g_gameConfig.getAnimatedTextFont();
    }();
    if(!done)
        std::abort();
}

struct BusyScene
{
    std::vector<CreaturePtr> walkers;
    std::vector<ThingPtr> effects;

    BusyScene()
    {
        for(int i = 0; i < BusyWalkers; ++i) {
            auto monster = std::make_shared<Monster>();
            monster->setId(uint32_t(0x50000000 + i));
            monster->setName("Walker " + std::to_string(i));
            Outfit outfit;
            outfit.setCategory(Krv::ThingCategoryCreature);
            outfit.setId(1);
            monster->setOutfit(outfit);
            monster->setHealthPercent(uint8_t(20 + i));
            monster->setSpeed(220);
            const Position from(uint16_t(Center.x - 6 + i % 10), uint16_t(Center.y - 4 + i / 10 * 2), 7);
            const Position to(uint16_t(from.x + 1), from.y, 7);
            g_map.addCreature(monster);
            g_map.addThing(monster, from, -1);
            monster->walk(from, to);
            monster->setPosition(to);
            walkers.push_back(monster);
        }
        for(int i = 0; i < BusyEffects; ++i) {
            const EffectPtr effect = Effect::create(1);
            g_map.addThing(effect, Position(uint16_t(Center.x - 7 + i % 15), uint16_t(Center.y - 5 + i / 15), 7), -1);
            effects.push_back(effect);
        }
        g_mapDispatcher.init(); // which places the texts
        for(int i = 0; i < BusyTexts; ++i)
            g_map.addAnimatedText(std::make_shared<AnimatedText>(std::to_string(100 + i), 180),
                                  Position(uint16_t(Center.x - 5 + i % 10), uint16_t(Center.y - 1 + i / 10 * 3), 7));
        g_mapDispatcher.poll();
    }
    ~BusyScene()
    {
        for(const CreaturePtr& walker : walkers)
            g_map.removeThing(walker);
        for(const ThingPtr& effect : effects)
            g_map.removeThing(effect);
        // Off the map, a walker mid-step still holds the tile it walks over and the pending
        // steps, which hold it.
        for(const CreaturePtr& walker : walkers) {
            walker->terminateWalk();
            walker->cancelWalkEvents();
        }
    }
    BusyScene(const BusyScene&) = delete;
    BusyScene& operator=(const BusyScene&) = delete;
};

void BM_BusyGameFrame(benchmark::State& state)
{
    ready();
    if(!s_target || !s_target->isComplete()) {
        state.SkipWithError("no OpenGL context (set DISPLAY)");
        return;
    }
    loadGameFonts();
    const BusyScene scene;
    const auto view = makeView(15);
    view->setDrawHealthBars(true);
    view->setDrawNames(true);
    replayOnce(*view);
    constexpr int Passes = 4;
    // each pass's share of the frame, in percent
    const char* const names[Passes] = {"map%", "light%", "texts%", "replay%"};
    std::array<double, Passes> seconds{};
    const auto timed = [&](int pass, const auto& work) {
        const auto start = std::chrono::steady_clock::now();
        work();
        seconds[std::size_t(pass)] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    const Rect screen(0, 0, Width, Height);
    constexpr std::array<DrawPoolType, 4> pools{DrawPoolType::MAP, DrawPoolType::CREATURE_INFORMATION,
                                                DrawPoolType::LIGHT, DrawPoolType::FOREGROUND_MAP};
    for(auto _ : state) {
        // the clock stands still: every pool is due, as each is a few milliseconds into a game
        for(const DrawPoolType type : pools)
            g_drawPool.get(type)->repaint();
        view->preDraw();
        timed(0, [&] { view->recordMap(); });
        timed(1, [&] { view->recordLight(); });
        timed(2, [&] { view->recordForegroundMap(screen); });
        timed(3, [&] {
            for(const DrawPoolType type : pools)
                g_drawPool.drawPool(type);
            glFinish();
        });
    }
    // the picture: some pixels of the middle of the screen are lit
    std::vector<uint8_t> pixels(32 * 32 * 4);
    glReadPixels(Width / 2 - 16, Height / 2 - 16, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    const bool drawn = std::any_of(pixels.begin(), pixels.end(), [](uint8_t v) { return v != 0; });
    const std::size_t information = recordedVertices(DrawPoolType::CREATURE_INFORMATION) / 6;
    const std::size_t texts = recordedVertices(DrawPoolType::FOREGROUND_MAP) / 6;
    if(!drawn || information < std::size_t(BusyWalkers) || texts == 0 || view->getLightView().getSources().empty())
        state.SkipWithError("the busy frame was not drawn whole");
    double total = 0;
    for(const double s : seconds)
        total += s;
    for(int pass = 0; pass < Passes; ++pass)
        state.counters[names[pass]] = total > 0 ? 100 * seconds[std::size_t(pass)] / total : 0.0;
    state.counters["mapQuads"] = double(recordedVertices(DrawPoolType::MAP) / 6);
    state.counters["infoQuads"] = double(information);
    state.counters["textQuads"] = double(texts);
}
BENCHMARK(BM_BusyGameFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
