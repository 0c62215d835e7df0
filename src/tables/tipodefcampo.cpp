#include "tables/tipodefcampo.h"

#include "base/datetime.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "base/setupinternazionale.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr u32 kYesTextId = 3350;
constexpr u32 kNoTextId = 3745;
// "The text is longer than the field keeps: at most @1 characters"
constexpr int kTooLongTextId = 9804;
constexpr int kReadsTwoWaysId = 9882;
constexpr int kTwoWaysInColumnId = 9897;
// "12m" is typed for 12000; a runaway entry of more m's than this is no number.
constexpr int kMaxThousandsShortcuts = 11;

// The integer that the characters first .. first+count-1 spell, as atoi reads it;
// characters beyond the end read as nothing, so a missing part is 0.
int ReadPart(const CStringA& text, u32 first, u32 count) {
    char part[8] = {};
    for (u32 i = 0; i < count && i < sizeof(part) - 1; ++i) part[i] = text.CharAt(first + i);
    return std::atoi(part);
}

// The number a field's own limit stands for; the definitions write them in the stored form.
long double NumberValue(const CStringA& text) { return text.ToLongDouble(); }

bool IsBlankText(const CStringA& text) {
    for (char c : text.View())
        if (c != ' ' && c != '\t' && c != '\xA0') return false;
    return true;
}

bool IsValidTime(const CStringA& text) {
    const int hours = ReadPart(text, 0, 2);
    const int minutes = ReadPart(text, 2, 2);
    const int seconds = ReadPart(text, 4, 2);
    const int millis = ReadPart(text, 6, 3);
    if (hours < 0 || hours > 24 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59 ||
        millis < 0 || millis > 999)
        return false;
    // The end of the day is a time of its own; nothing lies beyond it.
    return hours < 24 || (minutes == 0 && seconds == 0 && millis == 0);
}

// One stored form for a time, whichever road brought it: a file's "235959" is the "235959000"
// typing makes, so the two compare and sort as the times they are.
void StoreNineDigits(CStringA& text) {
    if (text.Length() == 9) return;
    char nine[32];
    std::snprintf(nine, sizeof nine, "%02d%02d%02d%03d", ReadPart(text, 0, 2), ReadPart(text, 2, 2),
                  ReadPart(text, 4, 2), ReadPart(text, 6, 3));
    text.AssignChars(nine, 9);
}

bool SameWord(CStringA text, CStringA word) {
    text.MakeUpper();
    word.MakeUpper();
    return word.HasText() && text == word;
}

// The stored form of a yes/no text: "1" for yes, empty for no; false for any other text, which
// would otherwise be taken for yes ("No" among them).
bool ReadYesNo(CStringA& text, const CStringA& yes, const CStringA& no) {
    text.Trim(' ');
    if (!text.HasText() || text == "0" || SameWord(text, no)) {
        text.Clear();
        return true;
    }
    if (text == "1" || SameWord(text, yes)) {
        text = "1";
        return true;
    }
    return false;
}

bool IsBlankChar(char c) { return c == ' ' || c == '\t' || c == '\xA0'; }

// How many m's end a typed number ("12m" is 12000); 0 for none, and for more than the shortcut
// takes, which then read as no number.
int ThousandsShortcuts(std::string_view text) {
    while (!text.empty() && IsBlankChar(text.back())) text.remove_suffix(1);
    int count = 0;
    for (; !text.empty() && text.back() == 'm'; text.remove_suffix(1)) ++count;
    return count <= kMaxThousandsShortcuts ? count : 0;
}

