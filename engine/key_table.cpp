#include "engine/key_table.h"

namespace qm {

void KeyTable::clear(size_t expected) {
    size_t size = 16;
    while (size < expected * 2)
        size *= 2;
    m_slots.resize(size);  // a smaller table keeps its memory, and is cleared faster
    // Every byte 0xFF: each value kNone.
    std::memset(static_cast<void*>(m_slots.data()), 0xFF, m_slots.size() * sizeof(Slot));
    m_mask = m_slots.size() - 1;
    m_used = 0;
}

void HashFilter::clear(size_t expected) {
    size_t words = 1;
    while (words * 64 < expected * 10)
        words *= 2;
    m_words.assign(words, 0);
    m_mask = words - 1;
    m_added = 0;
}

}  // namespace qm
