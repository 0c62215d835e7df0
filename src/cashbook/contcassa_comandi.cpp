// The commands of the cash-book menu and their enablers: sorting, examples, lock and unlock,
// the VAT report, the category cards, period totals, the currency-2 amounts and the new year.
#include "accounting/accountinghelpers.h"
#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/cambioanno.h"
#include "accounting/cardsheets.h"
#include "accounting/riassuntoiva.h"
#include "accounting/rowhelpers.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "base/appprinter.h"
#include "base/filepath.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "cashbook/cassafields.h"
#include "cashbook/cassatext.h"
#include "cashbook/contcassabase.h"
#include "cashbook/tipomovcassa.h"
#include "documents/datibasecartella.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/reporttenuto.h"
#include "documents/storiaundo.h"
#include "platform/dialog.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tipovistelist.h"
#include "tables/tiporiga.h"

#include <memory>
#include <vector>

using namespace cassa;

namespace {

enum : int {
    kCmSortByDate = 5002,
    kCmExamples = 5010,
    kCmRecheck = 2259,
    kCmRecalculate = 2258,
    kCmLock = 5000,
    kCmUnlock = 5001,
    kCmVatReport = 5004,
    kCmCategoryCard = 5011,
    kCmPrintAllCards = 5013,
    kCmConvert = 2235,
    kCmNewYear = 6000,
    kCmCurrency2 = 6001,
    kCmPeriod = 6002,
};

constexpr int kMsgRecalculating = 3127;
constexpr int kMsgCannotLock = 5158;
constexpr int kIdInitialBalance = 5107;
constexpr int kPeriodView = 5;
constexpr int kFieldOpening = 24;

using Entry = KindCommandEntry<ContCassaBase>;

// Filled once; every cash-book variant answers from it.
const std::vector<Entry>& InitResponseTable() {
    static const std::vector<Entry> table = {
        {kCmSortByDate, &ContCassaBase::SortByDate, nullptr},
        {kCmExamples, &ContCassaBase::ShowTransactionExamples, nullptr},
        {kCmRecheck, &ContCassaBase::RecheckAccounting, nullptr},
        {kCmRecalculate, &ContCassaBase::RecalculateBalances, nullptr},
        {kCmLock, &ContCassaBase::LockTransactionsCommand, &ContCassaBase::EnableLock},
        {kCmUnlock, &ContCassaBase::UnlockTransactionsCommand, &ContCassaBase::EnableUnlock},
        {kCmVatReport, &ContCassaBase::ShowVatReport, &ContCassaBase::EnableVatReport},
        {kCmCategoryCard, &ContCassaBase::OpenCategoryCardCommand, nullptr},
        {kCmPrintAllCards, &ContCassaBase::PrintAllCategoryCards, nullptr},
        {kCmConvert, &ContCassaBase::ConvertToNewFile, nullptr},
        {kCmNewYear, &ContCassaBase::CreateNewYear, nullptr},
        {kCmCurrency2, &ContCassaBase::RecalculateCurrency2Amounts,
         &ContCassaBase::EnableCurrency2Recalculation},
        {kCmPeriod, &ContCassaBase::CalculatePeriod, nullptr},
    };
    return table;
}

MsgMgr* ClearedMessages() {
    MsgMgr* messages = GetMsgMgr();
    if (messages != nullptr) messages->ClearMessages();
    return messages;
}

}  // namespace

bool ContCassaBase::Find(KindCommand& command) {
    return FindKindCommand(this, InitResponseTable(), command) || ContabilitaBase::Find(command);
}

bool ContCassaBase::EnableVatReport() const { return m_datiBase.conIva != 0; }

bool ContCassaBase::EnableLock() const {
    const KelCartella* doc = GetCartella();
    const KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    const KelDataUnit* current = window != nullptr ? window->GetCurrentDataUnit() : nullptr;
    return current != nullptr && current->GetId() == kIdTransactions;
}

bool ContCassaBase::EnableUnlock() const { return m_datiBase.DataMaxBloccoRegistrazioni.HasText(); }

bool ContCassaBase::EnableCurrency2Recalculation() const { return m_datiBase.conDivise != 0; }

// ---- transactions ----

void ContCassaBase::SortByDate() {
    if (m_registrazioni != nullptr) SortTransactionsByDate(*m_registrazioni);
}

