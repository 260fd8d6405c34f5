/*
 * Tests a sound channel's queue, gain, fades and its enabled state through the sound manager.
 * Queued entries start when the manager is polled, not when they are added, so tests enqueue, poll
 * once and then look at the current source. A sound ends by being stopped, and the poll after that
 * brings up the next entry. Sounds played directly on a channel run beside the queue's current one
 * and share its gain and its stop.
 */
#include "sound/soundchannel.h"
#include "sound/soundsource.h"
#include "sound/support/soundmanagerfixture.h"

namespace {

class SoundChannelTest : public SoundManagerFixture
{
protected:
    void SetUp() override
    {
        SoundManagerFixture::SetUp();
        // The tones are long, so that a sound ends when a test stops it and not by itself.
        for(const char* name : {"a", "b", "c"})
            writeTone(std::string(name) + ".ogg", 10 * Rate);
    }
    // Ends the channel's current sound the way reaching its end would, and lets a poll follow.
    void finishCurrent(const SoundChannelPtr& channel)
    {
        // Needs a current source, so callers check for one first.
        channel->getCurrentSource()->stop();
        pollOnce();
    }
};

TEST_F(SoundChannelTest, ANewChannelIsEnabledAndEmpty)
{
    const SoundChannelPtr channel = g_sounds.getChannel(42);
    EXPECT_EQ(channel, g_sounds.getChannel(42));
    EXPECT_EQ(channel->getId(), 42);
    EXPECT_TRUE(channel->isEnabled());
    EXPECT_FLOAT_EQ(channel->getGain(), 1.0f);
    EXPECT_EQ(channel->getQueueSize(), 0u);
    EXPECT_EQ(soundChannelName(42), "Direct");
    EXPECT_EQ(soundChannelName(1), "Music");
    EXPECT_EQ(soundChannelName(12), "Secondary");
    EXPECT_EQ(soundChannelName(0), "Direct");
}

TEST_F(SoundChannelTest, TheShuffledPlaylistRepeatsInItsOrder)
{
    const SoundChannelPtr channel = g_sounds.getChannel(1);
    channel->enqueue("/a");
    channel->enqueue("/b");
    channel->enqueue("/c");
    // Shuffling makes the order unknown in advance. It is read before the first poll, because the
    // front of the queue moves on once an entry starts.
    const std::vector<std::string> order = channel->getQueuedFiles();
    ASSERT_EQ(order.size(), 3u);
    EXPECT_FALSE(channel->getCurrentSource()); // nothing starts at enqueue

    std::vector<std::string> played;
    pollOnce();
    // Six rounds over three entries are two full passes, so the second pass shows whether the
    // queue is shuffled again.
    for(int i = 0; i < 6; ++i) {
        ASSERT_TRUE(channel->getCurrentSource());
        played.push_back(channel->getCurrentSource()->getName());
        finishCurrent(channel);
    }
    EXPECT_EQ(played, (std::vector<std::string>{order[0], order[1], order[2], order[0], order[1], order[2]}));
}

TEST_F(SoundChannelTest, AOneEntryQueuePlaysAgainWithItsFade)
{
    const SoundChannelPtr channel = g_sounds.getChannel(1);
    channel->enqueue("/a", 1.5f);
    pollOnce();
    // Keeping this pointer holds the old source alive, so that the replacement cannot have the
    // same address and the comparison below means something.
    const SoundSourcePtr first = channel->getCurrentSource();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getFadeState(), SoundFade::FadingIn);
    finishCurrent(channel);
    ASSERT_TRUE(channel->getCurrentSource());
    EXPECT_NE(channel->getCurrentSource(), first);
    EXPECT_EQ(channel->getCurrentSource()->getFadeState(), SoundFade::FadingIn);
}

TEST_F(SoundChannelTest, StopEmptiesTheQueueAndFadesTheTrackOut)
{
    const SoundChannelPtr channel = g_sounds.getChannel(1);
    channel->enqueue("/a");
    channel->enqueue("/b");
    pollOnce();
    const SoundSourcePtr track = channel->getCurrentSource();
    // Played beside the queue: it belongs to channel 1 but does not replace the current track.
    const SoundSourcePtr effect = g_sounds.playOnChannel(1, "/c", 0, 0, 0);
    ASSERT_TRUE(track && effect);
    EXPECT_NE(effect, track);
    EXPECT_EQ(effect->getChannel(), 1);
    EXPECT_EQ(effect->getPosition(), Point(0, 0));

    // Only the queue's track fades and stays current; the direct sound on the same channel is cut
    // at once.
    channel->stop(2.0f);
    EXPECT_EQ(channel->getQueueSize(), 0u);
    EXPECT_EQ(channel->getCurrentSource(), track);
    EXPECT_EQ(track->getFadeState(), SoundFade::FadingOut);
    EXPECT_TRUE(track->isPlaying());
    EXPECT_FALSE(effect->isPlaying());

    // Without a fade time the track that is still fading out ends immediately.
    channel->stop();
    EXPECT_FALSE(channel->getCurrentSource());
    EXPECT_FALSE(track->isPlaying());
}

