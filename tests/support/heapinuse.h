#pragma once

#include <cstddef>

// The bytes of the heap's live allocations now, from whichever allocator serves the program (the
// sanitizers bring their own). For bounds on what a flood of outside input leaves allocated.
std::size_t heapBytesInUse();
