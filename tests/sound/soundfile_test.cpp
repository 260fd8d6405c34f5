/*
 * Encodes sine tones to Ogg Vorbis, writes them to a temporary resource directory and loads them
 * through SoundFile, so the real decoder runs without stored sample files. The first fixture
 * covers format, decoding, rewinding and refusal of bad input, and needs no OpenAL.
 * SoundBufferTest adds a loopback device and passes the same kind of files on to SoundBuffer.
 * Refusal takes two forms: loadSoundFile throws for a missing or unrecognised file, but logs and
 * returns null for Ogg data it cannot decode.
 */
#include <AL/al.h>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "foundation/text/exception.h"
#include "graphics/support/resourcedir.h"
#include "sound/oggsoundfile.h"
#include "sound/soundbuffer.h"
#include "sound/support/oggencoder.h"
#include "sound/support/openalfixture.h"
#include "support/logsince.h"

namespace {

constexpr int Rate = 22050;

class SoundFileTest : public ::testing::Test
{
protected:
    SoundFilePtr load(const std::string& name, const std::string& contents)
    {
        dir.write(name, contents);
        return SoundFile::loadSoundFile("/" + name);
    }
    SoundFilePtr loadTone(const std::string& name, int frames, int channels)
    {
        return load(name, encodeOggVorbis(sineTone(frames, channels, Rate, 441.0), channels, Rate));
    }
    // Sizes and read results are in bytes, while a sample takes two. The vector is cut to what
    // read returned, so a short read shows up as a smaller size.
    std::vector<int16_t> readAll(const SoundFilePtr& file)
    {
        std::vector<int16_t> samples(size_t(file->getSize() / 2));
        const int32_t got = file->read(samples.data(), int32_t(file->getSize()));
        samples.resize(size_t(got / 2));
        return samples;
    }

    ResourceDir dir;
    LogSince log;
};

TEST_F(SoundFileTest, FormatsFollowTheChannelCount)
{
    const struct { int channels; int format; } cases[] = {{1, 0x1101}, {2, 0x1103}, {6, 0x1030}};
    for(const auto& c : cases) {
        const SoundFilePtr file = loadTone("tone" + std::to_string(c.channels) + ".ogg", 2000, c.channels);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->getSampleFormat(), c.format) << c.channels << " channels";
        EXPECT_EQ(file->getChannels(), c.channels);
        EXPECT_EQ(file->getRate(), Rate);
        EXPECT_EQ(file->getBitsPerSample(), 16);
        // A frame holds one 16-bit sample per channel: 2000 stereo frames make 2 * 2000 * 2 = 8000
        // bytes, six channels 24000.
        EXPECT_EQ(file->getSize(), int64_t(c.channels) * 2000 * 2);
    }
}

TEST_F(SoundFileTest, DecodesTheEncodedTone)
{
    const std::vector<int16_t> tone = sineTone(Rate, 1, Rate, 441.0);
    const SoundFilePtr file = load("tone.ogg", encodeOggVorbis(tone, 1, Rate));
    ASSERT_TRUE(file);
    const std::vector<int16_t> decoded = readAll(file);
    ASSERT_EQ(decoded.size(), tone.size());

    // Vorbis is lossy: the decoded wave must stay close to the tone, sample by sample.
    double error = 0.0, signal = 0.0;
    for(size_t i = 0; i < tone.size(); ++i) {
        error += std::pow(double(decoded[i]) - tone[i], 2);
        signal += std::pow(double(tone[i]), 2);
    }
    // The root of error energy over signal energy is independent of loudness: the deviation must
    // stay below 5% of the tone's own level.
    EXPECT_LT(std::sqrt(error / signal), 0.05);
}

TEST_F(SoundFileTest, ReadAfterResetRepeatsTheFirstRead)
{
    const SoundFilePtr file = loadTone("tone.ogg", 6000, 2);
    ASSERT_TRUE(file);
    // 5000 bytes are 1250 of the 6000 stereo frames, so the first read stops well inside the file
    // and reset has something to rewind.
    std::vector<char> first(5000), again(5000);
    ASSERT_EQ(file->read(first.data(), int32_t(first.size())), 5000);
    EXPECT_EQ(file->reset(), 0);
    ASSERT_EQ(file->read(again.data(), int32_t(again.size())), 5000);
    EXPECT_EQ(first, again);
}

