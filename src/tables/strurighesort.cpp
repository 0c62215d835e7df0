#include "tables/strurighesort.h"

#include "base/contcampo.h"
#include "base/datetime.h"
#include "base/waittool.h"
#include "tables/dlgscegliordine.h"
#include "tables/tipodefcampo.h"
#include "platform/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <numeric>

StruRigheSort::StruRigheSort() {
    for (int i = 0; i < kMaxKeys; ++i) {
        keyField[i] = 0;
        ascending[i] = 1;
        natural[i] = 1;
        keyKind[i] = 0;
    }
}

void StruRigheSort::FromDialog(const DlgScegliCampiPerSort& dialog) { *this = dialog.m_spec; }

int SortKeysUsed(const StruRigheSort& order) {
    for (int i = StruRigheSort::kMaxKeys - 1; i > 0; --i)
        if (order.keyField[i] > 0) return i + 1;
    return 1;
}

// --- TipoContRigaSort ---------------------------------------------------------------------

TipoContRigaSort::TipoContRigaSort(const CStringA& text, bool ascending, bool natural)
    : m_kind(0), m_number(ascending ? 1 : 0), m_text(text), m_natural(natural ? 1 : 0) {}

TipoContRigaSort::TipoContRigaSort(long double number, bool ascending)
    : m_kind(1), m_number(ascending ? number : -number) {}

// A text such as "nan" reads as no number; it sorts first so that the order stays total.
int TipoContRigaSort::CompareNumbers(long double a, long double b) {
    const bool nanA = std::isnan(a), nanB = std::isnan(b);
    if (nanA || nanB) return nanA == nanB ? 0 : (nanA ? -1 : 1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int TipoContRigaSort::Order(const TipoContRigaSort& other) const {
    if (m_kind != 0) return CompareNumbers(m_number, other.m_number);
    const int c = m_natural != 0 ? m_text.CompareNatural(other.m_text) : m_text.Compare(other.m_text);
    const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return m_number != 0 ? sign : -sign;
}

bool TipoContRigaSort::IsEqual(const TipoContRigaSort& other) const { return Order(other) == 0; }

bool TipoContRigaSort::IsGreater(const TipoContRigaSort& other) const { return Order(other) > 0; }

// --- TipoRigaSortContainer ----------------------------------------------------------------

TipoRigaSortContainer::TipoRigaSortContainer(const StruRigheSort& order) : m_sortOrder(order) {}

// Room for every key value the sort keys ask for, so that no list grows by copying.
void TipoRigaSortContainer::Reserve(int count) {
    const size_t n = static_cast<size_t>(count);
    m_elements.reserve(n);
    const int used = SortKeysUsed(m_sortOrder);
    for (int key = 0; key < used; ++key) {
        if (m_sortOrder.keyField[key] < 0) continue;
        Chiave& k = m_keys[static_cast<size_t>(key)];
        if (m_sortOrder.keyKind[key] != 0) {
            k.numbers.reserve(n);
        } else {
            k.entries.reserve(n);
            k.texts.reserve(n);
        }
    }
}

void TipoRigaSortContainer::Add(void* element) {
    m_order.push_back(static_cast<u32>(m_elements.size()));
    m_elements.push_back(element);
}

std::string_view TipoRigaSortContainer::Keep(std::string_view text) {
    constexpr size_t kBlock = 1 << 20;
    // Blocks never grow, so the views into them stay valid.
    if (m_testi.empty() || m_testi.back().capacity() - m_testi.back().size() < text.size()) {
        m_testi.emplace_back();
        m_testi.back().reserve(std::max(kBlock, text.size()));
    }
    std::vector<char>& block = m_testi.back();
    const size_t at = block.size();
    block.insert(block.end(), text.begin(), text.end());
    return {block.data() + at, text.size()};
}

namespace {

// Values of the internal number form with at most 19 digits are read exactly: the digits
// make an exact integer, and one division by an exact power of ten rounds once, as strtold
// does. Anything else goes to the general reader.
long double ReadOther(std::string_view text) { return pl::TextToLongDouble(std::string(text).c_str()); }

long double ReadNumber(std::string_view text) {
    static const long double kPow10[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                         1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                         1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L};
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) i = 1;
    u64 mantissa = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 19) return ReadOther(text);
            mantissa = mantissa * 10 + static_cast<u64>(c - '0');
            if (point) ++decimals;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return ReadOther(text);
        }
    }
    if (digits == 0) return ReadOther(text);
    const long double value = static_cast<long double>(mantissa) / kPow10[decimals];
    return negative ? -value : value;
}

}  // namespace

