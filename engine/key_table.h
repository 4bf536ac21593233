#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <vector>

namespace qm {

// The engine's one hash table: open addressing from 64-bit hashes to small values, for the
// checks that run on every keystroke and the batches of a run: no allocation once it has
// grown, and one probe sequence per look-up. A slot holds 32 bits of the hash and the value;
// the caller keeps the keys and tells, for a candidate value, whether it holds the key sought.
class KeyTable {
public:
    // Empties the table, keeping room for about expected keys.
    void clear(size_t expected);

    // The value stored under a key equal to the one sought (same hash and matches(value)), or
    // kNone.
    template <typename Matches>
    uint32_t find(uint64_t hash, Matches matches) const {
        const uint32_t tag = tagOf(hash);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.value == kNone)
                return kNone;
            if (slot.tag == tag && matches(slot.value))
                return slot.value;
        }
    }

    // Stores value under the key unless an equal key is stored already; returns the value
    // already stored, or kNone after storing. A slot keeps only half of a hash, so a table
    // that has to grow asks hashOf(value) for the hash of each value it holds.
    template <typename Matches, typename HashOf>
    uint32_t insert(uint64_t hash, uint32_t value, Matches matches, HashOf hashOf) {
        if ((m_used + 1) * 2 > m_slots.size())
            grow(hashOf);
        const uint32_t tag = tagOf(hash);
        for (size_t i = hash & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.value == kNone) {
                slot = {tag, value};
                ++m_used;
                return kNone;
            }
            if (slot.tag == tag && matches(slot.value))
                return slot.value;
        }
    }

    static constexpr uint32_t kNone = 0xFFFFFFFFu;

private:
    struct Slot {
        uint32_t tag;  // the high half of the hash; the low bits chose the slot
        uint32_t value;
    };
    static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
    template <typename HashOf>
    void grow(HashOf hashOf) {
        std::vector<Slot> old(m_slots.size() * 2, Slot{0, kNone});
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot& slot : old) {
            if (slot.value == kNone)
                continue;
            size_t i = hashOf(slot.value) & m_mask;
            while (m_slots[i].value != kNone)
                i = (i + 1) & m_mask;
            m_slots[i] = slot;
        }
    }

    // Never empty, so that a look-up needs no test for a table not yet cleared.
    std::vector<Slot> m_slots = std::vector<Slot>(16, Slot{0, kNone});
    size_t m_mask = 15;
    size_t m_used = 0;
};

// A hash of bytes, seeded (with a folder number, say) so that equal names in different folders
// differ; every bit of it depends on every byte, since the low bits pick a table's slot and
// the high ones make its tag. Never 0, which a caller may keep for "no hash".
inline uint64_t HashBytes(std::string_view bytes, uint64_t seed) {
    uint64_t x = std::hash<std::string_view>{}(bytes) ^ (seed * 0x9E3779B97F4A7C15ull);
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;
    return x + (x == 0 ? 1 : 0);
}

}  // namespace qm
