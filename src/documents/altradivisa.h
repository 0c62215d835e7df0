// Money that crosses from one book into another stays in the currency it was counted in: a
// figure is never taken as another currency's.
#pragma once
#include "base/cstringa.h"

class KelCartella;

// Whether two currencies are told apart: only two both named can be, and "usd" in a file is
// the dollar. A book that names no basic currency keeps its figures in the one of the book it
// meets, as a rate row without a reference quotes against its own book's.
bool OtherCurrency(CStringA a, CStringA b);

// Whether the other book keeps its money in another basic currency than this one.
bool OtherBasicCurrency(const KelCartella& other, const KelCartella& mine);

// Tells, at the other book's path, that its figures in theirs would count as ours here, so
// that the road takes nothing over.
void TellOtherCurrency(const KelCartella& other, const CStringA& theirs, const CStringA& ours);
