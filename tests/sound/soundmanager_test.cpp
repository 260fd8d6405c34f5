/*
 * Drives the global g_sounds from play to release: a source enters its list at once, a streamed
 * file is opened on a worker, and later polls hand the file over and drop sources that have
 * stopped. Time comes from the cached clock, which the tests move by hand, so polls run when a
 * test wants them to. The audio switch and the presence of a device are separate conditions, and
 * several tests check how they combine. As g_sounds is global, these tests rely on
 * SoundManagerFixture for their starting state.
 */
#include <AL/al.h>
#include <algorithm>

#include "sound/soundchannel.h"
#include "sound/streamsoundsource.h"
#include "sound/support/soundmanagerfixture.h"

namespace {

// Tells whether the manager still holds this very source, comparing pointers. It says nothing
// about sound being heard: a stopped source stays listed until a poll removes it. The iterators
// come from separate calls, so getSources must refer to the same container each time.
bool started(const SoundSourcePtr& source)
{
    return std::find(g_sounds.getSources().begin(), g_sounds.getSources().end(), source) != g_sounds.getSources().end();
}

using SoundManagerTest = SoundManagerFixture;

TEST_F(SoundManagerTest, PlayWithANameAloneStreamsAtFullGain)
{
    writeTone("sounds/beep.ogg", Rate);
    const SoundSourcePtr source = g_sounds.play("/sounds/beep");
    ASSERT_TRUE(source);
    EXPECT_EQ(source->getKind(), SoundSource::Streaming);
    EXPECT_EQ(source->getName(), "/sounds/beep.ogg");
    EXPECT_TRUE(source->isRelative());
    EXPECT_FLOAT_EQ(source->getGain(), 1.0f);
    EXPECT_FLOAT_EQ(source->getPitch(), 1.0f);
    EXPECT_EQ(source->getFadeState(), SoundFade::NoFading);
    EXPECT_TRUE(started(source));

    // The file opens on the worker pool; a later poll hands it over and the stream starts.
    auto stream = std::static_pointer_cast<StreamSoundSource>(source);
    EXPECT_TRUE(pollUntil([&] { return !stream->isWaitingForFile(); }));
    EXPECT_TRUE(stream->getSoundFile());
    EXPECT_TRUE(started(source));

    // The arguments after the name are fade time, gain and pitch. A fade time above zero is what
    // puts the new source into FadingIn.
    const SoundSourcePtr faded = g_sounds.play("/sounds/beep", 2.0f, 0.5f, 2.0f);
    EXPECT_EQ(faded->getFadeState(), SoundFade::FadingIn);
    EXPECT_FLOAT_EQ(faded->getPitch(), 2.0f);
}

TEST_F(SoundManagerTest, PreloadCachesShortSoundsOnly)
{
    writeTone("short.ogg", 50000); // 100000 decoded bytes
    // One frame more gives 100002 bytes, just over the limit. preload accepts the file without
    // caching it, so play falls back to streaming.
    writeTone("long.ogg", 50001);
    g_sounds.preload("/short");
    g_sounds.preload("/long");
    EXPECT_EQ(g_sounds.play("/short")->getKind(), SoundSource::Plain);
    EXPECT_EQ(g_sounds.play("/long")->getKind(), SoundSource::Streaming);
    // preload opens the file during the call and can throw, whereas play returns a source first
    // and meets a missing file later.
    EXPECT_THROW(g_sounds.preload("/missing"), std::exception);
}

TEST_F(SoundManagerTest, AFileThatFailsToOpenStopsItsStream)
{
    const SoundSourcePtr source = g_sounds.play("/nothing-here");
    ASSERT_TRUE(source);
    // The failed open reaches the source through a poll, which also takes it off the list, so the
    // test has to wait for it.
    EXPECT_TRUE(pollUntil([&] { return !started(source); }));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(log.count("/nothing-here.ogg"), 1);
}

TEST_F(SoundManagerTest, PollsCloserThanTheIntervalDoNothing)
{
    writeTone("blip.ogg", 500);
    g_sounds.preload("/blip");
    const SoundSourcePtr first = g_sounds.play("/blip");
    first->stop();
    // A poll that does its work drops the stopped source. This also sets the time from which the
    // next interval is measured.
    pollOnce();
    EXPECT_FALSE(started(first));

    const SoundSourcePtr second = g_sounds.play("/blip");
    second->stop();
    // The interval is 100 ms: at 99,000 microseconds after the last poll the call returns without
    // cleaning up, at 100,000 it runs.
    g_clock.setCachedMicros(m_now + 99'000);
    g_sounds.poll();
    EXPECT_TRUE(started(second));
    g_clock.setCachedMicros(m_now + 100'000);
    g_sounds.poll();
    EXPECT_FALSE(started(second));
}

TEST_F(SoundManagerTest, TheAudioSwitchStopsAndRefuses)
{
    writeTone("blip.ogg", 500);
    g_sounds.preload("/blip");
    const SoundSourcePtr playing = g_sounds.play("/blip");
    g_sounds.setAudioEnabled(false);
    EXPECT_FALSE(g_sounds.isAudioEnabled());
    EXPECT_FALSE(playing->isPlaying());
    EXPECT_FALSE(g_sounds.play("/blip"));
    // A channel has its own play, so the switch has to be honoured there as well as in the
    // manager.
    EXPECT_FALSE(g_sounds.getChannel(3)->play("/blip"));
    g_sounds.setAudioEnabled(true);
    EXPECT_TRUE(g_sounds.isAudioEnabled());
    EXPECT_TRUE(g_sounds.play("/blip"));
}

TEST_F(SoundManagerTest, PlayGivesASourceOnlyWhileAudioIsEnabled)
{
    writeTone("blip.ogg", 500);
    struct Case
    {
        const char* name;
        bool device;
        bool audioSwitch;
        bool enabled;
        bool source;
    };
    // "enabled" needs both device and switch, while "source" follows the switch alone. The third
    // row shows the difference: isAudioEnabled is false, yet play returns a source.
    const Case cases[] = {
        {"a device and audio on", true, true, true, true},
        {"a device and audio off", true, false, false, false},
        {"no device, audio on", false, true, false, true}, // a silent source
        {"no device, audio off", false, false, false, false},
    };
    for(const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // terminate is not undone within the loop, so rows without a device must come after those
        // with one.
        if(!c.device)
            g_sounds.terminate();
        g_sounds.setAudioEnabled(c.audioSwitch);
        EXPECT_EQ(g_sounds.isAudioEnabled(), c.enabled);
        EXPECT_EQ(g_sounds.play("/blip") != nullptr, c.source);
        EXPECT_EQ(log.count("Unable to play"), 0) << "nil without a message";
    }
}

// Without a device play still gives a source: it keeps what it is told, opens no file, plays
// nothing, and the next poll lets it go. Channels stay refused, and nothing is logged.
TEST_F(SoundManagerTest, WithoutADevicePlayGivesSilentSources)
{
    writeTone("blip.ogg", 500);
    g_sounds.preload("/blip");
    g_sounds.terminate();
    g_sounds.setAudioEnabled(true);
    log.mark();
    // The second name has no file behind it. It must behave like the first, which shows that a
    // silent source never looks for its file.
    for(const char* name : {"/blip", "/no-such-sound"}) {
        SCOPED_TRACE(name);
        const SoundSourcePtr source = g_sounds.play(name, 2.0f, 0.5f, 1.5f);
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->isSilent());
        EXPECT_EQ(source->getKind(), SoundSource::Plain);
        EXPECT_EQ(source->getName(), std::string(name) + ".ogg");
        EXPECT_TRUE(source->isRelative());
        EXPECT_FLOAT_EQ(source->getPitch(), 1.5f);
        EXPECT_EQ(source->getFadeState(), SoundFade::FadingIn);
        EXPECT_TRUE(started(source));
        source->setLooping(true);
        source->setPosition(Point(3, 4));
        source->setGain(0.25f);
        source->play();
        EXPECT_TRUE(source->isLooping());
        EXPECT_EQ(source->getPosition(), Point(3, 4));
        EXPECT_FLOAT_EQ(source->getGain(), 0.25f);
        EXPECT_FALSE(source->isPlaying());
        EXPECT_TRUE(pollUntil([&] { return !started(source); }));
        // The manager has already let the source go; stopping it through a remaining pointer must
        // still work and log nothing.
        source->stop();
    }
    EXPECT_FALSE(g_sounds.getChannel(1)->play("/blip"));
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(log.messages().empty()) << log.messages().front();
}

TEST_F(SoundManagerTest, GameEndKeepsTheMusicChannel)
{
    // Ten seconds of sound keep both streams from ending by themselves, so a stop seen below comes
    // from the calls under test.
    writeTone("track.ogg", 10 * Rate);
    writeTone("hit.ogg", 10 * Rate);
    const SoundSourcePtr music = g_sounds.getChannel(1)->play("/track");
    const SoundSourcePtr effect = g_sounds.playOnChannel(3, "/hit", 0, 0, 0);
    ASSERT_TRUE(music && effect);
    // Waits until both streams have their data; otherwise the calls below would act on sources
    // still waiting for a file.
    EXPECT_TRUE(pollUntil([&] { return music->isBuffering() && effect->isBuffering(); }));
    // The argument names the channel to spare: music on channel 1 goes on, the hit on channel 3
    // stops. stopAll makes no such exception.
    g_sounds.clearSoundEffects(1);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(effect->isPlaying());

    g_sounds.stopAll();
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(SoundManagerTest, DeviceChoice)
{
    EXPECT_TRUE(g_sounds.setAudioDevice("auto"));
    EXPECT_TRUE(g_sounds.setAudioDevice("(auto-select)"));
    EXPECT_EQ(g_sounds.getAudioDevice(), "");
    EXPECT_EQ(log.count("falling back"), 0);

    // A device nobody has: the default one opens instead.
    EXPECT_TRUE(g_sounds.setAudioDevice("no such device"));
    // Falling back counts as success, so the call returns true and the log alone tells that
    // another device was opened.
    EXPECT_EQ(log.count("Unable to open audio device 'no such device', falling back to default"), 1);
    EXPECT_EQ(g_sounds.getAudioDevice(), "");
    EXPECT_TRUE(g_sounds.hasDeviceAndContext());

    // The list depends on the machine, so the test asks no more than that listing does not throw.
    EXPECT_NO_THROW(g_sounds.getAudioDevices());
    g_sounds.setPosition({10, 20});
    ALfloat x = 0, y = 0, z = 1;
    alGetListener3f(AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 10.0f);
    EXPECT_EQ(y, 20.0f);
}

} // namespace
