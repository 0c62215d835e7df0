#include "base/numeroletto.h"

#include "base/charclass.h"
#include "base/cstringa.h"
#include "base/setupinternazionale.h"
#include "platform/text.h"

#include <cmath>

namespace {

// Both 10^n exact in a long double up to 10^27.
constexpr long double kPow10L[28] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                     1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                     1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L, 1e20L,
                                     1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// A spreadsheet writes a no-break space beside an amount where a keyboard types a blank.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\xA0'; }

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Writes the stored form while the digits are read, and their value with it: the text is read
// once, and up to 19 significant digits and 27 decimals the value is one exact division, the very
// value the stored form's reader gives.
class Scrittura {
public:
    explicit Scrittura(NumeroLetto& out) : m_out(out) {
        m_out.length = 0;
        m_out.point = NumeroLetto::kRoom;
    }

    bool Sign(bool negative) {
        m_negative = negative;
        return !negative || Put('-');
    }
    bool Digit(char c) {
        if (!Put(c)) return false;
        m_any = true;
        if (m_point) ++m_decimals;
        if (m_digits == 0 && c == '0') return true;  // leading zeros carry no digit
        if (++m_significant <= 19) m_digits = m_digits * 10 + static_cast<u64>(c - '0');
        return true;
    }
    bool Point() {
        m_point = true;
        m_out.point = m_out.length;
        return Put('.');
    }
    bool Finish() {
        if (!m_any) return false;
        m_out.stored[m_out.length] = 0;
        if (m_significant <= 19 && m_decimals <= 27) {
            const long double v = m_decimals == 0
                                      ? static_cast<long double>(m_digits)
                                      : static_cast<long double>(m_digits) / kPow10L[m_decimals];
            m_out.value = m_negative ? -v : v;
        } else {
            // Plain digits and a point, well short of the exponent's end: strtold reads all of it.
            m_out.value = pl::TextToLongDouble(m_out.stored);
        }
        return true;
    }

private:
    bool Put(char c) {
        if (m_out.length + 1 >= NumeroLetto::kRoom) return false;
        m_out.stored[m_out.length++] = c;
        return true;
    }

    NumeroLetto& m_out;
    u64 m_digits = 0;
    int m_significant = 0;
    int m_decimals = 0;
    bool m_any = false;
    bool m_point = false;
    bool m_negative = false;
};

// The sign in front, when there is one; at moves past it.
bool ReadSign(std::string_view text, std::size_t& at, Scrittura& w) {
    at = 0;
    const bool signed_ = !text.empty() && (text[0] == '+' || text[0] == '-');
    if (signed_) at = 1;
    return w.Sign(signed_ && text[0] == '-');
}

}  // namespace

bool ReadStoredNumber(std::string_view text, NumeroLetto& out) {
    text = TrimBlanks(text);
    Scrittura w(out);
    std::size_t i = 0;
    if (!ReadSign(text, i, w)) return false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            if (!w.Digit(c)) return false;
        } else if (c == '.' && !point) {
            point = true;
            if (!w.Point()) return false;
        } else {
            return false;
        }
    }
    return w.Finish();
}

bool ReadRegionalNumber(std::string_view text, char decimal, char thousands, NumeroLetto& out) {
    text = TrimBlanks(text);
    if (thousands == decimal) thousands = 0;
    const bool blankGroups =
        thousands != 0 && thousands != ' ' && pl::IsCharSpace(static_cast<u8>(thousands));
    Scrittura w(out);
    std::size_t i = 0;
    if (!ReadSign(text, i, w)) return false;
    // One to three digits before the first separator, exactly three after each. A first group
    // that begins with 0 groups nothing: "0,125" is another form's fraction.
    const std::size_t first = i;
    int run = 0;
    bool grouped = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            if (!w.Digit(c)) return false;
            ++run;
        } else if (thousands != 0 && (c == thousands || (blankGroups && c == ' '))) {
            if (run == 0 || run > 3 || (grouped && run != 3)) return false;
            if (!grouped && text[first] == '0') return false;
            grouped = true;
            run = 0;
        } else {
            break;
        }
    }
    if (grouped && run != 3) return false;
    if (i < text.size()) {
        if (text[i] != decimal || !w.Point()) return false;
        for (++i; i < text.size(); ++i)
            if (!IsDigit(text[i]) || !w.Digit(text[i])) return false;
    }
    return w.Finish();
}

