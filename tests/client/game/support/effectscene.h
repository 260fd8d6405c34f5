#pragma once

// The map over generated effect and missile types (client version 1100), with the game clock
// held by the test, and the frames things draw read back from a map pool recorded without OpenGL.

#include <functional>
#include <string>
#include <vector>

#include "client/client.h"
#include "client/game/game.h"
#include "client/game/gameconfig.h"
#include "client/lua/creaturebindings.h"
#include "client/lua/effectbindings.h"
#include "client/lua/mapbindings.h"
#include "client/lua/thingsbindings.h"
#include "client/lua/tilebindings.h"
#include "client/map/map.h"
#include "client/map/minimap.h"
#include "client/things/support/thingtexturetest.h"
#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/app/graphicalapplication.h"
#include "graphics/support/recordingpool.h"
#include "lua/luainterface.h"

namespace effecttest {

using namespace assetgen;

// Effect ids of the generated types; ids up to the slow one are plain one-phase effects.
enum EffectId : uint16_t
{
    TenPhases = 1, TwoColumns, ThreeColumnsTwoRows, SlowEffect = 33
};
// Missile ids: a missile with the nine direction sprites, and a plain one.
enum MissileId : uint16_t
{
    Directed = 1, PlainMissile
};

// What one draw call left in the pool.
struct Frame
{
    const Texture* texture{nullptr};
    std::vector<float> texCoords;
    std::vector<float> vertices;
    float opacity{1.0f};

    bool sameImage(const Frame& o) const { return texture == o.texture && texCoords == o.texCoords; }
};

class EffectScene : public ThingTextureTest
{
protected:
    static constexpr int64_t Start = 1'000'000; // ms

    void SetUp() override
    {
        ThingTextureTest::SetUp();
        g_dispatcher.init();
        g_mapDispatcher.init();
        g_gameConfig.reset();
        g_app.optimize(false);
        g_app.forceEffectOptimization(false);
        registerThingsLuaInterface();
        registerTileLuaInterface();
        registerCreatureLuaInterface();
        registerEffectLuaInterface();
        registerMapLuaInterface();
        g_minimap.init();
        g_map.init();
        g_map.setCentralPosition(Position(100, 100, 7));
        at(0);
    }
    void TearDown() override
    {
        // what the things scheduled runs now, so no later test sees it
        at(1'000'000);
        g_dispatcher.poll();
        g_mapDispatcher.poll();
        g_map.terminate();
        g_minimap.terminate();
        g_app.forceEffectOptimization(true);
        g_app.optimize(true);
        for(uint8_t kind = 1; kind < Client::SourceKinds; ++kind)
            g_client.setEffectAlpha(kind, 1.0f);
        g_client.setMissileAlpha(1.0f);
        ThingTextureTest::TearDown();
    }

    // With animation records the ten-phase effect's phases last 50 to 100 ms each.
    void loadTypes(bool animationRecords = false)
    {
        std::vector<SpritePixels> sprites;
        const auto sprite = [&sprites] {
            const auto n = uint8_t(sprites.size());
            sprites.push_back(filled(uint8_t(20 + n * 5), uint8_t(250 - n * 5), uint8_t(n * 7), 255));
            return uint32_t(sprites.size());
        };
        const auto grouped = [&](uint8_t columns, uint8_t rows, uint8_t phases) {
            std::vector<uint32_t> ids;
            for(int i = 0; i < columns * rows * phases; ++i)
                ids.push_back(sprite());
            DatGroup g = group(1, 1, ids, columns, 1, phases);
            g.patternY = rows;
            g.animation.durations.assign(phases, {50, 100});
            return thing(g);
        };
        std::vector<DatThing> effects{grouped(1, 1, 10), grouped(2, 1, 1), grouped(3, 2, 1)};
        while(effects.size() < SlowEffect - 1)
            effects.push_back(grouped(1, 1, 1));
        effects.push_back(grouped(1, 1, 10));
        const std::vector<DatThing> missiles{grouped(3, 3, 1), grouped(1, 1, 1)};

        DatLayout layout{1100};
        layout.animationRecords = animationRecords;
        write("things.dat", writeDat(0x4a10c0de, {{{DatThing{}}, {DatThing{}}, effects, missiles}}, layout));
        write("sprites.spr", writeSpr(0x5150a1e5, sprites, false, false));
        AssetVersion version;
        version.clientVersion = 1100;
        version.features.setFeature(Krv::GameAnimationRecords, animationRecords);
        g_game.setFeature(Krv::GameAnimationRecords, animationRecords);
        ASSERT_TRUE(g_things.loadDat("/things", version));
        ASSERT_TRUE(g_sprites.loadSpr("/sprites"));
    }

    // The clock at Start plus millis; scheduled work due by then runs.
    static void at(int64_t millis)
    {
        g_clock.setCachedMicros((Start + millis) * 1000);
        g_dispatcher.poll();
    }

    // The draw calls that draw made in the pool, in order.
    static std::vector<Frame> record(const std::function<void()>& draw, DrawPoolType type = DrawPoolType::MAP)
    {
        g_drawPool.get(type)->repaint();
        EXPECT_TRUE(drawtest::RecordingPools::frame(type, draw));
        std::vector<Frame> frames;
        for(const DrawObject* object : drawtest::RecordingPools::objects(type))
            frames.push_back({object->state.texture.get(), object->coords->texCoords(), object->coords->vertices(),
                              object->state.opacity});
        return frames;
    }
    // The frame the type draws at dest with these patterns and this phase.
    static Frame typeFrame(Krv::ThingCategory category, uint16_t id, const Point& dest, int xPattern, int yPattern,
                           int phase = 0)
    {
        const auto frames = record([&] {
            g_things.getThingType(id, category)->draw(dest, 0, xPattern, yPattern, 0, phase, Color::white);
        });
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? Frame{} : frames[0];
    }

    static void runLua(const std::string& code)
    {
        g_lua.loadBuffer(code, "=test");
        g_lua.protectedCall(0, 0);
        g_lua.clearStack();
    }
    static std::string luaGlobalString(const std::string& name)
    {
        g_lua.getGlobal(name);
        return g_lua.popString();
    }

    drawtest::RecordingPools pools;
};

} // namespace effecttest
