/*
 * Converts text between Windows-1252, code page 850, UTF-16 and UTF-8, classifies and changes the
 * case of 8-bit characters, reads numbers and compares texts for sorting. The 8-bit work runs on
 * tables computed at compile time: the two page maps give the conversion and case tables, and the
 * collation weights are built from the case table, so their order of definition matters. The
 * Unicode conversions combine a decoder that reads one code point with a writer for the target
 * form. Comparisons walk the weights level by level, and the natural order adds runs of digits
 * compared by value.
 */
#include "platform/text.h"

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace pl {
namespace {

// Upper half of Windows-1252. The page leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D undefined;
// mapping them to U+0081...U+009D lets them survive a round trip.
constexpr char16_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Upper half of code page 850; the lower half is ASCII.
constexpr char16_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Outside 0x80 to 0x9F a Windows-1252 byte equals its code point, so only 32 entries need a table.
// The argument must be below 256.
constexpr char16_t AnsiToUnicode(unsigned b) {
    return b >= 0x80 && b < 0xA0 ? kAnsiHigh[b - 0x80] : static_cast<char16_t>(b);
}
constexpr char16_t OemToUnicode(unsigned b) {
    return b >= 0x80 ? kOemHigh[b - 0x80] : static_cast<char16_t>(b);
}

// Look-alikes for characters one page has and the other lacks.
constexpr u8 NearAscii(char16_t c) {
    // Used where no exact counterpart exists; characters not listed become a question mark.
    switch (c) {
    case 0x201A: return ',';
    case 0x201E: case 0x201C: case 0x201D: return '"';
    case 0x2018: case 0x2019: return '\'';
    case 0x2026: case 0x2022: case 0x00B7: return '.';
    case 0x02C6: return '^';
    case 0x02DC: return '~';
    case 0x2039: return '<';
    case 0x203A: return '>';
    case 0x2013: case 0x2014: case 0x2500: case 0x2550: return '-';
    case 0x0160: return 'S';
    case 0x0161: return 's';
    case 0x0152: return 'O';
    case 0x0153: return 'o';
    case 0x017D: return 'Z';
    case 0x017E: return 'z';
    case 0x0178: return 'Y';
    case 0x20AC: return 'E';
    case 0x0131: return 'i';
    case 0x2017: return '_';
    case 0x2502: case 0x2551: return '|';
    case 0x2524: case 0x2563: case 0x2557: case 0x255D: case 0x2510: case 0x2514: case 0x2534:
    case 0x252C: case 0x251C: case 0x253C: case 0x255A: case 0x2554: case 0x2569: case 0x2566:
    case 0x2560: case 0x256C: case 0x2518: case 0x250C: return '+';
    case 0x2591: case 0x2592: case 0x2593: case 0x2588: case 0x2584: case 0x2580: case 0x25A0:
        return '#';
    default: return '?';
    }
}

// toOem, upper and lower are indexed by a Windows-1252 byte, fromOem by a code page 850 byte.
struct Tables {
    std::array<u8, 256> toOem{}, fromOem{}, upper{}, lower{};
};

constexpr Tables BuildTables() {
    Tables t;
    for (unsigned b = 0; b < 256; ++b) {
        const char16_t a = AnsiToUnicode(b);
        // The look-alike is the starting value and an exact match replaces it. 0xE9 (é) is found
        // in the other page at 0x82, while 0x80 (the euro sign) is not found and stays 'E'.
        u8 oem = NearAscii(a);
        for (unsigned o = 0; o < 256; ++o)
            if (OemToUnicode(o) == a) { oem = static_cast<u8>(o); break; }
        t.toOem[b] = oem;
        const char16_t c = OemToUnicode(b);
        // The same search the other way round: the line character at 0xC4 has no exact match and
        // becomes '-'.
        u8 ansi = NearAscii(c);
        for (unsigned x = 0; x < 256; ++x)
            if (AnsiToUnicode(x) == c) { ansi = static_cast<u8>(x); break; }
        t.fromOem[b] = ansi;
        // Each byte starts as its own upper and lower form; the loops below change only those that
        // belong to a pair.
        t.upper[b] = t.lower[b] = static_cast<u8>(b);
    }
    for (unsigned b = 'a'; b <= 'z'; ++b) {
        t.upper[b] = static_cast<u8>(b - 32);
        t.lower[b - 32] = static_cast<u8>(b);
    }
    // In this range the capital lies 32 below, as 0xE9 and 0xC9 do. The loop stops before 0xFF,
    // whose capital is at 0x9F, and starts after 0xDF, which has none.
    for (unsigned b = 0xE0; b <= 0xFE; ++b) {
        if (b == 0xF7) continue;  // division sign; 0xD7 is the multiplication sign
        t.upper[b] = static_cast<u8>(b - 32);
        t.lower[b - 32] = static_cast<u8>(b);
    }
    // Pairs that do not lie 32 apart, the lower-case form first.
    const u8 pairs[][2] = {{0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (const auto& p : pairs) {
        t.upper[p[0]] = p[1];
        t.lower[p[1]] = p[0];
    }
    return t;
}

// Must stand before kWeights, whose builder reads the upper-case table.
constexpr Tables kTables = BuildTables();

// --- collation -----------------------------------------------------------------------------
enum Accent : u8 {
    // The numeric order is the sort order on the accent level: e, then é (acute), then è (grave).
    // Moving an enumerator changes how texts sort.
    kNone, kAcute, kGrave, kCircumflex, kTilde, kDiaeresis, kRing, kCedilla, kCaron, kStroke,
    kLigature, kOther
};

// One sorting unit. The primary weight says which character it is; accent and upper count only
// when the primary weights of two whole texts tie.
struct Element {
    u16 primary = 0;
    u8 accent = 0;
    u8 upper = 0;
};
// The elements one byte stands for: n is 2 for a ligature, else 1, and e[1] has no meaning when n
// is 1.
struct Weights {
    Element e[2];
    u8 n = 1;
};

// The bases lie far enough apart that the classes cannot overlap: controls reach 158, spaces 460,
// punctuation at most 855 and digits 1009. The classes thus sort in that order, with letters last.
// IsCharAlpha relies on letters having the highest weights.
constexpr u16 kControlBase = 1, kSpaceBase = 300, kPunctBase = 600, kDigitBase = 1000,
              kLetterBase = 2000;

// Takes 'a' to 'z' only, giving 2000 to 2025; the weights from 2026 on belong to the letters after
// z.
constexpr u16 Letter(char c) { return static_cast<u16>(kLetterBase + (c - 'a')); }

struct LetterInfo {
    u8 byte;
    char base;      // lower-case base letter; 0 for a letter of its own after z
    u8 accent;
    char second;    // second letter of a ligature, else 0
};

// The letters of the upper half, lower-case forms; the upper-case forms follow from the case
// tables (ß has none).
constexpr LetterInfo kHighLetters[] = {
    {0x83, 'f', kOther, 0},     {0x9A, 's', kCaron, 0},     {0x9C, 'o', kLigature, 'e'},
    {0x9E, 'z', kCaron, 0},     {0xAA, 'a', kOther, 0},     {0xBA, 'o', kOther, 0},
    {0xDF, 's', kLigature, 's'},
    {0xE0, 'a', kGrave, 0},     {0xE1, 'a', kAcute, 0},     {0xE2, 'a', kCircumflex, 0},
    {0xE3, 'a', kTilde, 0},     {0xE4, 'a', kDiaeresis, 0}, {0xE5, 'a', kRing, 0},
    {0xE6, 'a', kLigature, 'e'}, {0xE7, 'c', kCedilla, 0},  {0xE8, 'e', kGrave, 0},
    {0xE9, 'e', kAcute, 0},     {0xEA, 'e', kCircumflex, 0}, {0xEB, 'e', kDiaeresis, 0},
    {0xEC, 'i', kGrave, 0},     {0xED, 'i', kAcute, 0},     {0xEE, 'i', kCircumflex, 0},
    {0xEF, 'i', kDiaeresis, 0}, {0xF0, 'd', kStroke, 0},    {0xF1, 'n', kTilde, 0},
    {0xF2, 'o', kGrave, 0},     {0xF3, 'o', kAcute, 0},     {0xF4, 'o', kCircumflex, 0},
    {0xF5, 'o', kTilde, 0},     {0xF6, 'o', kDiaeresis, 0}, {0xF8, 'o', kStroke, 0},
    {0xF9, 'u', kGrave, 0},     {0xFA, 'u', kAcute, 0},     {0xFB, 'u', kCircumflex, 0},
    {0xFC, 'u', kDiaeresis, 0}, {0xFD, 'y', kAcute, 0},     {0xFF, 'y', kDiaeresis, 0},
};

// These bytes are treated as control characters, both in sorting and in classification.
constexpr bool IsUndefinedAnsi(unsigned b) {
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}
constexpr bool IsSpaceByte(unsigned b) { return (b >= 9 && b <= 13) || b == 32 || b == 0xA0; }

constexpr std::array<Weights, 256> BuildWeights() {
    std::array<Weights, 256> w{};
    for (unsigned b = 0; b < 256; ++b) {
        u16 p;
        // Spaces are tested first because tab to carriage return also lie below 32. Letters and
        // digits get a provisional weight here that the steps below overwrite.
        if (IsSpaceByte(b)) p = static_cast<u16>(kSpaceBase + b);
        else if (b < 32 || b == 127 || IsUndefinedAnsi(b)) p = static_cast<u16>(kControlBase + b);
        else p = static_cast<u16>(kPunctBase + b);
        w[b].e[0] = {p, kNone, 0};
    }
    for (unsigned d = 0; d < 10; ++d) w['0' + d].e[0] = {static_cast<u16>(kDigitBase + d), kNone, 0};
    // The superscripts ¹, ² and ³ share the primary weight of their digit and differ from it only
    // on the accent level.
    w[0xB9].e[0] = {static_cast<u16>(kDigitBase + 1), kOther, 0};
    w[0xB2].e[0] = {static_cast<u16>(kDigitBase + 2), kOther, 0};
    w[0xB3].e[0] = {static_cast<u16>(kDigitBase + 3), kOther, 0};
    for (char c = 'a'; c <= 'z'; ++c) {
        w[static_cast<u8>(c)].e[0] = {Letter(c), kNone, 0};
        w[static_cast<u8>(c - 32)].e[0] = {Letter(c), kNone, 1};
    }
    // Letters that are no accented Latin letter sort after z.
    w[0xB5].e[0] = {static_cast<u16>(kLetterBase + 26), kNone, 0};
    w[0xFE].e[0] = {static_cast<u16>(kLetterBase + 27), kNone, 0};
    w[0xDE].e[0] = {static_cast<u16>(kLetterBase + 27), kNone, 1};
    // Both halves of a ligature carry the ligature mark: æ becomes a and e, ties with "ae" on the
    // primary level and sorts after it on the accent level.
    for (const LetterInfo& l : kHighLetters) {
        Weights lw;
        lw.e[0] = {Letter(l.base), l.accent, 0};
        if (l.second != 0) {
            lw.e[1] = {Letter(l.second), l.accent, 0};
            lw.n = 2;
        }
        w[l.byte] = lw;
        // A byte that is its own upper form, such as ß or ª, has no capital to fill in. For the
        // others the same elements are stored again with the upper flag set.
        const u8 up = kTables.upper[l.byte];
        if (up != l.byte) {
            for (u8 i = 0; i < lw.n; ++i) lw.e[i].upper = 1;
            w[up] = lw;
        }
    }
    return w;
}

constexpr std::array<Weights, 256> kWeights = BuildWeights();

// Walks the collation elements of a text, ligatures giving two.
class ElementWalk {
public:
    // Keeps a view only, so the text must outlive the walk.
    explicit ElementWalk(std::string_view s) : m_s(s) {}
    bool Next(Element& out) {
        if (m_pos >= m_s.size()) return false;
        const Weights& w = kWeights[static_cast<u8>(m_s[m_pos])];
        out = w.e[m_sub];
        // The position moves on only after the last element of a byte, so a ligature is visited
        // twice.
        if (++m_sub >= w.n) { m_sub = 0; ++m_pos; }
        return true;
    }
private:
    std::string_view m_s;
    std::size_t m_pos = 0;
    u8 m_sub = 0;
};

// Reduces any difference to -1, 0 or 1, the values the comparisons return.
int Sign(long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

template <class Key>
int CompareLevel(std::string_view a, std::string_view b, Key key) {
    // Walks both texts in step and lets the first differing key decide. When one runs out first it
    // is the smaller, so "ab" comes before "abc".
    ElementWalk wa(a), wb(b);
    Element ea, eb;
    for (;;) {
        // Both walks must advance before either result is tested, or they would fall out of step.
        const bool ha = wa.Next(ea), hb = wb.Next(eb);
        if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
        if (const int d = Sign(static_cast<long>(key(ea)) - static_cast<long>(key(eb)))) return d;
    }
}

// --- UTF-8 ---------------------------------------------------------------------------------
void PutUtf8(std::string& out, char32_t c) {
    // Expects a valid code point, as the decoders return. U+20AC takes the three-byte branch and
    // becomes E2 82 AC.
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// Reads one code point; a malformed sequence gives U+FFFD and consumes one byte.
char32_t NextUtf8(std::string_view s, std::size_t& i, bool& ok) {
    // The index must be inside the text. `ok` is only ever cleared, so a caller can set it once
    // and learn after many calls whether anything was malformed.
    const u8 b = static_cast<u8>(s[i++]);
    if (b < 0x80) return b;
    int more;
    // `min` is the smallest value that needs this length; anything below it is an overlong form,
    // such as C0 80 for zero.
    char32_t c, min;
    if ((b & 0xE0) == 0xC0) { more = 1; c = b & 0x1F; min = 0x80; }
    else if ((b & 0xF0) == 0xE0) { more = 2; c = b & 0x0F; min = 0x800; }
    else if ((b & 0xF8) == 0xF0) { more = 3; c = b & 0x07; min = 0x10000; }
    else { ok = false; return kReplacement; }
    // The following bytes are read through a separate index, and `i` takes it over only on
    // success. After C3 41 the result is U+FFFD and the next call still reads the 'A'.
    std::size_t j = i;
    for (int k = 0; k < more; ++k, ++j) {
        if (j >= s.size() || (static_cast<u8>(s[j]) & 0xC0) != 0x80) { ok = false; return kReplacement; }
        c = (c << 6) | (static_cast<u8>(s[j]) & 0x3F);
    }
    // Also refuses values beyond the Unicode range and surrogates, which are not characters in
    // UTF-8.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) { ok = false; return kReplacement; }
    i = j;
    return c;
}

// Reads one code point of UTF-16; a lone surrogate gives U+FFFD.
char32_t NextUtf16(std::u16string_view s, std::size_t& i, bool& ok) {
    // The index must be inside the text. As in NextUtf8, `ok` is only cleared, never set.
    const char16_t u = s[i++];
    if (u < 0xD800 || u > 0xDFFF) return u;
    if (u <= 0xDBFF && i < s.size() && s[i] >= 0xDC00 && s[i] <= 0xDFFF) {
        // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
        const char32_t c = 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (s[i] - 0xDC00);
        ++i;
        return c;
    }
    // Only the lone unit has been consumed, so whatever follows it is decoded on its own.
    ok = false;
    return kReplacement;
}

void PutUtf16(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // The offset leaves 20 bits to split: U+1F600 becomes 0xF600, then D83D and DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    }
}

// Decodes with next and writes one byte a character, kUnmappedAnsi for one the page lacks or
// a malformed one, whose place goes to missed; at most room bytes. The answer counts the
// replaced characters.
template <class View, class Next, class Missed>
std::size_t ToAnsi(View in, Next next, char* out, std::size_t room, std::size_t& written,
                   Missed missed) {
    written = 0;
    std::size_t missing = 0;
    // Stops when the room is used up, even with input left; the count returned then covers only
    // the part that was written.
    for (std::size_t i = 0; i < in.size() && written < room;) {
        bool ok = true;
        const char32_t c = next(in, i, ok);
        u8 b;
        if (ok && WideCharToAnsi(c, b)) {
            out[written++] = static_cast<char>(b);
        } else {
            // Called before `written` moves on, so the position reported is that of the
            // replacement byte in the output.
            missed(written);
            out[written++] = kUnmappedAnsi;
            ++missing;
        }
    }
    return missing;
}

// Stands in for the callback where the caller does not want the positions.
void NoneMissed(std::size_t) {}

// Every character takes at least one unit of the input, so the input's size is room enough.
template <class View, class Next, class Missed = decltype(&NoneMissed)>
std::size_t ToAnsi(View in, Next next, std::string& out, Missed missed = &NoneMissed) {
    // The output is overwritten before the input is read, so `in` must not be a view of `out`.
    out.assign(in.size(), '\0');
    std::size_t written = 0;
    const std::size_t missing = ToAnsi(in, next, out.data(), out.size(), written, missed);
    out.resize(written);
    return missing;
}

}  // namespace

char16_t AnsiCharToWide(u8 b) { return AnsiToUnicode(b); }

// Returns false and leaves `out` alone when the page has no such character. Of U+0080 to U+009F
// only the five values the table maps to themselves are accepted: U+0081 gives 0x81, U+0080 gives
// false.
bool WideCharToAnsi(char32_t c, u8& out) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) { out = static_cast<u8>(c); return true; }
    for (unsigned i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == c) { out = static_cast<u8>(0x80 + i); return true; }
    return false;
}

// Not always reversible: the euro sign becomes 'E' and comes back as 'E'.
u8 AnsiCharToOem(u8 b) { return kTables.toOem[b]; }
u8 OemCharToAnsi(u8 b) { return kTables.fromOem[b]; }
u8 CharUpper(u8 b) { return kTables.upper[b]; }
u8 CharLower(u8 b) { return kTables.lower[b]; }

// The first element is enough, as both halves of a ligature are letters. ª, º, ƒ, µ and þ count as
// letters too.
bool IsCharAlpha(u8 b) {
    const u16 p = kWeights[b].e[0].primary;
    return p >= kLetterBase;
}
// Only 0 to 9; superscript digits are neither digits nor letters here and fall under punctuation.
bool IsCharDigit(u8 b) { return b >= '0' && b <= '9'; }
bool IsCharAlphaNumeric(u8 b) { return IsCharAlpha(b) || IsCharDigit(b); }
bool IsCharSpace(u8 b) { return IsSpaceByte(b); }
// Overlaps with IsCharSpace: tab to carriage return belong to both classes.
bool IsCharCntrl(u8 b) { return b < 32 || b == 127 || IsUndefinedAnsi(b); }
// Defined as whatever remains, so symbols such as the multiplication sign are included.
bool IsCharPunct(u8 b) { return !IsCharAlphaNumeric(b) && !IsCharSpace(b) && !IsCharCntrl(b); }
// A letter with a different lower-case form. ª and º have no case partner and are neither upper
// nor lower.
bool IsCharUpper(u8 b) { return IsCharAlpha(b) && kTables.lower[b] != b; }
// ß, ƒ and µ are lower-case letters whose capitals the page lacks.
bool IsCharLower(u8 b) {
    return IsCharAlpha(b) && (kTables.upper[b] != b || b == 0xDF || b == 0x83 || b == 0xB5);
}

// Works in place on exactly n bytes. One byte always gives one byte, so the length never changes,
// and a zero byte does not end the run; the three functions below do the same.
void CharUpperBuff(char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(kTables.upper[static_cast<u8>(s[i])]);
}
void CharLowerBuff(char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(kTables.lower[static_cast<u8>(s[i])]);
}
void AnsiToOemBuff(char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(kTables.toOem[static_cast<u8>(s[i])]);
}
void OemToAnsiBuff(char* s, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(kTables.fromOem[static_cast<u8>(s[i])]);
}

std::u16string AnsiToWide(std::string_view ansi) {
    std::u16string out;
    out.reserve(ansi.size());
    for (char c : ansi) out += AnsiToUnicode(static_cast<u8>(c));
    return out;
}

std::size_t WideToAnsi(std::u16string_view wide, std::string& out) {
    return ToAnsi(wide, NextUtf16, out);
}

// Fills a caller's buffer and adds no terminating zero; `written` says how much of it is valid.
std::size_t WideToAnsi(std::u16string_view wide, char* out, std::size_t room, std::size_t& written) {
    return ToAnsi(wide, NextUtf16, out, room, written, &NoneMissed);
}

// Malformed bytes become U+FFFD and the conversion goes on; `exact`, when given, tells whether
// that happened. The reserve suffices, since no UTF-8 sequence yields more UTF-16 units than it
// has bytes.
std::u16string Utf8ToWide(std::string_view utf8, bool* exact) {
    std::u16string out;
    out.reserve(utf8.size());
    bool ok = true;
    for (std::size_t i = 0; i < utf8.size();) PutUtf16(out, NextUtf8(utf8, i, ok));
    if (exact) *exact = ok;
    return out;
}

// The reserve is only a starting size: one unit can need up to three bytes.
std::string WideToUtf8(std::u16string_view wide, bool* exact) {
    std::string out;
    out.reserve(wide.size());
    bool ok = true;
    for (std::size_t i = 0; i < wide.size();) PutUtf8(out, NextUtf16(wide, i, ok));
    if (exact) *exact = ok;
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) PutUtf8(out, AnsiToUnicode(static_cast<u8>(c)));
    return out;
}

std::size_t Utf8ToAnsi(std::string_view utf8, std::string& out) {
    return ToAnsi(utf8, NextUtf8, out);
}

// The positions are byte offsets in `out`, not in the UTF-8 input, in ascending order.
void Utf8ToAnsi(std::string_view utf8, std::string& out, std::vector<u32>& unmapped) {
    unmapped.clear();
    ToAnsi(utf8, NextUtf8, out, [&](std::size_t at) { unmapped.push_back(static_cast<u32>(at)); });
}

// Plain ASCII and empty text give false although they are valid UTF-8. True needs at least one
// multi-byte sequence and no malformed one.
bool IsMultiByteUtf8(std::string_view text) {
    bool multiByte = false;
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<u8>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        bool ok = true;
        (void)NextUtf8(text, i, ok);
        if (!ok) return false;
        multiByte = true;
    }
    return multiByte;
}

namespace {
// Created once and kept for the life of the program. Reading numbers through it keeps '.' as the
// decimal point whatever locale is set.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}
}  // namespace

namespace {
// 10^0 .. 10^27: 5^27 still fits the 64-bit significand, so every one of these is exact.
constexpr long double kPow10L[28] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
                                     1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
                                     1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};
}  // namespace

