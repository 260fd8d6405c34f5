#pragma once

#include <cstdint>
#include <optional>

// Lets an event through when at least the interval has passed since the last one it let
// through; the first always passes. The caller gives the time, so tests choose it.
class EventInterval
{
public:
    explicit EventInterval(int64_t intervalMillis) : m_interval(intervalMillis) {}

    bool pass(int64_t nowMillis)
    {
        if(m_last && nowMillis - *m_last < m_interval)
            return false;
        m_last = nowMillis;
        return true;
    }

private:
    int64_t m_interval;
    std::optional<int64_t> m_last;
};
