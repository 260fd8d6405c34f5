#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class Thing;
using ThingPtr = std::shared_ptr<Thing>;

// Room inside a tile for the first buffer of its stack: most stacks hold a ground, a border and an
// item or two, so a new tile fills its stack without an allocation of its own.
struct ThingStackRoom
{
    static constexpr std::size_t Things = 4;
    alignas(ThingPtr) std::byte bytes[Things * sizeof(ThingPtr)];
    bool used{false};
};

// Gives a stack its tile's room for a buffer that fits while the room is free, the heap otherwise;
// a stack that outgrows the room moves to the heap and frees it. A copy of a stack gets no room.
template<typename T>
class ThingStackAllocator
{
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::false_type;
    using propagate_on_container_swap = std::false_type;

    // Without a room: a plain heap stack (a copy made by the script bindings, say).
    ThingStackAllocator() noexcept = default;
    explicit ThingStackAllocator(ThingStackRoom* room) noexcept : m_room(room) {}
    template<typename U>
    ThingStackAllocator(const ThingStackAllocator<U>& other) noexcept : m_room(other.room())
    {}

    T* allocate(std::size_t n)
    {
        if(m_room && !m_room->used && n * sizeof(T) <= sizeof(m_room->bytes) && alignof(T) <= alignof(ThingPtr)) {
            m_room->used = true;
            return reinterpret_cast<T*>(m_room->bytes);
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept
    {
        if(m_room && reinterpret_cast<std::byte*>(p) == m_room->bytes) {
            m_room->used = false;
            return;
        }
        std::allocator<T>().deallocate(p, n);
    }
    ThingStackAllocator select_on_container_copy_construction() const noexcept { return ThingStackAllocator(nullptr); }

    ThingStackRoom* room() const noexcept { return m_room; }
    template<typename U>
    bool operator==(const ThingStackAllocator<U>& other) const noexcept
    {
        return m_room == other.room();
    }

private:
    ThingStackRoom* m_room{nullptr};
};

using ThingStack = std::vector<ThingPtr, ThingStackAllocator<ThingPtr>>;
