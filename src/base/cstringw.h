// UTF-16 text in 16-bit units, the counterpart of CStringA with the same sharing rules.
// CStringWBase is also the base of the tagged field record, whose fields are units of it.
#pragma once
#include "base/cstringcore.h"

class CStringA;

class CStringWBase : public CStringCoreW {
public:
    CStringWBase() = default;
    CStringWBase(const CStringWBase& other) = default;
    ~CStringWBase() = default;
protected:
    CStringWBase(const WChar* units, u32 n) : CStringCoreW(units, n) {}
public:

    // --- assignment and conversion ---
    // A private buffer with room receives a copy; otherwise the other's buffer is shared.
    void Assign(const CStringWBase& other) { AssignCore(other); }
    using CStringCoreW::AssignChars;  // (const WChar* units, u32 n)
    // Every byte of the code page has a character, so this conversion is exact.
    void AssignAnsi(const CStringA& text);
    CStringWBase& operator=(const CStringWBase& other) { Assign(other); return *this; }

    // "%.0i": 0 gives "0" only when zeroAsDigit, else an empty text.
    void SetInt(int value, bool zeroAsDigit);
    // Read as in the "C" locale; leading blanks skipped; 0 when no number.
    long double ToLongDouble() const;
    long ToLong() const;
    int ToInt() const;

    // --- editing (in place) ---
    // false when the buffer could not grow and the other was cut.
    bool Append(const CStringWBase& other);
    CStringWBase& operator+=(const CStringWBase& other) { Append(other); return *this; }
    // Removes every repetition of unit at the end (atEnd) or at the front.
    void StripChar(bool atEnd, WChar unit);
    void DeleteFirst();
    // "-5" -> "5" (all leading minus signs go), "5" -> "-5"; an empty text stays empty.
    void ToggleSign();
    // Every unit of the length complemented, zero units included; twice restores.
    void Complement() { CStringCoreW::Complement(Length()); }
    using CStringCoreW::Complement;

    bool operator==(const CStringWBase& other) const { return View() == other.View(); }
};

class CStringW : public CStringWBase {
public:
    CStringW() = default;
    CStringW(const CStringW& other) = default;
    CStringW(const CStringWBase& other) : CStringWBase(other) {}
    explicit CStringW(const CStringA& text) { AssignAnsi(text); }
    explicit CStringW(const WChar* units);  // zero-terminated; null gives an empty text
    ~CStringW() = default;

    CStringW& operator=(const CStringW& other) { Assign(other); return *this; }
    CStringW& operator=(const CStringWBase& other) { Assign(other); return *this; }
};

inline CStringW operator+(const CStringWBase& a, const CStringWBase& b) {
    if (!b.HasText()) return CStringW(a);
    if (!a.HasText()) return CStringW(b);
    CStringW r(a);
    r.Append(b);
    return r;
}
