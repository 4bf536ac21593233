#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace qm {

// An index from texts (paths, names) to small numbers, made once for a batch: open addressing
// over the texts' own storage, so that 100,000 paths take a few arrays rather than a node
// each. The texts must outlive the index.
class PathIndex {
public:
    explicit PathIndex(size_t expected) {
        size_t size = 16;
        while (size < expected * 2)
            size *= 2;
        m_slots.assign(size, Slot{0, -1});
        m_mask = size - 1;
        m_keys.reserve(expected);
        m_values.reserve(expected);
    }

    // Adds key for value unless it is there already; returns the value stored under it before,
    // or -1 after adding.
    int insert(std::string_view key, int value) {
        const size_t hash = std::hash<std::string_view>{}(key);
        Slot& slot = m_slots[find(key, hash)];
        if (slot.entry >= 0)
            return m_values[static_cast<size_t>(slot.entry)];
        slot = {tagOf(hash), static_cast<int>(m_keys.size())};
        m_keys.push_back(key);
        m_values.push_back(value);
        return -1;
    }

    // The value stored under key, or -1.
    int at(std::string_view key) const {
        const int entry = m_slots[find(key, std::hash<std::string_view>{}(key))].entry;
        return entry < 0 ? -1 : m_values[static_cast<size_t>(entry)];
    }

private:
    // A slot keeps part of its key's hash beside the key's number, so that a probe compares
    // texts (far apart in memory) only where the hashes agree.
    struct Slot {
        uint32_t tag;
        int entry;  // -1 when free
    };
    static uint32_t tagOf(size_t hash) { return static_cast<uint32_t>(hash >> 32) | 1u; }

    size_t find(std::string_view key, size_t hash) const {
        const uint32_t tag = tagOf(hash);
        for (size_t slot = hash & m_mask;; slot = (slot + 1) & m_mask) {
            const Slot& here = m_slots[slot];
            if (here.entry < 0 ||
                (here.tag == tag && m_keys[static_cast<size_t>(here.entry)] == key))
                return slot;
        }
    }

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    std::vector<std::string_view> m_keys;
    std::vector<int> m_values;
};

}  // namespace qm