bool ReadNumber(std::string_view text, NumeroLetto& out, FormaNumero order) {
    const char decimal = RegionalDecimalSeparator();
    const char thousands = RegionalThousandsSeparator();
    if (order == FormaNumero::RegionalFirst)
        return ReadRegionalNumber(text, decimal, thousands, out) || ReadStoredNumber(text, out);
    return ReadStoredNumber(text, out) || ReadRegionalNumber(text, decimal, thousands, out);
}

int NumeroLetto::DecimalsWritten() const {
    return point < length ? static_cast<int>(length - point - 1) : 0;
}

int NumeroLetto::DecimalsNeeded() const {
    if (point >= length) return 0;
    u32 end = length;
    while (end > point + 1 && stored[end - 1] == '0') --end;
    return static_cast<int>(end - point - 1);
}

bool ReadsTwoWays(std::string_view text, char decimal, char thousands) {
    NumeroLetto stored, regional;
    return ReadStoredNumber(text, stored) && ReadRegionalNumber(text, decimal, thousands, regional) &&
           stored.value != regional.value;
}

// A text that reads one way only tells how the column writes its point: "2.5" or "0.125" by
// the decimal mark, "1.234,50", "1,5" or "1.234.567" between thousands. One that reads two
// ways, or holds neither mark, tells nothing.
void LetturaPunto::See(std::string_view text, char decimal, char thousands) {
    if (!Matters(thousands) || (m_decimal && m_grouping)) return;
    (void)SeeReadsTwoWays(text, decimal, thousands);
}

bool LetturaPunto::SeeReadsTwoWays(std::string_view text, char decimal, char thousands) {
    if (!Matters(thousands)) return false;
    const bool point = text.find('.') != std::string_view::npos;
    const bool mark = decimal != '.' && text.find(decimal) != std::string_view::npos;
    if (!point && !mark) return false;
    // The stored form has no such mark: only the regional form can read the text, once.
    if (mark) {
        NumeroLetto asRegional;
        if (!m_grouping && ReadRegionalNumber(text, decimal, thousands, asRegional)) m_grouping = true;
        return false;
    }
    NumeroLetto asStored, asRegional;
    const bool stored = ReadStoredNumber(text, asStored);
    const bool regional = ReadRegionalNumber(text, decimal, thousands, asRegional);
    if (stored && !regional && point) m_decimal = true;
    if (regional && !stored) m_grouping = true;
    const bool twoWays = stored && regional && asStored.value != asRegional.value;
    if (twoWays && m_twoWays.empty()) m_twoWays.assign(text);
    return twoWays;
}

bool ReadBothWays(std::string_view text, int decimals, char decimal, char thousands,
                  NumeroLetto& taken, NumeroLetto& other) {
    if (!ReadsTwoWays(text, decimal, thousands) ||
        !ReadFileNumber(text, decimals, decimal, thousands, taken, FormaPunto::Undecided))
        return false;
    NumeroLetto stored;
    (void)ReadStoredNumber(text, stored);
    if (stored.value != taken.value) return ReadStoredNumber(text, other);
    return ReadRegionalNumber(text, decimal, thousands, other);
}

CStringA ShownReading(const NumeroLetto& read) {
    std::string_view digits = read.Stored();
    if (read.point < read.length) {
        const int needed = read.DecimalsNeeded();
        digits = digits.substr(0, read.point + (needed > 0 ? 1 + static_cast<u32>(needed) : 0));
    }
    CStringA text{std::string(digits)};
    text.DecimalToRegional();
    return text;
}

FormaPunto LetturaPunto::Form() const {
    if (m_decimal && m_grouping) return FormaPunto::Both;
    if (m_decimal) return FormaPunto::Decimal;
    return m_grouping ? FormaPunto::Grouping : FormaPunto::Undecided;
}