// A typed number turned into the stored form in place, each m that ends it a factor of 1000:
// the point moves, so "1.5m" is 1500 and no digit is rounded. False, the text untouched, when
// it reads as no number.
bool ReadTypedNumberText(CStringA& text) {
    const int shortcuts = ThousandsShortcuts(text.View());
    std::string_view number = text.View();
    if (shortcuts > 0) number = number.substr(0, number.find_last_of('m') + 1 - shortcuts);
    NumeroLetto read;
    if (!ReadNumber(number, read, FormaNumero::RegionalFirst)) return false;
    if (shortcuts == 0) {
        text.AssignChars(read.stored, read.length);
        return true;
    }
    std::string digits(read.Stored());
    const std::size_t shift = 3 * static_cast<std::size_t>(shortcuts);
    std::size_t point = digits.find('.');
    if (point == std::string::npos)
        point = digits.size();
    else
        digits.erase(point, 1);
    if (point + shift < digits.size())
        digits.insert(point + shift, 1, '.');
    else
        digits.append(point + shift - digits.size(), '0');
    text = CStringA(digits);
    return true;
}

}  // namespace

TipoDefCampo::TipoDefCampo(u32 type) : m_type(type), m_maxLength(type == TrueFalse ? 5 : 256) {}

bool TipoDefCampo::NormaliseInput(CStringA& text, int language,
                                  const RiferimentoData& dateReference) const {
    // A formula is left for the caller to evaluate.
    if (!text.HasText() || text.CharAt(0) == '=') return true;
    switch (m_type) {
    case Text:
        text.RemoveControlChars();
        return true;
    case Number:
    case Amount:
        // A text that reads as no number is left as typed, for the check to refuse at its cell.
        ReadTypedNumberText(text);
        return true;
    case Date: {
        // A text that is no date stays as typed, for the check to refuse and name.
        CStringA date;
        if (ParseDateInput(text, date, dateReference)) text = date;
        return true;
    }
    case Time:
        // A text that is no time stays as typed, for the check to refuse.
        text.TimeFromInput();
        return true;
    case TrueFalse: {
        // The words the column shows in the document's language; other texts are left for
        // the check to refuse.
        CStringA read = text;
        if (ReadYesNo(read, LoadResStringLang(kYesTextId, language),
                      LoadResStringLang(kNoTextId, language)))
            text = read;
        return true;
    }
    default:
        return false;
    }
}

int TipoDefCampo::ReadIncoming(CStringA& text, const Provenienza& from,
                               const RiferimentoData* dateReference) const {
    Provenienza::Via via = from.via;
    if (via == Provenienza::Copied && from.copiedFrom != nullptr) {
        const TipoDefCampo& source = *from.copiedFrom;
        const bool sameForm =
            source.GetType() == m_type || (source.HoldsNumbers() && HoldsNumbers());
        // Into another type the stored text would be read as something else (a date's digits
        // as an amount): the cell goes in as the user sees it, as if typed.
        if (!sameForm) {
            if (text.HasText()) source.FormatForDisplay(text, from.language);
            via = Provenienza::Typed;
        }
    }
    if (HoldsNumbers() && text.HasText() && text.CharAt(0) != '=') {
        // Read once, in the form its road writes: a number read again from its stored text
        // could be read in the other form.
        switch (via) {
        case Provenienza::Typed: return ValidateTypedNumber(text);
        case Provenienza::Copied: return ValidateNumber(text, Lettura::StoredOnly);
        case Provenienza::Written:
            return ValidateNumber(text, Lettura::Written, from.point, from.rounded);
        }
    }
    if (via == Provenienza::Typed) {
        if (dateReference != nullptr) NormaliseInput(text, from.language, *dateReference);
        else NormaliseInput(text, from.language);
    } else if (via == Provenienza::Written && (m_type == Date || m_type == Time))
        NormaliseFileInput(text, dateReference);
    return Validate(text);
}

int TipoDefCampo::ValidateTypedNumber(CStringA& text) const {
    if (ThousandsShortcuts(text.View()) == 0) return ValidateNumber(text, Lettura::RegionalFirst);
    // A refusal quotes what was typed, never the figure the shortcut made of it.
    const CStringA typed = text;
    if (!ReadTypedNumberText(text)) return FieldNotANumber;
    const int code = ValidateNumber(text, Lettura::StoredOnly);
    if (code != FieldOk) text = typed;
    return code;
}

