#include "tables/strurigheestrai.h"

#include "tables/dlgscegliordine.h"

void StruRigheEstrai::FromDialog(const DlgScegliPerEstrazione& dialog) {
    const StruRigheEstrai& c = dialog.m_condition;
    field = c.field;
    op = c.op;
    text = c.text;
    upper = c.upper;
    wholeWord = c.wholeWord;
}

CStringA StruRigheEstrai::GetOperatorText(int code) {
    static const char* const texts[] = {" ", "=", "<>", ">", "<", ">=", "<=", "$", "null", "!null"};
    return CStringA(code >= 0 && code <= 9 ? texts[code] : " ");
}

bool StruRigheEstrai::Matches(const CStringA& value) const {
    if (op >= Uguale && op <= MinoreUguale) {
        // The comparison text is used as stored: with upper set the user gives it in upper case.
        CStringA v = value;
        if (upper != 0) v.MakeUpper();
        switch (op) {
        case Uguale: return v == text;
        case Diverso: return v != text;
        case Maggiore: return v > text;
        case Minore: return v < text;
        case MaggioreUguale: return v >= text;
        default: return v <= text;
        }
    }
    switch (op) {
    case Contiene: {
        u32 pos = 0;
        return value.Find(text, pos, false, wholeWord != 0);
    }
    case Vuoto: return !value.HasText();
    case NonVuoto: return value.HasText();
    default: return false;
    }
}