void ReadFieldText(const ContCampo& record, int tag, std::string& out) {
    out.clear();
    if (!ContCampo::IsTag(tag)) return;
    // The record's layout: tag, length in two units (low half first), the value's units; a
    // zero tag or the end of the record ends it. A damaged length gives the value only up to
    // the end of the record.
    const WChar* units = record.CStr();
    const size_t length = record.Length();
    size_t at = 0;
    while (at + 3 <= length && units[at] != 0) {
        const size_t n = static_cast<u32>(units[at + 1]) | (static_cast<u32>(units[at + 2]) << 16);
        const size_t value = at + 3;
        if (units[at] == static_cast<WChar>(tag)) {
            const size_t count = std::min(n, length - value);
            // Cell values are mostly plain ASCII, which maps to itself.
            out.resize(count);
            for (size_t i = 0; i < count; ++i) {
                const WChar c = units[value + i];
                if (c >= 0x80) {
                    out.clear();
                    pl::WideToAnsi(std::u16string_view(units + value, count), out);
                    return;
                }
                out[i] = static_cast<char>(c);
            }
            return;
        }
        if (n >= length - value) return;
        at = value + n;
    }
}

namespace {

// Zero is made positive first, since -0 equals 0; negative values have both parts inverted.
void SplitNumber(long double value, u64& mantissa, u16& exponent) {
    static_assert(std::numeric_limits<long double>::digits == 64, "the x87 extended format");
    if (value == 0) value = 0;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &value, sizeof value);
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&exponent, bytes + 8, 2);
    if ((exponent & 0x8000u) != 0) {
        mantissa = ~mantissa;
        exponent = static_cast<u16>(~exponent);
    } else {
        exponent = static_cast<u16>(exponent | 0x8000u);
    }
}

// Memory that a pass fills before anything reads it, left as it comes: its pages then arrive
// as the pass goes, and the bar moves meanwhile, where filling it first stood the bar still.
template <class T>
std::unique_ptr<T[]> Unfilled(std::size_t n) {
    return std::unique_ptr<T[]>(new T[n]);
}

// Radix order of 32-bit-indexed items by a digit function, least significant digit first,
// 16 bits at a time; a digit that is the same in every item needs no pass. Each item counted
// and each item moved is a unit of the pass's progress.
template <class T, class Digit>
void RadixSort(std::vector<T>& items, int passes, Digit digit, PassataAvanzamento& progress,
               u64& done) {
    const size_t n = items.size();
    std::vector<u32> counts(static_cast<size_t>(passes) * 65536, 0);
    for (const T& item : items) {
        for (int pass = 0; pass < passes; ++pass) ++counts[static_cast<size_t>(pass) * 65536 + digit(item, pass)];
        progress.At(++done);
    }
    std::unique_ptr<T[]> spare = Unfilled<T>(n);
    T* from = items.data();
    T* to = spare.get();
    for (int pass = 0; pass < passes; ++pass) {
        u32* count = counts.data() + static_cast<size_t>(pass) * 65536;
        if (n == 0 || count[digit(from[0], pass)] == n) continue;
        u32 start = 0;
        for (size_t d = 0; d < 65536; ++d) {
            const u32 c = count[d];
            count[d] = start;
            start += c;
        }
        for (size_t i = 0; i < n; ++i) {
            to[count[digit(from[i], pass)]++] = from[i];
            progress.At(++done);
        }
        std::swap(from, to);
    }
    if (from != items.data()) std::copy(from, from + n, items.data());
}

}  // namespace

