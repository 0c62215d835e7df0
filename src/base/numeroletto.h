// The one reader of numbers that come from outside: typed or pasted into a cell, imported from a
// text file, sent by another program, typed into a dialog. A text is a number only when all of
// it reads as one; nothing is taken from its first digits.
#pragma once
#include "base/decimalformat.h"
#include "platform/core.h"

#include <string>
#include <string_view>

class CStringA;

// Which form is tried first where a text reads in both ("1.234" under German settings): a person
// types the regional form, a file or another program writes the stored one.
enum class FormaNumero : u8 { StoredFirst, RegionalFirst };

// A number read: its value and its text in the stored form ("-1234.5": sign, digits, point).
// Filled on the caller's stack: the import reads every cell through it.
struct NumeroLetto {
    static constexpr u32 kRoom = 320;  // longer than any cell may hold
    long double value = 0;
    char stored[kRoom];
    u32 length = 0;
    u32 point = kRoom;  // where the stored form's point is; kRoom: it has none
    std::string_view Stored() const { return {stored, length}; }
    // The decimals written, the zeros that end them aside: "1.500" needs one.
    int DecimalsNeeded() const;
    // The decimals as written, the zeros that end them among them: "1.500" has three.
    int DecimalsWritten() const;
};

// True when all of text, blanks (a no-break space among them) around it aside, is a number in
// the stored form ("-1234.5", "+7", ".5") or in the regional form of the settings, thousands
// separators only between groups of three digits ("-1.234,5", "1234,5" under German settings),
// a first group never beginning with 0. No exponent, hexadecimal, currency or word; an empty
// text is no number.
bool ReadNumber(std::string_view text, NumeroLetto& out,
                FormaNumero order = FormaNumero::StoredFirst);
bool ReadStoredNumber(std::string_view text, NumeroLetto& out);
// A no-break space as thousands separator lets a plain blank group the digits as well, as that
// is what a keyboard types. Equal separators group nothing.
bool ReadRegionalNumber(std::string_view text, char decimal, char thousands, NumeroLetto& out);

// How a column of a file writes its point, where the settings group thousands by one and a
// text such as "1.500" reads two ways (1.5 stored, 1500 in the regional form). Decided once for
// the whole column from its texts that read one way only (LetturaPunto): the decimal mark
// ("2.5", "0.125"), between thousands ("1.234,50", "1,5"), both, or nothing said.
enum class FormaPunto : u8 { Undecided, Decimal, Grouping, Both };

// Whether text, all of it, is a number both in the stored form and in the regional form of
// these separators, the two readings apart: under German settings "1.500" does, "2.5" and
// "1.234,5" do not.
bool ReadsTwoWays(std::string_view text, char decimal, char thousands);

// What the texts of a column say of its point, one text after another (in any order: the form
// is the same), on any thread.
class LetturaPunto {
public:
    // Nothing to look at unless the settings group thousands by a point.
    static bool Matters(char thousands) { return thousands == '.'; }
    void See(std::string_view text, char decimal, char thousands);
    // See, reading the text once, and whether it reads two ways (ReadsTwoWays).
    bool SeeReadsTwoWays(std::string_view text, char decimal, char thousands);
    // Texts seen after those of other.
    void Add(const LetturaPunto& other) {
        m_decimal = m_decimal || other.m_decimal;
        m_grouping = m_grouping || other.m_grouping;
        if (m_twoWays.empty()) m_twoWays = other.m_twoWays;
    }
    FormaPunto Form() const;
    // The first text seen that reads two ways; empty when none did. Where no text decides the
    // column (Undecided), such a text is read one of its ways, which the import tells once.
    const std::string& TwoWaysText() const { return m_twoWays; }

private:
    bool m_decimal = false, m_grouping = false;
    std::string m_twoWays;
};

// A text that reads two ways in a column no text of which decides its point (Undecided), for a
// field of decimals places: the reading a file's text gets there (ReadFileNumber) and the other
// one. False when the text does not read two ways.
bool ReadBothWays(std::string_view text, int decimals, char decimal, char thousands,
                  NumeroLetto& taken, NumeroLetto& other);
// A number read, as the program shows one in words: in the regional form, without zeros that
// end its decimals.
CStringA ShownReading(const NumeroLetto& read);

// A number a file or another program wrote, for a field of decimals places, in a column whose
// point reads as point says. Undecided: the stored form first, but a stored reading that needs
// more decimals than the field holds is none ("1.234" under German settings is 1234; the
// program's export writes such a figure only where an older release left one in a column of
// fewer places, and then with four places, "1.1250", which no grouping reads), nor is one
// written with more places than the field holds where the regional form reads it ("1.500" for
// two places under German settings is 1500, as "1.234" is); then the regional form of the
// separators given, as typing reads it. Decimal: the stored form first, whatever its places
// (then rounded as every road rounds a finer figure, which the imports say at its cell);
// Grouping: the regional form first; Both: a text that reads two ways is none (see
// ReadWrittenNumber), the others read their one way.
bool ReadFileNumber(std::string_view text, int decimals, char decimal, char thousands,
                    NumeroLetto& out, FormaPunto point = FormaPunto::Undecided);
bool ReadFileNumber(std::string_view text, int decimals, NumeroLetto& out);

// A whole number within [low, high] (a row, a setting): read as ReadNumber, then refused when it
// has a fraction or lies outside; never cut to fewer bits before the check.
bool ReadWholeNumber(std::string_view text, long long low, long long high, long long& out,
                     FormaNumero order = FormaNumero::StoredFirst);
bool IsWholeWithin(long double value, long long low, long long high);

// What a person typed into a field: a number read as ReadNumber reads it, the regional form
// first; blanks alone, which are no number and no fault; a text that is not a number; or one
// that reads as two numbers, in the regional form (out) and the stored one (other): "1.250"
// under German settings, 1250 or 1.25. A field shows its numbers in the regional form, which
// reads one way, so such a text is no number the field showed.
enum class Digitato : u8 { Number, Blank, NotANumber, TwoWays };
Digitato ReadTypedNumber(std::string_view text, NumeroLetto& out, NumeroLetto* other = nullptr);

// True while read, rounded to decimals places, needs at most 18 digits from its first significant
// one to the last decimal it keeps: a long double gives every such number back digit for digit,
// while longer ones come back as another. A rate of 1000000 at 12 places needs 7.
bool IsHeldExactly(const NumeroLetto& read, int decimals);
// The stored form of read at format's places, written from the decimals it needs and then
// filled with zeros: a long double printed at places it does not need would show noise there.
void StoreNumber(const NumeroLetto& read, DecimalFormat format, CStringA& out);
// Whether read needs more decimals than a column of these places keeps, which StoreNumber rounds
// it to.
bool IsFinerThan(const NumeroLetto& read, int decimals);
