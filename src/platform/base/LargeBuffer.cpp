#include "platform/base/LargeBuffer.h"

#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kHuge = std::size_t(2) << 20;

std::size_t roundUp(std::size_t bytes) { return (bytes + kHuge - 1) & ~(kHuge - 1); }

} // namespace

void *allocateLarge(std::size_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHuge) {
        if (bytes > static_cast<std::size_t>(-1) - 2 * kHuge)
            throw std::bad_alloc();
        const std::size_t size = roundUp(bytes);
        // Map one huge page more than needed and trim, so the block starts on
        // a huge-page boundary.
        void *raw = mmap(nullptr, size + kHuge, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED)
            throw std::bad_alloc();
        const auto start = reinterpret_cast<std::uintptr_t>(raw);
        const std::uintptr_t aligned = (start + kHuge - 1) & ~(kHuge - 1);
        if (aligned > start)
            munmap(raw, aligned - start);
        const std::size_t tail = start + size + kHuge - (aligned + size);
        if (tail > 0)
            munmap(reinterpret_cast<void *>(aligned + size), tail);
        madvise(reinterpret_cast<void *>(aligned), size, MADV_HUGEPAGE);
        return reinterpret_cast<void *>(aligned);
    }
#endif
    return ::operator new(bytes);
}

void freeLarge(void *p, std::size_t bytes) noexcept
{
    if (!p)
        return;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (bytes >= kHuge) {
        munmap(p, roundUp(bytes));
        return;
    }
#endif
    ::operator delete(p);
}
