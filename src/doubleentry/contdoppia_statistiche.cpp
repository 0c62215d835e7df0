// The double-entry lines of the document statistics, with digests that tell whether two
// copies of an accounting hold the same figures, and the merging of another document.
#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/statisticstext.h"
#include "accounting/accountinghelpers.h"
#include "accounting/accountingrows.h"
#include "accounting/eachrow.h"
#include "accounting/rowhelpers.h"
#include "accounting/transactionlock.h"
#include "base/contcampo.h"
#include "base/md5hex.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "documents/kelcartella.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"

#include <initializer_list>

using namespace statline;

namespace {

constexpr int kIdProgramName = 3151;
constexpr int kIdAskRecalculate = 5320;

}  // namespace

void ContDoppiaBase::AddStatistics(KDTabDati*, int option) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return;
    if (option < 0) {
        // Asked as ever, but the figures are only worth comparing when just rebuilt.
        pl::MessageBox(window->GetWindow(), doc->LoadString(kIdAskRecalculate),
                       doc->LoadString(kIdProgramName), pl::MB_YESNO | pl::MB_ICONQUESTION);
    }
    RecheckAllInPane();

    const DatiBaseConta& d = m_datiBase;
    AddBaseDataLines(*doc, d, true);
    if (HasAccountingImbalances()) doc->AddStatisticsRow(5345, CStringA(), 0);
    if (d.DifferenzaSaldiIniziali.HasText())
        doc->AddStatisticsRow(5343, Regional(d.DifferenzaSaldiIniziali), 0);
    if (d.DifferenzaDareAvere.HasText()) doc->AddStatisticsRow(5344, Regional(d.DifferenzaDareAvere), 0);
    if (IsProfitLossUnregistered()) doc->AddStatisticsRow(5346, CStringA(), 0);
    if (d.conDivise && HasExchangeDifferences()) doc->AddStatisticsRow(5347, CStringA(), 0);

    AddAccountStatistics(nullptr);
    AddTransactionStatistics(nullptr);
    if (d.conIva) AddTableStatistics(option, m_codiciIva);
}

void ContDoppiaBase::AddAccountStatistics(KDTabDati*) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr || m_conti == nullptr) return;
    int groups = 0, accounts = 0, withBalance = 0, withOpening = 0, errors = 0, messages = 0;
    CStringA balances, openings;
    ForEachRowOf(m_conti->GetRows(), [&](const TipoRiga& row, int) {
        if (row.GetStatus() == 2) ++errors;
        if (row.GetStatus() == 1) ++messages;
        const CStringA group = row.FieldText(conto::Group);
        const CStringA account = row.FieldText(conto::Account);
        if (group.HasText()) ++groups;
        if (!account.HasText()) return;
        ++accounts;
        const CStringA key = account + group + row.FieldText(conto::BClass) + row.FieldText(conto::Currency);
        const CStringA opening = row.FieldText(conto::Opening), currencyOpening = row.FieldText(conto::CurrencyOpen);
        if (opening.HasText() || currencyOpening.HasText()) {
            ++withOpening;
            openings = Md5Hex(openings + key + opening + currencyOpening, false);
        }
        const CStringA balance = row.FieldText(conto::Balance), currencyBalance = row.FieldText(conto::CurrencyBalance);
        if (balance.HasText() || currencyBalance.HasText()) {
            ++withBalance;
            balances = Md5Hex(balances + key + balance + currencyBalance, false);
        }
    });

    const int bold = BoldStyleNumber();
    doc->AddStatisticsRow(0, CStringA(), 0);
    doc->AddStatisticsRow(5368, CStringA(), bold);
    doc->AddStatisticsRow(3747, Count(m_conti->RowCount(), false), 0);
    doc->AddStatisticsRow(3748, Count(errors, true), 0);
    doc->AddStatisticsRow(3749, Count(messages, true), 0);
    doc->AddStatisticsRow(5369, Count(groups, true), 0);
    doc->AddStatisticsRow(5370, Count(accounts, true), 0);
    doc->AddStatisticsRow(5371, Count(withBalance, true), 0);
    doc->AddStatisticsRow(5374, Shortened(balances, true), 0);
    doc->AddStatisticsRow(5375, Count(withOpening, true), 0);
    doc->AddStatisticsRow(5376, Shortened(openings, true), 0);
}

