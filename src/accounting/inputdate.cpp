#include "accounting/inputdate.h"

#include "base/loadresstring.h"
#include "platform/uihost.h"

bool InputDate(pl::TWindow* parent, int promptStringId, CStringA& date) {
    pl::ControlValues controls;
    controls.SetText(kInputBoxPromptId, LoadResString(static_cast<u32>(promptStringId)));
    controls.SetText(kInputBoxEditId, date);
    if (pl::RunDialog(parent, kInputBoxDialogId, controls) != pl::IDOK) return false;
    CStringA chosen(controls.GetText(kInputBoxEditId));
    // The dialog gives the date as eight digits; anything else it would not have let go.
    if (chosen.Length() != 8 || !chosen.IsValidDate()) return false;
    date = chosen;
    return true;
}
