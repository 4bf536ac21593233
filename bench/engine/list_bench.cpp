// The list of a million files: its heap bytes per file once added and previewed, and a
// keystroke's preview with the conflict check, each beside the same measure taken twice (A/A)
// so that the machine's noise shows.

#include <malloc.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/engine/bench_support.h"
#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"

namespace qm::bench {

namespace {

// Bytes the allocator has handed out and not taken back: its arenas' chunks in use and the
// large blocks it maps on their own.
size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// folders × files of names like IMG_000001.jpg, as a walk hands them over.
FileBatch batchOf(int folders, int files) {
    FileBatch batch;
    int number = 1;
    char name[32];
    for (int f = 0; f < folders; ++f) {
        FileBatch::Run& run = batch.runs.emplace_back();
        run.folder = "/srv/photos/roll_" + std::to_string(f) + "/";
        for (int i = 0; i < files; ++i) {
            std::snprintf(name, sizeof name, "IMG_%06d.jpg", number++);
            run.names.append(name);
            run.ends.push_back(static_cast<uint32_t>(run.names.size()));
        }
    }
    return batch;
}

double spread(const std::vector<double>& a, const std::vector<double>& b) {
    std::vector<double> ratios;
    for (size_t r = 0; r < a.size(); ++r)
        ratios.push_back(a[r] / b[r]);
    return median(ratios);
}

}  // namespace

void RunListBench(const Sizes& sizes) {
    const bool full = sizes.previewEntries.back() >= 1000000;
    const int folders = full ? 1000 : 10;
    const int files = full ? 1000 : 100;
    const std::string size = full ? "1m" : sizeLabel(static_cast<long long>(folders) * files);
    RuleSet rules;
    rules.prefix = L"IMG_";
    rules.digits = L"6";
    // Rounds of heap measures: each a fresh list (the batch made outside the measure).
    const int rounds = 7;
    std::vector<double> bytesPerFile;
    for (int r = 0; r < rounds; ++r) {
        FileBatch batch = batchOf(folders, files);
        const size_t before = heapInUse();
        const size_t batchBytes = [&] {
            size_t n = 0;
            for (const FileBatch::Run& run : batch.runs)
                n += run.folder.capacity() + run.names.capacity() +
                     run.ends.capacity() * sizeof(uint32_t);
            return n;
        }();
        {
            CAdapterFileList list;
            list.AppendEntries(std::move(batch));
            batch = FileBatch();
            SettleAddedEntries(list, rules);
            require(list.count() == folders * files, "every file listed");
            require(list.conflictCount() == 0, "no conflicts among distinct names");
            // The batch's own memory was given back when it was taken: counted out of the
            // figure by measuring from before it was made less its size.
            const size_t after = heapInUse() + batchBytes;
            bytesPerFile.push_back(static_cast<double>(after > before ? after - before : 0) /
                                   list.count());
        }
    }
    printValue("list_bytes_per_file_" + size, median(bytesPerFile), "bytes");

    CAdapterFileList list;
    list.AppendEntries(batchOf(folders, files));
    SettleAddedEntries(list, rules);
    // A keystroke: every name changes, so every target is built, judged and looked up. A and B
    // are the same preview, alternated, so that their ratio shows the noise of the machine.
    RuleSet typed = rules;
    std::vector<double> a, b;
    const int keystrokes = 9;
    for (int r = 0; r < keystrokes; ++r) {
        typed.prefix = r % 2 == 0 ? L"IMG-" : L"IMG_";
        a.push_back(timeMs([&] { RefreshPreview(list, typed); }));
        typed.prefix = r % 2 == 0 ? L"IMG_" : L"IMG-";
        b.push_back(timeMs([&] { RefreshPreview(list, typed); }));
    }
    require(list.conflictCount() == 0, "no conflicts among distinct names");
    std::vector<double> all = a;
    all.insert(all.end(), b.begin(), b.end());
    printValue("preview_with_conflicts_" + size, median(all), "ms");
    printRatio("preview_with_conflicts_" + size + "_aa", spread(a, b));
}

}  // namespace qm::bench
