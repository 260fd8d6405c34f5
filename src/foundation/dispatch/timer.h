#pragma once

#include <cstdint>

// A millisecond stopwatch on the cached time of `g_clock`; used by one thread at a time.
class Timer
{
public:
    Timer() { restart(); }

    // Starts again as if the timer had been started `shiftMillis` ago.
    void restart(int64_t shiftMillis = 0);
    void stop() { m_stopped = true; }

    int64_t startTicks() const { return m_startTicks; }
    int64_t ticksElapsed() const;
    bool isStopped() const { return m_stopped; }

private:
    int64_t m_startTicks{0};
    bool m_stopped{false};
};
