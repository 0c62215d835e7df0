// The commands of the double-entry menus and their enablers: period balances, repetitive
// operations, exchange-rate variations, printing all account cards, the search for the
// transaction that unbalanced the accounting and the open expiry dates. The reports go to the
// reports subsystem, the export, imports and year-end commands to the data exchange.
#include "accounting/amountarithmetic.h"
#include "accounting/cardsheets.h"
#include "accounting/rowhelpers.h"
#include "accounting/tableids.h"
#include "base/appprinter.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/servizireport.h"
#include "doubleentry/serviziscambio.h"
#include "doubleentry/tipomovdoppia.h"
#include "documents/kelcartella.h"
#include "documents/reporttenuto.h"
#include "platform/dialog.h"
#include "platform/uihost.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/strurighesort.h"
#include "tables/tipovistelist.h"
#include "tables/tiporiga.h"

#include <vector>

namespace {

// The ids are the keys of the response table. Four of them are also handed on by RunReportCommand,
// so the reports subsystem has to know them by the same numbers.
enum : int {
    kCmPeriod = 9010,
    kCmExternalReport = 9006,
    kCmEnhancedBalance = 9032,
    kCmBalanceByClasses = 9012,
    kCmAccountsWithBalance = 9011,
    kCmConvert = 2235,
    kCmExchangeVariation = 9030,
    kCmRepetitive = 5010,
    kCmExport = 9043,
    kCmImport = 9042,
    kCmNewYear = 5015,
    kCmSortByDate = 5002,
    kCmVatReport = 5004,
    kCmRecalculate = 2258,
    kCmRecheck = 2259,
    kCmLock = 5000,
    kCmUnlock = 5001,
    kCmReloadBalances = 9024,
    kCmPrintAllCards = 5014,
    kCmAccountCard = 5012,
    kCmSearchDifference = 9005,
    kCmExpiryDates = 5003,
};

constexpr int kIdProgramName = 3151;
constexpr int kMsgNoExchangeDifference = 9435;
constexpr int kMsgImbalances = 9437;
constexpr int kMsgFxAccountsMissing = 9436;
constexpr int kMsgDifferenceFound = 9406;
constexpr int kMsgPossibleDifference = 9407;
constexpr int kMsgDifferenceNotFound = 9408;
constexpr int kMsgDataPreparation = 3130;
constexpr int kIdSearch = 2190;  // "Search"
constexpr int kPeriodView = 5;
constexpr int kExpiryView = 2;
// Columns of a transaction row. ShowExpiryDates copies whole rows into the selections, so the same
// numbers serve there for the sort key.
constexpr int kFieldDateExpiry = 16;
constexpr int kFieldDatePaid = 17;

using Entry = KindCommandEntry<ContDoppiaBase>;

// Filled once; the first entry with the id answers.
const std::vector<Entry>& InitResponseTable() {
    using K = ContDoppiaBase;
    // A command with an enabler has two entries, one with the action and one with the enabler,
    // each leaving the other pointer null. The entries hold member pointers and no object, so one
    // table serves every document.
    static const std::vector<Entry> table = {
        {kCmPeriod, &K::CalculatePeriod, nullptr},
        {kCmExternalReport, &K::EditExternalReport, nullptr},
        {kCmEnhancedBalance, &K::EnhancedBalanceSheet, nullptr},
        {kCmBalanceByClasses, &K::BalanceByClasses, nullptr},
        {kCmAccountsWithBalance, &K::AccountsWithBalance, nullptr},
        {kCmConvert, &K::ConvertToNewFile, nullptr},
        {kCmExchangeVariation, &K::ExchangeRateVariationCommand, nullptr},
        {kCmRepetitive, &K::ShowRepetitiveOperations, nullptr},
        {kCmExport, &K::ExportFile, nullptr},
        {kCmImport, &K::ImportFile, nullptr},
        {kCmNewYear, &K::CreateNewYear, nullptr},
        {kCmSortByDate, &K::SortByDate, nullptr},
        {kCmVatReport, &K::ShowVatReport, nullptr},
        {kCmRecalculate, &K::RecalculateAccountGroups, nullptr},
        {kCmRecheck, &K::RecheckAccounting, nullptr},
        {kCmLock, &K::LockTransactionsCommand, nullptr},
        {kCmUnlock, &K::UnlockTransactionsCommand, nullptr},
        {kCmReloadBalances, &K::ReloadBalances, nullptr},
        {kCmPrintAllCards, &K::PrintAllAccountCards, nullptr},
        {kCmAccountCard, &K::OpenAccountCardCommand, nullptr},
        {kCmSearchDifference, &K::SearchTransactionDifference, nullptr},
        {kCmExpiryDates, &K::ShowExpiryDates, nullptr},
        {kCmVatReport, nullptr, &K::EnableVatReport},
        {kCmLock, nullptr, &K::EnableLock},
        {kCmUnlock, nullptr, &K::EnableUnlock},
    };
    return table;
}

}  // namespace

