// Sorting the list by one of its columns.
#include <algorithm>
#include <cstdint>
#include <numeric>

#include "engine/adapter_file_list.h"
#include "engine/natural_order.h"

namespace qm {

bool CAdapterFileList::SortEntries(SortKey key, bool descending) {
    if (busy())
        return false;
    // The shown name once per entry rather than once per comparison; "." is no extension.
    std::vector<std::wstring> names(m_entries.size());
    for (size_t i = 0; i < m_entries.size(); ++i) {
        const FileEntry& entry = m_entries[i];
        names[i] = entry.oldExt == L"." ? entry.oldName : entry.oldName + entry.oldExt;
    }
    const auto compare = [&](uint32_t a, uint32_t b) {
        const std::wstring& folderA = m_entries[a].folder;
        const std::wstring& folderB = m_entries[b].folder;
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
    std::vector<uint32_t> order(m_entries.size());
    std::iota(order.begin(), order.end(), 0u);
    // Stable, so that entries equal in both keys (the same path listed twice in the middle of
    // an add) keep their order.
    std::stable_sort(order.begin(), order.end(), compare);

    std::vector<FileEntry> sorted;
    sorted.reserve(m_entries.size());
    for (const uint32_t from : order)
        sorted.push_back(std::move(m_entries[from]));
    m_entries.swap(sorted);
    // The check keeps per position what it gathered of each entry (its folder and current
    // name); judged against the old order, a file would seem to hold another's target.
    m_conflicts.invalidateSources();
    return true;
}

}  // namespace qm
