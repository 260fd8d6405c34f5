#pragma once

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "datwriter.h"
#include "spritewriter.h"
#include "client/things/spritemanager.h"
#include "client/things/thingrules.h"
#include "client/things/thingtypemanager.h"
#include "foundation/log/logger.h"
#include "foundation/resources/resourcemanager.h"
#include "lua/luainterface.h"
#include "support/tempdir.h"

namespace assetgen {

// Generated thing types (a thing-type file of client version 1100) and their sprites (a sprite
// file) on a fresh virtual file system, loaded into g_things and g_sprites; sprites are 32 x 32.
// Base is the test suite class (a plain one, or one with an OpenGL context).
template<typename Base>
class ThingTextureFixture : public Base
{
protected:
    static constexpr int S = 32;

    void SetUp() override
    {
        Base::SetUp();
        if(this->IsSkipped())
            return;
        g_resources.init(nullptr);
        ASSERT_TRUE(g_resources.addSearchPath(dir.path().string()));
        g_lua.init();
        // A mark line, not an index: the logger keeps only its last messages, so an index drifts
        // once earlier tests have filled it.
        m_mark = "thing texture test " + std::to_string(++s_marks);
        g_logger.info(m_mark);
        g_things.init();
        thingRules() = ThingRules();
        SpriteManager::Options options;
        options.version.clientVersion = 1100;
        g_sprites.setOptions(options);
    }
    void TearDown() override
    {
        if(!this->IsSkipped()) {
            g_things.unload();
            g_sprites.unload();
            thingRules() = ThingRules();
            g_lua.terminate();
            g_resources.terminate();
        }
        Base::TearDown();
    }

    void write(const std::string& name, const std::string& bytes) const { dir.write(name, bytes); }

    // Error lines logged since the test began.
    std::vector<std::string> errors() const
    {
        std::vector<std::string> lines;
        const auto kept = g_logger.keptMessages();
        std::size_t first = 0;
        for(std::size_t i = kept.size(); i > 0; --i) {
            if(kept[i - 1].message == m_mark) {
                first = i;
                break;
            }
        }
        for(std::size_t i = first; i < kept.size(); ++i)
            if(kept[i].level == Fw::LogError)
                lines.push_back(kept[i].message);
        return lines;
    }

    // things[c][i] is the record of the i-th id of category c (items from 100, the others from 1).
    void load(const std::array<std::vector<DatThing>, 4>& things, const std::vector<SpritePixels>& sprites)
    {
        const DatLayout layout{1100};
        write("things.dat", writeDat(0x4a10c0de, things, layout));
        write("sprites.spr", writeSpr(0x5150a1e5, sprites, false, false));
        AssetVersion version;
        version.clientVersion = 1100;
        ASSERT_TRUE(g_things.loadDat("/things", version));
        ASSERT_TRUE(g_sprites.loadSpr("/sprites"));
    }

    static ThingType& type(uint16_t id, Krv::ThingCategory category = Krv::ThingCategoryItem)
    {
        return *g_things.getThingType(id, category);
    }

    static DatGroup group(uint8_t width, uint8_t height, std::vector<uint32_t> sprites, uint8_t patternX = 1,
                          uint8_t layers = 1, uint8_t phases = 1)
    {
        DatGroup g;
        g.width = width, g.height = height, g.patternX = patternX, g.layers = layers, g.phases = phases;
        g.exactSize = uint8_t(std::max(width, height) * S);
        g.sprites = std::move(sprites);
        return g;
    }
    static DatThing thing(DatGroup g)
    {
        DatThing t;
        t.groups = {std::move(g)};
        return t;
    }

    // Opaque sprites, each pixel a colour of its place and the sprite's own tint.
    static SpritePixels patterned(uint8_t tint)
    {
        return makeSprite(S, [tint](int x, int y) {
            return std::array<uint8_t, 4>{uint8_t(x * 8), uint8_t(y * 8), tint, 255};
        });
    }
    static SpritePixels filled(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
    {
        return makeSprite(S, [=](int, int) { return std::array<uint8_t, 4>{r, g, b, a}; });
    }
    // The left half red (an outfit mask colour), the right half blue, a transparent top row.
    static SpritePixels masked()
    {
        return makeSprite(S, [](int x, int y) {
            if(y == 0)
                return std::array<uint8_t, 4>{0, 0, 0, 0};
            return x < S / 2 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 0, 255, 255};
        });
    }

    TempDir dir;

private:
    static inline int s_marks = 0;
    std::string m_mark;
};

using ThingTextureTest = ThingTextureFixture<::testing::Test>;

} // namespace assetgen
