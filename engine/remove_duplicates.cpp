#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/adapter_file_list.h"

namespace qm {

namespace {

constexpr uint32_t kNoPosition = UINT32_MAX;

// How far ahead the memory a later probe will need is requested. Each lookup needs three
// dependent reads (table slot, entry, path text), each a likely cache miss in a large list;
// fetching them a few probes early lets the misses of several probes overlap.
constexpr size_t kSlotAhead = 16;
constexpr size_t kEntryAhead = 8;
constexpr size_t kTextAhead = 4;

}  // namespace

void CAdapterFileList::RemoveDuplicates() {
    m_conflicts.invalidateSources();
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
    // in one pass instead of comparing every new entry with everything before it; the result
    // is the same, first occurrences staying in their order. The set is a table of positions
    // with linear probing, at most half full, each slot keeping part of its path's hash so that
    // a path is read only when the hashes agree.
    m_pathHashes.resize(total);
    for (size_t i = 0; i < total; ++i)
        m_pathHashes[i] = std::hash<std::wstring_view>{}(m_entries[i].fullPath);
    size_t capacity = 16;
    while (capacity < total * 2)
        capacity *= 2;
    m_pathSlots.assign(capacity, PathSlot{0, kNoPosition});
    const size_t mask = capacity - 1;

    const auto prefetchFor = [&](size_t i) {
        if (i + kSlotAhead < total)
            __builtin_prefetch(&m_pathSlots[m_pathHashes[i + kSlotAhead] & mask]);
        if (i + kEntryAhead < total) {
            const PathSlot& slot = m_pathSlots[m_pathHashes[i + kEntryAhead] & mask];
            if (slot.position != kNoPosition)
                __builtin_prefetch(&m_entries[slot.position]);
        }
        if (i + kTextAhead < total) {
            const PathSlot& slot = m_pathSlots[m_pathHashes[i + kTextAhead] & mask];
            if (slot.position != kNoPosition)
                __builtin_prefetch(m_entries[slot.position].fullPath.data());
            __builtin_prefetch(m_entries[i + kTextAhead].fullPath.data());
        }
    };
    // Adds the path of entry i; false when an equal path was added before.
    const auto insert = [&](size_t i) {
        const uint64_t hash = m_pathHashes[i];
        const auto tag = static_cast<uint32_t>(hash >> 32);
        const std::wstring& path = m_entries[i].fullPath;
        for (size_t s = hash & mask;; s = (s + 1) & mask) {
            PathSlot& slot = m_pathSlots[s];
            if (slot.position == kNoPosition) {
                slot = PathSlot{tag, static_cast<uint32_t>(i)};
                return true;
            }
            if (slot.tag == tag && m_entries[slot.position].fullPath == path)
                return false;
        }
    };

    std::vector<bool> duplicate(total - settled, false);
    bool anyDuplicate = false;
    for (size_t i = 0; i < settled; ++i) {
        prefetchFor(i);
        insert(i);  // settled paths may repeat among themselves; the first one stands for all
    }
    for (size_t i = settled; i < total; ++i) {
        prefetchFor(i);
        if (!insert(i)) {
            duplicate[i - settled] = true;
            anyDuplicate = true;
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
