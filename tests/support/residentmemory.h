#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

// The process's peak resident size, restartable, for tests that bound what a flood may grow.
namespace residentmemory {

// Under the address sanitizer freed blocks wait in a quarantine (256 MB by default) before reuse,
// and under the thread sanitizer every byte touched has shadow memory beside it: the resident
// size there follows what passed through the heap, not what is held.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool ShowsHeldMemory = false;
#else
constexpr bool ShowsHeldMemory = true;
#endif

// Starts a new peak from the present resident size.
inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A size field of /proc/self/status ("VmHWM:", "VmRSS:"), in bytes.
inline std::size_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for(std::string line; std::getline(status, line);) {
        if(line.starts_with(field)) {
            std::istringstream fields(line.substr(field.size()));
            std::size_t kilobytes = 0;
            fields >> kilobytes;
            return kilobytes * 1024;
        }
    }
    return 0;
}

// The peak resident size since the last reset (or the start), in bytes.
inline std::size_t peakBytes() { return statusBytes("VmHWM:"); }

// The resident size now, in bytes.
inline std::size_t currentBytes() { return statusBytes("VmRSS:"); }

} // namespace residentmemory
