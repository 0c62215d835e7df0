// The program's text value: 8-bit characters of the ANSI code page (Windows-1252) in a
// shared, reference-counted buffer. Copies share the buffer; the first change of a shared
// text copies it. Nothing here throws: a buffer that cannot grow keeps as much as fits.
#pragma once
#include "base/cstringcore.h"

class CStringWBase;

// The character sets a text may arrive in.
inline constexpr int kCharsetDefault = 0;
inline constexpr int kCharsetAnsi = 1;
inline constexpr int kCharsetOem = 2;
inline int ProgramCharset() { return kCharsetAnsi; }

class CStringA : public CStringCoreA {
public:
    // --- life cycle ---
    CStringA() = default;
    CStringA(const CStringA& other) = default;
    CStringA(const char* text);  // NOLINT: texts convert implicitly, as literals are used everywhere
    explicit CStringA(const CStringWBase& wide);
    ~CStringA() = default;

    // --- assignment ---
    // A private buffer with room receives a copy (a work area keeps its storage); otherwise
    // the other's buffer is shared.
    void Assign(const CStringA& other) { AssignCore(other); }
    void AssignText(const char* text);
    // false when a character had no byte in the code page; it is then written as '?'.
    bool AssignWide(const CStringWBase& wide);
    using CStringCoreA::AssignChars;  // (const char* text, u32 n)
    CStringA& operator=(const CStringA& other) { Assign(other); return *this; }
    CStringA& operator=(const char* text) { AssignText(text); return *this; }
    CStringA& operator=(const CStringWBase& wide) { AssignWide(wide); return *this; }

    // --- concatenation and insertion ---
    // false when the buffer could not grow and the other was cut.
    bool Append(const CStringA& other);
    CStringA& operator+=(const CStringA& other) { Append(other); return *this; }
    CStringA& operator+=(char ch) { AppendChar(ch); return *this; }
    void AppendCrLf();
    bool Insert(const CStringA& text, u32 pos);

    // --- comparison (the one rule of pl::CompareText: total, 0 only for identical texts) ---
    int Compare(const CStringA& other) const;
    bool Equals(const CStringA& other) const { return Compare(other) == 0; }
    bool NotEquals(const CStringA& other) const { return Compare(other) != 0; }
    bool Less(const CStringA& other) const { return Compare(other) < 0; }
    bool Greater(const CStringA& other) const { return Compare(other) > 0; }
    bool LessOrEqual(const CStringA& other) const { return Compare(other) <= 0; }
    bool GreaterOrEqual(const CStringA& other) const { return Compare(other) >= 0; }
    // An empty text equals only a null pointer or an empty text.
    bool EqualsText(const char* text) const;
    bool StartsWith(const CStringA& prefix) const;  // exact, case-sensitive
    // Natural order for sort keys: digit runs by value, letters without case.
    int CompareNatural(const CStringA& other) const;

    bool operator==(const CStringA& other) const { return Equals(other); }
    bool operator==(const char* text) const { return EqualsText(text); }
    bool operator<(const CStringA& other) const { return Less(other); }
    bool operator>(const CStringA& other) const { return Greater(other); }
    bool operator<=(const CStringA& other) const { return LessOrEqual(other); }
    bool operator>=(const CStringA& other) const { return GreaterOrEqual(other); }

    // --- case, code page, identifiers (in place) ---
    void MakeUpper();
    void MakeLower();
    void AnsiToOem();
    void OemToAnsi();
    // Converts a text that came in the character set kind to the program's own; false for
    // an unknown set and a non-empty text, which then stays unchanged.
    bool FromCharset(int kind);
    // Complements every character up to the first zero, which in a complemented text stands
    // where the plain text had character 255. The length is unchanged.
    void Complement();
    // Complements exactly the first n characters, zeros included (old file records, whose
    // length is known, need this form to decode a 255 and what follows it).
    using CStringCoreA::Complement;
    // Caption -> identifier: upper case, trimmed, blanks and full stops to underscores, no
    // trailing underscores, no double underscores.
    void MakeIdentifier();
};

// Both non-empty: a copy of a with b appended; otherwise the non-empty one, shared.
CStringA Concat(CStringA a, const CStringA& b);
inline CStringA operator+(const CStringA& a, const CStringA& b) { return Concat(a, b); }
inline CStringA operator+(const CStringA& a, const char* b) { return Concat(a, CStringA(b)); }
inline CStringA operator+(const char* a, const CStringA& b) { return Concat(CStringA(a), b); }
