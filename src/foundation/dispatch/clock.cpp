/*
 * Measures monotonic time since the Clock was constructed, caches it in three units, and blocks
 * threads against the same steady clock. An update derives the cached values from a single
 * reading; the real-time readers and the sleeps bypass the cache.
 */
#include "foundation/dispatch/clock.h"

#include <algorithm>
#include <cstdint>
#include <thread>

Clock::Clock() : m_start(std::chrono::steady_clock::now()) {}

void Clock::update()
{
    setCachedMicros(realMicros());
}

void Clock::setCachedMicros(int64_t micros)
{
    m_micros.store(micros, std::memory_order_relaxed);
    // Integer division drops the remainder: 1999 microseconds store 1.
    m_millis.store(micros / 1000, std::memory_order_relaxed);
    // Divided as double, so the fraction survives until the narrowing to float: 1500000 stores
    // 1.5.
    m_seconds.store(static_cast<float>(micros / 1000000.0), std::memory_order_relaxed);
}

int64_t Clock::realMicros() const
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now() - m_start).count();
}

int64_t Clock::realMillis() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - m_start).count();
}

namespace stdext {

void microsleep(int64_t microseconds)
{
    if(microseconds <= 0)
        return;
    using namespace std::chrono;
    const auto now = steady_clock::now();
    // Keep the target representable instead of overflowing past the clock's end.
    const auto headroom = duration_cast<std::chrono::microseconds>(steady_clock::time_point::max() - now).count();
    // The headroom was rounded down to whole microseconds, so even a clamped sum stays within
    // range.
    const auto target = now + std::chrono::microseconds(std::min(microseconds, headroom));
    std::this_thread::sleep_until(target);
}

void millisleep(int64_t milliseconds)
{
    if(milliseconds <= 0)
        return;
    // Microseconds of any millisecond count a caller can mean fit; clamp only the absurd ones.
    constexpr int64_t maxMillis = INT64_MAX / 1000;
    // Clamped before multiplying, so the product cannot overflow; 5 becomes 5000.
    microsleep(std::min(milliseconds, maxMillis) * 1000);
}

} // namespace stdext
