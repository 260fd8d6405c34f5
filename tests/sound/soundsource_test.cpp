/*
 * Plays sources on a loopback device that mixes only when render is called, so tests decide how
 * much sound passes and can measure its peak. Plain sources take a whole SoundBuffer;
 * StreamSoundSource decodes a SoundFile into a ring of four queued buffers that update must keep
 * refilling. playOut therefore alternates render and update until the source stops. Fades are the
 * exception to rendered time: they follow the real clock. Where a wrapper hides the state, the
 * tests query the OpenAL source directly.
 */
#include <AL/al.h>
#include <AL/efx.h>
#include <algorithm>
#include <cstdlib>

#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "graphics/support/resourcedir.h"
#include "sound/soundbuffer.h"
#include "sound/soundeffect.h"
#include "sound/soundfile.h"
#include "sound/streamsoundsource.h"
#include "sound/support/oggencoder.h"
#include "sound/support/openalfixture.h"
#include "support/logsince.h"

namespace {

constexpr int Rate = OpenAlLoopback::Rate;

// OpenAL dithers its mix, so silence is a level of a few units at most.
constexpr int Silence = 8;

// Widening to int before abs matters for the lowest sample: -32768 becomes 32768, which int16_t
// cannot hold.
int peak(const std::vector<int16_t>& samples)
{
    int loudest = 0;
    for(int16_t s : samples)
        loudest = std::max(loudest, std::abs(int(s)));
    return loudest;
}

// A failed query leaves the 0 in place, so a test that expects 0 cannot tell the two apart.
ALint sourceInt(const SoundSource& source, ALenum parameter)
{
    ALint value = 0;
    alGetSourcei(source.getSourceId(), parameter, &value);
    return value;
}

float sourceFloat(const SoundSource& source, ALenum parameter)
{
    ALfloat value = 0;
    alGetSourcef(source.getSourceId(), parameter, &value);
    return value;
}

class SoundSourceTest : public ::testing::Test
{
protected:
    SoundFilePtr tone(const std::string& name, int frames, int channels = 1)
    {
        dir.write(name, encodeOggVorbis(sineTone(frames, channels, Rate, 441.0), channels, Rate));
        return SoundFile::loadSoundFile("/" + name);
    }
    SoundBufferPtr bufferOf(const SoundFilePtr& file)
    {
        auto buffer = std::make_shared<SoundBuffer>();
        EXPECT_TRUE(buffer->fillBuffer(file));
        return buffer;
    }
    // Renders and services the stream until it stops; false when it is still playing after the limit.
    bool playOut(SoundSource& source, int maxFrames)
    {
        // Works in steps of 4096 frames, so a limit that is no multiple is rounded up: 10000
        // frames would mean three steps, 12288 frames. update follows each render because the ring
        // has to be refilled before it runs dry.
        for(int frames = 0; frames < maxFrames; frames += 4096) {
            openal.render(4096);
            source.update();
            if(!source.isPlaying())
                return true;
        }
        return false;
    }

    ResourceDir dir;
    // Sources, buffers and effects made in a test body are destroyed before the fixture's members,
    // so their OpenAL objects go while the device is still there.
    OpenAlLoopback openal;
    LogSince log;
};

TEST_F(SoundSourceTest, ANewSourceHasTheDefaults)
{
    SoundSource source;
    EXPECT_NE(source.getSourceId(), 0u);
    EXPECT_FLOAT_EQ(source.getGain(), 1.0f);
    EXPECT_FLOAT_EQ(source.getPitch(), 1.0f);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_REFERENCE_DISTANCE), 128.0f);
    EXPECT_EQ(source.getFadeState(), SoundFade::NoFading);
    EXPECT_EQ(source.getEffectSlot(), 0u);
    EXPECT_EQ(source.getKind(), SoundSource::Plain);
    EXPECT_TRUE(source.isPlaying()); // OpenAL's initial state is not "stopped"
}

TEST_F(SoundSourceTest, SettersReachOpenAl)
{
    SoundSource source;
    source.setGain(0.25f);
    source.setPitch(1.5f);
    source.setPosition({3, -4});
    source.setRelative(true);
    source.setLooping(true);
    source.setReferenceDistance(64.0f);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.25f);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_PITCH), 1.5f);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_REFERENCE_DISTANCE), 64.0f);
    EXPECT_EQ(sourceInt(source, AL_SOURCE_RELATIVE), AL_TRUE);
    EXPECT_EQ(sourceInt(source, AL_LOOPING), AL_TRUE);
    // z starts at 1 so that the 0 expected below must have come from OpenAL: a 2D position lies in
    // the plane z = 0.
    ALfloat x = 0, y = 0, z = 1;
    alGetSource3f(source.getSourceId(), AL_POSITION, &x, &y, &z);
    EXPECT_EQ(x, 3.0f);
    EXPECT_EQ(y, -4.0f);
    EXPECT_EQ(z, 0.0f);
}

