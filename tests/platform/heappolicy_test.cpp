#include <gtest/gtest.h>

#include <cstdlib>
#include <malloc.h>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool SanitizerAllocator = true;
#else
constexpr bool SanitizerAllocator = false;
#endif

// A map's worth of tiles freed at once must not go back to the kernel, to be faulted in again by
// the next fill; a block of a megabyte comes from the heap, not from a mapping of its own.
TEST(HeapPolicy, FreedMegabytesStayInTheHeap)
{
    if(SanitizerAllocator)
        GTEST_SKIP() << "the sanitizers allocate with their own allocator";

    std::vector<void*> blocks(4096);
    for(void*& block : blocks)
        block = std::malloc(4000);
    const std::size_t grownHeap = mallinfo2().arena;
    for(auto block = blocks.rbegin(); block != blocks.rend(); ++block)
        std::free(*block);
    EXPECT_EQ(mallinfo2().arena, grownHeap);

    const std::size_t mappedBlocks = mallinfo2().hblks;
    void* megabyte = std::malloc(1 << 20);
    EXPECT_EQ(mallinfo2().hblks, mappedBlocks);
    std::free(megabyte);
}

} // namespace
