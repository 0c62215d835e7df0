// Sorting rows of a table and records of a list by up to five keys.
#pragma once
#include "base/cstringa.h"
#include "base/types.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The sort specification. A key field of 0 means no key; a negative one skips the position.
struct StruRigheSort {
    static constexpr int kMaxKeys = 5;
    StruRigheSort();

    i32 keyField[kMaxKeys];
    u8 ascending[kMaxKeys];
    u8 natural[kMaxKeys];  // texts in natural order (digit runs by value, letters without case)
    i32 keyKind[kMaxKeys]; // 0 text, any other value number
    u8 range = 0;          // sort only the rows first..last
    i32 first = -1;
    i32 last = -1;
};

// How many key positions a specification uses: up to the last with a field above 0, at
// least one.
int SortKeysUsed(const StruRigheSort& spec);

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

// The sort entry of one element: the element, where it stood, and the place of each of its
// key values among all the values of that key (equal values share a place).
class TipoRigaSort {
public:
    static constexpr u32 kNoKey = 0xFFFFFFFFu;

    TipoRigaSort(void* element, int position) : m_element(element), m_position(position) {
        m_rank.fill(kNoKey);
    }

    // True when this entry must come after the other one: by the keys in turn, an entry with
    // a key value before one without, and equal keys in their old order.
    bool IsGreater(const TipoRigaSort& other) const {
        for (int i = 0; i < StruRigheSort::kMaxKeys; ++i)
            if (m_rank[i] != other.m_rank[i]) return m_rank[i] > other.m_rank[i];
        return m_position > other.m_position;
    }

    void* GetElement() const { return m_element; }
    int GetPosition() const { return m_position; }
    void SetRank(int key, u32 rank) { m_rank[static_cast<size_t>(key)] = rank; }
    u32 GetRank(int key) const { return m_rank[static_cast<size_t>(key)]; }

private:
    void* m_element;
    i32 m_position;
    std::array<u32, StruRigheSort::kMaxKeys> m_rank;
};

// The entries of one sort and their key values; it lives only while the sort runs. Key
// values are gathered first and ranked once per key, so that ordering the entries compares
// small integers instead of texts.
class TipoRigaSortContainer {
public:
    explicit TipoRigaSortContainer(const StruRigheSort& spec);

    void Reserve(int count);
    // A new entry at the end; its key values follow through SetKey.
    void Add(void* element);
    // The value of key position key (0 to 4) of the entry added last; any other position
    // does nothing, and so does a second value for the same position. A number key reads
    // the text as a number, an empty text as 0.
    void SetKey(int key, std::string_view text);
    void SetKey(int key, const CStringA& text) { SetKey(key, text.View()); }

    int Count() const { return static_cast<int>(m_entries.size()); }
    const TipoRigaSort& At(int index) const { return m_entries[static_cast<size_t>(index)]; }

    // Orders the entries first..last (0-based; first below 0 means from the start, last below
    // 0 or beyond the end means to the end); always true.
    bool SortRange(int first, int last);

private:
    struct Chiave {
        std::vector<u32> entries;                  // the entries that have a value of this key
        std::vector<long double> numbers;          // number key: the value of each of them
        std::vector<u32> texts;                    // text key: the distinct text of each of them
        std::vector<std::string_view> distinct;    // views into m_testi
        std::vector<u64> hashes;                   // of each distinct text
        std::vector<u32> slots;                    // open addressing: distinct index + 1, 0 free
    };
    u32 DistinctId(Chiave& key, std::string_view text);
    std::string_view Keep(std::string_view text);
    // Each key value's place among the values of its key; the number of places.
    u32 RankNumbers(int key);
    u32 RankTexts(int key);
    void SortByKey(int key, u32 places, int first, int last, std::vector<TipoRigaSort>& sorted);

    StruRigheSort m_spec;
    std::vector<TipoRigaSort> m_entries;
    std::array<Chiave, StruRigheSort::kMaxKeys> m_keys;
    std::vector<std::vector<char>> m_testi;  // blocks that hold the distinct texts
};

class ContCampo;
// The value of a field as 8-bit text, read straight from the record into a reused buffer;
// the same text as ContCampo::GetField gives, without a temporary string per read.
void ReadFieldText(const ContCampo& record, int tag, std::string& out);