void ContCassaBase::ShowTransactionExamples() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr) return;
    doc->CreateMemorizedLines(kIdTransactions);
    if (KelDataWindow* window = doc->GetMainWindow()) window->ShowTable(kIdMemorizedLines, -1, -1, -1);
}

bool ContCassaBase::CheckAllTransactionsForLock() {
    if (MsgMgr* messages = ClearedMessages()) messages->SetShowDialogs(true);
    if (m_registrazioni == nullptr) return false;
    // Each faulty row is listed in the Messages pane; the refusal that follows comes in a box.
    const RigheNelPannello pane;
    const u8 obligatory = m_datiBase.DataRegistrazioneObbligatoria;
    m_datiBase.DataRegistrazioneObbligatoria = 1;
    bool errors = false;
    RigaList& rows = m_registrazioni->GetRows();
    TipoMovCassa m(0);
    for (int i = 0; i < rows.RowCount(); ++i) {
        TipoRiga row;
        rows.GetRow(i, row);
        m.Clear(i);
        ReadTransaction(row, m);
        if (m.status != 2) continue;
        ReportTransactionErrors(m);
        rows.SetRowMark(i, 2);
        errors = true;
    }
    m_datiBase.DataRegistrazioneObbligatoria = obligatory;
    return errors;
}

void ContCassaBase::LockTransactionsCommand() {
    ClearedMessages();
    if (CheckAllTransactionsForLock()) {
        if (MsgMgr* messages = GetMsgMgr())
            messages->ShowMessageAt(m_registrazioni, kMsgCannotLock, Posizione());
        return;
    }
    LockTransactions(m_datiBase, m_registrazioni, kTrIncrease, kTrDecrease);
}

void ContCassaBase::UnlockTransactionsCommand() { UnlockTransactions(m_datiBase, m_registrazioni); }

// The summary's dialog choices are kept; the rest of the base data stays the kind's own.
void ContCassaBase::RunVatSummary(const CStringA& single) {
    RiassuntoIva summary(GetCartella(), m_datiBase, single);
    if (!summary.Run()) return;
    m_datiBase.TakeVatSummaryChoices(summary.GetBaseData());
}

void ContCassaBase::ShowVatReport() { RunVatSummary(CStringA()); }

// ---- cards ----

void ContCassaBase::ShowAccountCardTable(KelDataWindow* window) {
    if (window == nullptr) return;
    window->ShowTable(kIdAccountCard, -1, -1, -1);
    if (KelDataView* view = window->GetCurrentView()) {
        // The heights take the rest of the bar, whatever the card's passes left of it.
        if (WaitTool* tool = GetWaitTool()) tool->Expect(0);
        view->CalculateRowHeights(0);
    }
}

void ContCassaBase::PrintAllCategoryCards() {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || m_schedaConto == nullptr) return;
    KelDataUnit* remembered = window->GetCurrentDataUnit();
    ListaContCampo codes;
    if (!ShowPrintCardsSheet(doc, m_datiBase, &codes)) return;
    // The cards are printed from the card table; the card the user had is his again after.
    const ReportTenuto userCard(*doc, kIdAccountCard);
    // Printed to a file, the cards make one: its name is asked once.
    const StampaUnica printout;
    m_datiBase.UseAllCardsSelection();
    m_schedaConto->SetNotifyViews(false);
    ContCampo record;
    for (u32 i = 0; i < codes.Count(); ++i) {
        if (!codes.GetAt(static_cast<int>(i), record)) continue;
        CStringA code;
        record.GetField(1, code);
        BuildAccountCard(code);
        if (i == 0) window->ShowTable(kIdAccountCard, -1, -1, -1);
        if (KelDataView* view = window->GetCurrentView()) view->CalculateRowHeights(0);
        if (!m_datiBase.AncheSenzaMovimento && !m_datiBase.schedaConRighe) continue;
        if (window->PrintView(0, 0, false, 0) == 0) break;
    }
    m_schedaConto->SetNotifyViews(true);
    NotifyWholeUnit(m_schedaConto);
    if (remembered != nullptr && remembered != m_schedaConto)
        window->ShowTable(remembered->GetId(), -1, -1, -1);
}

// ---- period totals ----

void ContCassaBase::CalculatePeriod() {
    CStringA start, end;
    if (AskBalancePeriod(m_registrazioni, kFieldTransDate, start, end)) CalculatePeriodBalances(start, end);
}

