// RemoveDuplicates when a batch of n paths that are all listed already is added to n entries.

#include <string>

#include "bench/engine/bench_support.h"
#include "engine/adapter_file_list.h"

namespace qm::bench {

namespace {

std::wstring pathOf(int i) {
    return L"/home/user/Documents/project_" + std::to_wstring(i % 97) + L"/notes/file_" +
           std::to_wstring(i) + L".md";
}

}  // namespace

void RunDuplicatesBench(const Sizes& sizes) {
    for (const int n : sizes.duplicateEntries) {
        CAdapterFileList list;
        for (int i = 0; i < n; ++i)
            list.AddEntry(pathOf(i));
        list.RemoveDuplicates();
        // The same paths again, in another order.
        for (int i = n; i-- > 0;)
            list.AddEntry(pathOf(i));
        const double ms = timeMs([&] { list.RemoveDuplicates(); });
        require(list.count() == n && list.settledCount() == n, "every second copy removed");
        const std::string size = sizeLabel(n);
        printValue("remove_duplicates_" + size + "_plus_" + size, ms, "ms");
    }
}

}  // namespace qm::bench
