/*
 * Maps each text to the position first added with it, by linear probing over slots that hold 1 +
 * an index into m_entries, 0 when free.
 */
#include "base/indicetesti.h"

u32 IndiceTesti::Hash(std::string_view text) {
    u32 h = 2166136261u;  // FNV-1a
    for (char c : text) h = (h ^ static_cast<u8>(c)) * 16777619u;
    return h;
}

std::size_t IndiceTesti::SlotOf(std::string_view text, u32 hash) const {
    // Masking equals modulo only because Grow keeps the size a power of two.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const u32 slot = m_slots[at];
        if (slot == 0) return at;
        const Voce& v = m_entries[slot - 1];
        if (v.hash == hash && v.text == text) return at;
    }
}

void IndiceTesti::Grow() {
    // Kept at most half full, so every search meets a free slot soon.
    std::vector<u32> slots(m_slots.empty() ? 16 : m_slots.size() * 2, 0);
    m_slots.swap(slots);
    const std::size_t mask = m_slots.size() - 1;
    // Entries are distinct, so re-placing them needs no text comparison.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        std::size_t at = m_entries[i].hash & mask;
        while (m_slots[at] != 0) at = (at + 1) & mask;
        m_slots[at] = static_cast<u32>(i + 1);
    }
}

void IndiceTesti::Add(std::string_view text, int position) {
    // Must precede SlotOf, since growing moves slots; the ninth text turns 16 slots into 32.
    if ((m_entries.size() + 1) * 2 > m_slots.size()) Grow();
    const u32 hash = Hash(text);
    const std::size_t at = SlotOf(text, hash);
    if (m_slots[at] != 0) return;
    m_entries.push_back({std::string(text), position, hash});
    m_slots[at] = static_cast<u32>(m_entries.size());
}

int IndiceTesti::Find(std::string_view text) const {
    // Without slots the mask would wrap and SlotOf read out of bounds.
    if (m_slots.empty()) return -1;
    const u32 slot = m_slots[SlotOf(text, Hash(text))];
    return slot == 0 ? -1 : m_entries[slot - 1].position;
}
