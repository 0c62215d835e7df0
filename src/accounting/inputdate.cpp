#include "accounting/inputdate.h"

#include "base/dlginputbox.h"
#include "base/loadresstring.h"
#include "platform/uihost.h"

bool InputDate(pl::TWindow* parent, int promptStringId, CStringA& date) {
    DlgInputBox dialog(parent, LoadResString(static_cast<u32>(promptStringId)), CStringA());
    dialog.SetDate(date);
    if (dialog.Execute() != pl::IDOK) return false;
    CStringA chosen = dialog.GetResult();
    // The dialog lets only a valid date go; an empty entry is no date.
    if (chosen.Length() != 8 || !chosen.IsValidDate()) return false;
    date = chosen;
    return true;
}