TEST_F(SoundFileTest, ReadsOfNothingAndPastTheEndGiveZero)
{
    const SoundFilePtr file = loadTone("tone.ogg", 1000, 1);
    ASSERT_TRUE(file);
    char byte = 0;
    EXPECT_EQ(file->read(&byte, 0), 0);
    EXPECT_EQ(file->read(&byte, -5), 0);
    // The full 1000 samples are still there, so the reads of 0 and -5 bytes before did not move
    // the position.
    EXPECT_EQ(readAll(file).size(), 1000u);
    EXPECT_EQ(file->read(&byte, 1), 0);
}

TEST_F(SoundFileTest, RefusesFilesThatAreNotOgg)
{
    dir.write("NotOgg.ogg", "RIFF....WAVEfmt ");
    try {
        SoundFile::loadSoundFile("/NotOgg.ogg");
        FAIL() << "no exception";
    } catch(const stdext::exception& e) {
        EXPECT_STREQ(e.what(), "unknown sound file format /NotOgg.ogg");
    }
    // Shorter than the four-character signature "OggS", so the format check has to cope with too
    // few bytes.
    dir.write("short.ogg", "Og");
    EXPECT_THROW(SoundFile::loadSoundFile("/short.ogg"), stdext::exception);
    EXPECT_THROW(SoundFile::loadSoundFile("/missing.ogg"), stdext::exception);
}

TEST_F(SoundFileTest, OggWithoutVorbisIsNotSupported)
{
    // An Ogg page header with nothing a Vorbis decoder accepts behind it.
    std::string page = "OggS";
    page.append(60, '\x01');
    log.mark();
    EXPECT_FALSE(load("other.ogg", page));
    EXPECT_EQ(log.count("Ogg file not supported: /other.ogg"), 1);
}

TEST_F(SoundFileTest, CorruptPagesNeitherHangNorOverrun)
{
    std::string data = encodeOggVorbis(sineTone(Rate, 2, Rate, 441.0), 2, Rate);
    // The first third stays intact; after it one byte in 97 is altered, which spreads the damage
    // over the rest of the data.
    for(size_t i = data.size() / 3; i < data.size(); i += 97)
        data[i] = char(data[i] ^ 0x5a);
    const SoundFilePtr file = load("corrupt.ogg", data);
    if(!file)
        return; // refused outright: as good as decoding what is left
    // The extra 4096 bytes lie behind the size passed to read and hold 0x7f. The first of them is
    // checked afterwards, so a write past the limit shows up there.
    std::vector<char> samples(size_t(file->getSize()) + 4096, 0x7f);
    const int32_t got = file->read(samples.data(), int32_t(file->getSize()));
    EXPECT_GE(got, 0);
    EXPECT_LE(got, file->getSize());
    EXPECT_EQ(samples[size_t(file->getSize())], 0x7f);
}

class SoundBufferTest : public SoundFileTest
{
protected:
    // Buffers are locals of the test body, so they are destroyed while this device still exists.
    OpenAlLoopback openal;
};

TEST_F(SoundBufferTest, FillsTheWholeFile)
{
    const SoundFilePtr file = loadTone("tone.ogg", 3000, 2);
    ASSERT_TRUE(file);
    SoundBuffer buffer;
    ASSERT_TRUE(buffer.fillBuffer(file));
    ALint size = 0, channels = 0;
    alGetBufferi(buffer.getBufferId(), AL_SIZE, &size);
    alGetBufferi(buffer.getBufferId(), AL_CHANNELS, &channels);
    // AL_SIZE is in bytes: 3000 frames * 2 channels * 2 bytes = 12000, the whole decoded file.
    EXPECT_EQ(size, 3000 * 2 * 2);
    EXPECT_EQ(channels, 2);
}

TEST_F(SoundBufferTest, RefusesWhatItCannotUpload)
{
    // Six channels load and decode, but the upload has no format for them; the empty file has a
    // format but no data. Each therefore fails at a different step, with its own message.
    const SoundFilePtr six = loadTone("six.ogg", 1000, 6);
    const SoundFilePtr empty = load("empty.ogg", encodeOggVorbis({}, 1, Rate));
    ASSERT_TRUE(six);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getSize(), 0);

    SoundBuffer buffer;
    log.mark();
    EXPECT_FALSE(buffer.fillBuffer(six));
    EXPECT_EQ(log.count("Unable to determine sample format for '/six.ogg'"), 1);
    EXPECT_FALSE(buffer.fillBuffer(empty));
    EXPECT_EQ(log.count("Unable to fill audio buffer data for '/empty.ogg'"), 1);
    // A null file is refused like an unknown format, and the message then has no name to show.
    EXPECT_FALSE(buffer.fillBuffer(nullptr));
    EXPECT_EQ(log.count("Unable to determine sample format for ''"), 1);
}

} // namespace