TEST_F(SoundSourceTest, PlaysAWholeBufferToItsEnd)
{
    SoundSource source;
    source.setBuffer(bufferOf(tone("beep.ogg", 4410)));
    source.play();
    EXPECT_GT(peak(openal.render(2048)), 4000);
    // Together with the first 2048 frames this makes 6144, past the 4410 of the beep, so the
    // source has reached its end.
    openal.render(4096);
    EXPECT_FALSE(source.isPlaying());
    EXPECT_LT(peak(openal.render(1024)), Silence);
}

TEST_F(SoundSourceTest, StopDropsTheBufferSoALaterPlayIsSilent)
{
    SoundSource source;
    // The tone is far longer than the 2048 frames rendered below, so the silence comes from the
    // dropped buffer and not from the sound running out.
    source.setBuffer(bufferOf(tone("beep.ogg", 44100)));
    source.play();
    source.stop();
    EXPECT_EQ(sourceInt(source, AL_BUFFER), 0);
    source.play();
    EXPECT_LT(peak(openal.render(2048)), Silence);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(SoundSourceTest, FadesByTheRealClock)
{
    SoundSource source;
    source.setGain(0.8f);
    // The long fade makes the check independent of machine speed: the gain rises by 0.8 / 60 per
    // second and would need 7.5 s to reach 0.1.
    source.setFading(SoundFade::FadingIn, 60.0f);
    EXPECT_FLOAT_EQ(sourceFloat(source, AL_GAIN), 0.0f);
    source.update();
    EXPECT_LT(source.getGain(), 0.1f);
    EXPECT_EQ(source.getFadeState(), SoundFade::FadingIn);

    // A fade-out that is over at the next update restores the gain and stops the source.
    SoundSource out;
    out.setBuffer(bufferOf(tone("long.ogg", 44100)));
    out.setGain(0.6f);
    out.play();
    out.setFading(SoundFade::FadingOut, 0.001f);
    // Five milliseconds outlast the fade of one, so a single update finds it finished.
    stdext::millisleep(5);
    out.update();
    EXPECT_FLOAT_EQ(out.getGain(), 0.6f);
    EXPECT_FALSE(out.isPlaying());
    EXPECT_EQ(out.getFadeState(), SoundFade::NoFading);
}

TEST_F(SoundSourceTest, SendsToAnEffectUntilItIsRemoved)
{
    auto effect = std::make_shared<SoundEffect>(openal.device());
    ASSERT_NE(effect->getEffectSlot(), 0u);
    effect->setPreset("cave");

    // The reverb's tail goes on after the dry sound has ended.
    const SoundBufferPtr beep = bufferOf(tone("beep.ogg", 2205));
    // Renders 2205 + 1024 frames to get past the dry beep, then measures the next 8192, where
    // anything loud must be reverb. Each call makes its own source, so the two runs share just the
    // buffer and the effect.
    const auto tailOf = [&](bool withEffect) {
        SoundSource source;
        source.setBuffer(beep);
        if(withEffect)
            source.setEffect(effect);
        source.play();
        openal.render(2205 + 1024);
        return peak(openal.render(8192));
    };
    // The dry run comes first, while nothing has been sent to the effect yet; after the wet run a
    // lingering tail could spoil it.
    EXPECT_LT(tailOf(false), Silence);
    EXPECT_GT(tailOf(true), 50);

    log.mark();
    SoundSource source;
    source.removeEffect(); // nothing attached: nothing to do, nothing logged
    source.setEffect(effect);
    EXPECT_EQ(source.getEffectSlot(), effect->getEffectSlot());
    source.removeEffect();
    EXPECT_EQ(source.getEffectSlot(), 0u);
    source.setEffect(nullptr);
    EXPECT_EQ(source.getEffectSlot(), 0u);
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(SoundSourceTest, StreamsALongFileThroughTheRing)
{
    // Three seconds of stereo: more than the four fragments the ring holds.
    StreamSoundSource stream;
    stream.setSoundFile(tone("music.ogg", 3 * Rate, 2));
    stream.play();
    EXPECT_EQ(sourceInt(stream, AL_BUFFERS_QUEUED), 4);
    EXPECT_GT(peak(openal.render(4096)), 4000);
    // Less than three seconds are left to play, so a limit of four leaves room for the steps of
    // 4096 and still catches a stream that never ends.
    ASSERT_TRUE(playOut(stream, 4 * Rate));
    EXPECT_TRUE(stream.isEndReached());
    EXPECT_EQ(sourceInt(stream, AL_BUFFERS_QUEUED), 0);

    // Playing again after the end rewinds.
    stream.play();
    EXPECT_FALSE(stream.isEndReached());
    EXPECT_GT(peak(openal.render(4096)), 4000);
}

TEST_F(SoundSourceTest, AShortStreamQueuesOneBufferAndEnds)
{
    StreamSoundSource stream;
    stream.setSoundFile(tone("blip.ogg", 2000));
    stream.play();
    EXPECT_EQ(sourceInt(stream, AL_BUFFERS_QUEUED), 1);
    // The end reached is the decoder's, not the listener's: all 2000 frames fit into the first
    // buffer, which has yet to be heard.
    EXPECT_TRUE(stream.isEndReached());
    EXPECT_TRUE(playOut(stream, Rate));
}

TEST_F(SoundSourceTest, ALoopingStreamRewindsItsFile)
{
    StreamSoundSource stream;
    stream.setLooping(true);
    EXPECT_TRUE(stream.isLooping());
    // Looping is done by rewinding the file. With AL_LOOPING set, OpenAL would repeat the queue
    // itself and never report a buffer as processed, so nothing could be refilled.
    EXPECT_EQ(sourceInt(stream, AL_LOOPING), AL_FALSE);
    stream.setSoundFile(tone("blip.ogg", 2000));
    stream.play();
    // The same 2000 frames filled one buffer without looping; here the file is rewound until all
    // four are queued.
    EXPECT_EQ(sourceInt(stream, AL_BUFFERS_QUEUED), 4);
    // False is the wanted result: the stream is still playing when the limit is reached.
    EXPECT_FALSE(playOut(stream, 2 * Rate));
    EXPECT_GT(peak(openal.render(4096)), 4000);
}

TEST_F(SoundSourceTest, AStreamWithNothingToGiveStopsEvenWhenLooping)
{
    dir.write("silence.ogg", encodeOggVorbis({}, 1, Rate));
    StreamSoundSource stream;
    // Rewinding an empty file yields no data however often it is tried, so looping must not keep
    // the stream alive or trap it in a refill.
    stream.setLooping(true);
    stream.setSoundFile(SoundFile::loadSoundFile("/silence.ogg"));
    log.mark();
    stream.play();
    EXPECT_TRUE(playOut(stream, 8 * 4096));
    EXPECT_EQ(log.count("audio buffer underrun"), 0);

    // Here there is data, but no OpenAL format for six channels. The stream must stop as well, and
    // report the format once instead of at each refill.
    StreamSoundSource six;
    six.setSoundFile(tone("six.ogg", 1000, 6));
    six.play();
    EXPECT_TRUE(playOut(six, 8 * 4096));
    EXPECT_EQ(log.count("Unable to determine sample format for '/six.ogg'"), 1);
}

TEST_F(SoundSourceTest, APlayBeforeTheFileArrivesStartsWithIt)
{
    StreamSoundSource stream;
    // Without a file, play records the request, and the stream counts as playing so that it is not
    // taken for finished.
    stream.play();
    EXPECT_TRUE(stream.isWaitingForFile());
    EXPECT_TRUE(stream.isPlaying());
    // An update during the wait must not end the stream; setSoundFile then fills the queue and
    // starts it without a second play.
    stream.update();
    stream.setSoundFile(tone("late.ogg", Rate));
    EXPECT_FALSE(stream.isWaitingForFile());
    EXPECT_GT(sourceInt(stream, AL_BUFFERS_QUEUED), 0);
    EXPECT_GT(peak(openal.render(4096)), 4000);

    // A stop in between means the file arrives to a stream that stays quiet.
    StreamSoundSource stopped;
    stopped.play();
    stopped.stop();
    EXPECT_FALSE(stopped.isPlaying());
    stopped.setSoundFile(tone("late2.ogg", Rate));
    EXPECT_EQ(sourceInt(stopped, AL_BUFFERS_QUEUED), 0);
    EXPECT_FALSE(stopped.isPlaying());
}

TEST_F(SoundSourceTest, StopAndPlayContinueFromTheDecoderPosition)
{
    StreamSoundSource stream;
    stream.setSoundFile(tone("music.ogg", 12 * Rate));
    stream.play();
    // A short render, so that nearly all of the four queued fragments are still unheard when stop
    // discards them.
    openal.render(1024);
    stream.stop();
    EXPECT_EQ(sourceInt(stream, AL_BUFFERS_QUEUED), 0);
    EXPECT_FALSE(stream.isPlaying());
    stream.play();
    EXPECT_EQ(sourceInt(stream, AL_BUFFERS_QUEUED), 4);
    // The four fragments queued before the stop are skipped: what is left of the twelve seconds
    // (about 7.4 s) plays out, where a restart from the beginning would take twelve.
    EXPECT_FALSE(playOut(stream, 7 * Rate));
    // The two limits enclose the expected 7.4 s: still playing after 7, finished within one more.
    // A restart from the beginning would fail here, with about four seconds left.
    EXPECT_TRUE(playOut(stream, Rate));
}

} // namespace
