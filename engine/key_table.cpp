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

}  // namespace qm
