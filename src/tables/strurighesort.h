// Sorting rows of a table and records of a list by up to five keys.
#pragma once
#include "base/cstringa.h"
#include "base/types.h"

#include <memory>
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

// One key value of one element.
class TipoContRigaSort {
public:
    TipoContRigaSort(const CStringA& text, bool ascending, bool natural);
    TipoContRigaSort(long double number, bool ascending);

    bool IsEqual(const TipoContRigaSort& other) const;
    bool IsGreater(const TipoContRigaSort& other) const;
    // Negative, 0 or positive as this key comes before, with or after the other one; the
    // direction of the key is already applied.
    int Order(const TipoContRigaSort& other) const;

private:
    int CompareTexts(const TipoContRigaSort& other) const;

    i32 m_kind;  // 0 text, 1 number
    long double m_number;  // a number key, negated when descending; a text key: 1 ascending
    CStringA m_text;
    u8 m_natural = 0;
};

// The sort entry of one element: the element, where it stood, and its key values.
class TipoRigaSort {
public:
    TipoRigaSort(void* element, int position) : m_element(element), m_position(position) {}

    void SetKey(const StruRigheSort& spec, int key, const CStringA& text);
    // True when this entry must come after the other one; equal keys keep the old order.
    bool IsGreater(const TipoRigaSort& other) const;

    void* GetElement() const { return m_element; }
    int GetPosition() const { return m_position; }

private:
    void* m_element;
    i32 m_position;
    std::unique_ptr<TipoContRigaSort> m_keys[StruRigheSort::kMaxKeys];
};

// The entries of one sort. They live only while the sort runs.
class TipoRigaSortContainer {
public:
    TipoRigaSortContainer() = default;
    void Reserve(int count) { m_entries.reserve(static_cast<size_t>(count)); }
    TipoRigaSort& Add(void* element, int position) { return m_entries.emplace_back(element, position); }
    int Count() const { return static_cast<int>(m_entries.size()); }
    const TipoRigaSort& At(int index) const { return m_entries[static_cast<size_t>(index)]; }

    // Orders the entries first..last (0-based; below 0 means from the start, below 0 or
    // beyond the end for last means to the end); always true.
    bool SortRange(int first, int last);

private:
    std::vector<TipoRigaSort> m_entries;
};

// How many key positions a specification uses: up to the last with a field above 0, at
// least one.
int SortKeysUsed(const StruRigheSort& spec);
