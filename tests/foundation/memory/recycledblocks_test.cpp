/*
 * Exercises an allocator that hands a freed block to the next request of its size on the same
 * thread. The tests watch it from outside, by comparing the addresses of objects from makeRecycled
 * and reading Counted's live count, and from inside, through the counters of a ThreadBlocks. The
 * address comparisons need blocks to be reused at once, so those tests are left out under
 * AddressSanitizer, while the array and alignment test stays in.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/memory/recycledblocks.h"

namespace {

// Counts its live copies, so that a test sees each one made and destroyed exactly once.
struct Counted
{
    static inline int live = 0;
    explicit Counted(int v) : value(v) { ++live; }
    ~Counted() { --live; }
    int value;
    std::array<char, 200> payload{};
};

struct alignas(64) OverAligned
{
    char bytes[64];
};

#if !defined(__SANITIZE_ADDRESS__)
TEST(RecycledBlocksTest, AnObjectsBlockIsTakenAgainByTheNextOfItsSize)
{
    void* first = nullptr;
    {
        const auto object = makeRecycled<Counted>(7);
        EXPECT_EQ(object->value, 7);
        EXPECT_EQ(Counted::live, 1);
        first = object.get();
    }
    EXPECT_EQ(Counted::live, 0);
    const auto next = makeRecycled<Counted>(8);
    EXPECT_EQ(next.get(), first);
    EXPECT_EQ(next->value, 8);
}

TEST(RecycledBlocksTest, AWeakReferenceKeepsTheBlockButNotTheObject)
{
    std::weak_ptr<Counted> watcher;
    void* held = nullptr;
    {
        const auto object = makeRecycled<Counted>(1);
        watcher = object;
        held = object.get();
    }
    EXPECT_EQ(Counted::live, 0);
    EXPECT_TRUE(watcher.expired());
    const auto other = makeRecycled<Counted>(2);
    EXPECT_NE(other.get(), held); // the control block still lives in it
    watcher.reset();
    const auto reused = makeRecycled<Counted>(3);
    EXPECT_EQ(reused.get(), held);
}

TEST(RecycledBlocksTest, AThreadKeepsABoundedAmountAndFreesTheRest)
{
    recycled::ThreadBlocks blocks; // a size of this test's own, which it frees itself
    blocks.registered = true;
    constexpr std::size_t size = 1 << 16;
    // The bound is in bytes, so it allows fewer blocks the larger they are. Ten more than fit are
    // given back below, and the surplus must stay out of the list.
    constexpr std::size_t keepable = recycled::KeptBytes / size;
    std::vector<void*> taken;
    for(std::size_t i = 0; i < keepable + 10; ++i)
        taken.push_back(recycled::take(blocks, size));
    for(void* block : taken)
        recycled::give(blocks, block, size);
    EXPECT_EQ(blocks.kept, keepable);
    // Takes back just what was kept, which empties the list, and frees it by hand.
    for(std::size_t i = 0; i < keepable; ++i)
        ::operator delete(recycled::take(blocks, size));
    EXPECT_EQ(blocks.kept, 0u);
    EXPECT_EQ(blocks.head, nullptr);
}

TEST(RecycledBlocksTest, BlocksGivenOnAnotherThreadStayWithThatThread)
{
    void* mine = nullptr;
    {
        const auto object = makeRecycled<Counted>(1);
        mine = object.get();
    }
    // Reuses the block on this thread, then moves the sole reference into the lambda, so that the
    // object dies on the other one.
    std::shared_ptr<Counted> madeHere = makeRecycled<Counted>(2);
    EXPECT_EQ(madeHere.get(), mine);
    std::thread([object = std::move(madeHere)]() mutable { object.reset(); }).join();
    EXPECT_EQ(Counted::live, 0);
    // The block went to the other thread's list, freed as it ended: this thread takes a new one.
    const auto after = makeRecycled<Counted>(3);
    // The address is not compared, as the heap may hand out the old one again.
    EXPECT_EQ(after->value, 3);
}
#endif

TEST(RecycledBlocksTest, ArraysAndOverAlignedTypesTakeThePlainWay)
{
    RecyclingAllocator<Counted> allocator;
    // Raw storage for three objects: nothing is constructed, so deallocate alone ends it.
    Counted* several = allocator.allocate(3);
    allocator.deallocate(several, 3);

    const auto aligned = makeRecycled<OverAligned>();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned.get()) % 64, 0u);

    std::vector<int, RecyclingAllocator<int>> numbers;
    for(int i = 0; i < 1000; ++i)
        numbers.push_back(i);
    EXPECT_EQ(numbers[999], 999);
}

} // namespace
