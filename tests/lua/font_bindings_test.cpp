/*
 * Drives the font, cursor and particle bindings from Lua, with font and effect files written into
 * a temporary resource directory. The fixture starts Lua, registers the bindings and then starts
 * the TTF loader; the tests write their files first and import them by script. Fonts and particles
 * live in global managers, so TearDown empties those before it ends Lua.
 */
#include <gtest/gtest.h>

#include "graphics/text/fontmanager.h"
#include "graphics/app/mouse.h"
#include "graphics/particles/particlemanager.h"
#include "graphics/support/dejavu.h"
#include "graphics/support/fontfixture.h"
#include "support/luaeval.h"
#include "graphics/text/ttfloader.h"
#include "lua/bindings/frameworkbindings.h"
#include "lua/luainterface.h"

namespace {

class FontBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lua.init();
        registerFrameworkLuaFunctions();
        TTFLoader::init();
    }
    void TearDown() override
    {
        g_fonts.terminate();
        g_particles.terminate();
        g_lua.terminate();
    }

    // As a member it exists before SetUp and is destroyed after TearDown, so the files outlast the
    // managers' cleanup.
    ResourceDir files;
};

TEST_F(FontBindingsTest, ScriptsImportAndClearFonts)
{
    files.write("data/fonts/ttf/DejaVuSans.ttf", dejavu::sansBytes());
    fonttest::writeFont(files, "label", {});
    EXPECT_TRUE(evalLua<bool>("return g_fonts.importFont('DejaVuSans.ttf')"));
    EXPECT_TRUE(evalLua<bool>("return g_fonts.importFontWithSize('DejaVuSans.ttf', 20)"));
    EXPECT_TRUE(evalLua<bool>("return g_fonts.importFont('/fonts/label')"));
    // A size given at import becomes part of the font's name: 20 makes 'DejaVuSans_20'.
    EXPECT_TRUE(evalLua<bool>("return g_fonts.fontExists('DejaVuSans_20') and g_fonts.fontExists('label')"));
    EXPECT_FALSE(evalLua<bool>("g_fonts.clearFonts() return g_fonts.fontExists('label')"));
    EXPECT_FALSE(g_fonts.getDefaultFont());
}

TEST_F(FontBindingsTest, ScriptsReachCursorsAndParticles)
{
    // An unknown cursor gives id -1, and the failed push must leave the cursor unchanged.
    EXPECT_EQ(evalLua<int>("return g_mouse.getCursorId('nothing')"), -1);
    EXPECT_FALSE(evalLua<bool>("return g_mouse.pushCursor('nothing')"));
    EXPECT_FALSE(evalLua<bool>("return g_mouse.isCursorChanged()"));
    EXPECT_TRUE(evalLua<bool>("g_mouse.setUseNativeCursor(true) return g_mouse.isUsingNativeCursor()"));
    // TearDown does not touch g_mouse, so the switch is put back here for later tests.
    g_mouse.setUseNativeCursor(false);

    files.write("fx.zrps", "Particle\n  name: p\nEffect\n  name: glow\n  description: soft light\n  System\n"
                           "    Emitter\n      particle-type: p\n");
    EXPECT_TRUE(evalLua<bool>("return g_particles.importParticle('/fx')"));
    EXPECT_EQ(evalLua<std::string>("return g_particles.getEffectsTypes()['glow']:getDescription()"), "soft light");
    EXPECT_EQ(evalLua<std::string>("return ParticleEffectType.create():getName()"), "");
    // next() on an empty table gives nil. TearDown calls terminate() again, so it has to bear a
    // second call.
    EXPECT_TRUE(evalLua<bool>("g_particles.terminate() return next(g_particles.getEffectsTypes()) == nil"));
}

} // namespace
