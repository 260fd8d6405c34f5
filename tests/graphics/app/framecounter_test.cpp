/*
 * Checks the frame pacing arithmetic by passing times in as numbers, so no test waits or reads a
 * clock. FrameCounter takes microseconds for the sleep and milliseconds for the frames per second,
 * and the two must describe the same moment. The last tests cover the rates GraphicalApplication
 * derives and stores.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/app/framecounter.h"
#include "graphics/app/graphicalapplication.h"

namespace {

TEST(FrameCounterTest, TargetWinsOverMaximumAndBothZeroIsUnlimited)
{
    struct Case
    {
        uint16_t target, max, limit;
        // One frame's time in whole microseconds less a margin of 1000: for 60 frames 1000000 / 60
        // = 16666, so 15666. Without a limit there is no sleep.
        int64_t sleep; // microseconds, asked right at the end of the previous frame
    };
    const Case cases[] = {
        {0, 30, 30, 33333 - 1000},
        {60, 30, 60, 16666 - 1000},
        {0, 0, 0, 0},
        {0, 300, 300, 3333 - 1000},
        {1, 0, 1, 1000000 - 1000},
    };
    for(const Case& c : cases) {
        FrameCounter counter(c.target, 5000, 5);
        counter.setMaxFps(c.max);
        EXPECT_EQ(counter.getLimit(), c.limit) << c.target << "/" << c.max;
        EXPECT_EQ(counter.sleepBeforeFrame(5000), c.sleep) << c.target << "/" << c.max;
    }
}

TEST(FrameCounterTest, SleepShrinksWithTheFrameAndStaysWithinASecond)
{
    FrameCounter counter(60, 0, 0);
    EXPECT_EQ(counter.sleepBeforeFrame(10000), 16666 - 10000 - 1000);
    // 16666 - 16000 - 1000 is below zero, so a late frame does not wait at all.
    EXPECT_EQ(counter.sleepBeforeFrame(16000), 0);
    // A time far before the last frame would ask for 5015666 microseconds, which is cut to the
    // maximum.
    EXPECT_EQ(counter.sleepBeforeFrame(-5000000), FrameCounter::MaxSleepMicros);
}

TEST(FrameCounterTest, TimesBeyondThirtyTwoBitsStillPace)
{
    // Hours into a run the microsecond counts no longer fit 32 bits.
    const int64_t hours = int64_t(10) * 3600 * 1000000;
    FrameCounter counter(60, hours, hours / 1000);
    EXPECT_EQ(counter.sleepBeforeFrame(hours + 1000), 16666 - 1000 - 1000);
}

TEST(FrameCounterTest, ASecondEndsOnlyAfterMoreThanOneThousandMilliseconds)
{
    FrameCounter counter(60, 0, 0);
    EXPECT_FALSE(counter.frameEnded(500000, 500));
    EXPECT_FALSE(counter.frameEnded(1000000, 1000));
    EXPECT_TRUE(counter.frameEnded(1001000, 1001));
    EXPECT_EQ(counter.getFps(), 3);

    // The frame whose count equals the last second's never ends a second; the next one does.
    EXPECT_FALSE(counter.frameEnded(1500000, 1500));
    EXPECT_FALSE(counter.frameEnded(1600000, 1600));
    // The last second ended at 1001, so 1499 milliseconds have passed, but this is the third frame
    // and the last second also had three.
    EXPECT_FALSE(counter.frameEnded(2500000, 2500));
    EXPECT_TRUE(counter.frameEnded(2600000, 2600));
    EXPECT_EQ(counter.getFps(), 4);
}

// Any one of vsync, a maximum or a target is enough for the fixed rate of 500; with none of them
// processing is unlimited too.
TEST(FrameCounterTest, ProcessingRunsFastWheneverTheMainLoopIsLimited)
{
    struct Case
    {
        bool vsync;
        uint16_t max, target, processing;
    };
    const Case cases[] = {{false, 0, 0, 0}, {true, 0, 0, 500}, {false, 300, 0, 500}, {false, 0, 60, 500}};
    for(const Case& c : cases)
        EXPECT_EQ(GraphicalApplication::processingTargetFor(c.vsync, c.max, c.target), c.processing);
}

TEST(FrameCounterTest, ApplicationFpsSettersKeepTheirValues)
{
    GraphicalApplication app;
    EXPECT_EQ(app.getTargetFps(), 60);
    EXPECT_EQ(app.getProcessingTargetFps(), 60);
    app.setMaxFps(300);
    EXPECT_EQ(app.getMaxFps(), 300);
    // Resetting means 0, no target, and not the 60 the application starts with.
    app.resetTargetFps();
    EXPECT_EQ(app.getTargetFps(), 0);
    app.setTargetFps(60);
    EXPECT_EQ(app.getTargetFps(), 60);
}

} // namespace
