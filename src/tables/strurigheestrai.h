// A condition on one column that decides which rows an extraction keeps.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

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
    bool Matches(const CStringA& value) const;

    i32 field = 0;
    i32 op = Nessuno;
    CStringA text;
    u8 upper = 0;      // upper-case the value before the comparisons of codes 1 to 6
    u8 wholeWord = 0;  // code 7: the text must stand as a whole word
};
