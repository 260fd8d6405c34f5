/*
 * Runs scripts on sound sources through the Lua bindings, with a loopback OpenAL in the fixture.
 * The first script leaves its source in a global, which the second one then drives, so their order
 * matters.
 */
#include <gtest/gtest.h>

#include "lua/bindings/soundbindings.h"
#include "lua/luainterface.h"
#include "sound/support/openalfixture.h"
#include "support/luaeval.h"

namespace {

class SoundBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The Lua state has to exist before functions are registered in it.
        g_lua.init();
        registerSoundLuaFunctions();
    }
    void TearDown() override { g_lua.terminate(); }

    OpenAlLoopback openal;
};

TEST_F(SoundBindingsTest, ScriptsDriveSources)
{
    EXPECT_TRUE(evalLua<bool>("source = SoundSource.create() return source:isPlaying()"));
    EXPECT_TRUE(evalLua<bool>(R"(
        source:setName('click')
        source:setGain(0.5)
        source:setPosition({x = 1, y = 2})
        source:setVelocity({x = 0, y = 0})
        source:setLooping(true)
        source:setRelative(true)
        source:setReferenceDistance(10)
        source:setFading(1, 2)
        source:removeEffect()
        source:play()
        source:stop()
        return not source:isPlaying())"));
    EXPECT_TRUE(evalLua<bool>("return StreamSoundSource ~= nil and CombinedSoundSource ~= nil and SoundEffect ~= nil"));
    // A string in place of the source must raise a Lua error, which pcall turns into false.
    EXPECT_FALSE(evalLua<bool>("return pcall(SoundSource.setGain, 'nothing', 1)", luaeval::AnyOutcome));
}

} // namespace
