/*
 * Runs a timed callback and re-arms it. nextCycle belongs after execute, whose raised count it
 * checks. Once either clears the callback, no further run follows.
 */
#include "foundation/dispatch/scheduledevent.h"

#include <utility>

#include "foundation/dispatch/clock.h"

ScheduledEvent::ScheduledEvent(std::string&& name, Callback&& callback, int32_t delay, int32_t maxCycles)
    : Event(std::move(name), std::move(callback))
    , m_ticks(g_clock.millis() + delay)
    , m_delay(delay)
    , m_maxCycles(maxCycles)
{}

void ScheduledEvent::execute()
{
    if(!m_canceled && m_callback && hasCyclesLeft()) {
        runCallback();
        m_executed = true;
    } else {
        m_callback = nullptr;
    }
    ++m_cyclesExecuted;
}

bool ScheduledEvent::nextCycle()
{
    if(!m_callback)
        return false;
    if(!m_canceled && hasCyclesLeft()) {
        // Late runs do not shift the schedule: due 1000 with delay 50 gives 1050, even at 1020.
        m_ticks += m_delay;
        return true;
    }
    m_callback = nullptr;
    return false;
}

int32_t ScheduledEvent::remainingTicks() const
{
    // Differences of the low 32 bits, wrapping as scripts' 32-bit ticks do.
    const auto due = static_cast<uint32_t>(m_ticks);
    const auto now = static_cast<uint32_t>(g_clock.millis());
    // Negative once overdue; across the wrap, due 5 minus now 0xFFFFFFFE is 7.
    return static_cast<int32_t>(due - now);
}
