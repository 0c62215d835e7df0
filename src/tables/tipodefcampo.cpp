#include "tables/tipodefcampo.h"

#include "base/datetime.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "base/setupinternazionale.h"

#include <cstdlib>

namespace {

constexpr u32 kYesTextId = 3350;
constexpr u32 kNoTextId = 3745;
// "The text is longer than the field keeps: at most @1 characters"
constexpr int kTooLongTextId = 9804;
// "12m" is typed for 12000; a runaway entry of m's stops growing after this many.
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

void ExpandThousandsShortcut(CStringA& text) {
    const CStringA m("m"), thousand("000");
    for (int i = 0; i < kMaxThousandsShortcuts && text.Replace(m, thousand); ++i) {}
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
    case Amount: {
        ExpandThousandsShortcut(text);
        // A text that reads as no number is left as typed, for the check to refuse at its cell.
        NumeroLetto read;
        if (ReadNumber(text.View(), read, FormaNumero::RegionalFirst))
            text.AssignChars(read.stored, read.length);
        return true;
    }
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
        case Provenienza::Typed:
            ExpandThousandsShortcut(text);
            return ValidateNumber(text, Lettura::RegionalFirst);
        case Provenienza::Copied: return ValidateNumber(text, Lettura::StoredOnly);
        case Provenienza::Written: return ValidateNumber(text, Lettura::Written);
        }
    }
    if (via == Provenienza::Typed) {
        if (dateReference != nullptr) NormaliseInput(text, from.language, *dateReference);
        else NormaliseInput(text, from.language);
    } else if (via == Provenienza::Written && (m_type == Date || m_type == Time))
        NormaliseFileInput(text, dateReference);
    return Validate(text);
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
        // The stored digits are kept as they are; a shown time is read as typed.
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
        if (text.ToLong() == 0) {
            text.Clear();
            return FieldOk;
        }
        return IsValidTime(text) ? FieldOk : FieldInvalidTime;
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
                      NumeroLetto& read) {
    if (!ReadFileNumber(text, decimals, decimal, thousands, read)) {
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

int TipoDefCampo::ValidateNumber(CStringA& text, Lettura reading) const {
    NumeroLetto read;
    if (reading == Lettura::Written) {
        const int code =
            ReadWrittenNumber(text.View(), m_format.decimals, RegionalDecimalSeparator(),
                              RegionalThousandsSeparator(), read);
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