TEST_F(SoundChannelTest, DisablingStopsAndEnablingStartsTheNextEntryAtOnce)
{
    const SoundChannelPtr channel = g_sounds.getChannel(2);
    channel->enqueue("/a");
    channel->enqueue("/b");
    pollOnce();
    const SoundSourcePtr current = channel->getCurrentSource();
    ASSERT_TRUE(current);
    // The first entry is already playing, so the front of the queue is the one due next.
    const std::string next = channel->getQueuedFiles().front();

    channel->disable();
    EXPECT_FALSE(channel->isEnabled());
    EXPECT_FALSE(current->isPlaying());
    EXPECT_FALSE(channel->getCurrentSource());
    // Both entries are still there: starting one does not take it out of the queue, and disabling
    // does not empty it as stop does.
    EXPECT_EQ(channel->getQueueSize(), 2u);
    EXPECT_FALSE(channel->play("/a"));
    EXPECT_FALSE(g_sounds.playOnChannel(2, "/a", 0, 0, 0));

    channel->enable();
    ASSERT_TRUE(channel->getCurrentSource());
    // No poll comes in between, so enable itself must have started the entry.
    EXPECT_EQ(channel->getCurrentSource()->getName(), next);
}

TEST_F(SoundChannelTest, TheChannelGainScalesEveryStart)
{
    const SoundChannelPtr channel = g_sounds.getChannel(1);
    channel->enqueue("/a", 0, 0.8f);
    pollOnce();
    ASSERT_TRUE(channel->getCurrentSource());
    EXPECT_FLOAT_EQ(channel->getCurrentSource()->getGain(), 0.8f);
    channel->setGain(0.5f);
    // On a sound already running the channel's gain replaces the entry's own 0.8, giving 0.5 and
    // not the product.
    EXPECT_FLOAT_EQ(channel->getCurrentSource()->getGain(), 0.5f);
    finishCurrent(channel);
    ASSERT_TRUE(channel->getCurrentSource());
    // A new start multiplies the two: 0.8 * 0.5 = 0.4.
    EXPECT_FLOAT_EQ(channel->getCurrentSource()->getGain(), 0.4f);

    const SoundSourcePtr direct = channel->play("/b", 0, 0.5f);
    // Direct sounds follow the same rule: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(direct->getGain(), 0.25f);
    EXPECT_EQ(direct->getChannel(), 1);
}

TEST_F(SoundChannelTest, AChannelAtGainZeroIsSilent)
{
    const SoundChannelPtr channel = g_sounds.getChannel(3);
    channel->setGain(0.0f);
    // A zero product must stay zero here and not be taken for a left-out gain, which would mean
    // full volume.
    EXPECT_FLOAT_EQ(channel->play("/a")->getGain(), 0.0f);
    EXPECT_FLOAT_EQ(g_sounds.playOnChannel(3, "/b", 0, 0, 0)->getGain(), 0.0f);
    // A left-out gain still means full volume on a channel at full gain.
    channel->setGain(1.0f);
    EXPECT_FLOAT_EQ(channel->play("/a")->getGain(), 1.0f);
}

TEST_F(SoundChannelTest, ChannelNumbersAboveAByteKeepTheirSounds)
{
    // Cut to one byte, 300 would become 300 - 256 = 44, the channel of the second sound, and
    // stopping one would then stop both.
    const SoundSourcePtr sound = g_sounds.playOnChannel(300, "/a", 0, 0, 0);
    const SoundSourcePtr other = g_sounds.playOnChannel(44, "/b", 0, 0, 0);
    ASSERT_TRUE(sound && other);
    EXPECT_EQ(sound->getChannel(), 300);
    g_sounds.getChannel(300)->stop();
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(other->isPlaying()); // 300 is not 44 when kept in full
}

} // namespace
