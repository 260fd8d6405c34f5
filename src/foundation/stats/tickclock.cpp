#include "foundation/stats/tickclock.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fstream>
#include <string>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define KORVO_TICK_COUNTER 1
#endif

namespace {

#ifdef KORVO_TICK_COUNTER

struct ClockPair
{
    int64_t ticks;
    int64_t nanos;

    // The steady clock read between two counter reads, the tightest of a few tries: a thread
    // preempted between the reads of one try (milliseconds on a loaded machine) would skew the rate
    // measured from the pair by as much.
    static ClockPair read()
    {
        constexpr int Tries = 5;
        ClockPair best{};
        int64_t bestGap = INT64_MAX;
        for(int i = 0; i < Tries; ++i) {
            const auto before = static_cast<int64_t>(__builtin_ia32_rdtsc());
            const int64_t nanos = tickclock::detail::steadyNanos();
            const auto after = static_cast<int64_t>(__builtin_ia32_rdtsc());
            if(after - before < bestGap) {
                bestGap = after - before;
                best = {before + (after - before) / 2, nanos};
            }
        }
        return best;
    }
};

// Taken when the program starts, so that the rate is mostly measured over a long time for free.
const ClockPair g_programStart = ClockPair::read();

// The counter must not stop or change its rate (invariant TSC), and the kernel must have found it
// in step across the cores: it then keeps the steady clock on it.
bool counterUsable()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if(!__get_cpuid(0x80000000, &eax, &ebx, &ecx, &edx) || eax < 0x80000007)
        return false;
    __get_cpuid(0x80000007, &eax, &ebx, &ecx, &edx);
    if((edx & (1u << 8)) == 0)
        return false;
    std::ifstream file("/sys/devices/system/clocksource/clocksource0/current_clocksource");
    std::string source;
    return (file >> source) && source == "tsc";
}

#endif

} // namespace

namespace tickclock {

namespace detail {

#ifdef KORVO_TICK_COUNTER
const bool g_readsCounter = counterUsable();
#else
const bool g_readsCounter = false;
#endif

std::atomic<uint64_t> g_microsPerTick{0};

int64_t steadyNanos()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

uint64_t measureMicrosPerTick()
{
#ifdef KORVO_TICK_COUNTER
    // Measured over at least 20 ms: a pair is read within some tens of nanoseconds, so the rate is
    // off by less than 1e-5.
    constexpr int64_t MinimumNanos = 20000000;
    ClockPair end = ClockPair::read();
    while(end.nanos - g_programStart.nanos < MinimumNanos)
        end = ClockPair::read();
    const int64_t ticks = std::max<int64_t>(end.ticks - g_programStart.ticks, 1);
    const double rate = static_cast<double>(end.nanos - g_programStart.nanos) / 1000.0 / static_cast<double>(ticks);
    const auto fixed = std::max<uint64_t>(static_cast<uint64_t>(std::ldexp(rate, FractionBits)), 1);
    g_microsPerTick.store(fixed, std::memory_order_relaxed);
    return fixed;
#else
    return static_cast<uint64_t>(std::ldexp(0.001, FractionBits));
#endif
}

} // namespace detail

} // namespace tickclock
