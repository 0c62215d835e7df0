// The program's text value: 8-bit characters of the ANSI code page (Windows-1252) in a
// shared, reference-counted buffer. Copies share the buffer; the first change of a shared
// text copies it. Nothing here throws: a buffer that cannot grow keeps as much as fits.
#pragma once
#include "base/cstringcore.h"
#include "base/decimalformat.h"
#include "base/textrange.h"

#include <string>
#include <string_view>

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
    // The platform layer speaks 8-bit text as standard strings; these two carry it across
    // unchanged, zero bytes included.
    CStringA(const std::string& text);  // NOLINT: as implicit as the literal form
    operator std::string_view() const { return View(); }  // NOLINT
    ~CStringA() = default;

    // --- assignment ---
    // A private buffer with room receives a copy (a work area keeps its storage); otherwise
    // the other's buffer is shared.
    void Assign(const CStringA& other) { AssignCore(other); }
    // The characters of other in a buffer of this text's own, never a share of other's: for
    // texts that another thread reads, since the count of a shared buffer is not guarded.
    void AssignCopy(const CStringA& other) { AssignChars(other.CStr(), other.Length()); }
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
    // The rule gives 0 only for identical bytes, so equality is asked of the bytes alone.
    bool Equals(const CStringA& other) const { return View() == other.View(); }
    bool NotEquals(const CStringA& other) const { return !Equals(other); }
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

    // --- numbers from text (the internal form: "-", digits, "." and decimals) ---
    long double ToLongDouble() const;  // 0 for an empty text; "C" conventions always
    long ToLong() const;
    int ToInt() const;
    long double AbsValue() const;
    i64 ToHundredths() const;  // truncated toward zero

    // --- arithmetic on amounts ---
    // op 0: copy of operand; 1: plus; 2: minus; 3: empty. A sum of exactly 0 is empty.
    bool Calculate(const CStringA& operand, int decimals, bool roundHalfUp, int op);
    void ToggleSign();
    void MakeNegative();
    void MakePositive();

    // --- editing (true when something changed, unless said otherwise) ---
    // 0..31: a zero byte inside a text would cut it short for every reader of it as C text.
    bool RemoveControlChars();
    bool RemoveChar(char ch);
    bool KeepChars(const CStringA& allowed);  // true when something was removed
    bool DeleteAt(u32 index);
    bool DeleteRange(TextRange range);  // first up to, not including, last
    bool DeleteFirst();
    bool DeleteLeft(u32 n);
    bool SetCharAt(char ch, u32 index);
    bool ReplaceChar(char from, char to);
    bool ReplaceCharOnce(char from, char to);
    // The first occurrence only (exact): a text's "@1" takes its argument this way.
    bool Replace(const CStringA& what, const CStringA& with);
    bool ReplaceRange(const CStringA& with, TextRange range);  // first up to, not including, last
    bool PadWithChar(char ch, u32 n, bool atEnd);  // false when already n or longer
    bool PadToLength(u32 n, bool atEnd);
    bool StripChar(bool atEnd, char ch);
    bool Trim(char ch);  // the end first, then the front
    bool StripLeadingChar(char ch);
    bool SplitAt(CStringA& rest, u32 pos);

    // --- searching ---
    bool ContainsText(const char* text) const;
    bool Contains(const CStringA& other) const;
    bool ContainsChar(char ch) const;
    bool FindChar(char ch, u32& pos) const;  // from pos on
    // ignoreCase searches an upper-cased copy, so what is passed in upper case. With
    // wholeWord the first occurrence decides: touching a letter or digit fails the search.
    bool Find(const CStringA& what, u32& pos, bool ignoreCase, bool wholeWord) const;
    TextRange ClampRange(TextRange range) const;
    bool GetRange(CStringA& out, TextRange range) const;  // first to last inclusive
    bool GetToken(u32 index, char sep, CStringA& out) const;

    // --- numbers to text, regional form ---
    void SetInt(int value, bool zeroAsDigit);  // 0 is empty unless zeroAsDigit
    void SetBool(bool b);                      // "1" or empty
    void SetCentimetres(int hundredths);       // 250 -> "2.50 cm"
    // The value in the internal form with the format's decimals and rounding of halves;
    // exactly 0 is empty unless keepZero.
    void SetNumber(long double value, DecimalFormat format, bool keepZero);
    void SetIntNumber(int value, DecimalFormat format, bool keepZero);
    void DecimalFromRegional();  // regional decimal separator -> "."
    void DecimalToRegional();    // "." -> regional decimal separator
    void InsertThousands();      // internal -> display, with thousands separators
    // The text's number put into a display mask at its "#." or "0." pattern.
    void ApplyMaskThousands(const CStringA& mask, bool roundHalfUp);
    void ApplyMask(const CStringA& mask, bool roundHalfUp);

    // --- dates (yyyymmdd) and times (hhmmss[iii]); cstringa_date.cpp, datetime.h ---
    bool SetDate(int year, int month, int day);  // assigned only when valid
    int DateYear() const;   // 0 unless eight characters
    int DateMonth() const;  // 1..12, else 0
    int DateDay() const;    // 1..31, else 0
    bool ToPeriodEnd(int months);
    // May change the text: a zero value empties it, more than eight digits are cut.
    bool IsValidDate();
    bool DateFromInput(const CStringA& pattern);
    bool DateFromInputDefaults(const CStringA& pattern, int year, int month, int day);
    bool TimeFromInput();
    bool FormatDate(const CStringA& pattern);
    bool FormatDateShort();
    bool FormatDateLong();
    bool FormatTimePattern(const CStringA& pattern);
    bool FormatTime();

private:
    template <class Pred> bool RemoveWhere(Pred drop);
    bool RemoveSpan(u32 first, u32 count);
    void FormatByMask(const CStringA& mask, bool roundHalfUp, bool thousands);
};

// Both non-empty: a copy of a with b appended; otherwise the non-empty one, shared.
CStringA Concat(CStringA a, const CStringA& b);
inline CStringA operator+(const CStringA& a, const CStringA& b) { return Concat(a, b); }
inline CStringA operator+(const CStringA& a, const char* b) { return Concat(a, CStringA(b)); }
inline CStringA operator+(const char* a, const CStringA& b) { return Concat(CStringA(a), b); }
