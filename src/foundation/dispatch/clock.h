#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>

// The program's shared time base. Readers use the cached values, which change only in `update`;
// each value is atomic on its own, so three reads in a row may come from different updates.
class Clock
{
public:
    Clock();

    void update();

    int64_t micros() const { return m_micros.load(std::memory_order_relaxed); }
    int64_t millis() const { return m_millis.load(std::memory_order_relaxed); }
    float seconds() const { return m_seconds.load(std::memory_order_relaxed); }

    // Read the monotonic clock now, without touching the cached values.
    int64_t realMicros() const;
    int64_t realMillis() const;

    // For tests and benchmarks: caches the values an update at `micros` would have stored.
    void setCachedMicros(int64_t micros);

private:
    std::chrono::steady_clock::time_point m_start;
    std::atomic<int64_t> m_micros{0};
    std::atomic<int64_t> m_millis{0};
    std::atomic<float> m_seconds{0.0f};
};

extern Clock g_clock;

namespace stdext {

// Block until the monotonic clock reaches now plus the duration; 0 or less returns at once.
void millisleep(int64_t milliseconds);
void microsleep(int64_t microseconds);

} // namespace stdext
