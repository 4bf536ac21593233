#pragma once

#include <cstddef>

namespace qm {

// Asks the kernel to back the next reserve bytes (at most 1 GiB) of this process's heap with large
// pages (transparent huge pages, where the system grants them on request). A batch of 100,000 files
// allocates some hundred megabytes in small pieces, and with 4 KiB pages a first touch of each
// page costs a fault: on a virtual machine that was a third of a dry run. Meant for short-lived
// processes that do one batch and exit; a long-lived window keeps the default. Does nothing
// where the allocator is not glibc's heap (a sanitizer's, say) or the kernel refuses.
void UseLargePagesForHeap(size_t reserve);

}  // namespace qm
