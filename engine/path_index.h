#pragma once

#include <cstddef>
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
        m_slots.assign(size, -1);
        m_mask = size - 1;
        m_keys.reserve(expected);
    }

    // Adds key for value unless it is there already; returns the value stored under it before,
    // or -1 after adding.
    int insert(std::string_view key, int value) {
        size_t slot = find(key);
        if (m_slots[slot] >= 0)
            return m_values[static_cast<size_t>(m_slots[slot])];
        m_slots[slot] = static_cast<int>(m_keys.size());
        m_keys.push_back(key);
        m_values.push_back(value);
        return -1;
    }

    // The value stored under key, or -1.
    int at(std::string_view key) const {
        const int entry = m_slots[find(key)];
        return entry < 0 ? -1 : m_values[static_cast<size_t>(entry)];
    }

private:
    size_t find(std::string_view key) const {
        for (size_t slot = std::hash<std::string_view>{}(key)&m_mask;; slot = (slot + 1) & m_mask) {
            const int entry = m_slots[slot];
            if (entry < 0 || m_keys[static_cast<size_t>(entry)] == key)
                return slot;
        }
    }

    std::vector<int> m_slots;
    size_t m_mask = 0;
    std::vector<std::string_view> m_keys;
    std::vector<int> m_values;
};

}  // namespace qm
