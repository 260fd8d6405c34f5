#include <gtest/gtest.h>

#include <thread>

#include "foundation/dispatch/eventdispatcher.h"
#include "graphics/drawpool/drawpoolmanager.h"
#include "lua/bindings/frameworkbindings.h"
#include "graphics/shader/paintershaderprogram.h"
#include "graphics/shader/shadermanager.h"
#include "graphics/support/glcontext.h"
#include "graphicsluatest.h"
#include "support/luaeval.h"
#include "graphics/support/pngbuilder.h"
#include "graphics/support/resourcedir.h"
#include "graphics/texture/texturemanager.h"
#include "lua/luainterface.h"

namespace {

class GraphicsBindingsTest : public GraphicsLuaTest<registerFrameworkLuaFunctions>
{
protected:
    void TearDown() override
    {
        g_shaders.clear();
        g_textures.clearCache();
        GraphicsLuaTest::TearDown();
    }

    ResourceDir files;
};

} // namespace

TEST_F(GraphicsBindingsTest, ScriptsMakeAndFindShaders)
{
    EXPECT_EQ(evalLua<std::string>("return g_graphics.getRenderer()"), g_graphics.getRenderer());
    EXPECT_EQ(evalLua<int>("return g_graphics.getViewportSize().width"), Width);
    EXPECT_EQ(evalLua<std::string>("return g_atlas.getStats()"), g_drawPool.getStats());
    EXPECT_TRUE(evalLua<bool>(R"(
        g_shaders.createFragmentShaderFromCode('green',
            'uniform float u_Opacity; void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, u_Opacity); }')
        g_shaders.createFragmentShaderFromCode('broken', 'not glsl at all')
        return g_shaders.getShader('green') ~= nil and g_shaders.getShader('broken') == nil)"));
    const auto green = g_shaders.getShader("green");
    ASSERT_TRUE(green);
    EXPECT_EQ(green->getShaderId(), 1);
    EXPECT_FALSE(green->useFramebuffer());

    files.write("mask.png", pngtest::stillPng(1, 1, 8, 6, {std::string("\x01\x02\x03\xff", 4)}));
    EXPECT_TRUE(evalLua<bool>("g_shaders.getShader('green'):addMultiTexture('/mask') return true"));
    EXPECT_EQ(green->getMultiTextures().size(), 1u);
    EXPECT_TRUE(evalLua<bool>("g_shaders.clear() return g_shaders.getShader('green') == nil"));
}

// The programs are the main thread's: a clear asked elsewhere waits for its next graphics poll.
TEST_F(GraphicsBindingsTest, AShaderClearOffTheMainThreadWaitsForTheGraphicsPoll)
{
    ASSERT_TRUE(evalLua<bool>("g_shaders.createFragmentShaderFromCode('red', "
                              "'void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }') return g_shaders.getShader('red') ~= nil"));
    std::thread([] { EXPECT_TRUE(evalLua<bool>("g_shaders.clear() return g_shaders.getShader('red') ~= nil")); }).join();
    EXPECT_TRUE(g_shaders.getShader("red"));
    g_graphicsDispatcher.poll();
    EXPECT_FALSE(g_shaders.getShader("red"));
}

TEST_F(GraphicsBindingsTest, ScriptsPreloadAndClearTextures)
{
    files.write("tile.png", pngtest::stillPng(1, 1, 8, 6, {std::string("\x01\x02\x03\xff", 4)}));
    const std::size_t before = g_textures.cachedCount();
    evalLua<bool>("g_textures.preload('/tile') g_textures.liveReload() g_textures.liveReload() return true");
    EXPECT_EQ(g_textures.cachedCount(), before + 1);
    evalLua<bool>("g_textures.clearCache() return true");
    EXPECT_EQ(g_textures.cachedCount(), 0u);
    g_textures.terminate();
}
