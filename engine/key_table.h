#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qm {

// An open-addressing table from 64-bit hashes to small values, for the checks that run on
// every keystroke: no allocation once it has grown, and one probe sequence per look-up. The
// caller keeps the keys and tells, for a candidate value, whether it holds the key sought.
class KeyTable {
public:
    // Empties the table, keeping room for about expected keys.
    void clear(size_t expected);

    // The value stored under a key equal to the one sought (same hash and matches(value)), or
    // kNone.
    template <typename Matches>
    uint32_t find(uint64_t hash, Matches matches) const {
        if (m_slots.empty())
            return kNone;
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.value == kNone)
                return kNone;
            if (slot.hash == hash && matches(slot.value))
                return slot.value;
        }
    }

    // Stores value under the key unless an equal key is stored already; returns the value
    // already stored, or kNone after storing.
    template <typename Matches>
    uint32_t insert(uint64_t hash, uint32_t value, Matches matches) {
        if ((m_used + 1) * 2 > m_slots.size())
            grow();
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.value == kNone) {
                slot = {hash, value};
                ++m_used;
                return kNone;
            }
            if (slot.hash == hash && matches(slot.value))
                return slot.value;
        }
    }

    static constexpr uint32_t kNone = 0xFFFFFFFFu;

private:
    struct Slot {
        uint64_t hash;
        uint32_t value;
    };
    void grow();

    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_used = 0;
};

// A hash of wide text, seeded (with a folder number, say) so equal names in different
// folders differ.
inline uint64_t HashText(const wchar_t* text, size_t length, uint64_t seed) {
    uint64_t h = seed * 0x9E3779B97F4A7C15ull + length;
    for (size_t i = 0; i < length; ++i)
        h = (h ^ static_cast<uint32_t>(text[i])) * 0x100000001B3ull;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 32);
}

}  // namespace qm
