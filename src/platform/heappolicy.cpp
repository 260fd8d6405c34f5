// How the process's heap gives memory back to the kernel.
//
// The client frees and makes again megabytes of small blocks at a time: the map's tiles when it is
// cleaned and filled again (a floor change, a teleport, a new session), a window's widget tree when
// it closes and opens. glibc's allocator returns the top of its heap to the kernel as soon as more
// than 128 KB there are free, so every such rebuild faults the same memory in again page by page.
// The heap keeps up to 64 MB free instead; blocks under 32 MB (the largest the allocator would
// raise its own threshold to) come from the heap rather than from mappings of their own.
// The policy is set when the engine is loaded, before any of its objects allocates.

#include <malloc.h>

#if defined(__GLIBC__)

namespace {

constexpr int KeptFreeHeapBytes = 64 << 20;
constexpr int MappedBlockBytes = 32 << 20;

const bool heapPolicySet = [] {
    mallopt(M_TRIM_THRESHOLD, KeptFreeHeapBytes);
    mallopt(M_MMAP_THRESHOLD, MappedBlockBytes);
    return true;
}();

} // namespace
#endif
