#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

// GCC tells an address-sanitizer build by a macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define KORVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef KORVO_ADDRESS_SANITIZER
#define KORVO_ADDRESS_SANITIZER 0
#endif

// Blocks of one size that a thread gave back, kept for its next request of that size. Objects
// made and dropped by the thousand (a tree of widgets and their layouts) take their memory back
// at once, where the C library's allocator keeps a few blocks a size for the thread and sorts the
// rest through its bins. A thread keeps at most `KeptBytes` of a size and frees them when it ends.
namespace recycled {

inline constexpr std::size_t KeptBytes = std::size_t(8) << 20;

struct FreeBlock
{
    FreeBlock* next;
};

// Trivially destructible, so that it outlives every object of the thread that may still give a
// block back (a singleton dropping widgets as the process ends): once the thread's blocks are
// freed, it hands requests straight to the allocator.
struct ThreadBlocks
{
    FreeBlock* head{nullptr};
    std::size_t kept{0};
    bool registered{false}; // the thread's reaper knows of it
    bool closed{false};
};

void* take(ThreadBlocks& blocks, std::size_t size);
void give(ThreadBlocks& blocks, void* block, std::size_t size);

template<std::size_t Size>
ThreadBlocks& threadBlocks()
{
    static thread_local constinit ThreadBlocks blocks;
    return blocks;
}

} // namespace recycled

// An allocator for one object at a time of a type, through its thread's recycled blocks of that
// size; arrays and over-aligned types take the plain allocator's way.
template<typename T>
class RecyclingAllocator
{
public:
    using value_type = T;

    RecyclingAllocator() noexcept = default;
    template<typename U>
    RecyclingAllocator(const RecyclingAllocator<U>&) noexcept {}

    T* allocate(std::size_t count)
    {
        if(!recycles(count))
            return std::allocator<T>().allocate(count);
        return static_cast<T*>(recycled::take(recycled::threadBlocks<BlockSize>(), BlockSize));
    }

    void deallocate(T* object, std::size_t count) noexcept
    {
        if(!recycles(count))
            return std::allocator<T>().deallocate(object, count);
        recycled::give(recycled::threadBlocks<BlockSize>(), object, BlockSize);
    }

    template<typename U>
    bool operator==(const RecyclingAllocator<U>&) const noexcept
    {
        return true;
    }

private:
    static constexpr std::size_t BlockSize = (sizeof(T) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

    static constexpr bool recycles(std::size_t count)
    {
#if KORVO_ADDRESS_SANITIZER
        // Reused blocks would hide a use after free from the address sanitizer.
        (void)count;
        return false;
#else
        return count == 1 && alignof(T) <= alignof(std::max_align_t);
#endif
    }
};

// A shared object and its counts in one recycled block.
template<typename T, typename... Args>
std::shared_ptr<T> makeRecycled(Args&&... args)
{
    return std::allocate_shared<T>(RecyclingAllocator<T>(), std::forward<Args>(args)...);
}
