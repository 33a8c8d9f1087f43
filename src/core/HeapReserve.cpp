#include "core/HeapReserve.h"

#include <cstdint>
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void reserveHeapInLargePages()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t Reserve = std::size_t(128) << 20;
    constexpr std::uintptr_t LargePage = std::uintptr_t(2) << 20;
    // One heap for every thread, from which even large buffers come, grown
    // by the whole reserve at once and never given back while the run lasts.
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, int(Reserve));
    mallopt(M_TOP_PAD, int(Reserve));
    // Larger than what the heap has free, so that it grows now.
    void *probe = std::malloc(LargePage);
    if (!probe)
        return;
    const auto from = (reinterpret_cast<std::uintptr_t>(probe) + LargePage - 1) & ~(LargePage - 1);
    const auto to = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(LargePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
    std::free(probe);
#endif
}