// Gives false, with `value` untouched, for what it cannot read exactly; the caller then turns to
// strtold. "-12.50" collects the digits 1250 with 2 decimals and gives -12.5. Other text after the
// number is ignored, as strtold does.
bool ReadPlainDecimal(const char* text, long double& value) {
    if (text == nullptr) return false;
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    // The digits are gathered as one integer, without the point, whose place is remembered in
    // `decimals`.
    u64 digits = 0;
    int significant = 0, decimals = 0;
    bool any = false, point = false;
    for (;; ++p) {
        if (*p == '.' && !point) {
            point = true;
            continue;
        }
        if (*p < '0' || *p > '9') break;
        any = true;
        if (point) ++decimals;
        // A zero after the point has already been counted in `decimals`, so "0.05" ends as 5 with
        // 2 decimals.
        if (digits == 0 && *p == '0') continue;  // leading zeros carry no digit
        // Nineteen digits always fit 64 bits, while twenty may not.
        if (++significant > 19) return false;
        digits = digits * 10 + static_cast<u64>(*p - '0');
    }
    // Without a digit there is no number. More than 27 decimals would run past the power table,
    // and an exponent or hexadecimal mark means the digits read are not the whole number.
    if (!any || decimals > 27 || *p == 'e' || *p == 'E' || *p == 'x' || *p == 'X') return false;
    // One division of two exact values rounds once; building the fraction digit by digit would add
    // up rounding errors.
    const long double v = decimals == 0 ? static_cast<long double>(digits)
                                        : static_cast<long double>(digits) / kPow10L[decimals];
    value = negative ? -v : v;
    return true;
}

