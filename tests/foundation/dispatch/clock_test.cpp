#include <chrono>
#include <cstdint>

#include <gtest/gtest.h>

#include "foundation/dispatch/clock.h"
#include "foundation/dispatch/timer.h"

namespace {

TEST(Clock, CachedValuesFollowMicros)
{
    g_clock.setCachedMicros(1999);
    EXPECT_EQ(g_clock.micros(), 1999);
    EXPECT_EQ(g_clock.millis(), 1);
    EXPECT_FLOAT_EQ(g_clock.seconds(), 0.001999f);

    g_clock.setCachedMicros(int64_t{5'000'000'123});
    EXPECT_EQ(g_clock.millis(), 5'000'000);
    EXPECT_FLOAT_EQ(g_clock.seconds(), 5000.000123f);
}

TEST(Clock, UpdateCachesTheRealTimeAndReadsLeaveTheCacheAlone)
{
    g_clock.update();
    const int64_t cached = g_clock.micros();
    EXPECT_GE(cached, 0);
    EXPECT_EQ(g_clock.millis(), cached / 1000);

    stdext::millisleep(2);
    EXPECT_GE(g_clock.realMicros(), cached + 2000);
    EXPECT_GE(g_clock.realMillis(), cached / 1000 + 2);
    EXPECT_EQ(g_clock.micros(), cached);

    g_clock.update();
    EXPECT_GE(g_clock.micros(), cached + 2000);
}

TEST(Timer, CountsFromTheShiftedStartOnTheCachedClock)
{
    g_clock.setCachedMicros(10'000'000);
    Timer timer;
    timer.stop();
    timer.restart(500);
    EXPECT_FALSE(timer.isStopped());
    EXPECT_EQ(timer.startTicks(), 9'500);
    EXPECT_EQ(timer.ticksElapsed(), 500);

    g_clock.setCachedMicros(10'250'999);
    EXPECT_EQ(timer.ticksElapsed(), 750);
}

TEST(Sleep, NonPositiveDurationsReturnAtOnceAndPositiveOnesWaitAtLeastThatLong)
{
    using namespace std::chrono;
    const auto before = steady_clock::now();
    stdext::millisleep(0);
    stdext::millisleep(-1000);
    stdext::microsleep(0);
    stdext::microsleep(INT64_MIN);
    // Generous: only a sleep that really waited on a negative duration would get near it.
    EXPECT_LT(steady_clock::now() - before, milliseconds(500));

    const auto start = steady_clock::now();
    stdext::millisleep(3);
    EXPECT_GE(steady_clock::now() - start, milliseconds(3));
    const auto microStart = steady_clock::now();
    stdext::microsleep(1500);
    EXPECT_GE(steady_clock::now() - microStart, microseconds(1500));
}

} // namespace
