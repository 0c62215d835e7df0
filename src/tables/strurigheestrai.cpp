/*
 * Holds one filter condition and tests stored cell values against it. FromDialog takes the
 * condition over, ReadAsTyped brings its text into the form the column stores and sets the flags
 * for the kind of comparison, and Matches then follows those flags for each value. ReadAsTyped
 * therefore belongs before the first Matches for a condition the user typed.
 */
#include "tables/strurigheestrai.h"

#include "base/datetime.h"
#include "tables/dlgscegliordine.h"
#include "tables/tipodefcampo.h"

void StruRigheEstrai::FromDialog(const DlgScegliPerEstrazione& dialog) {
    *this = dialog.m_condition;
}

int StruRigheEstrai::ReadAsTyped(const TipoDefCampo& column, int language, const CStringA& format) {
    // Cleared first, so that a condition used again on another column keeps nothing of the
    // previous reading.
    byNumber = false;
    byTime = false;
    byShownText = false;
    number = 0;
    if (op == Contiene) {
        if (upper != 0) text.MakeUpper();
        if (column.GetType() != TipoDefCampo::Text) {
            byShownText = true;
            shownBy = column;
            shownFormat = format;
            shownLanguage = language;
        }
        return FieldOk;
    }
    if (op < Uguale || op > MinoreUguale) return FieldOk;
    // The column's type and form; its bounds limit what a cell holds, not what it is compared
    // with.
    TipoDefCampo reader = column;
    reader.SetMinValue(CStringA());
    reader.SetMaxValue(CStringA());
    reader.SetMinLength(0);
    reader.SetMaxLength(0x7FFF);
    // Reads a copy: if the column refuses the input, text still holds what was typed.
    CStringA read = text;
    if (const int code = reader.ReadIncoming(read, Provenienza::TypedIn(language)); code != FieldOk)
        return code;
    text = read;
    if (column.GetType() == TipoDefCampo::Text) {
        if (upper != 0) text.MakeUpper();
        return FieldOk;
    }
    // Numbers, amounts, dates ("yyyymmdd"), times and true/false are stored as digits: an
    // empty value reads as 0, as the column shows it.
    byNumber = true;
    byTime = column.GetType() == TipoDefCampo::Time;
    number = !text.HasText() ? 0 : byTime ? StoredTimeValue(text.View()) : text.ToLongDouble();
    return FieldOk;
}

CStringA StruRigheEstrai::GetOperatorText(int code) {
    static const char* const texts[] = {" ", "=", "<>", ">", "<", ">=", "<=", "$", "null", "!null"};
    // The position is the operator code, so the order must follow Operatore; a code outside 0 to 9
    // gives a blank.
    return CStringA(code >= 0 && code <= 9 ? texts[code] : " ");
}

bool StruRigheEstrai::Matches(const CStringA& value) const {
    if (op >= Uguale && op <= MinoreUguale) {
        int order = 0;
        if (byNumber) {
            const long double v = !value.HasText() ? 0
                                  : byTime         ? StoredTimeValue(value.View())
                                                   : value.ToLongDouble();
            // Brings numbers to the same sign convention as the text comparison, so that one
            // switch serves both.
            order = v < number ? -1 : (number < v ? 1 : 0);
        } else {
            CStringA v = value;
            // Only the value is converted, as ReadAsTyped has already put text in upper case; a
            // text left as "abc" would not equal the converted "ABC".
            if (upper != 0) v.MakeUpper();
            // The order gives 0 only for the same bytes: equality needs no collation.
            if (op == Uguale || op == Diverso)
                order = v == text ? 0 : 1;
            else
                order = v.Compare(text);
        }
        switch (op) {
        case Uguale: return order == 0;
        case Diverso: return order != 0;
        case Maggiore: return order > 0;
        case Minore: return order < 0;
        case MaggioreUguale: return order >= 0;
        // Only MinoreUguale gets here, since the test above admits codes 1 to 6.
        default: return order <= 0;
        }
    }
    switch (op) {
    case Contiene: {
        u32 pos = 0;
        if (!byShownText) return value.Find(text, pos, upper != 0, wholeWord != 0);
        // ApplyFormat rewrites its argument, hence the copy. A value it cannot format does not
        // match.
        CStringA shown = value;
        return shownBy.ApplyFormat(shown, shownFormat, shownLanguage) &&
               shown.Find(text, pos, upper != 0, wholeWord != 0);
    }
    case Vuoto: return !value.HasText();
    case NonVuoto: return value.HasText();
    default: return false;
    }
}
