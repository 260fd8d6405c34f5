#pragma once

#include <atomic>
#include <cstdint>

// Counts the frames of one loop per second and paces the loop to its limit: the target fps when
// set, else the maximum fps; 0 for both means no limit. Times are the clock's real time.
class FrameCounter
{
public:
    // Wake this much before the frame's due time: sleeping tends to overshoot.
    static constexpr int64_t EarlyWakeMicros = 1000;
    static constexpr int64_t MaxSleepMicros = 1000000;

    explicit FrameCounter(uint16_t targetFps = 60);
    // Starts counting at the given real time instead of now.
    FrameCounter(uint16_t targetFps, int64_t nowMicros, int64_t nowMillis);

    // Sleeps until the frame is due, then counts it; true when a second has just ended.
    bool update();

    // The steps of update on given times, for a clock the caller controls.
    int64_t sleepBeforeFrame(int64_t nowMicros) const;
    bool frameEnded(int64_t nowMicros, int64_t nowMillis);
    void setLastFrame(int64_t micros) { m_lastFrame = micros; }

    uint16_t getFps() const { return m_fps.load(); }
    uint16_t getMaxFps() const { return m_maxFps.load(); }
    uint16_t getTargetFps() const { return m_targetFps.load(); }
    void setMaxFps(uint16_t fps) { m_maxFps = fps; }
    void setTargetFps(uint16_t fps) { m_targetFps = fps; }
    uint16_t getLimit() const;

private:
    // Written by the scripts' thread or the other loop, read by the counting loop.
    std::atomic<uint16_t> m_maxFps{0};
    std::atomic<uint16_t> m_targetFps;
    std::atomic<uint16_t> m_fps{0};
    uint16_t m_frames{0};
    int64_t m_secondStart;
    int64_t m_lastFrame;
};
