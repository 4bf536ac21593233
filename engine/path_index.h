#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/key_table.h"

namespace qm {

// An index from texts (paths, names) to small numbers, made once for a batch, on the engine's
// KeyTable over the texts' own storage. The texts must outlive the index.
class PathIndex {
public:
    explicit PathIndex(size_t expected) {
        m_table.clear(expected);
        m_keys.reserve(expected);
        m_hashes.reserve(expected);
        m_values.reserve(expected);
    }

    // Adds key for value unless it is there already; returns the value stored under it before,
    // or -1 after adding.
    int insert(std::string_view key, int value) {
        const uint64_t hash = HashBytes(key, 0);
        const auto number = static_cast<uint32_t>(m_keys.size());
        const uint32_t found = m_table.insert(
            hash, number, [&](uint32_t other) { return m_keys[other] == key; },
            [&](uint32_t other) { return m_hashes[other]; });
        if (found != KeyTable::kNone)
            return m_values[found];
        m_keys.push_back(key);
        m_hashes.push_back(hash);
        m_values.push_back(value);
        return -1;
    }

    // The value stored under key, or -1.
    int at(std::string_view key) const {
        const uint32_t found =
            m_table.find(HashBytes(key, 0), [&](uint32_t other) { return m_keys[other] == key; });
        return found == KeyTable::kNone ? -1 : m_values[found];
    }

private:
    KeyTable m_table;
    std::vector<std::string_view> m_keys;
    std::vector<uint64_t> m_hashes;
    std::vector<int> m_values;
};

}  // namespace qm
