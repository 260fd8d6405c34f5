/*
 * Runs small Lua scripts against the sound bindings and checks the values they return. One fixture
 * needs just an OpenAL loopback and creates sources directly; the other builds on the sound
 * manager's fixture and plays files it writes itself. Lua globals last from one evalLua call to
 * the next within a test, and each test gets a freshly initialised interpreter. The later tests
 * separate two silent situations: with audio switched off scripts get nil, while without a device
 * they still get a source to call.
 */
#include <gtest/gtest.h>

#include "lua/bindings/soundbindings.h"
#include "lua/luainterface.h"
#include "sound/support/openalfixture.h"
#include "sound/soundsource.h"
#include "sound/support/soundmanagerfixture.h"
#include "support/luaeval.h"

namespace {

class SoundBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_lua.init();
        registerSoundLuaFunctions();
    }
    void TearDown() override { g_lua.terminate(); }

    // Being a member, it is built before SetUp and destroyed after TearDown, so it outlasts the
    // interpreter and any source the scripts hold.
    OpenAlLoopback openal;
};

TEST_F(SoundBindingsTest, ScriptsDriveSources)
{
    // The variable is global on purpose: the next script uses the same source. A newly created
    // source reports that it is playing before play is called.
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
    // The string is no sound source, so the call raises an error, which pcall turns into a false
    // result.
    EXPECT_FALSE(evalLua<bool>("return pcall(SoundSource.setGain, 'nothing', 1)", luaeval::AnyOutcome));
}

class SoundManagerBindingsTest : public SoundManagerFixture
{
protected:
    void SetUp() override
    {
        // The sound manager comes up before Lua and, in TearDown, goes down after it, so sources
        // still held by scripts are let go while the manager exists.
        SoundManagerFixture::SetUp();
        g_lua.init();
        registerSoundLuaFunctions();
    }
    void TearDown() override
    {
        g_lua.terminate();
        SoundManagerFixture::TearDown();
    }
};

TEST_F(SoundManagerBindingsTest, ScriptsPlayOnChannelsAndMakeEffects)
{
    writeTone("sounds/theme.ogg", Rate);
    EXPECT_TRUE(evalLua<bool>("return g_sounds.isAudioEnabled()"));
    EXPECT_TRUE(evalLua<bool>(R"(
        g_sounds.preload('/sounds/theme')
        local source = g_sounds.play('/sounds/theme')
        return source:isPlaying())"));
    // Packs two checks into one number: the channel id 1, plus 100 if the channel still called
    // itself enabled after disable. A failure there would give 101.
    EXPECT_EQ(evalLua<int>(R"(
        local music = g_sounds.getChannel(1)
        music:setGain(0.5)
        music:enqueue('/sounds/theme', 1, 0.8)
        music:disable()
        local off = music:isEnabled()
        music:enable()
        music:stop(0)
        return music:getId() + (off and 100 or 0))"), 1);
    // The gain set by the script before outlives the disable, enable and stop that followed it.
    EXPECT_FLOAT_EQ(evalLua<float>("return g_sounds.getChannel(1):getGain()"), 0.5f);
    EXPECT_TRUE(evalLua<bool>(R"(
        local effect = g_sounds.createSoundEffect()
        effect:setPreset('cave')
        local source = SoundSource.create()
        source:setEffect(effect)
        return g_sounds.isEaxEnabled() ~= nil)"));
    EXPECT_TRUE(evalLua<bool>("g_sounds.disableAudio() return not g_sounds.isAudioEnabled() and g_sounds.play('/sounds/theme') == nil"));
    EXPECT_TRUE(evalLua<bool>("g_sounds.enableAudio() g_sounds.stopAll() return type(g_sounds.getAudioDevices()) == 'table'"));
    EXPECT_EQ(evalLua<std::string>("return g_sounds.getAudioDevice()"), "");
}

TEST_F(SoundManagerBindingsTest, ScriptsGetOneChannelPerIdFullGainByDefaultAndTheDefaultDevice)
{
    writeTone("sounds/click.ogg", Rate / 10);
    EXPECT_TRUE(evalLua<bool>("return g_sounds.getChannel(1) == g_sounds.getChannel(1) and g_sounds.getChannel(2) ~= g_sounds.getChannel(1)"));

    // Left-out gain and pitch, or zeros, mean full gain and normal pitch.
    EXPECT_TRUE(evalLua<bool>("return g_sounds.play('/sounds/click', 0, 0, 0) ~= nil"));
    // Calling back on an empty list is undefined, so the test stops here if nothing was played.
    // The newest source is expected at the end.
    ASSERT_FALSE(g_sounds.getSources().empty());
    EXPECT_FLOAT_EQ(g_sounds.getSources().back()->getGain(), 1.0f);
    EXPECT_FLOAT_EQ(g_sounds.getSources().back()->getPitch(), 1.0f);

    EXPECT_TRUE(evalLua<bool>("return g_sounds.setAudioDevice('(auto-select)') and g_sounds.isAudioEnabled()"));

    // With audio off a script's sound is simply not played: no source, nothing logged.
    log.mark();
    EXPECT_TRUE(evalLua<bool>("g_sounds.disableAudio() return g_sounds.play('/sounds/click') == nil and g_sounds.getChannel(1):play('/sounds/click', 0, 1, 1) == nil"));
    // The message after << is evaluated only on failure, so front is not called on an empty list.
    EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    // Undoes the switch-off made by the script above.
    evalLua<bool>("g_sounds.enableAudio() return true");
}

// A script on a machine without sound goes on with the source it gets, calling its methods.
TEST_F(SoundManagerBindingsTest, WithoutADeviceScriptsCallMethodsOnTheSourcesTheyGet)
{
    writeTone("sounds/theme.ogg", Rate);
    g_sounds.terminate();
    // Audio is wanted but the manager has been terminated, so there is no device behind it. This
    // differs from audio being disabled.
    g_sounds.setAudioEnabled(true);
    log.mark();
    // Each method call would raise an error on nil, so reaching the return shows that both plays
    // gave a source. The first is kept in a global and the second is used directly.
    EXPECT_TRUE(evalLua<bool>(R"(
        theme = g_sounds.play('/sounds/theme')
        theme:setLooping(true)
        theme:setGain(0.5)
        theme:setPosition({x = 1, y = 2})
        theme:setFading(2, 1)
        theme:play()
        g_sounds.play('/sounds/theme', 1, 0.5, 2):setLooping(true)
        return not g_sounds.isAudioEnabled() and not theme:isPlaying())"));
    EXPECT_TRUE(log.messages().empty()) << log.messages().front();
    // Once audio is disabled the same call gives nil instead of a source.
    EXPECT_TRUE(evalLua<bool>("g_sounds.disableAudio() return g_sounds.play('/sounds/theme') == nil"));
    // Clears the global so that the script no longer holds the source.
    evalLua<bool>("theme = nil g_sounds.enableAudio() return true");
}

} // namespace
