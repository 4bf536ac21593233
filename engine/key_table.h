#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace qm {

// An open-addressing table from 64-bit hashes to small values, for the checks that run on
// every keystroke: no allocation once it has grown, and one probe sequence per look-up. A slot
// holds 32 bits of the hash and the value, so that the table of a large list stays in cache;
// the caller keeps the keys and tells, for a candidate value, whether it holds the key sought.
class KeyTable {
public:
    // Empties the table, keeping room for about expected keys.
    void clear(size_t expected);

    // Asks for the slot where a look-up of hash starts, ahead of the look-up itself.
    void prefetch(uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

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

    // Makes room for more keys at once, so that a large batch of inserts grows the table
    // once rather than step by step.
    template <typename HashOf>
    void reserve(size_t more, HashOf hashOf) {
        while ((m_used + more) * 2 > m_slots.size())
            grow(hashOf);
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
        m_old.swap(m_slots);
        m_slots.assign(m_old.size() * 2, Slot{0, kNone});
        m_mask = m_slots.size() - 1;
        for (const Slot& slot : m_old) {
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
    std::vector<Slot> m_old;  // scratch of grow()
    size_t m_mask = 15;
    size_t m_used = 0;
};

// A set of hashes that may answer "maybe" for one it does not hold, never "no" for one it
// does: two bits of one 64-bit word per hash, about ten bits per hash. It is small enough to
// stay in cache where the table it guards is not, so that the look-ups of names that are
// nowhere (most targets) touch no table at all.
class HashFilter {
public:
    // Empties the filter, sized for about expected hashes.
    void clear(size_t expected);
    // Whether more hashes than it was sized for have gone in, so that it says "maybe" often.
    bool full() const { return m_added > m_words.size() * 8; }

    void add(uint64_t hash) {
        m_words[wordOf(hash)] |= bitsOf(hash);
        ++m_added;
    }
    bool mayHold(uint64_t hash) const {
        const uint64_t bits = bitsOf(hash);
        return (m_words[wordOf(hash)] & bits) == bits;
    }
    void prefetch(uint64_t hash) const { __builtin_prefetch(&m_words[wordOf(hash)]); }

private:
    size_t wordOf(uint64_t hash) const { return (hash >> 32) & m_mask; }
    static uint64_t bitsOf(uint64_t hash) {
        return (uint64_t{1} << (hash & 63)) | (uint64_t{1} << ((hash >> 6) & 63));
    }

    std::vector<uint64_t> m_words = std::vector<uint64_t>(1, 0);
    size_t m_mask = 0;
    size_t m_added = 0;
};

// A hash of wide text given in pieces, equal to the hash of the same text given whole, and
// seeded (with a folder number, say) so that equal names in different folders differ. Four
// characters go through one 128-bit multiply; the caller confirms equality on a match, so the
// quality of the hash decides only how often it has to.
class TextHasher {
public:
    explicit TextHasher(uint64_t seed) : m_state(seed * 0x9E3779B97F4A7C15ull ^ kSecret0) {}

    // Inlined whole, so that the state stays in registers rather than in the object.
    [[gnu::always_inline]] void add(std::wstring_view text) {
        const wchar_t* p = text.data();
        size_t n = text.size();
        m_length += n;
        for (; n > 0 && m_pending > 0; --n)
            hold(*p++);
        for (; n >= 4; p += 4, n -= 4) {
            uint64_t a, b;
            std::memcpy(&a, p, 8);
            std::memcpy(&b, p + 2, 8);
            block(a, b);
        }
        for (; n > 0; --n)
            hold(*p++);
    }

    [[gnu::always_inline]] uint64_t finish() {
        if (m_pending > 0)
            block(m_heldA, m_heldB);  // the characters missing count as zero
        return mix(m_state ^ kSecret2, m_length ^ kSecret3);
    }

private:
    static_assert(sizeof(wchar_t) == 4, "four characters make two 64-bit words");
    static constexpr uint64_t kSecret0 = 0xA0761D6478BD642Full;
    static constexpr uint64_t kSecret1 = 0xE7037ED1A0B428DBull;
    static constexpr uint64_t kSecret2 = 0x8EBC6AF09C88C6E3ull;
    static constexpr uint64_t kSecret3 = 0x589965CC75374CC3ull;

    static uint64_t mix(uint64_t a, uint64_t b) {
        const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
        return static_cast<uint64_t>(product) ^ static_cast<uint64_t>(product >> 64);
    }
    void block(uint64_t a, uint64_t b) { m_state = mix(a ^ kSecret1, b ^ m_state); }
    // Holds one character of a block begun; in two words rather than an array, so that they
    // stay in registers.
    [[gnu::always_inline]] void hold(wchar_t c) {
        const uint64_t bits = static_cast<uint32_t>(c);
        if (m_pending < 2)
            m_heldA |= bits << (32 * m_pending);
        else
            m_heldB |= bits << (32 * (m_pending - 2));
        if (++m_pending == 4) {
            block(m_heldA, m_heldB);
            m_heldA = m_heldB = 0;
            m_pending = 0;
        }
    }

    uint64_t m_state;
    size_t m_length = 0;
    size_t m_pending = 0;  // characters held of a block begun
    uint64_t m_heldA = 0;  // the first two, as a block's first word
    uint64_t m_heldB = 0;  // the next
};

inline uint64_t HashText(std::wstring_view text, uint64_t seed) {
    TextHasher hasher(seed);
    hasher.add(text);
    return hasher.finish();
}

}  // namespace qm
