// The one-line input dialog in date mode, as the accounting commands ask for a date.
#pragma once
#include "base/cstringa.h"

namespace pl {
class TWindow;
}

// Asks for a date with the prompt of the string table, starting from date (eight digits);
// false when cancelled or left empty, true with the date chosen.
bool InputDate(pl::TWindow* parent, int promptStringId, CStringA& date);
