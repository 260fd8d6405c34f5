// A script that still holds sound effects when the program ends: their OpenAL objects go while
// the sound context lives, so the exit is quiet.

#include <gtest/gtest.h>

#include <string>

#include "support/scriptedprogram.h"

TEST(SoundEffectExit, EffectsHeldAtExitAreReleasedQuietly)
{
    const auto run = runScriptedProgram(R"(
held = { g_sounds.createSoundEffect(), g_sounds.createSoundEffect() }
held[1]:setPreset('generic')
g_logger.info('effects made: ' .. #held)
leave = function() g_app.exit() end
g_dispatcher.scheduleEvent(leave, 200)
)", 60);
    if(!run)
        GTEST_SKIP() << "no Xvfb";
    const std::string output = run->out + run->err;
    EXPECT_TRUE(endedCleanly(*run)) << output;
    ASSERT_NE(output.find("effects made: 2"), std::string::npos) << output;
    EXPECT_EQ(output.find("EFX extension"), std::string::npos) << "the effects have OpenAL objects: " << output;
    EXPECT_EQ(output.find("Error while deleting sound"), std::string::npos) << output;
}
