// What the account cards of every accounting kind share: the rows that fall in the card's
// period, and the totals row that closes a card.
#pragma once
#include "base/cstringa.h"

#include <functional>

class DatiBaseConta;
class KDTabDati;
class KelCartella;
class TipoRiga;

// Orders a card's rows by the current sort field, ascending, texts in natural order; a card
// kept to its period and given no field is ordered by date (which the field then becomes).
// No field leaves the rows in the order of the transactions. The card's own opening row, when
// it is the first, stays first whatever the order.
void SortCardRows(KDTabDati& card, DatiBaseConta& base, int dateField);
// A row dated within the current card period, or any row when the card is not restricted
// to it; an empty date lies before any start.
bool IsInCardPeriod(const DatiBaseConta& base, const CStringA& date);
// On a card kept to its period, before it is sorted: each row before the period (the opening
// among them) goes to bringForward, in the card's order, and leaves the card; each row after
// the period leaves it unread. What stays is the period's, to be ordered as chosen.
void TakeOutRowsBeyondPeriod(KDTabDati& card, const DatiBaseConta& base, int dateField,
                             const std::function<void(TipoRiga&)>& bringForward);
// The card's own rows (opening and totals): protected, bold, of the totals kind, from no row.
void MarkAsCardTotal(TipoRiga& row);
// The opening row, whose balance the caller writes: "OPENING", "Initial balance" in the
// document's language, marked as the card's own.
void MakeCardOpeningRow(TipoRiga& opening, const KelCartella* document);
// The totals row: "TOTALS", "Total transactions" (with the period when the card keeps to
// it) in the document's language, marked as the card's own.
void MakeCardTotalsRow(TipoRiga& totals, const KelCartella* document, const DatiBaseConta& base);
