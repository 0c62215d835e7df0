#include "accounting/cardrows.h"

#include "accounting/amountarithmetic.h"
#include "accounting/datibaseconta.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/stileriga.h"
#include "tables/strurighesort.h"
#include "tables/tiporiga.h"

namespace {

enum : int { kSysCod = 2, kDescription = 12 };
constexpr int kIdTotalTransactions = 5108;
constexpr int kCardProtection = 1;
constexpr u32 kTotalsRowKind = 2;

}  // namespace

void SortCardRows(KDTabDati& card, DatiBaseConta& d, int dateField) {
    if (d.soloPeriodoCorrente && d.campoSortCorrente == 0) d.campoSortCorrente = dateField;
    if (d.campoSortCorrente <= 0) return;
    StruRigheSort order;
    order.keyField[0] = d.campoSortCorrente;
    order.ascending[0] = 1;
    order.natural[0] = 1;
    card.SortRows(order);
}

bool IsInCardPeriod(const DatiBaseConta& d, const CStringA& date) {
    if (!d.soloPeriodoCorrente) return true;
    return !((d.periodoInizioCorrente.HasText() && date < d.periodoInizioCorrente) ||
             (d.periodoFineCorrente.HasText() && date > d.periodoFineCorrente));
}

void MarkAsCardTotal(TipoRiga& row) {
    row.SetProtection(kCardProtection);
    row.SetStyle(BoldStyleNumber());
    row.SetKind(kTotalsRowKind);
    row.SetOriginalRow(-1);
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
