#include "platform/large_page_heap.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace qm {

void UseLargePagesForHeap(size_t reserve) {
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr uintptr_t kLargePage = uintptr_t{2} << 20;
    // Large blocks come from the heap too, and the heap grows by reserve at once: glibc takes
    // the address space in one step (nothing is touched until used), and the whole range can
    // then be marked. Freed memory is kept for reuse rather than handed back page by page.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(reserve / 8));
    mallopt(M_TOP_PAD, static_cast<int>(reserve));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(reserve * 2));
    // More than the heap holds free, so that it grows now, by reserve, and can be marked.
    void* first = std::malloc(size_t{1} << 20);
    const auto begin = reinterpret_cast<uintptr_t>(first);
    std::free(first);
    const auto end = reinterpret_cast<uintptr_t>(sbrk(0));
    const uintptr_t from = (begin + kLargePage - 1) & ~(kLargePage - 1);
    // Another allocator (a sanitizer's) hands out blocks outside the brk heap.
    if (first == nullptr || end == static_cast<uintptr_t>(-1) || from >= end ||
        end - from < kLargePage)
        return;
    madvise(reinterpret_cast<void*>(from), end - from, MADV_HUGEPAGE);
#else
    (void)reserve;
#endif
}

}  // namespace qm
