/*
 * Arranges an account card around the rows it adds of its own. Rows outside the period leave
 * first, the earlier ones passing through a callback that can gather their balance; the rest are
 * then sorted beneath an opening row. Period and sort field both come from the DatiBaseConta
 * passed in. An opening row made here carries no date, so one put in before the period filter runs
 * would be taken out again when a start is set.
 */
#include "accounting/cardrows.h"

#include "accounting/amountarithmetic.h"
#include "accounting/datibaseconta.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/strurighesort.h"
#include "tables/tiporiga.h"

namespace {

enum : int { kSysCod = 2, kDescription = 12 };
constexpr int kIdInitialBalance = 5107;
constexpr int kIdTotalTransactions = 5108;
constexpr int kCardProtection = 1;
constexpr u32 kTotalsRowKind = 2;

}  // namespace

void SortCardRows(KDTabDati& card, DatiBaseConta& d, int dateField) {
    // The choice is written back to d, so later sorts see it too; a negative field is not replaced
    // and leaves the rows unsorted.
    if (d.soloPeriodoCorrente && d.campoSortCorrente == 0) d.campoSortCorrente = dateField;
    if (d.campoSortCorrente <= 0) return;
    StruRigheSort order;
    order.keyField[0] = d.campoSortCorrente;
    order.ascending[0] = 1;
    order.natural[0] = 1;
    // The running balance starts from the opening, so no order may put a row above it.
    const TipoRiga* first = card.GetRows().RowAt(0);
    // Recognises the opening by the kind and the -1 that MarkAsCardTotal sets; change them
    // together.
    if (first != nullptr && first->GetKind() == kTotalsRowKind && first->GetOriginalRow() < 0) {
        order.range = 1;
        order.first = 1;
        order.last = card.RowCount() - 1;
    }
    card.SortRows(order);
}

namespace {

// -1 before the current card period, 1 after it, 0 within it.
int SideOfCardPeriod(const DatiBaseConta& d, const CStringA& date) {
    if (!d.soloPeriodoCorrente) return 0;
    // Both bounds belong to the period, and an empty bound leaves its side open.
    if (d.periodoInizioCorrente.HasText() && date < d.periodoInizioCorrente) return -1;
    if (d.periodoFineCorrente.HasText() && date > d.periodoFineCorrente) return 1;
    return 0;
}

}  // namespace

bool IsInCardPeriod(const DatiBaseConta& d, const CStringA& date) {
    return SideOfCardPeriod(d, date) == 0;
}

void TakeOutRowsBeyondPeriod(KDTabDati& card, const DatiBaseConta& d, int dateField,
                             const std::function<void(TipoRiga&)>& bringForward) {
    if (!d.soloPeriodoCorrente) return;
    RigaList& rows = card.GetRows();
    CStringA date;
    // i moves on only past a row that stays, because a removal brings the next row to the same
    // index.
    for (int i = 0; i < rows.RowCount();) {
        TipoRiga& row = *rows.RowAt(i);
        row.GetFieldText(dateField, date);
        const int side = SideOfCardPeriod(d, date);
        if (side == 0) {
            ++i;
            continue;
        }
        // Must come before RemoveRow, while row still refers to a row in the list.
        if (side < 0) bringForward(row);
        rows.RemoveRow(i);
    }
}

void MarkAsCardTotal(TipoRiga& row) {
    row.SetProtection(kCardProtection);
    row.SetStyle(BoldStyleNumber());
    row.SetKind(kTotalsRowKind);
    row.SetOriginalRow(-1);
}

void MakeCardOpeningRow(TipoRiga& opening, const KelCartella* document) {
    opening.SetFieldText(
        kDescription, document != nullptr ? document->LoadString(kIdInitialBalance) : CStringA());
    opening.SetFieldText(kSysCod, "OPENING");
    MarkAsCardTotal(opening);
}

void MakeCardTotalsRow(TipoRiga& totals, const KelCartella* document, const DatiBaseConta& d) {
    CStringA description =
        document != nullptr ? document->LoadString(kIdTotalTransactions) : CStringA();
    if (d.soloPeriodoCorrente) {
        description += " [";
        description += FormatPeriod(d.periodoInizioCorrente, d.periodoFineCorrente);
        description += "]";
    }
    totals.SetFieldText(kSysCod, "TOTALS");
    totals.SetFieldText(kDescription, description);
    MarkAsCardTotal(totals);
}
