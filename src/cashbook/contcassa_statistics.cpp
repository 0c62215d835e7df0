// The cash book's lines of the document statistics: its base data, the counts of rows and
// errors, and digests that tell whether two copies of a cash book hold the same figures.
#include "accounting/amountarithmetic.h"
#include "accounting/statisticstext.h"
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/eachrow.h"
#include "accounting/rowhelpers.h"
#include "accounting/transactionlock.h"
#include "base/contcampo.h"
#include "base/md5hex.h"
#include "cashbook/cassafields.h"
#include "cashbook/cassatext.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"

#include <initializer_list>

using namespace cassa;
using namespace statline;

namespace {

constexpr int kIdProgramName = 3151;
constexpr int kIdAskRecalculate = 5320;
constexpr int kFieldBClass = 13;  // a double-entry column; always empty in a cash book

}  // namespace

// Rebuilds the figures first and then adds the lines in a fixed sequence: base data, categories,
// transactions and, with VAT switched on, the VAT codes. A negative option means the user has to
// be asked.
void ContCassaBase::AddStatistics(KDTabDati*, int option) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return;
    KelDataWindow* window = doc->GetMainWindow();
    if (window == nullptr) return;
    if (option < 0) {
        const int answer = pl::MessageBox(window->GetWindow(), doc->LoadString(kIdAskRecalculate),
                                          doc->LoadString(kIdProgramName),
                                          pl::MB_YESNO | pl::MB_ICONQUESTION);
        // Any other answer leaves the option negative. The recheck below runs either way; in this
        // function the option is handed on only for the VAT code table.
        if (answer == pl::IDYES) option = 1;
    }
    // Counted figures are only worth comparing when they were just rebuilt.
    RecheckAllInPane();

    const DatiBaseConta& d = m_datiBase;
    AddBaseDataLines(*doc, d, false);
    // An empty total gets no line at all, so a missing line means there was no figure to show.
    if (d.DifferenzaMovimenti.HasText())
        doc->AddStatisticsRow(5348, Regional(d.DifferenzaMovimenti), 0);
    if (d.SaldoConto.HasText()) doc->AddStatisticsRow(5349, Regional(d.SaldoConto), 0);

    AddCategoryStatistics();
    AddTransactionStatistics();
    if (d.conIva) AddTableStatistics(option, m_codiciIva);
}

// One pass over the categories gathers the counts and the digest; the lines are added afterwards.
void ContCassaBase::AddCategoryStatistics() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr || m_conti == nullptr) return;
    int groups = 0, accounts = 0, withBalance = 0, errors = 0, messages = 0;
    CStringA digest;
    ForEachRowOf(m_conti->GetRows(), [&](const TipoRiga& row, int) {
        // Relies on the marks the recheck has just set: status 2 counts as an error, status 1 as a
        // message.
        if (row.GetStatus() == 2) ++errors;
        if (row.GetStatus() == 1) ++messages;
        const CStringA group = row.FieldText(kCatGroup);
        const CStringA account = row.FieldText(kCatAccount);
        const CStringA balance = row.FieldText(kCatBalance);
        if (group.HasText()) ++groups;
        // A row with a group but no account counts as a group only and stays out of the digest.
        if (!account.HasText()) return;
        ++accounts;
        if (!balance.HasText()) return;
        ++withBalance;
        // Each step hashes the previous digest together with the new row, so the result depends on
        // every account with a balance and on their order. Two books with the same balances in a
        // different row order give different digests. Accounts without a balance have no
        // influence.
        digest = Md5Hex(digest + account + group + row.FieldText(kFieldBClass) + balance, false);
    });
    // Shortened only after the last row, because the chain above needs the full digest at every
    // step.
    digest = Shortened(digest, true);

    const int bold = BoldStyleNumber();
    doc->AddStatisticsRow(0, CStringA(), 0);
    doc->AddStatisticsRow(5368, CStringA(), bold);
    doc->AddStatisticsRow(3747, Count(m_conti->RowCount(), false), 0);
    doc->AddStatisticsRow(3748, Count(errors, true), 0);
    doc->AddStatisticsRow(3749, Count(messages, true), 0);
    doc->AddStatisticsRow(5369, Count(groups, true), 0);
    doc->AddStatisticsRow(5370, Count(accounts, true), 0);
    doc->AddStatisticsRow(5371, Count(withBalance, true), 0);
    doc->AddStatisticsRow(5374, digest, 0);
}

void ContCassaBase::AddTransactionStatistics() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr || m_registrazioni == nullptr) return;
    // The braces name the date column and then the columns handed over for the transaction lines,
    // among them the typed amounts, the category and the VAT code. The running balances are not in
    // the list.
    AddTransactionLines(*doc, m_datiBase, *m_registrazioni,
                        {kFieldTransDate, {kFieldTransDate, kTrDescription, kTrIncrease, kTrDecrease, kTrCategory, kTrCurrency2Amt, kFieldVatCode}, false, false});
}
