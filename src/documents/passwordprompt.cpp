/*
 * Prompts for a document's password and applies the answer to the stored value, which the caller
 * passes by reference. The check may rewrite that value and the change replaces it; writing it to
 * a file is left to the caller. Both take their entries from InputPassword and report through the
 * message helpers, which do nothing when there is no message manager.
 */
#include "documents/passwordprompt.h"

#include "base/dlginputbox.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/passworddigest.h"
#include "platform/uihost.h"

namespace {

constexpr int kIdKeptByPassword = 9987;

}  // namespace

bool InputPassword(pl::TWindow* parent, int promptStringId, CStringA& out) {
    DlgInputBoxPassword dialog(parent, LoadResString(static_cast<u32>(promptStringId)));
    if (dialog.Execute() != pl::IDOK) return false;
    out = dialog.GetResult();
    return true;
}

bool CheckStoredPassword(pl::TWindow* parent, CStringA& stored) {
    if (!stored.HasText()) return true;
    // Nobody is at the screen to type it: no attempt was made, so none is said to be used up.
    if (pl::Unattended::Active()) {
        ShowMessageDialog(kIdKeptByPassword);
        return false;
    }
    for (int attempt = 0; attempt < kPasswordAttempts; ++attempt) {
        CStringA entry;
        // Cancel leaves the loop rather than the function, so it also ends at message 3065. A
        // fourth wrong entry shows 3064 and then 3065.
        if (!InputPassword(parent, 3110, entry)) break;
        entry.MakeUpper();
        if (PasswordMatches(stored, entry)) {
            if (!IsPasswordDigest(stored)) stored = MakePasswordDigest(entry);
            return true;
        }
        ShowMessageDialog(3064);
    }
    ShowMessageDialog(3065);
    return false;
}

bool ChangeStoredPassword(pl::TWindow* parent, CStringA& stored) {
    CStringA first, second;
    if (!InputPassword(parent, 3111, first)) return false;
    if (!InputPassword(parent, 3112, second)) return false;
    if (first.NotEquals(second)) {
        ShowMessageDialog(3064);
        return false;
    }
    first.MakeUpper();
    // The digest is made from the upper-cased text because CheckStoredPassword upper-cases what it
    // compares. An empty result makes that check succeed without a prompt.
    stored = first.HasText() ? MakePasswordDigest(first) : CStringA();
    return true;
}

void ShowMessageDialog(int stringId) {
    if (MsgMgr* manager = GetMsgMgr(); manager != nullptr) {
        manager->SetShowDialogs(true);
        manager->ShowMessage(stringId);
    }
}

void ShowItemMessageDialog(const CStringA& item, int stringId) {
    if (MsgMgr* manager = GetMsgMgr(); manager != nullptr) {
        manager->SetShowDialogs(true);
        manager->ShowItemMessage(item, stringId);
    }
}
