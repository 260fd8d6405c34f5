#pragma once

#include <atomic>
#include <cstdint>

// The time base of the timed Lua calls, read twice a call while the statistics run. Where the
// processor's time-stamp counter runs at one rate on every core and the system keeps its steady
// clock on it, the counter is read (less than half the cost of a steady-clock read) and its ticks
// converted with a rate measured once against the steady clock; elsewhere the steady clock is read.
namespace tickclock {

namespace detail {
// Decided when the program starts, before any timing can run.
extern const bool g_readsCounter;
// Microseconds a tick in fixed point, with FractionBits below the point (an integer product
// converts a duration in fewer cycles than a floating-point one); 0 until the first conversion
// measures it (a measurement running on two threads at once stores about the same rate twice).
constexpr int FractionBits = 40;
extern std::atomic<uint64_t> g_microsPerTick;
int64_t steadyNanos();
uint64_t measureMicrosPerTick();
} // namespace detail

// The current instant, in ticks of the time base.
inline int64_t now()
{
#if defined(__x86_64__) || defined(__i386__)
    if(detail::g_readsCounter) [[likely]]
        return static_cast<int64_t>(__builtin_ia32_rdtsc());
#endif
    return detail::steadyNanos();
}

// The whole microseconds between two instants of now(); 0 when the end is not after the start.
inline int64_t microsBetween(int64_t start, int64_t end)
{
    if(end <= start)
        return 0;
    if(!detail::g_readsCounter)
        return (end - start) / 1000;
    uint64_t microsPerTick = detail::g_microsPerTick.load(std::memory_order_relaxed);
    if(microsPerTick == 0) [[unlikely]]
        microsPerTick = detail::measureMicrosPerTick();
    __extension__ using Product = unsigned __int128;
    return static_cast<int64_t>((static_cast<Product>(end - start) * microsPerTick) >> detail::FractionBits);
}

} // namespace tickclock
