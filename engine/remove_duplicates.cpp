#include <cstdint>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/key_table.h"

namespace qm {

void CAdapterFileList::RemoveDuplicates() {
    m_conflicts.invalidateSources();
    if (busy())
        return;
    std::vector<FileEntry>& entries = m_data.entries;
    const size_t total = entries.size();
    const auto settled = static_cast<size_t>(m_settledCount);
    if (settled == 0 || settled >= total) {
        m_settledCount = static_cast<int>(total);
        return;
    }
    // A new entry is a duplicate exactly when its path occurs earlier in the list. One set of
    // the paths seen so far (all settled ones, then each new one as it is passed) answers that
    // in one pass instead of comparing every new entry with everything before it; the result
    // is the same, first occurrences staying in their order. A folder has one record, so a
    // path is its folder's number and its name.
    std::vector<uint64_t> hashes(total);
    for (size_t i = 0; i < total; ++i)
        hashes[i] = HashBytes(m_data.nameOf(entries[i]), entries[i].folder);
    KeyTable seen;
    seen.clear(total);
    // Adds the path of entry i; false when an equal path was added before.
    const auto insert = [&](size_t i) {
        const FileEntry& entry = entries[i];
        const std::string_view name = m_data.nameOf(entry);
        return seen.insert(
                   hashes[i], static_cast<uint32_t>(i),
                   [&](uint32_t other) {
                       return entries[other].folder == entry.folder &&
                              m_data.nameOf(entries[other]) == name;
                   },
                   [&](uint32_t other) { return hashes[other]; }) == KeyTable::kNone;
    };
    for (size_t i = 0; i < settled; ++i)
        insert(i);  // settled paths may repeat among themselves; the first one stands for all
    // Marked first and dropped after: the table refers to entries by their places.
    std::vector<bool> duplicate(total - settled, false);
    for (size_t i = settled; i < total; ++i)
        duplicate[i - settled] = !insert(i);
    size_t kept = settled;
    for (size_t i = settled; i < total; ++i) {
        if (duplicate[i - settled])
            m_data.namesInUse -= entries[i].nameLength;
        else
            entries[kept++] = entries[i];
    }
    entries.resize(kept);
    m_settledCount = static_cast<int>(entries.size());
}

}  // namespace qm
