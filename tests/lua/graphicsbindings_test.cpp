/*
 * Lua snippets call the graphics, shader, texture and application objects that
 * registerFrameworkLuaFunctions exposes, and the results are compared with the same globals read
 * from C++. Image files come from a per-test resource directory, and scripts name them from its
 * root. Work that belongs to the main thread is queued on g_graphicsDispatcher, so tests that
 * start such work must poll before they look at its result. The managers are process-wide, which
 * is why teardown empties them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "foundation/dispatch/eventdispatcher.h"
#include "foundation/dispatch/threadpool.h"
#include "foundation/resources/resourcemanager.h"
#include "graphics/app/graphicalapplication.h"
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
#include "graphics/image/image.h"
#include "platform/platformwindow.h"
#include "lua/luainterface.h"

namespace {

class GraphicsBindingsTest : public GraphicsLuaTest<registerFrameworkLuaFunctions>
{
protected:
    void TearDown() override
    {
        // The shaders and textures go first, while the Lua state is still up; the base teardown
        // then terminates it.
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
    // A source that does not compile registers nothing, so looking up 'broken' gives nil instead
    // of an unusable shader.
    EXPECT_TRUE(evalLua<bool>(R"(
        g_shaders.createFragmentShaderFromCode('green',
            'uniform float u_Opacity; void main() { gl_FragColor = vec4(0.0, 1.0, 0.0, u_Opacity); }')
        g_shaders.createFragmentShaderFromCode('broken', 'not glsl at all')
        return g_shaders.getShader('green') ~= nil and g_shaders.getShader('broken') == nil)"));
    const auto green = g_shaders.getShader("green");
    ASSERT_TRUE(green);
    EXPECT_EQ(green->getShaderId(), 1);
    EXPECT_FALSE(green->useFramebuffer());

    // The file is mask.png but the script asks for '/mask': the lookup supplies the extension.
    files.write("mask.png", pngtest::stillPng(1, 1, 8, 6, {std::string("\x01\x02\x03\xff", 4)}));
    EXPECT_TRUE(evalLua<bool>("g_shaders.getShader('green'):addMultiTexture('/mask') return true"));
    EXPECT_EQ(green->getMultiTextures().size(), 1u);
    // On the main thread the clear takes effect at once, so the same snippet already sees nil.
    EXPECT_TRUE(evalLua<bool>("g_shaders.clear() return g_shaders.getShader('green') == nil"));
}

// The programs are the main thread's: a clear asked elsewhere waits for its next graphics poll.
TEST_F(GraphicsBindingsTest, AShaderClearOffTheMainThreadWaitsForTheGraphicsPoll)
{
    ASSERT_TRUE(evalLua<bool>("g_shaders.createFragmentShaderFromCode('red', "
                              "'void main() { gl_FragColor = vec4(1.0, 0.0, 0.0, 1.0); }') return g_shaders.getShader('red') ~= nil"));
    // The join ends the other thread's use of g_lua before this thread goes on, and the script
    // still finds 'red' after its own clear.
    std::thread([] { EXPECT_TRUE(evalLua<bool>("g_shaders.clear() return g_shaders.getShader('red') ~= nil")); }).join();
    EXPECT_TRUE(g_shaders.getShader("red"));
    g_graphicsDispatcher.poll();
    EXPECT_FALSE(g_shaders.getShader("red"));
}

TEST_F(GraphicsBindingsTest, ScriptsPreloadAndClearTextures)
{
    files.write("tile.png", pngtest::stillPng(1, 1, 8, 6, {std::string("\x01\x02\x03\xff", 4)}));
    const std::size_t before = g_textures.cachedCount();
    // Repeating liveReload must not add entries: one preloaded file raises the count by exactly
    // one.
    evalLua<bool>("g_textures.preload('/tile') g_textures.liveReload() g_textures.liveReload() return true");
    EXPECT_EQ(g_textures.cachedCount(), before + 1);
    evalLua<bool>("g_textures.clearCache() return true");
    EXPECT_EQ(g_textures.cachedCount(), 0u);
    g_textures.terminate();
}

TEST_F(GraphicsBindingsTest, ScriptsPaceAndScaleTheGraphicalApplication)
{
    // Both limits are read into locals before the resets, giving 300 and 45; the last read follows
    // resetTargetFps and gives 0.
    EXPECT_EQ(evalLua<std::string>("g_app.setMaxFps(300) g_app.setTargetFps(45) local max, target = g_app.getMaxFps(), g_app.getTargetFps() "
                                   "g_app.resetTargetFps() g_app.setMaxFps(0) return max .. ' ' .. target .. ' ' .. g_app.getTargetFps()"),
              "300 45 0");
    EXPECT_TRUE(evalLua<bool>("return g_app.getFps() == g_app.getGraphicsFps() and not g_app.isEncrypted()"));

    EXPECT_EQ(evalLua<std::string>("g_app.setHUDScale(2) return tostring(g_app.isScaled()) .. ' ' .. g_window.getDisplayDensity()"), "true 2");
    // Going back to scale 1 also restores the window density, which the viewport check below and
    // later tests rely on.
    EXPECT_EQ(evalLua<std::string>("g_app.setHUDScale(1) return tostring(g_app.isScaled()) .. ' ' .. g_window.getDisplayDensity()"), "false 1");
    EXPECT_EQ(g_graphics.getViewportSize(), Size(Width, Height));
}

TEST_F(GraphicsBindingsTest, AScreenshotWithoutANameIsScreenshotPng)
{
    evalLua<bool>("g_app.doScreenshot('') return true");
    // The poll runs the queued graphics work and the wait lets the pool finish; reading the file
    // before both could miss it.
    g_graphicsDispatcher.poll();
    g_threadPool->wait();
    const ImagePtr shot = Image::loadPNG(g_resources.readFileContents("/screenshot.png"));
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getSize(), Size(Width, Height));

    // A script's name stays inside the write directory.
    const std::string outside = files.path().filename().string() + "-outside.png";
    // For a directory /tmp/abc the script asks for ../abc-outside.png, so an escaping write would
    // appear as /tmp/abc-outside.png. Waiting for both stages first keeps a late write from
    // passing unnoticed.
    evalLua<bool>("g_app.doScreenshot('../" + outside + "') return true");
    g_graphicsDispatcher.poll();
    g_threadPool->wait();
    EXPECT_FALSE(std::filesystem::exists(files.path().parent_path() / outside));
}