void ContCassaBase::CalculatePeriodBalances(const CStringA& start, const CStringA& end) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || m_conti == nullptr) return;
    CalculatePeriodTotals(start, end);
    {
        // The rows that do not count are listed in the Messages pane, not a box for each.
        const AvvisiNelPannello pane;
        RecalculateBalances();
    }
    TipoVisteList& views = m_conti->GetViews();
    const CStringA period = FormatPeriod(start, end);
    views.SetColumnHeader2(kCatPeriodBegin, LongDate(start));
    views.SetColumnHeader2(kCatPeriodIncrease, period);
    views.SetColumnHeader2(kCatPeriodDecrease, period);
    views.SetColumnHeader2(kCatPeriodBalance, LongDate(end));
    views.SetColumnHeader2(kCatPeriodTotal, LongDate(end));
    views.SetHeaderLines(2);
    window->ShowTable(kIdAccounts, kPeriodView, -1, -1);
}

void ContCassaBase::PostPeriodAmount(bool beforePeriod, int categoryRow, bool negative,
                                     const CStringA& amount) {
    if (m_conti == nullptr || categoryRow < 0) return;
    const DecimalFormat format = GetAmountFormat();
    int field = kCatPeriodIncrease, op = kCalcAdd;
    if (negative && beforePeriod) {
        field = kCatPeriodBegin;
        op = kCalcSubtract;
    } else if (negative) {
        field = kCatPeriodDecrease;
    } else if (beforePeriod) {
        field = kCatPeriodBegin;
    }
    (void)m_conti->CalcCell(categoryRow, field, amount, format, op);
}

void ContCassaBase::CalculatePeriodTotals(const CStringA& start, const CStringA& end) {
    if (m_conti == nullptr || m_registrazioni == nullptr) return;
    ClearedMessages();
    const int categories = m_conti->RowCount();
    WaitToolAccess progress(m_registrazioni->RowCount() + 2 * categories, kMsgRecalculating);
    WaitTool* tool = GetWaitTool();
    m_conti->UpdateKeyIndex(true);
    if (m_codiciIva != nullptr) m_codiciIva->UpdateKeyIndex(true);
    RigaList& rows = m_conti->GetRows();
    for (int f = kCatPeriodBegin; f <= kCatPeriodTotal; ++f) rows.RemoveField(f);
    for (int i = 0; i < categories; ++i) {
        if (tool != nullptr) tool->Step();
        CStringA opening;
        m_conti->GetCellText(i, kFieldOpening, opening);
        (void)m_conti->SetCellText(i, kCatPeriodBegin, opening);
    }
    const RigaList& transactions = m_registrazioni->GetRows();
    TipoMovCassa m(0);
    for (int i = 0; i < transactions.RowCount(); ++i) {
        if (tool != nullptr) tool->Step();
        TipoRiga row;
        transactions.GetRow(i, row);
        const CStringA date = row.FieldText(kFieldTransDate);
        if (end.HasText() && date > end) continue;
        m.Clear(i);
        ReadTransaction(row, m);
        // As in the balances: a row that is not registered has no part in the period.
        if (m.notRegistered) continue;
        const bool before = start.HasText() && date < start;
        if (m.category.found)
            PostPeriodAmount(before, m.category.row, m.net.ToLongDouble() < 0, Absolute(m.net));
        if (m.vatAccount.found)
            PostPeriodAmount(before, m.vatAccount.row, m.vatAccount.negative == 0, m.vatPosted);
        for (int cc : {TipoMovCassa::Cc1, TipoMovCassa::Cc2, TipoMovCassa::CcThird}) {
            const TipoMovCassa::Voce& v = m.costCentres[cc];
            if (v.found) PostPeriodAmount(before, v.row, v.negative != 0, Absolute(m.gross));
        }
    }
    const DecimalFormat format = GetAmountFormat();
    for (int i = 0; i < categories; ++i) {
        if (tool != nullptr) tool->Step();
        CStringA begin, increase, decrease;
        m_conti->GetCellText(i, kCatPeriodBegin, begin);
        m_conti->GetCellText(i, kCatPeriodIncrease, increase);
        m_conti->GetCellText(i, kCatPeriodDecrease, decrease);
        (void)m_conti->SetCellText(i, kCatPeriodBalance, begin);
        (void)m_conti->CalcCell(i, kCatPeriodBalance, increase, format, kCalcAdd);
        (void)m_conti->CalcCell(i, kCatPeriodTotal, increase, format, kCalcAdd);
        (void)m_conti->CalcCell(i, kCatPeriodBalance, decrease, format, kCalcSubtract);
        (void)m_conti->CalcCell(i, kCatPeriodTotal, decrease, format, kCalcSubtract);
    }
}

