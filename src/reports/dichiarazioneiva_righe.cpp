// One transaction of a VAT declaration as it changes: its VAT recomputed from its code and
// amount, its lock values dropped when it only carries them, and its mark following its code.
#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/amountarithmetic.h"
#include "accounting/tableids.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "reports/dichiarazioneiva.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <initializer_list>

namespace {

constexpr int kFieldAmount = 50;
// DecodeTransaction gives this mark to a row whose VAT code the table of codes does not hold.
constexpr int kMarkCodeMissing = 2;
constexpr int kMsgVatAboveAmount = 5151;
constexpr int kMsgVatCodeNotFound = 5250;
constexpr int kMsgRecalculating = 3127;
constexpr int kMsgInterrupted = 3126;

// Only what feeds the VAT is worth recomputing: date, code, percentages and amount.
bool IsProcessedColumn(int column) {
    switch (column) {
    case kFieldTransDate:
    case kFieldVatCode:
    case kFieldVatPercCc:
    case kFieldVatPercExempt:
    case kFieldAmount: return true;
    default: return false;
    }
}

void NotifyCells(KDTabDati* table, int row, std::initializer_list<int> fields) {
    KelDataViewMgr* views = GetDataViewMgr();
    if (views == nullptr) return;
    for (int field : fields) views->NotifyViews(table, HintCellChanged, row, field);
}

}  // namespace

void DichiarazioneIva::OnRowChange(bool after, int tableId, int row, int column) {
    if (tableId == kIdTransactions) ProcessTransactionRow(after, row, column);
}

// The trim works on the text as the base class has already adjusted it. The base's own answer is
// not passed on: the result is true for every table.
bool DichiarazioneIva::AdjustCellInput(int tableId, int column, CStringA& text) {
    ContabilitaBase::AdjustCellInput(tableId, column, text);
    if (tableId == kIdTransactions) text.Trim(' ');
    return true;
}

// With after false the row is only read: recompute, lockCleared and markChanged all stay false,
// and the function leaves before SetRow. With after true the steps work on the copy r, which is
// stored once, after the last of them, and the views are told only after that, so they read the
// new values.
void DichiarazioneIva::ProcessTransactionRow(bool after, int row, int column) {
    // Column -1 names no single cell. Taken as the amount, it passes the test below, so the row is
    // processed as a whole.
    if (column == -1) column = kFieldAmount;
    if (!IsProcessedColumn(column) || m_registrazioni == nullptr) return;
    TipoRiga r;
    if (!m_registrazioni->GetRow(row, r)) return;

    // A locked or protected row keeps the VAT it holds.
    const bool recompute = after && !KeepsWorkedOutCells(r);
    // This follows the KeepsWorkedOutCells test, which has to judge the row before its lock values
    // are dropped.
    const bool lockCleared = after && ClearRowLock(r);
    if (recompute) ComputeVat(r, row);
    TipoMovDicIva m(row);
    DecodeTransaction(r, m);
    bool markChanged = false;
    if (after) {
        ReportTransactionErrors(m);
        // A code that is not found gives m.mark 2, so a row with status 0 gets mark 2. Once the
        // code is found, m.mark keeps the value a new record starts with, and the row goes back to
        // that.
        if (r.GetStatus() != m.mark) markChanged = r.SetMark(m.mark);
    }
    if (!markChanged && !recompute && !lockCleared) return;

    (void)m_registrazioni->SetRow(row, r);  // the row exists: GetRow has just read it
    // One notice for the row takes the place of the cell notices below, even when the VAT or the
    // lock values changed too.
    if (markChanged) {
        if (KelDataViewMgr* views = GetDataViewMgr())
            views->NotifyViews(m_registrazioni, HintRowsChanged, row, 0);
        return;
    }
    if (lockCleared)
        NotifyCells(m_registrazioni, row,
                    {kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr, kFieldLockCrcLine});
    if (recompute)
        NotifyCells(
            m_registrazioni, row,
            {kFieldVatTaxable, kFieldVatAccount, kFieldVatRate, kFieldVatAmount, kFieldVatPosted});
}

// Works on the caller's copy, so nothing reaches the table until the caller's SetRow. Only
// kVatAboveAmount is reported. The answer is true in every case and does not tell whether the
// calculation succeeded.
bool DichiarazioneIva::ComputeVat(TipoRiga& row, int rowIndex) {
    int error = 0;
    if (!ComputeRowVat(m_codiciIva, row, row.FieldText(kFieldAmount), GetAmountFormat(), error) &&
        error == kVatAboveAmount) {
        if (MsgMgr* messages = GetMsgMgr())
            messages->ShowMessageAt(m_registrazioni, kMsgVatAboveAmount, Posizione(rowIndex, -1));
    }
    return true;
}

void DichiarazioneIva::DecodeTransaction(const TipoRiga& row, TipoMovDicIva& out) const {
    out.amount = row.FieldText(kFieldAmount);
    out.vatCode = row.FieldText(kFieldVatCode);
    // The lookup below needs the code without its minus sign. If no text is left, the row simply
    // has no code, which is not an error: codeMissing and mark stay as they were.
    TakeMinusSign(out.vatCode, 0);
    if (!out.vatCode.HasText()) return;
    int found = -1;
    // Without a table of codes, any code that has text counts as missing.
    if (m_codiciIva != nullptr && m_codiciIva->FindRowByKey(kFieldVatCodeCode, out.vatCode, found)) {
        out.vatCodeRow = found;
    } else {
        out.codeMissing = 1;
        out.mark = kMarkCodeMissing;
    }
}

void DichiarazioneIva::ReportTransactionErrors(const TipoMovDicIva& record) {
    if (record.codeMissing == 0) return;
    if (MsgMgr* messages = GetMsgMgr())
        messages->ShowItemMessageAt(m_registrazioni, record.vatCode, kMsgVatCodeNotFound,
                                    Posizione(record.row, -1));
}

void DichiarazioneIva::RecalculateAll() {
    MsgMgr* messages = GetMsgMgr();
    // Cleared first, so that messages from an earlier pass do not mix with those of this one.
    if (messages != nullptr) messages->ClearMessages();
    if (m_registrazioni == nullptr) return;
    const int rows = m_registrazioni->RowCount();
    WaitToolAccess progress(rows, kMsgRecalculating);
    WaitTool* tool = GetWaitTool();
    for (int i = 0; i < rows; ++i) {
        if (tool != nullptr) tool->Step();
        // The first row for which RowChanged answers false ends the pass. With 10 rows and a false
        // at i = 3, rows 0 to 2 have been handled, the message points at row 3 and rows 4 to 9 are
        // not visited.
        if (RowChanged(kIdTransactions, i, -1)) continue;
        if (messages != nullptr)
            messages->ShowMessageAt(m_registrazioni, kMsgInterrupted, Posizione(i, -1));
        return;
    }
}
