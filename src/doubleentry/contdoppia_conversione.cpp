// A double-entry document copied into a new one of another variant, the new document of a new
// year with the balances carried into it, and the amounts in the document's formats.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/exchangerates.h"
#include "accounting/accountingrows.h"
#include "accounting/eachrow.h"
#include "accounting/newfileconversion.h"
#include "accounting/tableids.h"
#include "base/loadresstring.h"
#include "base/waittool.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipocontidoppia.h"
#include "documents/cartellaappdes.h"
#include "documents/cartellahost.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/dialog.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <initializer_list>
#include <vector>

namespace {

// Turns an open double-entry book into a new document and writes amounts in the document's
// formats. A conversion goes from the choice of a target through CanConvertTo to ConvertTo;
// CreateConvertedDocument then passes FitConverted to CreateConvertedKind as the step that fits
// the made document to its type. The new year takes another path: CreateNewYearDocument only makes
// the copy, and CarryBalancesIntoNewYear rewrites the tables of the document it is called on. Both
// depend on m_datiBase, whose conDivise decides which columns hold the figures.
constexpr int kDoubleEntryGroup = 100;
constexpr int kIdProgramName = 3151;
constexpr int kMsgBasicCurrencyFirst = 9428;
constexpr int kMsgDataPreparation = 3130;
constexpr int kRateDecimals = 12;

// A new table's one empty row, whose place a row put in takes.
bool OnlyAnEmptyRow(const RigaList& rows) {
    TipoRiga first;
    return rows.RowCount() == 1 && rows.GetRow(0, first) && !first.GetFieldStore().HasText();
}

// Looks at the target alone. 140 and 150 are not in the test: ConvertToNewFile offers them only to
// a document that already has that number.
bool IsCurrencyTarget(const CartellaAppDes& type) {
    return type.group == kDoubleEntryGroup && (type.number == 120 || type.number == 130);
}

}  // namespace

// ---- conversion ----

void ContDoppiaBase::ConvertToNewFile() {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return;
    // A fixed-rate document may be copied into its own type; no other one is offered it.
    std::vector<ConversionTarget> targets = {{1, 100}, {2, 110}, {3, 120}, {4, 130}};
    const int own = doc->GetBasicData().appDes.number;
    if (own == 140) targets.push_back({5, 140});
    if (own == 150) targets.push_back({6, 150});
    // The type names are those of the program's language, not the document's.
    CartellaAppDes target;
    if (!ChooseConversionTarget(*doc, 0, window->GetWindow(), kDoubleEntryGroup, targets, target))
        return;
    if (CanConvertTo(target)) ConvertTo(target);
}

bool ContDoppiaBase::CanConvertTo(const CartellaAppDes& target) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return false;
    // Three ways through: this book has currencies already, the target is neither 120 nor 130, or
    // a basic currency is named. Without that name ConvertToMultiCurrency would have nothing to
    // write as the currency of accounts and transactions.
    if (m_datiBase.conDivise || !IsCurrencyTarget(target) || m_datiBase.DivisaBase.HasText())
        return true;
    pl::MessageBox(window->GetWindow(), doc->LoadString(kMsgBasicCurrencyFirst).View(),
                   LoadResString(kIdProgramName).View(), pl::MB_OK);
    return false;
}

ContDoppiaBase* ContDoppiaBase::ConvertTo(const CartellaAppDes& target) {
    ContDoppiaBase* created = CreateConvertedDocument(target);
    if (created == nullptr) return nullptr;
    // The window is optional: without a host the document is still returned, so null means only
    // that none was created.
    if (CartellaHost* host = GetCartellaHost()) host->NewDocumentWindow(created->GetCartella());
    return created;
}

ContDoppiaBase* ContDoppiaBase::CreateConvertedDocument(const CartellaAppDes& target) {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return nullptr;
    return CreateConvertedKind<ContDoppiaBase>(
        *doc, m_datiBase, target, [this](ContDoppiaBase& made) { return FitConverted(made); });
}