// ---- second currency ----

void ContCassaBase::RecalculateCurrency2Amounts() {
    if (m_registrazioni == nullptr) return;
    // At no rate every amount would come out empty: nothing is rewritten, and the user is told.
    if (!HasCurrency2Rate()) {
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowMessage(kMsgCurrency2RateMissing);
        return;
    }
    KelCartella* doc = GetCartella();
    StoriaUndo* history = doc != nullptr ? doc->GetUndoHistory() : nullptr;
    if (history != nullptr && history->GetMaxLevels() > 0) {
        auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::ReplaceRowsTold,
                                                     static_cast<KelDataUnit*>(m_registrazioni), 0, 0);
        step->SetName(kUndoExtractRows);
        step->GetSavedRows().Assign(m_registrazioni->GetRows());
        history->Push(std::move(step));
    }
    WaitToolAccess progress(m_registrazioni->RowCount());
    WaitTool* tool = GetWaitTool();
    for (int i = 0; i < m_registrazioni->RowCount(); ++i) {
        if (tool != nullptr) tool->Step();
        TipoRiga row;
        m_registrazioni->GetRow(i, row);
        // An amount typed in the second currency alone has no basic amount to be worked out
        // again from: it stays as typed, checked at the new rate as the rest of its row.
        const bool typedInCurrency2 = !row.FieldText(kTrIncrease).HasText() &&
                                      !row.FieldText(kTrDecrease).HasText() &&
                                      row.FieldText(kTrCurrency2Amt).HasText();
        NotifyRowChanging(kIdTransactions, i);
        RowChanged(kIdTransactions, i, typedInCurrency2 ? -1 : kTrIncrease);
    }
    RecalculateRunningBalances(false);
    RecalculateCategoryTotals();
}

// ---- new year ----

void ContCassaBase::CreateNewYear() {
    KelCartella* doc = GetCartella();
    if (doc == nullptr || m_registrazioni == nullptr) return;
    if (!doc->QuerySave()) return;
    m_registrazioni->RemoveAllRows();
    m_registrazioni->AddEmptyRow();
    // The header lines are the user's to set next; what the dialogs kept moves on as they
    // would. The period moves one year on before the opening row is written, so that the new
    // year's own row falls within it: the dialog at the end proposes it to the user.
    const DatiBaseCartella& headers = doc->GetBasicData();
    CambioAnno change = m_datiBase.NextYear(headers.Intestazione1, headers.Intestazione2);
    m_datiBase.DataInizio = change.newStart;
    m_datiBase.DataFine = change.newEnd;
    // Last year's lock would leave out the opening row.
    ClearTransactionLock(m_datiBase, m_registrazioni);
    const CStringA opening = Absolute(m_datiBase.SaldoConto);
    if (opening.HasText()) {
        // A book that wants its rows dated, as a new one does, would leave an undated opening
        // out and open the year on no cash: it is dated the new year's first day.
        if (m_datiBase.DataRegistrazioneObbligatoria && m_datiBase.DataInizio.HasText()) {
            CStringA first = change.newStart;
            (void)m_registrazioni->SetCellText(0, kFieldTransDate, first);
        }
        CStringA description = doc->LoadString(kIdInitialBalance);
        (void)m_registrazioni->SetCellText(0, kTrDescription, description);
        const bool positive = m_datiBase.SaldoConto.ToLongDouble() > 0;
        CStringA amount = opening;
        (void)m_registrazioni->SetCellText(0, positive ? kTrIncrease : kTrDecrease, amount);
    }
    CStringA path;
    doc->GetPath(path);
    if (ImpostazioniBase* settings = GetSettings()) settings->AddRecentFile(path);
    m_datiBase.NomeFileAnnoPrecedente = GetFullPath(path);
    change.oldPath = path;
    m_datiBase.ClearSavedPeriods();
    CarryChoicesIntoNewYear(*doc, change);
    doc->MakeUntitled();
    RecheckAllInPane();
    // A new year's book: no step of last year's fits it, those of the categories, whose
    // totals the recheck has just figured anew, no more than those of the transactions.
    if (StoriaUndo* history = doc->GetUndoHistory()) history->Clear();
    if (KelDataWindow* window = doc->GetMainWindow()) EditBasicData(window->GetWindow());
}
