// The one-line input dialog in date mode, as the accounting commands ask for a date.
#pragma once
#include "base/cstringa.h"

namespace pl {
class TWindow;
}

inline constexpr int kInputBoxDialogId = 4020;
inline constexpr int kInputBoxPromptId = 10;
inline constexpr int kInputBoxEditId = 11;

// Asks for a date with the prompt of the string table, starting from date (eight digits);
// false when cancelled or when what came back is no valid date, true with the date chosen.
bool InputDate(pl::TWindow* parent, int promptStringId, CStringA& date);
