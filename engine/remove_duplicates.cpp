#include <unordered_set>

#include "engine/adapter_file_list.h"

namespace qm {

void CAdapterFileList::RemoveDuplicates() {
    if (busy())
        return;
    const size_t total = m_entries.size();
    const auto settled = static_cast<size_t>(m_settledCount);
    if (settled == 0 || settled >= total) {
        m_settledCount = static_cast<int>(total);
        return;
    }
    // A new entry is a duplicate exactly when its path occurs earlier in the list. One set of
    // the paths seen so far (all settled ones, then each new one as it is passed) answers that
    // in one pass, instead of comparing every new entry with everything before it. The views
    // point into the entries, which do not move until the set is gone.
    std::vector<bool> duplicate(total - settled, false);
    bool anyDuplicate = false;
    {
        std::unordered_set<std::wstring_view> seen;
        seen.reserve(total);
        for (size_t i = 0; i < settled; ++i)
            seen.insert(m_entries[i].fullPath);
        for (size_t i = settled; i < total; ++i) {
            if (!seen.insert(m_entries[i].fullPath).second) {
                duplicate[i - settled] = true;
                anyDuplicate = true;
            }
        }
    }
    if (anyDuplicate) {
        size_t kept = settled;
        for (size_t i = settled; i < total; ++i) {
            if (duplicate[i - settled])
                continue;
            if (kept != i)
                m_entries[kept] = std::move(m_entries[i]);
            ++kept;
        }
        m_entries.resize(kept);
    }
    m_settledCount = static_cast<int>(m_entries.size());
}

}  // namespace qm
