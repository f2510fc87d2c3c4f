#pragma once

#include <cstddef>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Memory for the big buffers of a list read (file bytes, cell texts, cell
// spans). Touching fresh memory page by page is what a large read mostly
// costs, so blocks of 2 MB and more are asked of the kernel as huge pages
// where it offers them; smaller ones come from the usual heap.
void *allocateLarge(std::size_t bytes);
void freeLarge(void *p, std::size_t bytes) noexcept;

template <class T>
class LargeAllocator
{
public:
    using value_type = T;

    LargeAllocator() noexcept = default;
    template <class U>
    LargeAllocator(const LargeAllocator<U> &) noexcept
    {
    }

    T *allocate(std::size_t n)
    {
        if (n > static_cast<std::size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T *>(allocateLarge(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) noexcept { freeLarge(p, n * sizeof(T)); }

    // Growing leaves new elements uninitialised when they are plain bytes or
    // spans about to be overwritten: a resize before a read costs no pass.
    template <class U>
    void construct(U *p) noexcept(std::is_nothrow_default_constructible_v<U>)
    {
        ::new (static_cast<void *>(p)) U;
    }
    template <class U, class... Args>
    void construct(U *p, Args &&...args)
    {
        ::new (static_cast<void *>(p)) U(std::forward<Args>(args)...);
    }

    template <class U>
    bool operator==(const LargeAllocator<U> &) const noexcept
    {
        return true;
    }
};

template <class T>
using LargeVector = std::vector<T, LargeAllocator<T>>;

// Appends plain values with one copy: the standard library copies one by one
// into vectors whose allocator is not the default one.
template <class T>
void appendPlain(LargeVector<T> &v, const T *first, std::size_t count)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (count == 0)
        return;
    const std::size_t old = v.size();
    v.resize(old + count);
    std::memcpy(v.data() + old, first, count * sizeof(T));
}
