#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "graphics/support/resourcedir.h"
#include "sound/soundmanager.h"
#include "sound/support/oggencoder.h"
#include "sound/support/openalfixture.h"
#include "support/logsince.h"

// The sound manager on OpenAL's null device, with generated sounds in a temporary work
// directory and the clock in the test's hands.
class SoundManagerFixture : public ::testing::Test
{
protected:
    static constexpr int Rate = 22050;

    void SetUp() override
    {
        useNullAudioDriver();
        g_sounds.init();
        ASSERT_TRUE(g_sounds.hasDeviceAndContext());
        g_sounds.setAudioEnabled(true);
        log.mark();
    }
    void TearDown() override { g_sounds.terminate(); }

    void writeTone(const std::string& name, int frames)
    {
        dir.write(name, encodeOggVorbis(sineTone(frames, 1, Rate, 441.0), 1, Rate));
    }
    // One effective poll: the clock moves on by the poll interval first.
    void pollOnce()
    {
        m_now += SoundManager::PollIntervalMillis * 1000;
        g_clock.setCachedMicros(m_now);
        g_sounds.poll();
    }
    // Polls until the condition holds (background loads take their time); false if it never does.
    bool pollUntil(const std::function<bool()>& done)
    {
        for(int i = 0; i < 400 && !done(); ++i) {
            pollOnce();
            stdext::millisleep(5);
        }
        return done();
    }

    ResourceDir dir;
    LogSince log;
    // The manager remembers its last poll for the life of the process, so the test clock only
    // moves forward, from test to test as well.
    static inline int64_t m_now{1'000'000'000};
};