long double TextToLongDouble(const char* text) {
    if (text == nullptr) return 0;
    // Amounts are short plain decimals: those need no strtold.
    if (long double v; ReadPlainDecimal(text, v)) return v;
    // strtold also reads hexadecimal, "inf" and "nan", and gives infinity when the exponent
    // is too large: a word such as "Info" in a cell would sum to infinity. None of it is
    // an amount, so it reads as no number.
    const char* p = text;
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    // `p` only looks ahead for a hexadecimal prefix behind spaces and a sign; strtold below starts
    // from `text` and skips them itself.
    if (*p == '+' || *p == '-') ++p;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return 0;
    const long double v = strtold_l(text, nullptr, CLocale());
    // Infinity and "nan" both end here as 0, the same result as for text without a number.
    return std::isfinite(v) ? v : 0;
}

// Null and text without leading digits give 0, and reading stops at the first character that does
// not fit: "12abc" gives 12.
long TextToLong(const char* text) {
    if (text == nullptr) return 0;
    return strtol_l(text, nullptr, 10, CLocale());  // clamps to LONG_MIN / LONG_MAX
}

int TextToInt(const char* text) {
    const long v = TextToLong(text);
    // Needed where long is wider than int: "3000000000" gives INT_MAX instead of a wrapped value.
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Each level runs over the whole texts before the next is asked, so a later letter outweighs an
// earlier accent or capital: "Ab" comes before "aC". On a tie "cote" comes before "coté", and "a"
// before "A".
int CompareText(std::string_view a, std::string_view b) {
    if (int d = CompareLevel(a, b, [](const Element& e) { return e.primary; })) return d;
    if (int d = CompareLevel(a, b, [](const Element& e) { return e.accent; })) return d;
    if (int d = CompareLevel(a, b, [](const Element& e) { return e.upper; })) return d;
    // The last resort compares the raw bytes, so that 0 is returned only for identical texts.
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return static_cast<u8>(a[i]) < static_cast<u8>(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

namespace {

// The end of the run of digits, or of other characters, that starts at pos.
std::size_t RunEnd(std::string_view s, std::size_t pos) {
    // `pos` must be inside the text. The result is always beyond `pos`, which keeps the loop in
    // CompareNaturalLevel moving.
    const bool digits = IsCharDigit(static_cast<u8>(s[pos]));
    while (pos < s.size() && IsCharDigit(static_cast<u8>(s[pos])) == digits) ++pos;
    return pos;
}

// One level of the natural order: runs of digits by value (on the first level only), the text
// between them as the plain order compares it on that level.
template <class Key>
int CompareNaturalLevel(std::string_view a, std::string_view b, Key key, bool values) {
    // Both texts are cut into runs and compared pair by pair. For "Item 9" and "Item 10" the texts
    // tie, then one digit against two puts 9 first.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const std::size_t ei = RunEnd(a, i), ej = RunEnd(b, j);
        const bool da = IsCharDigit(static_cast<u8>(a[i])), db = IsCharDigit(static_cast<u8>(b[j]));
        if (da && db) {
            if (values) {
                // By value without converting, so that no run of digits can overflow.
                std::size_t si = i, sj = j;
                while (si < ei && a[si] == '0') ++si;
                while (sj < ej && b[sj] == '0') ++sj;
                // Without leading zeros the longer run is the larger number; with equal lengths
                // the first differing digit decides. "007" and "7" therefore tie.
                if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
                for (; si < ei; ++si, ++sj)
                    if (a[si] != b[sj]) return a[si] < b[sj] ? -1 : 1;
            }
        } else if (da != db) {
            // A number against a text: the rest as the plain order has it.
            return CompareLevel(a.substr(i), b.substr(j), key);
        } else if (const int d = CompareLevel(a.substr(i, ei - i), b.substr(j, ej - j), key)) {
            return d;
        }
        i = ei;
        j = ej;
    }
    // All paired runs were equal, so the text with something left over sorts later.
    const bool moreA = i < a.size(), moreB = j < b.size();
    return moreA == moreB ? 0 : (moreA ? 1 : -1);
}

}  // namespace

// Letters without case, as before; accents as the plain order weighs them, so that an
// accented initial sorts with its letter.
int CompareNatural(std::string_view a, std::string_view b) {
    // An empty text sorts before any other, and two empty ones are equal.
    if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? -1 : 1);
    if (const int d = CompareNaturalLevel(a, b, [](const Element& e) { return e.primary; }, true))
        return d;
    // A result of 0 does not mean identical texts: "Item 7" and "item 007" tie, as neither case
    // nor leading zeros are weighed.
    return CompareNaturalLevel(a, b, [](const Element& e) { return e.accent; }, false);
}

}  // namespace pl
