// Asking for a document's password and changing it, on the stored value the document keeps
// (empty, a digest text, or a plain upper-cased password of an older file). Entries are
// upper-cased before use, never trimmed.
#pragma once
#include "base/cstringa.h"

namespace pl {
class TWindow;
}

inline constexpr int kPasswordAttempts = 4;

// One entry; false on Cancel.
bool InputPassword(pl::TWindow* parent, int promptStringId, CStringA& out);

// At most four prompts. True when stored is empty (nothing is asked) or an entry matched; a
// plain stored value is then replaced by the digest of the entry. After a wrong entry 3064
// is shown; after the fourth, or on Cancel, 3065 and false. For another program, with nobody
// at the screen, nothing is asked: the document is said to be kept by a password, and false.
bool CheckStoredPassword(pl::TWindow* parent, CStringA& stored);

// Asks for the new password twice (the caller has checked the old one). True when stored
// changed: two empty entries remove the password, any other pair that agrees becomes a
// digest with a fresh salt. Entries that differ show 3064 and change nothing.
bool ChangeStoredPassword(pl::TWindow* parent, CStringA& stored);

// A message shown as a dialog through the message manager.
void ShowMessageDialog(int stringId);
void ShowItemMessageDialog(const CStringA& item, int stringId);
