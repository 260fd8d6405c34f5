/*
 * Keeps only a start time to subtract: a restart shifted by 200 reads 200 at once.
 */
#include "foundation/dispatch/timer.h"

#include "foundation/dispatch/clock.h"

void Timer::restart(int64_t shiftMillis)
{
    m_startTicks = g_clock.millis() - shiftMillis;
    m_stopped = false;
}

int64_t Timer::ticksElapsed() const
{
    return g_clock.millis() - m_startTicks;
}
