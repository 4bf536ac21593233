// Sorting the list by one of its columns.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "engine/adapter_file_list.h"
#include "engine/natural_order.h"
#include "platform/file_name_text.h"

namespace qm {

bool CAdapterFileList::SortEntries(SortKey key, bool descending) {
    if (busy())
        return false;
    std::vector<FileEntry>& entries = m_data.entries;
    // The shown texts once per entry (and per folder) rather than once per comparison; "." is
    // no extension.
    std::vector<std::wstring> names(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const FileEntry& entry = entries[i];
        names[i] = FileNameToWide(m_data.stemOf(entry));
        if (entry.extLength != 0)
            AppendFileNameAsWide(m_data.extOf(entry), names[i]);
    }
    std::vector<std::wstring> folders(m_data.folders.size());
    for (size_t f = 0; f < folders.size(); ++f)
        folders[f] = FileNameToWide(m_data.folders[f].path);
    const auto compare = [&](uint32_t a, uint32_t b) {
        const std::wstring& folderA = folders[entries[a].folder];
        const std::wstring& folderB = folders[entries[b].folder];
        int order = 0;
        if (key == SortKey::Folder) {
            order = CompareNatural(folderA, folderB);
            if (order == 0)
                order = CompareNatural(names[a], names[b]);
        } else {
            order = CompareNatural(names[a], names[b]);
            if (order == 0)
                order = CompareNatural(folderA, folderB);
        }
        return descending ? order > 0 : order < 0;
    };
    std::vector<uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so that entries equal in both keys (the same path listed twice in the middle of
    // an add) keep their order.
    std::stable_sort(order.begin(), order.end(), compare);

    std::vector<FileEntry> sorted;
    sorted.reserve(entries.size());
    for (const uint32_t from : order)
        sorted.push_back(entries[from]);
    entries.swap(sorted);
    // The check keeps per position what it gathered of each entry (its current name); judged
    // against the old order, a file would seem to hold another's target.
    m_conflicts.invalidateSources();
    return true;
}

}  // namespace qm
