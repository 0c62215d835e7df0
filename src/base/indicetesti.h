// Texts mapped to the position where each first occurs, for the look-ups of a pass over many
// rows (a recheck finds every transaction's accounts in one). The texts are held as plain
// bytes, not as shared strings, so an index that is no longer changed may be read by several
// threads at once.
#pragma once
#include "platform/core.h"

#include <string>
#include <string_view>
#include <vector>

class IndiceTesti {
public:
    // A text already held keeps its first position.
    void Add(std::string_view text, int position);
    // -1 when the text is not held.
    int Find(std::string_view text) const;
    int Size() const { return static_cast<int>(m_entries.size()); }

private:
    struct Voce {
        std::string text;
        int position;
        u32 hash;
    };
    static u32 Hash(std::string_view text);
    // The slot holding the text, or the free slot where it would go.
    std::size_t SlotOf(std::string_view text, u32 hash) const;
    void Grow();

    std::vector<Voce> m_entries;
    std::vector<u32> m_slots;  // 1 + index into m_entries; 0 free; a power of two in size
};
