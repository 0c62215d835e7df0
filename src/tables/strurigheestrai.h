// A condition on one column that decides which rows an extraction keeps.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"
#include "tables/tipodefcampo.h"

class DlgScegliPerEstrazione;

struct StruRigheEstrai {
    // Operator codes; 0 and anything above 9 match nothing.
    enum Operatore : i32 {
        Nessuno = 0, Uguale = 1, Diverso = 2, Maggiore = 3, Minore = 4, MaggioreUguale = 5,
        MinoreUguale = 6, Contiene = 7, Vuoto = 8, NonVuoto = 9
    };

    StruRigheEstrai() = default;

    // The field, operator, text and both flags as the extraction dialog holds them after OK.
    void FromDialog(const DlgScegliPerEstrazione& dialog);
    static CStringA GetOperatorText(int code);
    // For a condition the user gave: the text of the comparisons 1 to 6 read as a cell of a
    // column of that definition reads it typed, so that the rows are compared by the column's
    // type; with upper, a text compared in upper case. "$" on a column not of text looks in the
    // values as the grid shows them under format. 0 when read, else a field result code.
    int ReadAsTyped(const TipoDefCampo& column, int language, const CStringA& format = CStringA());
    bool Matches(const CStringA& value) const;

    i32 field = 0;
    i32 op = Nessuno;
    CStringA text;
    u8 upper = 0;      // codes 1 to 7 compare without case
    u8 wholeWord = 0;  // code 7: the text must stand as a whole word
    // The comparisons 1 to 6 go by the values' number, text then unused, once read as typed
    // for a column that is not of text; otherwise by the texts, as stored.
    bool byNumber = false;
    long double number = 0;
    // A time column's values compare as times, whichever digits they were stored with.
    bool byTime = false;
    // "$" on a column not of text: the value shown as the column shows it, for the stored
    // digits of a date or an amount are not what the user looks for.
    bool byShownText = false;
    TipoDefCampo shownBy;
    CStringA shownFormat;
    int shownLanguage = 0;
};
