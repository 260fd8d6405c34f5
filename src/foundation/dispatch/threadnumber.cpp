#include "foundation/dispatch/threadnumber.h"

namespace {

constexpr uint16_t Unassigned = 0xFFFF;

// Starts at the unassigned value so that the first increment hands out 0.
std::atomic<uint16_t> g_lastThreadNumber{Unassigned};
// Static TLS: the engine library is linked, never loaded later, so queueing reads the number
// without a call into the dynamic loader.
thread_local uint16_t t_threadNumber __attribute__((tls_model("initial-exec"))) = Unassigned;

} // namespace

uint16_t currentThreadNumber()
{
    if(t_threadNumber == Unassigned) {
        uint16_t number;
        // After 65535 threads the counter wraps onto the unassigned value: skip it, or that
        // thread would draw a new number on every call.
        do
            number = static_cast<uint16_t>(g_lastThreadNumber.fetch_add(1, std::memory_order_relaxed) + 1);
        while(number == Unassigned);
        t_threadNumber = number;
    }
    return t_threadNumber;
}

std::atomic<int> g_luaThreadNumber{-1};