// Runs on the source, so m_datiBase says what the book had and theirs what the new type has. Only
// the converted document is changed.
bool ContDoppiaBase::FitConverted(ContDoppiaBase& converted) const {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return false;
    // The formats come before the currency steps, so ConvertToMultiCurrency copies transaction
    // amounts that already carry the new document's decimals.
    converted.ApplyAmountFormats();
    converted.RetitleCurrencyColumns(nullptr);
    const DatiBaseConta& theirs = converted.GetDatiBase();
    KDTabDati* transactions = converted.GetTransactionsTable();
    if (m_datiBase.conIva && !theirs.conIva && transactions != nullptr) {
        // The order counts: KeepCashWithoutVatIn must get the rows while their VAT columns are
        // still filled.
        converted.KeepCashWithoutVatIn(transactions->GetRows());
        ClearVatColumns(transactions->GetRows());
    }
    if (m_datiBase.cambioFisso && theirs.conDivise && !theirs.cambioFisso)
        CarryFixedRate(converted);
    std::vector<CifraDiversa> lost;
    if (theirs.conDivise && !m_datiBase.conDivise) {
        ConvertToMultiCurrency(converted);
    } else if (!theirs.conDivise && m_datiBase.conDivise) {
        // A currency amount whose row never got its amount (no rate when it was typed) is the
        // row's only figure, which the new file cannot hold: the user is asked before it goes.
        if (transactions != nullptr)
            ForEachRowOf(transactions->GetRows(), [&](TipoRiga& row, int index) {
                // A row with 50.00 here and no Amount goes on the list with an empty text as its
                // new figure. A row that has both is not listed, since its Amount stays.
                const CStringA amount = row.FieldText(mov::CurrencyAmt);
                if (amount.HasText() && !row.FieldText(mov::Amount).HasText())
                    lost.push_back({kIdTransactions, index, mov::CurrencyAmt, amount, CStringA()});
            });
        // Comes after the list is filled, because it removes the column the list is read from.
        ConvertFromMultiCurrency(converted);
    }
    converted.RecheckAllInPane();
    // After the recheck, which writes the running figures of every row, locked ones too.
    CarryTransactionLock(*doc, m_datiBase, converted, mov::Amount, 0);
    converted.RetitleCurrencyColumns(nullptr);
    return ConfirmConvertedFigures(*doc, m_datiBase, converted, lost);
}

// Puts the rate of Divisa2 into the new document's rate table. Nothing is written without a second
// currency, when it equals the basic one, or when its rate is not above zero.
void ContDoppiaBase::CarryFixedRate(ContDoppiaBase& converted) const {
    KDTabDati* rates = converted.GetExchangeRatesTable();
    const CStringA currency = m_datiBase.Divisa2;
    if (rates == nullptr || !currency.HasText() || currency == m_datiBase.DivisaBase) return;
    DatiBaseConta base = m_datiBase;
    TipoRiga rate;
    // The leading :: is needed: the class has a LookupExchangeRate of its own with other
    // arguments, which would hide the free function here.
    if (!::LookupExchangeRate(base, nullptr, currency, rate) ||
        !(rate.FieldText(kFieldRate).ToLongDouble() > 0))
        return;
    RigaList& rows = rates->GetRows();
    // The book converted at its fixed rate, whatever a table it kept aside says.
    int at = -1;
    // A row found for the currency is replaced. Otherwise the place is set anew: 0 when the table
    // has nothing but its empty row, -1 to append. So a new table ends with one row, and one that
    // lists two other currencies ends with three.
    if (!rows.FindRow(kFieldRateCurrency, currency, at)) at = OnlyAnEmptyRow(rows) ? 0 : -1;
    if (at >= 0)
        rows.SetRow(at, rate);
    else
        rows.AddRow(rate);
    // The row was written through the row list and not through the table, so the key index and the
    // modified flag are brought up to date here.
    rates->UpdateKeyIndex(true);
    rates->SetModified(true);
}