void TipoRigaSortContainer::SetKey(int key, std::string_view text) {
    if (key < 0 || key >= StruRigheSort::kMaxKeys || m_elements.empty()) return;
    Chiave& k = m_keys[static_cast<size_t>(key)];
    const u32 entry = static_cast<u32>(m_elements.size() - 1);
    if (k.last == entry) return;
    k.last = entry;
    if (m_sortOrder.keyKind[key] == 0) {
        k.entries.push_back(entry);
        k.texts.push_back(DistinctId(k, text));
        return;
    }
    long double value = m_sortOrder.keyKind[key] == static_cast<i32>(TipoDefCampo::Time)
                            ? StoredTimeValue(text)
                            : ReadNumber(text);
    if (m_sortOrder.ascending[key] == 0) value = -value;
    if (std::isnan(value)) {
        k.nan.push_back(entry);
        return;
    }
    ChiaveNumero number{0, entry, 0};
    SplitNumber(value, number.mantissa, number.exponent);
    k.numbers.push_back(number);
}

u32 TipoRigaSortContainer::DistinctId(Chiave& k, std::string_view text) {
    u64 hash = 14695981039346656037ull;  // FNV-1a
    for (char c : text) hash = (hash ^ static_cast<u8>(c)) * 1099511628211ull;
    if (k.slots.size() < 2 * (k.distinct.size() + 1)) {
        k.slots.assign(std::max<size_t>(64, k.slots.size() * 2), 0);
        const size_t mask = k.slots.size() - 1;
        for (size_t d = 0; d < k.distinct.size(); ++d) {
            size_t i = k.hashes[d] & mask;
            while (k.slots[i] != 0) i = (i + 1) & mask;
            k.slots[i] = static_cast<u32>(d + 1);
        }
    }
    const size_t mask = k.slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const u32 slot = k.slots[i];
        if (slot == 0) {
            k.distinct.push_back(Keep(text));
            k.hashes.push_back(hash);
            k.slots[i] = static_cast<u32>(k.distinct.size());
            return static_cast<u32>(k.distinct.size() - 1);
        }
        if (k.hashes[slot - 1] == hash && k.distinct[slot - 1] == text) return slot - 1;
    }
}

namespace {

constexpr int kNumberDigits = 5;  // four of the mantissa, one of the sign and exponent

}  // namespace

u32 TipoRigaSortContainer::RankNumbers(int key, u32* rank, WaitTool* progress, int steps) {
    Chiave& k = m_keys[static_cast<size_t>(key)];
    // Every entry without a place yet, the counting, each digit's pass and the places given,
    // as units of the progress.
    const size_t entries = m_elements.size();
    PassataAvanzamento ranking(progress, steps,
                               entries + (kNumberDigits + 2) * u64{k.numbers.size()});
    u64 done = 0;
    for (size_t e = 0; e < entries; ++e) {
        rank[e] = kNoKey;
        ranking.At(++done);
    }
    // Values that are no number come first, all in one place; the rest by value.
    for (u32 entry : k.nan) rank[entry] = 0;
    u32 place = k.nan.empty() ? 0 : 1;
    RadixSort(
        k.numbers, kNumberDigits,
        [](const ChiaveNumero& n, int pass) -> u32 {
            return pass < 4 ? static_cast<u32>((n.mantissa >> (16 * pass)) & 0xFFFFu) : n.exponent;
        },
        ranking, done);
    for (size_t i = 0; i < k.numbers.size(); ++i) {
        if (i > 0 && (k.numbers[i].exponent != k.numbers[i - 1].exponent ||
                      k.numbers[i].mantissa != k.numbers[i - 1].mantissa))
            ++place;
        rank[k.numbers[i].entry] = place;
        ranking.At(++done);
    }
    return k.numbers.empty() ? place : place + 1;
}