int TipoDefCampo::NormaliseFileInput(CStringA& text, const RiferimentoData* dateReference) const {
    if (!text.HasText()) return FieldOk;
    switch (m_type) {
    case Date: {
        if (IsStoredDate(text)) return FieldOk;
        CStringA date;
        if (dateReference != nullptr ? ParseDateInput(text, date, *dateReference)
                                     : ParseDateInput(text, date))
            text = date;
        return FieldOk;
    }
    case Time:
        // Digits are the stored form, which the check gives its nine digits; a shown time is
        // read as typed.
        if (text.View().find_first_not_of("0123456789") != std::string_view::npos)
            text.TimeFromInput();
        return FieldOk;
    default: return FieldOk;
    }
}

int TipoDefCampo::Validate(CStringA& text) const {
    if (!text.HasText()) return FieldOk;
    switch (m_type) {
    case Text:
        return ValidateText(text);
    case Number:
    case Amount:
        return ValidateNumber(text);
    case Date:
        // A text that reads as no number is a date only when made of blanks and zeros; a word
        // would otherwise be emptied without a word.
        if (text.ToLong() == 0 && !MeansNoDate(text)) return FieldInvalidDate;
        // Cut to eight digits a longer text would be another date.
        if (text.Length() > 8 && !MeansNoDate(text)) return FieldInvalidDate;
        return text.IsValidDate() ? FieldOk : FieldInvalidDate;
    case Time:
        // The stored form is digits alone; a word would otherwise be emptied or read by its
        // first digits.
        if (text.View().find_first_not_of("0123456789") != std::string_view::npos) {
            if (!IsBlankText(text)) return FieldInvalidTime;
            text.Clear();
            return FieldOk;
        }
        // Past the milliseconds a digit would be dropped from the stored form.
        if (text.Length() > 9) return FieldInvalidTime;
        if (text.ToLong() == 0) {
            text.Clear();
            return FieldOk;
        }
        if (!IsValidTime(text)) return FieldInvalidTime;
        StoreNineDigits(text);
        return FieldOk;
    case TrueFalse:
        return ReadYesNo(text, LoadResString(kYesTextId), LoadResString(kNoTextId))
                   ? FieldOk
                   : FieldInvalidYesNo;
    default:
        return FieldUnknownType;
    }
}

int TipoDefCampo::ValidateText(CStringA& text) const {
    // Cut to the bound, the text would lose its end without a word.
    if (m_maxLength >= 0 && text.Length() > static_cast<u32>(m_maxLength)) return FieldTooLong;
    if (IsAllCaps()) text.MakeUpper();
    if (m_minValue.HasText() && text < m_minValue) return FieldBelowMinimum;
    if (m_maxValue.HasText() && text > m_maxValue) return FieldAboveMaximum;
    return FieldOk;
}

int ReadWrittenNumber(std::string_view text, int decimals, char decimal, char thousands,
                      NumeroLetto& read, FormaPunto point) {
    if (!ReadFileNumber(text, decimals, decimal, thousands, read, point)) {
        if (point == FormaPunto::Both && ReadsTwoWays(text, decimal, thousands))
            return FieldReadsTwoWays;
        read.value = 0;
        read.length = 0;
        return text.find_first_not_of(" \t\xA0") == std::string_view::npos ? FieldOk
                                                                            : FieldNotANumber;
    }
    // Beyond the digits the field holds exactly, the value stored would be another.
    if (!IsHeldExactly(read, decimals))
        return read.value < 0 ? FieldBelowMinimum : FieldAboveMaximum;
    return FieldOk;
}

CStringA TwoWaysColumnText(const CStringA& column, std::string_view text, int decimals) {
    NumeroLetto taken, other;
    if (!ReadBothWays(text, decimals, RegionalDecimalSeparator(), RegionalThousandsSeparator(),
                      taken, other))
        return CStringA();
    CStringA words = LoadResString(kTwoWaysInColumnId);
    words.Replace(CStringA("@1"), column);
    words.Replace(CStringA("@2"), ShownReading(taken));
    words.Replace(CStringA("@3"), ShownReading(other));
    return words;
}