// Treats the whole book as kept in its basic currency at rate 1.00: a transaction of 250.00 keeps
// that Amount and gets 250.00 as its currency amount too. Rows without an amount get no currency
// and no rate.
void ContDoppiaBase::ConvertToMultiCurrency(ContDoppiaBase& converted) const {
    DatiBaseConta& base = converted.GetDatiBase();
    const CStringA basic = base.DivisaBase;
    if (KDTabDati* accounts = converted.GetAccountsTable()) {
        ForEachRowOf(accounts->GetRows(), [&](TipoRiga& row, int) {
            // Only a row with an account code gets a currency, while the opening below is copied
            // on every row.
            if (row.FieldText(conto::Account).HasText()) row.SetFieldText(conto::Currency, basic);
            row.SetFieldText(conto::CurrencyOpen, row.FieldText(conto::Opening));
        });
        accounts->SetModified(true);
    }
    if (KDTabDati* transactions = converted.GetTransactionsTable()) {
        ForEachRowOf(transactions->GetRows(), [&](TipoRiga& row, int) {
            const CStringA amount = row.FieldText(mov::Amount);
            if (!amount.HasText()) return;
            row.SetFieldText(mov::ChangeCurrency, basic);
            row.SetFieldText(mov::ChangeRate, "1.00");
            row.SetFieldText(mov::CurrencyAmt, amount);
        });
        transactions->SetModified(true);
    }
    base.CambioValidoDivisaBase = 1;
}

// Drops the currency side for good. Amount and Opening are not touched and remain as the figures
// of the book.
void ContDoppiaBase::ConvertFromMultiCurrency(ContDoppiaBase& converted) const {
    DatiBaseConta& base = converted.GetDatiBase();
    base.ContoUtiliDiCambio.Clear();
    base.ContoPerditeDiCambio.Clear();
    if (KDTabDati* accounts = converted.GetAccountsTable())
        for (int f : {conto::Currency, conto::CurrencyOpen}) accounts->GetRows().RemoveField(f);
    if (KDTabDati* transactions = converted.GetTransactionsTable())
        for (int f : {mov::ChangeCurrency, mov::ChangeRate, mov::CurrencyAmt})
            transactions->GetRows().RemoveField(f);
}

// ---- new year ----

bool RiportoAnnoNuovo::Carries(const TipoContiDoppia& account) const {
    // The cost centre flags are asked before the class: a first cost centre that also has class 3
    // follows riportaAperturaCC1, not riportaAperturaEconomico.
    if (account.isCostCentre1) return riportaAperturaCC1;
    if (account.isCostCentre2) return riportaAperturaCC2;
    if (account.isCostCentre3) return riportaAperturaCCTerzo;
    const int klass = account.classNumber;
    if (klass == 1 || klass == 2) return riportaAperturaBilancio;
    if (klass == 3 || klass == 4) return riportaAperturaEconomico;
    // Classes 5 to 9 share one option. A class outside 1 to 9, such as 0, is not carried whatever
    // the options say.
    return klass >= 5 && klass <= 9 && riportaAperturaFB;
}

// Carries no balances: for that, CarryBalancesIntoNewYear has to be called on the document
// returned.
ContDoppiaBase* ContDoppiaBase::CreateNewYearDocument() {
    KelCartella* doc = GetCartella();
    KelCartella* created = doc != nullptr ? doc->CreateCopy() : nullptr;
    if (created == nullptr) return nullptr;
    // A copy of another kind is of no use to the caller, so it is closed again below and the
    // answer is null.
    if (auto* kind = dynamic_cast<ContDoppiaBase*>(created->GetAction())) return kind;
    if (KelCartMgr* documents = GetCartMgr()) documents->Close(created);
    return nullptr;
}

