// Figures of another file that would come into a book rounded to the places the book keeps, or
// worked out otherwise at its places (a merge, an import of another book's rows): named to the
// user before anything comes in.
#pragma once
#include "base/cstringa.h"

#include <vector>

class KDTabDati;
class KelCartella;

struct CifraArrotondata {
    CStringA where;   // where the user finds it in the other file
    CStringA theirs;  // as the other file holds it
    CStringA here;    // as the book would hold it
    bool finer = true;  // the book keeps fewer places; else it works it out otherwise at its own
};

// A cell as the user finds it: "Transactions, Row 3, Amount"; book's language.
CStringA CellPlace(const KelCartella& book, const KDTabDati& table, int row, int field);
// A cell of the table's memorized lines: "Memorized lines(Transactions), Row 1, Amount".
CStringA MemorizedLinePlace(const KelCartella& book, const KDTabDati& table, int line, int field);

// The figures named, the first few and then how many more, under a heading that says why they
// change (rounded where any is), with the question (a string id) over the book's window: true
// when there are none, or the user answers Yes.
bool ConfirmRoundedAmounts(KelCartella& book, const std::vector<CifraArrotondata>& amounts,
                           int questionId);
