#pragma once

#include <cstdint>
#include <memory>

#include "foundation/dispatch/event.h"

// An event due `delay` milliseconds after its creation on `g_clock`, run once or every `delay`
// milliseconds (`maxCycles` 0 runs without end).
class ScheduledEvent : public Event
{
public:
    ScheduledEvent(std::string&& name, Callback&& callback, int32_t delay, int32_t maxCycles);

    void execute() override;
    // Moves the due time one delay on (from the old due time) when another run is wanted.
    bool nextCycle();

    // The low 32 bits of the due time, as scripts see it.
    int32_t ticks() const { return static_cast<int32_t>(m_ticks); }
    // The full due time in milliseconds of `g_clock`; dispatchers order by it.
    int64_t dueTicks() const { return m_ticks; }
    int32_t remainingTicks() const;
    int32_t delay() const { return m_delay; }
    int32_t cyclesExecuted() const { return m_cyclesExecuted; }
    int32_t maxCycles() const { return m_maxCycles; }

private:
    bool hasCyclesLeft() const { return m_maxCycles == 0 || m_cyclesExecuted < m_maxCycles; }

    int64_t m_ticks;
    int32_t m_delay;
    int32_t m_maxCycles;
    int32_t m_cyclesExecuted{0};
};

using ScheduledEventPtr = std::shared_ptr<ScheduledEvent>;
