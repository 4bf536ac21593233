#include "engine/key_table.h"

namespace qm {

void KeyTable::clear(size_t expected) {
    size_t size = 16;
    while (size < expected * 2)
        size *= 2;
    if (m_slots.size() < size)
        m_slots.resize(size);
    for (Slot& slot : m_slots)
        slot.value = kNone;
    m_mask = m_slots.size() - 1;
    m_used = 0;
}

void KeyTable::grow() {
    std::vector<Slot> old;
    old.swap(m_slots);
    m_slots.assign(old.empty() ? 16 : old.size() * 2, Slot{0, kNone});
    m_mask = m_slots.size() - 1;
    for (const Slot& slot : old) {
        if (slot.value == kNone)
            continue;
        size_t i = slot.hash & m_mask;
        while (m_slots[i].value != kNone)
            i = (i + 1) & m_mask;
        m_slots[i] = slot;
    }
}

}  // namespace qm
