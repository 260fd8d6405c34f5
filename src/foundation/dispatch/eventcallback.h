#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

// The work of an event: a callable without arguments or result, or nothing. Unlike std::function
// it keeps a callable of up to 24 bytes in place even when copying it is not trivial (a lambda
// holding a shared reference or two), so that most events are one allocation; it is no larger
// than a std::function, which it holds on the heap. It is moved, never copied.
class EventCallback
{
public:
    EventCallback() noexcept = default;
    EventCallback(std::nullptr_t) noexcept {}

    template<typename F, typename Callable = std::decay_t<F>,
             typename = std::enable_if_t<!std::is_same_v<Callable, EventCallback> && std::is_invocable_v<Callable&>>>
    EventCallback(F&& callable)
    {
        // An empty function or a null pointer stays empty, as it would in a std::function (a
        // function named as such is never null).
        if constexpr((std::is_pointer_v<Callable> && !std::is_function_v<std::remove_reference_t<F>>) ||
                     IsStdFunction<Callable>::value) {
            if(!callable)
                return;
        }
        if constexpr(fitsInPlace<Callable>) {
            ::new(static_cast<void*>(m_storage)) Callable(std::forward<F>(callable));
            m_ops = &inPlaceOps<Callable>;
        } else {
            ::new(static_cast<void*>(m_storage)) Callable*(new Callable(std::forward<F>(callable)));
            m_ops = &onHeapOps<Callable>;
        }
    }

    EventCallback(EventCallback&& other) noexcept { takeFrom(other); }
    EventCallback& operator=(EventCallback&& other) noexcept
    {
        if(this != &other) {
            reset();
            takeFrom(other);
        }
        return *this;
    }
    EventCallback& operator=(std::nullptr_t) noexcept
    {
        reset();
        return *this;
    }
    EventCallback(const EventCallback&) = delete;
    EventCallback& operator=(const EventCallback&) = delete;
    ~EventCallback() { reset(); }

    explicit operator bool() const noexcept { return m_ops != nullptr; }
    void operator()() { m_ops->invoke(m_storage); }

private:
    static constexpr std::size_t StorageSize = 24;

    template<typename T>
    struct IsStdFunction : std::false_type
    {};
    template<typename R, typename... A>
    struct IsStdFunction<std::function<R(A...)>> : std::true_type
    {};

    template<typename C>
    static constexpr bool fitsInPlace =
        sizeof(C) <= StorageSize && alignof(C) <= alignof(void*) && std::is_nothrow_move_constructible_v<C>;

    struct Ops
    {
        void (*invoke)(void* storage);
        // Moves the callable to other storage and ends it in the old; null where copying the
        // bytes does that.
        void (*relocate)(void* from, void* to) noexcept;
        void (*destroy)(void* storage) noexcept;
    };

    template<typename C>
    static C& inPlace(void* storage)
    {
        return *std::launder(static_cast<C*>(storage));
    }
    template<typename C>
    static C*& onHeap(void* storage)
    {
        return *std::launder(static_cast<C**>(storage));
    }

    template<typename C>
    static constexpr Ops inPlaceOps{
        [](void* storage) { inPlace<C>(storage)(); },
        std::is_trivially_copyable_v<C> ? nullptr
                                        : +[](void* from, void* to) noexcept {
                                              ::new(to) C(std::move(inPlace<C>(from)));
                                              inPlace<C>(from).~C();
                                          },
        [](void* storage) noexcept { inPlace<C>(storage).~C(); },
    };
    template<typename C>
    static constexpr Ops onHeapOps{
        [](void* storage) { (*onHeap<C>(storage))(); },
        nullptr,
        [](void* storage) noexcept { delete onHeap<C>(storage); },
    };

    void takeFrom(EventCallback& other) noexcept
    {
        if(!other.m_ops)
            return;
        if(other.m_ops->relocate)
            other.m_ops->relocate(other.m_storage, m_storage);
        else
            std::memcpy(m_storage, other.m_storage, StorageSize);
        m_ops = std::exchange(other.m_ops, nullptr);
    }
    // Emptied before the callable ends: its captures' destructors may reach this callback again.
    void reset() noexcept
    {
        if(const Ops* ops = std::exchange(m_ops, nullptr))
            ops->destroy(m_storage);
    }

    // Zeroed so that moving a small callable by its bytes copies no undefined ones.
    alignas(void*) unsigned char m_storage[StorageSize]{};
    const Ops* m_ops{nullptr};
};