u32 TipoRigaSortContainer::RankTexts(int key, u32* rank, WaitTool* progress, int steps) {
    Chiave& k = m_keys[static_cast<size_t>(key)];
    const bool ascending = m_sortOrder.ascending[key] != 0, natural = m_sortOrder.natural[key] != 0;
    // Every entry without a place yet, the values made, the comparisons of the sort (about
    // n log n of them), the places given to the values and to the entries, as units of the
    // progress.
    const size_t entries = m_elements.size();
    const u64 distinct = k.distinct.size();
    u64 compares = 0;
    for (u64 n = distinct; n > 1; n >>= 1) compares += distinct;
    PassataAvanzamento ranking(progress, steps,
                               entries + 2 * distinct + compares + k.entries.size());
    u64 done = 0;
    for (size_t e = 0; e < entries; ++e) {
        rank[e] = kNoKey;
        ranking.At(++done);
    }
    // Each distinct text is compared as a key value once; entries then carry its place.
    std::vector<TipoContRigaSort> values;
    values.reserve(k.distinct.size());
    CStringA text;
    for (std::string_view bytes : k.distinct) {
        text.AssignChars(bytes.data(), static_cast<u32>(bytes.size()));
        values.emplace_back(text, ascending, natural);
        ranking.At(++done);
    }
    std::vector<u32> order(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](u32 a, u32 b) {
        ranking.At(++done);
        return values[a].Order(values[b]) < 0;
    });
    std::vector<u32> placeOf(values.size());
    u32 place = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && !values[order[i - 1]].IsEqual(values[order[i]])) ++place;
        placeOf[order[i]] = place;
        ranking.At(++done);
    }
    for (size_t i = 0; i < k.entries.size(); ++i) {
        rank[k.entries[i]] = placeOf[k.texts[i]];
        ranking.At(++done);
    }
    return values.empty() ? 0 : place + 1;
}

bool TipoRigaSortContainer::SortRange(int first, int last, WaitTool* progress) {
    const int count = Count();
    if (first < 0) first = 0;
    if (last < 0 || last >= count) last = count - 1;
    if (first >= count || first >= last) return true;
    // The range stands in its old order; stable counting passes from the last key to the
    // first leave it ordered by the keys in turn and, on equal keys, by that old order.
    const size_t n = static_cast<size_t>(last - first + 1), entries = m_elements.size();
    std::unique_ptr<u32[]> range = Unfilled<u32>(n), other = Unfilled<u32>(n);
    std::copy(m_order.begin() + first, m_order.begin() + last + 1, range.get());
    std::unique_ptr<u32[]> rank = Unfilled<u32>(entries);
    std::vector<u32> start;
    // Ranking a key's values takes about as long as placing the entries by them: each gets a
    // step for each entry of the range.
    const int steps = progress != nullptr ? static_cast<int>(n) : 0;
    for (int key = StruRigheSort::kMaxKeys - 1; key >= 0; --key) {
        const Chiave& k = m_keys[static_cast<size_t>(key)];
        if (k.last == kNoKey) continue;
        const u32 places = m_sortOrder.keyKind[key] != 0
                               ? RankNumbers(key, rank.get(), progress, steps)
                               : RankTexts(key, rank.get(), progress, steps);
        PassataAvanzamento placing(progress, steps, entries + 2 * u64{n} + places + 1);
        u64 done = 0;
        // An entry without a value goes after every place.
        for (size_t e = 0; e < entries; ++e) {
            if (rank[e] == kNoKey) rank[e] = places;
            placing.At(++done);
        }
        start.assign(static_cast<size_t>(places) + 2, 0);
        for (size_t i = 0; i < n; ++i) {
            ++start[rank[range[i]] + 1];
            placing.At(++done);
        }
        for (size_t s = 1; s < start.size(); ++s) {
            start[s] += start[s - 1];
            placing.At(++done);
        }
        for (size_t i = 0; i < n; ++i) {
            const u32 e = range[i];
            other[start[rank[e]]++] = e;
            placing.At(++done);
        }
        range.swap(other);
    }
    std::copy(range.get(), range.get() + n, m_order.begin() + first);
    return true;
}
