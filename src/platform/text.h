// Code pages, case, character classes and text comparison for 8-bit text.
// 8-bit text is Windows-1252 ("ANSI"); the OEM page is 850. Everything here runs on the
// program's own tables: 8-bit text never reaches the C library's locale functions.
#pragma once
#include "platform/core.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pl {

inline constexpr unsigned kAnsiCodePage = 1252;
inline constexpr unsigned kOemCodePage = 850;
inline constexpr char kUnmappedAnsi = '?';  // stands in for a character the code page lacks

// --- single characters -------------------------------------------------------------------
char16_t AnsiCharToWide(u8 b);
// false when the code page has no byte for the character (no best fit here: callers decide).
bool WideCharToAnsi(char32_t c, u8& out);

u8 AnsiCharToOem(u8 b);   // characters without an OEM form get a near look-alike or '?'
u8 OemCharToAnsi(u8 b);

u8 CharUpper(u8 b);
u8 CharLower(u8 b);

bool IsCharAlpha(u8 b);         // letters of the ANSI page, accented ones included
bool IsCharAlphaNumeric(u8 b);  // letters and the digits 0-9
bool IsCharDigit(u8 b);         // 0-9 only
bool IsCharSpace(u8 b);         // tab, line feed, vertical tab, form feed, return, blank, no-break space
bool IsCharPunct(u8 b);         // printable, neither letter, digit nor space
bool IsCharUpper(u8 b);
bool IsCharLower(u8 b);
bool IsCharCntrl(u8 b);         // 0-31, 127 and the five bytes the page leaves undefined

// --- buffers in place --------------------------------------------------------------------
void CharUpperBuff(char* s, std::size_t n);
void CharLowerBuff(char* s, std::size_t n);
void AnsiToOemBuff(char* s, std::size_t n);
void OemToAnsiBuff(char* s, std::size_t n);

// --- conversions -------------------------------------------------------------------------
// Every byte has a character, so this one cannot fail.
std::u16string AnsiToWide(std::string_view ansi);
// Characters without a byte become kUnmappedAnsi, one per character (a surrogate pair is one);
// the answer is how many were replaced, 0 when the conversion was exact.
std::size_t WideToAnsi(std::u16string_view wide, std::string& out);
// The same into a fixed buffer: at most room bytes, no terminating zero; written tells how
// many. Characters beyond the room are left out and not counted as missing.
std::size_t WideToAnsi(std::u16string_view wide, char* out, std::size_t room, std::size_t& written);

// The outside world speaks UTF-8. Malformed input becomes U+FFFD; *exact (when given) says
// whether the text was well formed.
std::u16string Utf8ToWide(std::string_view utf8, bool* exact = nullptr);
std::string WideToUtf8(std::u16string_view wide, bool* exact = nullptr);
std::string AnsiToUtf8(std::string_view ansi);
// As WideToAnsi: the answer counts the characters that had no byte (or were malformed).
std::size_t Utf8ToAnsi(std::string_view utf8, std::string& out);
// The same, telling where: the offset in out of each character replaced goes to unmapped,
// which is emptied first (its room kept, so a reader of many lines allocates once).
void Utf8ToAnsi(std::string_view utf8, std::string& out, std::vector<u32>& unmapped);
// Whether the text is well-formed UTF-8 holding at least one character of several bytes: such
// a text is taken for UTF-8 rather than for bytes of the code page.
bool IsMultiByteUtf8(std::string_view text);

// --- numbers in text ------------------------------------------------------------------------
// strtold, atol and atoi as in the "C" locale whatever locale the process runs in, so a
// decimal point is always ".". Leading blanks are skipped; reading stops at the first
// character that does not fit; no number gives 0. Out of range longs and ints are clamped.
// Only finite decimal numbers count: "inf", "nan", hexadecimal and a value beyond the
// range read as 0.
long double TextToLongDouble(const char* text);
// The exact road of TextToLongDouble: plain decimal text ("-12.50", "7", ".5", blanks
// before it, anything but an exponent after it) of at most 19 significant digits and 27
// decimals (no hexadecimal). The digits and the power of ten are then both exact, so one
// division rounds correctly, to what strtold gives. false, value untouched, for any other text.
bool ReadPlainDecimal(const char* text, long double& value);
long TextToLong(const char* text);
int TextToInt(const char* text);

// --- comparison --------------------------------------------------------------------------
// The one comparison rule for text: letters without case and accents first, then by accent,
// then lower case before upper case, then by byte. Total; 0 only for identical bytes.
// Result -1, 0 or 1.
int CompareText(std::string_view a, std::string_view b);

// Natural order: runs of digits compare by value, everything else without case. An empty text
// sorts first, a text before any longer text it begins. Texts that differ only in case or in
// leading zeros compare equal. Result -1, 0 or 1.
int CompareNatural(std::string_view a, std::string_view b);

}  // namespace pl
