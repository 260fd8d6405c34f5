/*
 * Steps animated textures through time under a clock that the test sets by hand, and records which
 * frame is shown. The fixture remembers the real time at the start, moves the cached time forward
 * in milliseconds and puts it back at the end. Repaint requests go to two counters, one for
 * textures on the map and one for the rest. Most tests create the texture first and then call
 * update after each step, as the shown frame changes there.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/dispatch/clock.h"
#include "graphics/texture/animatedtexture.h"
#include "graphics/image/image.h"
#include "graphics/support/glcontext.h"
#include "graphics/support/pngbuilder.h"

namespace {

class AnimatedTextureTest : public gltest::GraphicsTest
{
protected:
    void SetUp() override
    {
        GraphicsTest::SetUp();
        // The base class may skip or fail without a context. Returning here leaves m_start at 0,
        // which tells TearDown not to touch the clock.
        if(IsSkipped() || HasFatalFailure())
            return;
        m_start = g_clock.micros();
        AnimatedTexture::setRepaintRequest([this](bool onMap) { ++(onMap ? m_mapRepaints : m_foregroundRepaints); });
    }
    void TearDown() override
    {
        // The callback captures this fixture, so it must be removed before the fixture is
        // destroyed.
        AnimatedTexture::setRepaintRequest(nullptr);
        if(m_start != 0)
            g_clock.setCachedMicros(m_start);
    }

    void advance(int64_t millis)
    {
        m_now += millis;
        // The time is computed from the fixed start, not from the running clock, so real time
        // spent in a test does not shift the frames. The clock counts microseconds.
        g_clock.setCachedMicros(m_start + m_now * 1000);
    }

    // The red channel of each frame holds its index, so the images differ. The delays are moved
    // only after the loop has used their count.
    static std::shared_ptr<AnimatedTexture> make(std::vector<uint16_t> delays, uint16_t plays)
    {
        std::vector<ImagePtr> frames;
        for(std::size_t i = 0; i < delays.size(); ++i)
            frames.push_back(std::make_shared<Image>(Size(2, 2), 4, pngtest::solid(2, 2, uint8_t(i), 0, 0, 255).data()));
        return std::make_shared<AnimatedTexture>(Size(2, 2), frames, std::move(delays), plays);
    }

    // Advances in steps of 'step' ms for 'total' ms and records the frame after each step.
    std::vector<uint32_t> run(AnimatedTexture& texture, int total, int step)
    {
        std::vector<uint32_t> shown;
        for(int t = 0; t < total; t += step) {
            advance(step);
            texture.update();
            shown.push_back(texture.getCurrentFrameIndex());
        }
        return shown;
    }

    int64_t m_start{0};
    int64_t m_now{0};
    int m_mapRepaints{0};
    int m_foregroundRepaints{0};
};

} // namespace

TEST_F(AnimatedTextureTest, BeforeCreationEveryUpdateCopiesNameZeroAndRepaints)
{
    auto texture = make({100, 200}, 0);
    texture->update();
    texture->update();
    EXPECT_EQ(texture->getId(), 0u);
    EXPECT_EQ(texture->getCurrentFrameIndex(), 0u);
    // Each update asks for a repaint although the frame index stays at 0 and no time has passed.
    EXPECT_EQ(m_foregroundRepaints, 2);
    texture->setOnMap(true);
    texture->update();
    EXPECT_EQ(m_mapRepaints, 1);
}

TEST_F(AnimatedTextureTest, DelaysAlternateForEver)
{
    auto texture = make({100, 200}, 0);
    texture->create();
    texture->update(); // takes the first frame's name
    EXPECT_EQ(texture->getId(), texture->getCurrentFrame()->getId());
    EXPECT_NE(texture->getId(), 0u);
    // The 18 steps cover three rounds of 300 ms. Frame 1 appears at 100 ms, frame 0 again at 300
    // ms, and the last step at 900 ms ends on frame 0.
    const auto shown = run(*texture, 900, 50);
    // frame 0 for 100 ms, frame 1 for 200 ms, ...
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0, 0, 1, 1, 1, 1, 0}));
    EXPECT_EQ(texture->getId(), texture->getCurrentFrame()->getId());
}

TEST_F(AnimatedTextureTest, PlayCountStopsOnTheFirstFrameAndStopsAgainAfterARestart)
{
    auto texture = make({100, 100, 100}, 2);
    texture->create();
    texture->update();
    const auto shown = run(*texture, 1000, 100);
    // Two rounds of 300 ms end at 600 ms, the sixth step. From then on the index stays at 0.
    EXPECT_EQ(shown, (std::vector<uint32_t>{1, 2, 0, 1, 2, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(texture->isStopped());
    EXPECT_EQ(texture->getCompletedLoops(), 2u);

    texture->restart(); // as an attached effect taking it into use again
    const auto again = run(*texture, 500, 100);
    // After a restart one round is played, not two: the index returns to 0 at 300 ms and stays
    // there.
    EXPECT_EQ(again, (std::vector<uint32_t>{1, 2, 0, 0, 0}));
    EXPECT_TRUE(texture->isStopped());
}

TEST_F(AnimatedTextureTest, ExternalPositionsWrapAndRefuseBadIndexes)
{
    auto texture = make({100, 100, 100}, 1);
    // The caller owns index and timer here, so several users can show one texture at different
    // positions.
    Timer timer;
    uint32_t index = 2;
    advance(50);
    const TexturePtr last = texture->get(index, timer);
    EXPECT_EQ(index, 2u);
    advance(100);
    const TexturePtr frame = texture->get(index, timer);
    // After 50 ms frame 2 was still within its 100 ms. The next 100 ms take it past the end and
    // the index wraps to 0, even with a play count of 1.
    EXPECT_EQ(index, 0u);
    EXPECT_NE(frame, nullptr);
    EXPECT_NE(frame, last);
    uint32_t outside = 7;
    EXPECT_EQ(texture->get(outside, timer), nullptr);

    const int maxSize = g_graphics.getMaxTextureSize();
    // The limit is global and the frames are refused while the texture is constructed, so it can
    // be restored right afterwards.
    g_graphics.setMaxTextureSize(1);
    auto refused = make({100}, 0);
    g_graphics.setMaxTextureSize(maxSize);
    uint32_t zero = 0;
    EXPECT_EQ(refused->get(zero, timer), nullptr);
    EXPECT_EQ(refused->getCurrentFrame(), nullptr);
    refused->create();
    refused->update();
    EXPECT_EQ(refused->getId(), 0u);
}

TEST_F(AnimatedTextureTest, SmoothingReachesTheFramesOnTheMainThread)
{
    auto texture = make({100, 100}, 0);
    texture->create();
    std::thread([&] { texture->setSmooth(true); }).join();
    EXPECT_TRUE(texture->isSmooth());
    TexturePtr frame = texture->getCurrentFrame();
    EXPECT_FALSE(frame->isSmooth());
    // The thread set the flag on the animated texture itself, but the frames have OpenGL state and
    // wait for this poll on the main thread.
    g_graphicsDispatcher.poll();
    EXPECT_TRUE(frame->isSmooth());
    texture->setRepeat(true); // from the main thread: at once
    EXPECT_TRUE(frame->isRepeat());
}
