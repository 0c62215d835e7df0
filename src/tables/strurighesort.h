// Sorting rows of a table and records of a list by up to five keys.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class DlgScegliCampiPerSort;
class WaitTool;

// The sort keys and range. A key field of 0 means no key; a negative one skips the position.
struct StruRigheSort {
    static constexpr int kMaxKeys = 5;
    StruRigheSort();
    // The keys, directions and options as the sort dialog holds them after OK.
    void FromDialog(const DlgScegliCampiPerSort& dialog);

    i32 keyField[kMaxKeys];
    u8 ascending[kMaxKeys];
    u8 natural[kMaxKeys];  // texts in natural order (digit runs by value, letters without case)
    i32 keyKind[kMaxKeys];  // the column's type: 0 text, a time by its time, any other a number
    u8 range = 0;          // sort only the rows first..last
    i32 first = -1;
    i32 last = -1;
};

// How many key positions a sort uses: up to the last with a field above 0, at
// least one.
int SortKeysUsed(const StruRigheSort& order);

// One key value.
class TipoContRigaSort {
public:
    TipoContRigaSort(const CStringA& text, bool ascending, bool natural);
    TipoContRigaSort(long double number, bool ascending);

    bool IsEqual(const TipoContRigaSort& other) const;
    bool IsGreater(const TipoContRigaSort& other) const;
    // Negative, 0 or positive as this key comes before, with or after the other one; the
    // direction of the key is already applied.
    int Order(const TipoContRigaSort& other) const;
    // The order of two number values: by value, a value that is no number first.
    static int CompareNumbers(long double a, long double b);

private:
    i32 m_kind;            // 0 text, 1 number
    long double m_number;  // a number key, negated when descending; a text key: 1 ascending
    CStringA m_text;
    u8 m_natural = 0;
};

// The entries of one sort (one per element, in the elements' old order) and their key
// values; it lives only while the sort runs. Each key's values are ranked once, so that
// ordering the entries moves and compares small integers instead of texts.
class TipoRigaSortContainer {
public:
    static constexpr u32 kNoKey = 0xFFFFFFFFu;

    explicit TipoRigaSortContainer(const StruRigheSort& order);

    void Reserve(int count);
    // A new entry at the end; its key values follow through SetKey.
    void Add(void* element);
    // The value of key position key (0 to 4) of the entry added last; any other position
    // does nothing, and so does a second value for the same position. A number key reads
    // the text as a number, an empty text as 0.
    void SetKey(int key, std::string_view text);  // a CStringA converts

    int Count() const { return static_cast<int>(m_elements.size()); }
    // The element at a position of the order (the old order until SortRange).
    void* ElementAt(int index) const { return m_elements[m_order[static_cast<size_t>(index)]]; }
    // The entry at a position of the order, as the count of entries added before it.
    u32 EntryAt(int index) const { return m_order[static_cast<size_t>(index)]; }

    // Orders the entries first..last (0-based; first below 0 means from the start, last below
    // 0 or beyond the end means to the end): by the keys in turn, an entry with a key value
    // before one without, equal keys in their old order. Always true. With a progress
    // indicator, two steps for each entry of the range and each key that has values: one
    // while the key's values are ranked, one while the entries are placed by them.
    bool SortRange(int first, int last, WaitTool* progress = nullptr);

private:
    // An extended-precision value as two integers that order as the values do (sign and
    // exponent, then the 64-bit mantissa), with the entry that has it.
    struct ChiaveNumero {
        u64 mantissa;
        u32 entry;
        u16 exponent;
    };
    struct Chiave {
        std::vector<u32> entries;                  // text key: the entries that have a value
        std::vector<u32> texts;                    // text key: the distinct text of each of them
        std::vector<std::string_view> distinct;    // views into m_testi
        std::vector<u64> hashes;                   // of each distinct text
        std::vector<u32> slots;                    // open addressing: distinct index + 1, 0 free
        std::vector<ChiaveNumero> numbers;         // number key: value and entry
        std::vector<u32> nan;                      // number key: entries whose text is no number
        u32 last = kNoKey;                         // the entry that got a value last
    };
    u32 DistinctId(Chiave& key, std::string_view text);
    std::string_view Keep(std::string_view text);
    // Each entry's place among the values of the key (kNoKey without one) into rank, which has
    // room for every entry, and the number of places; steps of progress (none without one) as
    // the ranking goes.
    u32 RankNumbers(int key, u32* rank, WaitTool* progress, int steps);
    u32 RankTexts(int key, u32* rank, WaitTool* progress, int steps);

    StruRigheSort m_sortOrder;
    std::vector<void*> m_elements;
    std::vector<u32> m_order;
    std::array<Chiave, StruRigheSort::kMaxKeys> m_keys;
    std::vector<std::vector<char>> m_testi;  // blocks that hold the distinct texts
};

class ContCampo;
// The value of a field as 8-bit text, read straight from the record into a reused buffer;
// the same text as ContCampo::GetField gives, without a temporary string per read.
void ReadFieldText(const ContCampo& record, int tag, std::string& out);
