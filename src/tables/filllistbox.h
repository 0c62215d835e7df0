// A list or combo box filled from records: field 2 of each is the line shown, field 1 its key.
#pragma once
#include "base/cstringa.h"

class ListaContCampo;
namespace pl {
class TControl;
}

// Empties the box and adds field 2 of every record (sorted by field 3 first when asked; an
// empty text shows as one blank); the first record whose field 1 equals key is selected,
// else nothing is. Nothing happens for a missing box.
void FillListBox(pl::TControl* box, ListaContCampo& records, const CStringA& key, bool sort);