int TipoDefCampo::ValidateNumber(CStringA& text, Lettura reading, FormaPunto point,
                                 bool* rounded) const {
    if (rounded != nullptr) *rounded = false;
    NumeroLetto read;
    if (reading == Lettura::Written) {
        const int code =
            ReadWrittenNumber(text.View(), m_format.decimals, RegionalDecimalSeparator(),
                              RegionalThousandsSeparator(), read, point);
        if (code != FieldOk) return code;
    } else {
        const bool isNumber =
            reading == Lettura::StoredOnly
                ? ReadStoredNumber(text.View(), read)
                : ReadNumber(text.View(), read,
                             reading == Lettura::RegionalFirst ? FormaNumero::RegionalFirst
                                                               : FormaNumero::StoredFirst);
        if (!isNumber) {
            if (!IsBlankText(text)) return FieldNotANumber;
            read.length = 0;
        } else if (!IsHeldExactly(read, m_format.decimals)) {
            return read.value < 0 ? FieldBelowMinimum : FieldAboveMaximum;
        }
    }
    if (read.length == 0) {
        text.Clear();
        return FieldOk;
    }
    const long double v = read.value;
    if (m_minValue.HasText() && !(v >= NumberValue(m_minValue))) return FieldBelowMinimum;
    if (m_maxValue.HasText() && v > NumberValue(m_maxValue)) return FieldAboveMaximum;
    if (rounded != nullptr) *rounded = IsFinerThan(read, m_format.decimals);
    if (v == 0.0L)
        text.Clear();
    else
        StoreNumber(read, m_format, text);
    return FieldOk;
}

bool TipoDefCampo::FormatForDisplay(CStringA& value, int language) const {
    if (!value.HasText()) return true;
    switch (m_type) {
    case Text:
        return true;
    case Number:
    case Amount:
        value.DecimalToRegional();
        return true;
    case Date:
        return value.FormatDateLong();
    case Time:
        return value.FormatTimePattern(CStringA(ReadPart(value, 6, 3) != 0 ? "hh:mm:ss:iii" : "hh:mm:ss"));
    case TrueFalse:
        value = LoadResStringLang(kYesTextId, language);
        return true;
    default:
        return false;
    }
}

bool TipoDefCampo::ApplyFormat(CStringA& value, const CStringA& format, int language) const {
    if (!value.HasText()) return false;
    switch (m_type) {
    case Number:
        value.ApplyMask(format, m_format.RoundsHalfUp());
        return true;
    case Amount:
        value.ApplyMaskThousands(format, m_format.RoundsHalfUp());
        return true;
    case Date:
        return value.FormatDate(format);
    case Time:
        return value.FormatTimePattern(format);
    case TrueFalse:
        value = LoadResStringLang(kYesTextId, language);
        return true;
    default:
        return false;
    }
}

int GetFieldErrorMessageId(int code) {
    switch (code) {
    case FieldUnknownType: return 3027;
    case FieldRowNotFound: return 3028;
    case FieldNotDefined: return 3029;
    case FieldBelowMinimum: return 3023;
    case FieldAboveMaximum: return 3022;
    case FieldInvalidDate: return 3024;
    case FieldNotANumber: return 3026;
    case FieldInvalidTime: return 3025;
    case FieldRecordFull: return 3030;
    case FieldInvalidYesNo: return 3360;
    case FieldTooLong: return kTooLongTextId;
    case FieldReadsTwoWays: return kReadsTwoWaysId;
    default: return 3010;
    }
}

CStringA FieldErrorText(int messageId, const TipoDefCampo& def) {
    CStringA text = LoadResString(static_cast<u32>(messageId));
    if (messageId == kTooLongTextId) {
        CStringA bound;
        bound.SetInt(def.GetMaxLength(), true);
        text.Replace(CStringA("@1"), bound);
    }
    return text;
}