// Empties this document's own transactions and overwrites its openings, so it belongs on the copy
// for the new year and not on the book being closed.
void ContDoppiaBase::CarryBalancesIntoNewYear(const RiportoAnnoNuovo& options) {
    if (m_conti == nullptr) return;
    const bool currencies = m_datiBase.conDivise != 0;
    RigaList& accounts = m_conti->GetRows();
    {
        WaitToolAccess progress(accounts.RowCount(), kMsgDataPreparation);
        WaitTool* tool = GetWaitTool();
        if (m_registrazioni != nullptr) {
            m_registrazioni->RemoveAllRows();
            // The table is left with one empty row, not with none.
            m_registrazioni->AddEmptyRow();
        }
        ForEachRowOf(accounts, [&](TipoRiga& row, int index) {
            if (tool != nullptr) tool->Step();
            TipoContiDoppia account(index);
            ReadAccount(m_conti, &row, &account);
            // Both balances are read before the loop below removes their fields.
            const CStringA balance = row.FieldText(conto::Balance);
            const CStringA currencyBalance = row.FieldText(conto::CurrencyBalance);
            for (int f :
                 {conto::Debit, conto::Credit, conto::PeriodBegin, conto::PeriodDebit,
                  conto::PeriodCredit, conto::PeriodBalance, conto::PeriodTotal, conto::Balance,
                  conto::CurrencyBalance, conto::Opening, conto::CurrencyOpen, conto::Prior})
                row.RemoveField(f);
            // A row without an account, such as a group, ends here with its figures cleared and no
            // Prior.
            if (!account.account.HasText()) return;
            row.SetFieldText(conto::Prior, balance);
            // Prior is written before this test, so it does not depend on the options. A class 1
            // account with balance 1200.00 gets Prior 1200.00, and an opening of 1200.00 only with
            // riportaAperturaBilancio set.
            if (!options.Carries(account)) return;
            // With currencies the balance carried is the one in the account's currency, and
            // Opening stays empty.
            if (currencies)
                row.SetFieldText(conto::CurrencyOpen, currencyBalance);
            else
                row.SetFieldText(conto::Opening, balance);
        });
    }
    m_conti->SetModified(true);
    if (currencies && m_cambi != nullptr) {
        // The rate in force becomes the opening rate of the new year; the rate itself is left as
        // it is.
        for (int i = 0; i < m_cambi->RowCount(); ++i) {
            CStringA rate;
            m_cambi->GetCellText(i, kFieldRate, rate);
            (void)m_cambi->SetCellText(i, kFieldRateOpening, rate);
        }
    }
    NotifyWholeUnit(m_registrazioni);
    NotifyWholeUnit(m_conti);
}

// ---- amount formats ----

void ContDoppiaBase::ApplyAmountFormats() {
    const DecimalFormat amounts = GetAmountFormat();
    const bool currencies = m_datiBase.conDivise != 0;
    if (m_conti != nullptr) {
        m_conti->ReformatNumberField(conto::Budget, amounts, false);
        m_conti->ReformatNumberField(conto::Prior, amounts, false);
        // As in CarryBalancesIntoNewYear, a book with currencies has its opening in CurrencyOpen,
        // so Opening is reformatted only in the others.
        if (currencies)
            m_conti->ReformatNumberField(conto::CurrencyOpen, m_datiBase.formatoDivise, false);
        else
            m_conti->ReformatNumberField(conto::Opening, amounts, false);
    }
    if (m_registrazioni != nullptr) {
        m_registrazioni->ReformatNumberField(mov::Amount, amounts, false);
        if (currencies)
            m_registrazioni->ReformatNumberField(mov::CurrencyAmt, m_datiBase.formatoDivise, false);
    }
}

CStringA ContDoppiaBase::FormatAmount(long double value) const {
    CStringA text;
    text.SetNumber(value, GetAmountFormat(), false);
    return text;
}

CStringA ContDoppiaBase::FormatCurrencyAmount(long double value) const {
    CStringA text;
    text.SetNumber(value, m_datiBase.formatoDivise, false);
    return text;
}

CStringA ContDoppiaBase::FormatRate(long double value) const {
    CStringA text;
    // A rate has its own number of decimals and takes only the rounding rule from the amounts. At
    // two decimals a rate of 0.00642 would become 0.01.
    text.SetNumber(value, DecimalFormat(kRateDecimals, GetAmountFormat().RoundsHalfUp()), false);
    return text;
}
