/*
 * Paces a loop by sleeping for what is left of the frame's time, then counts the frame and
 * publishes the count once more than a second has passed. Each frame is timed from the end of the
 * one before, so a late frame is not made up for.
 */
#include "graphics/app/framecounter.h"

#include <algorithm>

#include "foundation/dispatch/clock.h"

FrameCounter::FrameCounter(uint16_t targetFps) : FrameCounter(targetFps, g_clock.realMicros(), g_clock.realMillis()) {}

FrameCounter::FrameCounter(uint16_t targetFps, int64_t nowMicros, int64_t nowMillis)
    : m_targetFps(targetFps), m_secondStart(nowMillis), m_lastFrame(nowMicros)
{
}

uint16_t FrameCounter::getLimit() const
{
    const uint16_t target = m_targetFps.load();
    return target != 0 ? target : m_maxFps.load();
}

int64_t FrameCounter::sleepBeforeFrame(int64_t nowMicros) const
{
    const uint16_t limit = getLimit();
    if(limit == 0)
        return 0;
    // At a limit of 60, 5000 microseconds after the last frame: 16666 - 5000 - 1000 = 10666 to
    // sleep. A late frame gives a negative number, clamped to 0.
    const int64_t remaining = 1000000 / limit + m_lastFrame - nowMicros - EarlyWakeMicros;
    return std::clamp<int64_t>(remaining, 0, MaxSleepMicros);
}

bool FrameCounter::frameEnded(int64_t nowMicros, int64_t nowMillis)
{
    m_lastFrame = nowMicros;
    ++m_frames;
    // A count equal to the last second's leaves the second open one frame longer.
    if(m_frames == m_fps.load())
        return false;
    if(nowMillis - m_secondStart <= 1000)
        return false;
    m_fps = m_frames;
    m_secondStart = nowMillis;
    m_frames = 0;
    return true;
}

bool FrameCounter::update()
{
    stdext::microsleep(sleepBeforeFrame(g_clock.realMicros()));
    return frameEnded(g_clock.realMicros(), g_clock.realMillis());
}