void ContDoppiaBase::AddTransactionStatistics(KDTabDati*) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr || m_registrazioni == nullptr) return;
    AddTransactionLines(*doc, m_datiBase, *m_registrazioni,
                        {mov::Date,
                         {mov::Date, mov::Description, mov::Amount, mov::AcctDebit, mov::AcctCredit,
                          mov::ChangeCurrency, mov::CurrencyAmt, mov::VatCode},
                         true,
                         true});
}

// ---- merging ----

bool ContDoppiaBase::MergeRow(KDTabDati* table, TipoRiga* row) {
    // A row that keeps its worked-out figures posts them as they stand: from a book of more
    // places they come in rounded as the columns that show them.
    if (table == m_registrazioni && row != nullptr && KeepsWorkedOutCells(*row))
        for (int f : {mov::DebitPosting, mov::CreditPosting}) {
            CStringA amount = row->FieldText(f);
            if (RoundAmountToFormat(amount, GetAmountFormat())) row->SetFieldText(f, amount);
        }
    return ContabilitaBase::MergeRow(table, row);
}

// The side without the VAT posted the whole amount the row moved: it becomes the row's amount
// on both sides (a locked row is not worked out again, so its postings are set here too). A row
// in the basic currency carries it as its currency amount; a foreign one keeps the currency
// amount its account moved, and its rate becomes the one that links that to the whole amount.
void ContDoppiaBase::KeepCashWithoutVat(TipoRiga& row) const {
    if (!row.FieldText(kFieldVatAmount).HasText()) return;
    CStringA posted = row.FieldText(kFieldVatPosted);
    const bool vatInCredit = TakeMinusSign(posted, 0);
    const CStringA other = row.FieldText(vatInCredit ? mov::DebitPosting : mov::CreditPosting);
    const long double gross = other.ToLongDouble();
    const bool grown = other.HasText() && gross != row.FieldText(mov::Amount).ToLongDouble();
    const CStringA amount = grown ? FormatAmount(gross) : row.FieldText(mov::Amount);
    for (int f : {mov::Amount, mov::DebitPosting, mov::CreditPosting}) row.SetFieldText(f, amount);
    const CStringA currency = row.FieldText(mov::ChangeCurrency);
    if (!grown || !m_datiBase.conDivise || !currency.HasText()) return;
    if (currency == m_datiBase.DivisaBase) {
        row.SetFieldText(mov::CurrencyAmt, FormatCurrencyAmount(gross));
        return;
    }
    CStringA rate;
    if (ComputeRate(row.FieldText(mov::ChangeMult), &rate, row.FieldText(mov::CurrencyAmt), amount))
        row.SetFieldText(mov::ChangeRate, rate);
}

// The header the merge's question names is the document's; the book's own basic data (lock
// date, period, currencies, rates, exchange accounts) stays, so that none of its rows stops
// counting and its lock still verifies.
bool ContDoppiaBase::MergeDocument() {
    if (!m_datiBase.conIva && m_registrazioni != nullptr) ClearVatColumns(m_registrazioni->GetRows());
    if (!m_datiBase.conDivise) {
        if (m_conti != nullptr)
            for (int f : {conto::Currency, conto::CurrencyOpen, conto::CurrencyBalance, conto::BalanceCalc,
                          conto::ExchangeDiff, conto::Cur2Balance})
                m_conti->GetRows().RemoveField(f);
        if (m_registrazioni != nullptr)
            for (int f : {mov::ChangeCurrency, mov::CurrencyAmt, mov::ChangeRate})
                m_registrazioni->GetRows().RemoveField(f);
    }
    RetitleCurrencyColumns(nullptr);
    RecheckAllInPane();
    return true;
}