bool ReadFileNumber(std::string_view text, int decimals, char decimal, char thousands,
                    NumeroLetto& out, FormaPunto point) {
    switch (point) {
    case FormaPunto::Decimal:
        return ReadStoredNumber(text, out) || ReadRegionalNumber(text, decimal, thousands, out);
    case FormaPunto::Grouping:
        return ReadRegionalNumber(text, decimal, thousands, out) || ReadStoredNumber(text, out);
    case FormaPunto::Both:
        if (ReadsTwoWays(text, decimal, thousands)) return false;
        return ReadStoredNumber(text, out) || ReadRegionalNumber(text, decimal, thousands, out);
    case FormaPunto::Undecided:
        break;
    }
    if (!ReadStoredNumber(text, out) || out.DecimalsNeeded() > decimals)
        return ReadRegionalNumber(text, decimal, thousands, out);
    if (out.DecimalsWritten() <= decimals) return true;
    // More places written than the field holds, which the program never writes: where the
    // settings group thousands by the point, "1.500" is 1500 as "1.234" is, never 1.5 beside it.
    if (ReadRegionalNumber(text, decimal, thousands, out)) return true;
    return ReadStoredNumber(text, out);
}

bool ReadFileNumber(std::string_view text, int decimals, NumeroLetto& out) {
    return ReadFileNumber(text, decimals, RegionalDecimalSeparator(), RegionalThousandsSeparator(),
                          out);
}

bool ReadWholeNumber(std::string_view text, long long low, long long high, long long& out,
                     FormaNumero order) {
    NumeroLetto read;
    if (!ReadNumber(text, read, order) || !IsWholeWithin(read.value, low, high)) return false;
    out = static_cast<long long>(read.value);
    return true;
}

bool IsWholeWithin(long double value, long long low, long long high) {
    return value == std::floor(value) && value >= static_cast<long double>(low) &&
           value <= static_cast<long double>(high);
}

Digitato ReadTypedNumber(std::string_view text, NumeroLetto& out, NumeroLetto* other) {
    if (ReadRegionalNumber(text, RegionalDecimalSeparator(), RegionalThousandsSeparator(), out)) {
        NumeroLetto stored;
        if (!ReadStoredNumber(text, stored) || stored.value == out.value) return Digitato::Number;
        if (other != nullptr) *other = stored;
        return Digitato::TwoWays;
    }
    if (ReadStoredNumber(text, out)) return Digitato::Number;
    return TrimBlanks(text).empty() ? Digitato::Blank : Digitato::NotANumber;
}

bool IsHeldExactly(const NumeroLetto& read, int decimals) {
    const int places = decimals < 0 ? 0 : decimals > kMaxHeldDecimals ? kMaxHeldDecimals : decimals;
    const int needed = read.DecimalsNeeded();
    // Past its places a number is rounded, and every place it keeps may then hold a digit.
    const int kept = needed < places ? needed : places;
    u32 i = read.length != 0 && read.stored[0] == '-' ? 1 : 0;
    const u32 wholeEnd = read.point < read.length ? read.point : read.length;
    while (i < wholeEnd && read.stored[i] == '0') ++i;
    int digits = static_cast<int>(wholeEnd - i) + kept;
    if (wholeEnd == i) {
        // Below 1 the zeros after the point carry no digit either.
        for (u32 at = read.point + 1; digits > 0 && at < read.length && read.stored[at] == '0';
             ++at)
            --digits;
    }
    return digits <= kMaxHeldDecimals;
}

namespace {
int StoredPlaces(int decimals) {
    return decimals < 0 ? 0 : decimals > kMaxNumberDecimals ? kMaxNumberDecimals : decimals;
}
}  // namespace

bool IsFinerThan(const NumeroLetto& read, int decimals) {
    return read.length != 0 && read.DecimalsNeeded() > StoredPlaces(decimals);
}

void StoreNumber(const NumeroLetto& read, DecimalFormat format, CStringA& out) {
    const int column = StoredPlaces(format.decimals);
    const int needed = read.DecimalsNeeded();
    const int places = needed < column ? needed : column;
    out.SetNumber(read.value, DecimalFormat(places, format.RoundsHalfUp()), false);
    if (places == column || !out.HasText()) return;
    if (places == 0) out += '.';
    for (int i = places; i < column; ++i) out += '0';
}
