/*
 * Checks when a draw pool offers a recorded frame for replay and when it holds an unchanged one
 * back. The helper publishes() records with preDraw() and at once tries to take the frame, so its
 * result tells whether that recording was offered. Time moves only by
 * RecordingPools::advanceMillis in the delay tests, which makes the limits exact. The last test
 * records and takes on two threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "graphics/support/recordingpool.h"

using drawtest::RecordingPools;

namespace {

class DrawPoolFrameTest : public ::testing::Test
{
protected:
    static void sameFrame() { g_drawPool.addFilledRect(Rect(0, 0, 10, 10), Color::red); }
    static bool publishes(DrawPoolType type, void (*record)() = sameFrame)
    {
        g_drawPool.preDraw(type, record);
        return g_drawPool.get(type)->takeFrame();
    }

    RecordingPools pools;
};

TEST_F(DrawPoolFrameTest, AnUnchangedInterfaceWaitsForItsRefreshDelayOrARepaint)
{
    DrawPool& foreground = *g_drawPool.get(DrawPoolType::FOREGROUND);
    ASSERT_TRUE(publishes(DrawPoolType::FOREGROUND));
    EXPECT_FALSE(publishes(DrawPoolType::FOREGROUND));
    EXPECT_FALSE(foreground.canRepaint());
    RecordingPools::advanceMillis(99);
    // At 99 ms the frame is still held back, at 100 it is due. The refused recording does not
    // restart the delay, or one more millisecond would not be enough.
    EXPECT_FALSE(publishes(DrawPoolType::FOREGROUND));
    RecordingPools::advanceMillis(1);
    EXPECT_TRUE(foreground.canRepaint());
    EXPECT_TRUE(publishes(DrawPoolType::FOREGROUND));

    foreground.repaint();
    EXPECT_TRUE(foreground.canRepaint());
    EXPECT_TRUE(publishes(DrawPoolType::FOREGROUND));
    // The repaint request counts for one frame only.
    EXPECT_FALSE(publishes(DrawPoolType::FOREGROUND));
    // a change is published at once
    EXPECT_TRUE(publishes(DrawPoolType::FOREGROUND, [] { g_drawPool.addFilledRect(Rect(0, 0, 11, 10), Color::red); }));
}

TEST_F(DrawPoolFrameTest, TheMapIsRedrawnOnlyWhenItChanges)
{
    ASSERT_TRUE(publishes(DrawPoolType::MAP));
    RecordingPools::advanceMillis(5000);
    // Unlike the interface, the map has no refresh delay that brings an unchanged frame back.
    EXPECT_FALSE(publishes(DrawPoolType::MAP));
    g_drawPool.get(DrawPoolType::MAP)->repaint();
    EXPECT_TRUE(publishes(DrawPoolType::MAP));
    // pools without a frame buffer publish every frame
    EXPECT_TRUE(publishes(DrawPoolType::LIGHT));
    EXPECT_TRUE(publishes(DrawPoolType::LIGHT));
}

TEST_F(DrawPoolFrameTest, APendingFrameBlocksRepaintAndAnUntakenFrameIsReplaced)
{
    DrawPool& information = *g_drawPool.get(DrawPoolType::CREATURE_INFORMATION);
    RecordingPools::advanceMillis(10);
    EXPECT_TRUE(information.canRepaint());
    // Recorded but not taken, so the frame stays pending.
    g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, sameFrame);
    EXPECT_TRUE(information.hasFrame());
    EXPECT_FALSE(information.canRepaint());

    g_drawPool.preDraw(DrawPoolType::CREATURE_INFORMATION, [] {
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4), Color::blue);
        g_drawPool.addFilledRect(Rect(0, 0, 4, 4), Color::green);
    });
    ASSERT_TRUE(information.takeFrame());
    // Two colours make two objects. One would be the old frame, three a mixture of both.
    EXPECT_EQ(RecordingPools::objects(DrawPoolType::CREATURE_INFORMATION).size(), 2u);
    EXPECT_FALSE(information.takeFrame());
    // a disabled pool may not repaint
    RecordingPools::advanceMillis(10);
    information.setEnable(false);
    EXPECT_FALSE(information.canRepaint());
}

// The handover under the spin lock: every frame taken is one whole recorded frame.
TEST_F(DrawPoolFrameTest, FramesHandedBetweenThreadsArriveWhole)
{
    DrawPool& light = *g_drawPool.get(DrawPoolType::LIGHT);
    constexpr int Frames = 2000;
    std::atomic<bool> done{false};
    std::thread recorder([&] {
        for(int frame = 0; frame < Frames; ++frame) {
            // Recording over a waiting frame would replace it, and fewer than 2000 would be taken.
            while(light.hasFrame())
                std::this_thread::yield();
            g_drawPool.preDraw(DrawPoolType::LIGHT, [frame] {
                // Frames hold 1 to 7 rectangles in alternating colours, so none merge: frame 6
                // gives seven objects of 6 vertices each.
                for(int i = 0; i < 1 + frame % 7; ++i)
                    g_drawPool.addFilledRect(Rect(i, 0, 2, 2), i % 2 ? Color::red : Color::blue);
            });
            // repaints from another thread race with nothing
            g_drawPool.get(DrawPoolType::FOREGROUND)->repaint();
        }
        done = true;
    });
    int taken = 0;
    // done is read first and set only after the last recording, so once it is true hasFrame()
    // still reports a last frame not yet taken.
    while(!done || light.hasFrame()) {
        if(!light.takeFrame())
            continue;
        ++taken;
        const auto& objects = light.getDrawingObjects();
        ASSERT_FALSE(objects.empty());
        for(const DrawObject& object : objects)
            ASSERT_EQ(object.coords->getVertexCount(), 6);
    }
    recorder.join();
    EXPECT_EQ(taken, Frames);
}

} // namespace