bool ContDoppiaBase::Find(KindCommand& command) {
    // The own table is asked first and the base class only when it gives no answer, so an entry
    // here takes precedence over one of the base class with the same id.
    return FindKindCommand(this, InitResponseTable(), command) || ContabilitaBase::Find(command);
}

bool ContDoppiaBase::EnableVatReport() const { return m_datiBase.conIva != 0; }

// Locking is offered only while the transactions are the current table of the main window. A
// missing document, window or current table disables the command rather than failing.
bool ContDoppiaBase::EnableLock() const {
    const KelCartella* doc = GetCartella();
    const KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    const KelDataUnit* current = window != nullptr ? window->GetCurrentDataUnit() : nullptr;
    return current != nullptr && current->GetId() == kIdTransactions;
}

// There is something to unlock only while the base data holds a lock date.
bool ContDoppiaBase::EnableUnlock() const { return m_datiBase.DataMaxBloccoRegistrazioni.HasText(); }

// ---- through the reports subsystem ----

bool ContDoppiaBase::RunReportCommand(int commandId) {
    // Without the reports subsystem the result is false and nothing happens; the menu methods
    // below drop that result, so the user gets no message from here.
    ServiziReportContDoppia* reports = GetServiziReportContDoppia();
    return reports != nullptr && reports->RunCommand(*this, commandId);
}

void ContDoppiaBase::EditExternalReport() { RunReportCommand(kCmExternalReport); }
void ContDoppiaBase::EnhancedBalanceSheet() { RunReportCommand(kCmEnhancedBalance); }
void ContDoppiaBase::BalanceByClasses() { RunReportCommand(kCmBalanceByClasses); }
void ContDoppiaBase::AccountsWithBalance() { RunReportCommand(kCmAccountsWithBalance); }
void ContDoppiaBase::OpenAccountCardCommand() { ShowAccountCard(CStringA()); }

// ---- through the data exchange ----

void ContDoppiaBase::ExportFile() {
    // The exchange service may be absent; this command and the three after it then do nothing.
    if (ServiziScambioContDoppia* exchange = GetServiziScambioContDoppia()) exchange->ExportFile(*this);
}
void ContDoppiaBase::ImportFile() {
    if (ServiziScambioContDoppia* exchange = GetServiziScambioContDoppia()) exchange->ImportFile(*this);
}
void ContDoppiaBase::CreateNewYear() {
    if (ServiziScambioContDoppia* exchange = GetServiziScambioContDoppia()) exchange->CreateNewYear(*this);
}
void ContDoppiaBase::ReloadBalances() {
    if (ServiziScambioContDoppia* exchange = GetServiziScambioContDoppia()) exchange->ReloadBalances(*this);
}

// ---- period balances ----

void ContDoppiaBase::CalculatePeriod() {
    CStringA start, end;
    // The dialog fills both dates, and nothing is calculated unless it returns true.
    if (AskBalancePeriod(m_registrazioni, mov::Date, start, end)) CalculatePeriodBalances(start, end);
}

// Calculates the period columns of the accounts and then shows them. Window and accounts are
// checked before anything is calculated, so the table is not altered when it could not be shown.
void ContDoppiaBase::CalculatePeriodBalances(const CStringA& start, const CStringA& end) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || m_conti == nullptr) return;
    {
        // The rows that do not count are listed in the Messages pane, not a box for each.
        const RigheNelPannello pane;
        CalculatePeriodTotals(start, end);
        RecalculateGroups(m_conti);
    }
    TipoVisteList& views = m_conti->GetViews();
    const CStringA period = FormatPeriod(start, end);
    // The second header line tells which time each figure stands for: the start date over the
    // opening column, the whole period over debit and credit, the end date over balance and total.
    // It has to be renewed with each calculation, or the old dates would stand over new figures.
    views.SetColumnHeader2(conto::PeriodBegin, LongDate(start));
    views.SetColumnHeader2(conto::PeriodDebit, period);
    views.SetColumnHeader2(conto::PeriodCredit, period);
    views.SetColumnHeader2(conto::PeriodBalance, LongDate(end));
    views.SetColumnHeader2(conto::PeriodTotal, LongDate(end));
    views.SetHeaderLines(2);
    window->ShowTable(kIdAccounts, kPeriodView, -1, -1);
}

