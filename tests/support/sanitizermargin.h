#pragma once

#include <chrono>

// A sanitizer build runs the program several times slower: ThreadSanitizer about 5 to 15 times,
// AddressSanitizer about 2 to 3 times. A bound a test sets on how long something may take, chosen
// for the plain build, is multiplied by SanitizerSlowdown there: a bound that tells a fault from a
// slow run keeps its proportion, and the plain build keeps the bound as it stands.
// It holds more memory too: AddressSanitizer its shadow, red zones and a quarantine of freed blocks,
// ThreadSanitizer a shadow several times the program's own. A bound on resident memory chosen for
// the plain build is multiplied by SanitizerMemoryGrowth there.
#if defined(__SANITIZE_THREAD__)
constexpr int SanitizerSlowdown = 10;
constexpr int SanitizerMemoryGrowth = 8;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int SanitizerSlowdown = 4;
constexpr int SanitizerMemoryGrowth = 3;
#else
constexpr int SanitizerSlowdown = 1;
constexpr int SanitizerMemoryGrowth = 1;
#endif

template<typename Rep, typename Period>
constexpr std::chrono::duration<Rep, Period> withSanitizerMargin(std::chrono::duration<Rep, Period> bound)
{
    return bound * SanitizerSlowdown;
}
