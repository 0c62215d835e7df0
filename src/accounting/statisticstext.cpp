/*
 * Statistics lines about an accounting document are written here, one AddStatisticsRow or
 * AddStatisticsYesNo call per line, with the calls in the order of the lines. One function reports
 * the base data and leaves out what does not apply, such as currency lines for a document without
 * currencies. The other walks the transactions to count, digest and date them, with the caller's
 * TransactionLines supplying the fields and how empty values look. Both only read values and add
 * lines, starting with an empty row and a bold heading.
 */
#include "accounting/statisticstext.h"

#include "accounting/amountarithmetic.h"
#include "accounting/datibaseconta.h"
#include "accounting/eachrow.h"
#include "accounting/rowhelpers.h"
#include "accounting/transactionlock.h"
#include "base/contcampo.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"

namespace statline {

namespace {
constexpr int kIdYes = 3744;
constexpr int kIdNo = 3745;

// A row without a date is not registered and names no day, so it does not empty the answer.
CStringA EarliestDate(const KDTabDati& transactions, int dateField) {
    CStringA earliest, date;
    ForEachRowOf(transactions.GetRows(), [&](const TipoRiga& row, int) {
        row.GetFieldText(dateField, date);
        if (date.HasText() && (!earliest.HasText() || date.Less(earliest))) earliest = date;
    });
    return earliest;
}
}  // namespace

void AddBaseDataLines(KelCartella& doc, const DatiBaseConta& d, bool withFxAccounts) {
    const int bold = BoldStyleNumber();
    doc.AddStatisticsRow(0, CStringA(), 0);
    doc.AddStatisticsRow(5321, CStringA(), bold);
    doc.AddStatisticsYesNo(5322, Flag(true), bold);
    doc.AddStatisticsRow(5323, LongDate(d.DataInizio), 0);
    doc.AddStatisticsRow(5324, LongDate(d.DataFine), 0);
    if (d.DataMaxBloccoRegistrazioni.HasText())
        doc.AddStatisticsRow(5325, LongDate(d.DataMaxBloccoRegistrazioni), 0);
    doc.AddStatisticsYesNo(5326, Flag(d.DataRegistrazioneObbligatoria != 0), 0);
    // All lines below concern currencies, so a document without them ends here.
    if (!d.conDivise) return;
    doc.AddStatisticsYesNo(5335, Flag(d.cambioFisso != 0), 0);
    doc.AddStatisticsRow(5331, d.DivisaBase, 0);
    doc.AddStatisticsRow(5332, d.Divisa2, 0);
    // Passing false means that zero decimals are not written as the digit 0, unlike the row counts
    // of the transaction lines.
    doc.AddStatisticsRow(5333, Count(d.formatoDivise.decimals, false), 0);
    doc.AddStatisticsRow(5334, Count(d.formatoDivisa2.decimals, false), 0);
    // Multiplier and rate are reported only for a fixed rate.
    if (d.cambioFisso) {
        doc.AddStatisticsRow(5336, d.Divisa2_Molt, 0);
        doc.AddStatisticsRow(5337, d.Divisa2_Cambio, 0);
    }
    if (withFxAccounts) {
        doc.AddStatisticsRow(5338, d.ContoUtiliDiCambio, 0);
        doc.AddStatisticsRow(5339, d.ContoPerditeDiCambio, 0);
    }
    doc.AddStatisticsYesNo(5340, Flag(d.CambioValidoDivisaBase != 0), 0);
}


// The counters are independent of each other: a row with an error that is also protected raises
// both counts, so the figures need not add up to the number of rows.
void AddTransactionLines(KelCartella& doc, const DatiBaseConta& base, KDTabDati& transactions,
                         const TransactionLines& form) {
    int errors = 0, messages = 0, protectedRows = 0, locked = 0;
    ForEachRowOf(transactions.GetRows(), [&](const TipoRiga& row, int) {
        if (row.GetStatus() == 2) ++errors;
        if (row.GetStatus() == 1) ++messages;
        if (row.GetProtection() == 1) ++protectedRows;
        if (row.GetProtection() == kLockedProtection) ++locked;
    });
    ContCampo digested;
    int tag = 1;
    // The fields are numbered from 1 in the order given, so {5, 7} becomes tag 1 = 5 and tag 2 =
    // 7.
    for (int field : form.digestFields) digested.SetFieldInt(tag++, field);
    const RigaList& rows = transactions.GetRows();
    const CStringA all = Shortened(rows.ChainDigest(digested, false), form.blankDigests);
    // The second digest covers the locked rows only. Both are cut to their first characters for
    // display, so the lines serve for comparison by eye and not as the full digest.
    const CStringA lockedDigest = Shortened(rows.ChainDigest(digested, true), form.blankDigests);
    // Checked against the base data, apart from the digests shown: equal shortened digests do not
    // decide this line.
    const bool lockValid = VerifyTransactionLock(base, transactions);

    doc.AddStatisticsRow(0, CStringA(), 0);
    doc.AddStatisticsRow(5380, CStringA(), BoldStyleNumber());
    // The caller decides how a row count of zero looks; the other counts are written as 0.
    doc.AddStatisticsRow(3747, Count(transactions.RowCount(), form.rowCountZeroAsDigit), 0);
    doc.AddStatisticsRow(3752, all, 0);
    doc.AddStatisticsRow(3748, Count(errors, true), 0);
    doc.AddStatisticsRow(3749, Count(messages, true), 0);
    doc.AddStatisticsRow(3751, Count(protectedRows, true), 0);
    doc.AddStatisticsRow(3750, Count(locked, true), 0);
    doc.AddStatisticsRow(3753, lockedDigest, 0);
    doc.AddStatisticsRow(3754, doc.LoadString(lockValid ? kIdYes : kIdNo), 0);
    doc.AddStatisticsRow(5385, LongDate(EarliestDate(transactions, form.dateField)), 0);
    doc.AddStatisticsRow(5386, LongDate(GetColumnMaximum(&transactions, form.dateField)), 0);
}

}  // namespace statline