// ---- transactions ----

void ContDoppiaBase::ShowRepetitiveOperations() {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return;
    // The table has to be created before the window is asked to show it by its id.
    doc->CreateMemorizedLines(kIdTransactions);
    window->ShowTable(kIdMemorizedLines, -1, -1, -1);
}

// Leads the user through the checks before any transaction is created. Having no differences ends
// the command with a message; imbalances, and then a missing account for exchange gains or losses,
// each need a yes to go on.
void ContDoppiaBase::ExchangeRateVariationCommand() {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || m_registrazioni == nullptr) return;
    const CStringA caption = LoadResString(kIdProgramName);
    auto ask = [&](int id, int buttons) {
        return pl::MessageBox(window->GetWindow(), doc->LoadString(id).View(), caption.View(), buttons);
    };
    if (!HasExchangeDifferences()) {
        ask(kMsgNoExchangeDifference, pl::MB_OK);
        return;
    }
    if (HasAccountingImbalances() && ask(kMsgImbalances, pl::MB_YESNO) != pl::IDYES) return;
    // One missing account of the two is enough for the question, and a yes goes on without it.
    if ((!m_datiBase.ContoUtiliDiCambio.HasText() || !m_datiBase.ContoPerditeDiCambio.HasText()) &&
        ask(kMsgFxAccountsMissing, pl::MB_YESNO) != pl::IDYES)
        return;
    // Taken before the call, so it is the index at which rows appended by it begin: with 120 rows,
    // numbered 0 to 119, that is 120.
    const int first = m_registrazioni->RowCount();
    CStringA date;
    CreateExchangeVariationTransactions(date);
    // Also after a cancelled date: the view keeps its cursor inside the table.
    window->ShowTable(kIdTransactions, -1, first, -1);
}

// Builds and prints one card after another in the single card table, for the accounts chosen in
// the sheet. Cancelling the sheet leaves before anything has been changed.
void ContDoppiaBase::PrintAllAccountCards() {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || m_schedaConto == nullptr) return;
    // Noted before the card table takes over the window, so that the user's own table can be shown
    // again at the end.
    KelDataUnit* remembered = window->GetCurrentDataUnit();
    ListaContCampo accounts;
    if (!ShowPrintCardsSheet(doc, m_datiBase, &accounts)) return;
    // The cards are printed from the card table; the card the user had is his again after.
    const ReportTenuto userCard(*doc, kIdAccountCard);
    // Printed to a file, the cards make one: its name is asked once.
    const StampaUnica printout;
    m_datiBase.UseAllCardsSelection();
    // The views are not told of each rebuilt card; one notice for the whole table after the loop
    // makes up for it. The loop must therefore be left by break and not by return, or the notices
    // would stay off.
    m_schedaConto->SetNotifyViews(false);
    ContCampo record;
    bool refused = false;
    for (u32 i = 0; i < accounts.Count(); ++i) {
        if (!accounts.GetAt(static_cast<int>(i), record)) continue;
        CStringA account;
        record.GetField(1, account);
        {
            // A card that differs from its account's balance is told in the Messages pane:
            // the cards go to the printer one after another, without a box between them.
            const RigheNelPannello pane;
            BuildAccountCard(account);
        }
        if (i == 0) window->ShowTable(kIdAccountCard, -1, -1, -1);
        // With the notices off, the row heights have to be worked out here for each new card
        // before it is printed.
        if (KelDataView* view = window->GetCurrentView()) view->CalculateRowHeights(0);
        // A card is left out only when both flags are off. The test stands after the building, so
        // it sees the base data as they are once this card is made.
        if (!m_datiBase.AncheSenzaMovimento && !m_datiBase.schedaConRighe) continue;
        // A result of 0 ends the whole run, not only this card. The card table then stays on the
        // screen, because refused also prevents the return to the former table.
        if (window->PrintView(0, 0, false, 0) == 0) {
            refused = true;
            break;
        }
    }
    m_schedaConto->SetNotifyViews(true);
    NotifyWholeUnit(m_schedaConto);
    if (!refused && remembered != nullptr) window->ShowTable(remembered->GetId(), -1, -1, -1);
}

// Adds up the posting differences from the top and keeps the row where the sum last left zero for
// good. With differences 0, 50, -50, 0, 10 in rows 0 to 4, firstRow becomes 1, falls back to -1 at
// row 2 and ends as 4. An empty sum counts as balanced.
void ContDoppiaBase::SearchTransactionDifference() {
    MsgMgr* messages = GetMsgMgr();
    if (messages != nullptr) {
        // The list is emptied first, so that it holds the findings of this search alone.
        messages->ClearMessages();
        messages->SetShowDialogs(true);
    }
    if (m_registrazioni == nullptr) return;
    const DecimalFormat format = GetAmountFormat();
    CStringA difference, reported;
    int firstRow = -1;
    RigaList& rows = m_registrazioni->GetRows();
    {
        // What each row shows is listed in the Messages pane; only the outcome comes in a box.
        const RigheNelPannello pane;
        WaitToolAccess progress(rows.RowCount(), kIdSearch);
        WaitTool* tool = GetWaitTool();
        TipoMovDoppia record(0);
        for (int i = 0; i < rows.RowCount(); ++i) {
            if (tool != nullptr) tool->Step();
            TipoRiga row;
            if (!rows.GetRow(i, row)) continue;
            // One record serves all rows, so it is emptied before each to keep the values and
            // flags of the row before out of this one.
            record.Clear(i);
            ReadTransaction(&row, &record);
            AddAmount(difference, record.postingDifference, kCalcAdd, format);
            // The mark is set through the list, since row is only a local object, and only where
            // it differs from the status the row already has.
            if (row.GetStatus() != record.level) rows.SetRowMark(i, record.level);
            ReportTransactionErrors(m_registrazioni, &record);
            // The differences so far have cancelled out, so the rows above are no longer suspect
            // and the search starts afresh.
            if (!difference.HasText()) {
                firstRow = -1;
                continue;
            }
            if (firstRow < 0) firstRow = i;
            // A sum that stays at 50 over the following rows is told once, at the row that brought
            // it there; it is told again when it changes to another value.
            if (record.debitOk && record.creditOk && difference != reported) {
                reported = difference;
                if (messages != nullptr)
                    messages->ShowItemMessageAt(m_registrazioni, difference,
                                                kMsgPossibleDifference, Posizione(i, -1));
            }
        }
    }
    if (messages == nullptr) return;
    // This is also the outcome for an empty table, where the loop never runs.
    if (firstRow < 0) {
        messages->ShowMessageAt(m_registrazioni, kMsgDifferenceNotFound, Posizione());
        return;
    }
    // The amount is the sum after the last row, the place is where the imbalance began. With 10
    // too much in row 5 and 5 more in row 8, it tells 15 at row 5.
    messages->ShowItemMessageAt(m_registrazioni, difference, kMsgDifferenceFound, Posizione(firstRow, -1));
    KelCartella* doc = GetCartella();
    if (KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr)
        window->ShowTable(kIdTransactions, -1, firstRow, -1);
}

// Collects copies of the open transactions in a table derived from the transactions and shows them
// by expiry date. The transactions themselves are only read.
void ContDoppiaBase::ShowExpiryDates() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr || m_registrazioni == nullptr) return;
    KDTabDati* selections = doc->CreateDerivedTable(kIdSelections, kIdTransactions);
    if (selections == nullptr) return;
    selections->SetName(selections->GetName() + "(" + m_registrazioni->GetName() + ")");
    selections->SetReportBase(*m_registrazioni);
    const RigaList& rows = m_registrazioni->GetRows();
    {
        WaitToolAccess progress(rows.RowCount(), kMsgDataPreparation);
        WaitTool* tool = GetWaitTool();
        for (int i = 0; i < rows.RowCount(); ++i) {
            if (tool != nullptr) tool->Step();
            TipoRiga row;
            if (!rows.GetRow(i, row)) continue;
            CStringA expiry, paid;
            row.GetFieldText(kFieldDateExpiry, expiry);
            row.GetFieldText(kFieldDatePaid, paid);
            // Open means an expiry date without a payment date.
            if (!expiry.HasText() || paid.HasText()) continue;
            // The copy keeps the index of its transaction, because its own place in the selections
            // differs from it after filtering and sorting.
            row.SetOriginalRow(i);
            row.SetProtection(1);
            selections->GetRows().AddRow(row);
        }
    }
    // With nothing open the table still gets one row, so it is never shown without any.
    if (selections->RowCount() == 0) selections->AddEmptyRow();
    StruRigheSort order;
    order.keyField[0] = kFieldDateExpiry;
    order.ascending[0] = 1;
    selections->SortRows(order);
    if (KelDataWindow* window = doc->GetMainWindow()) window->ShowTable(kIdSelections, kExpiryView, -1, -1);
}
