/*
 * Does the work that several kinds of accounting document share, over tables they name as pairs of
 * id and pointer address. Attaching fills those pointers, and the blank check and the merge
 * methods read them afterwards, so attaching has to come first. A row change runs as a pair,
 * RowChanging then RowChanged: for a VAT code the first notes the row as it stood, and the second
 * compares it and reworks the transactions that use the code. What differs between kinds goes
 * through virtual hooks such as OnRowChange and WorkOutTransactions.
 */
#include "accounting/contabilitabase.h"

#include "accounting/accountingcolumns.h"
#include "accounting/accountingrows.h"
#include "accounting/amountarithmetic.h"
#include "accounting/eachrow.h"
#include "accounting/kindbasicdata.h"
#include "accounting/rowhelpers.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "accounting/upgradeolderfile.h"
#include "base/datetime.h"
#include "base/dlgdateperiodo.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/kelwinmgr.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <algorithm>

// Only the addresses of the kind's pointers are stored here. Members of a derived class are not
// yet constructed while this runs, so the pointers themselves must not be read or set before
// FindTables.
ContabilitaBase::ContabilitaBase(KelCartella* document, u32 typeCode,
                                 std::initializer_list<TableSlot> tables)
    : KelAction(document), m_tables(tables) {
    m_datiBase.codiceTipo = typeCode;
    m_datiBase.formatoDivise.decimals = GetSettings()->DecimalAmountCurrency;
    m_datiBase.formatoDivisa2 = GetAmountFormat();
}

void ContabilitaBase::SetFlags(u8 iva, u8 divise, u8 fisso) {
    m_datiBase.conIva = iva;
    m_datiBase.conDivise = divise;
    m_datiBase.cambioFisso = fisso;
}

void ContabilitaBase::FindTables() {
    for (const TableSlot& t : m_tables) *t.second = FindKindTable(GetCartella(), t.first);
}

KDTabDati* ContabilitaBase::AddTable(std::unique_ptr<KDTabDati> table, int order) {
    table->SetOrder(order);
    // The plain pointer is taken before the move, since the unique_ptr no longer leads to the
    // table afterwards.
    KDTabDati* kept = table.get();
    GetCartella()->AddDataUnit(std::move(table));
    return kept;
}

// The order matters: the slots must be filled before HasRequiredTables can judge them, a refused
// document returns before the upgrade, and blanks are looked for last, in the upgraded tables.
bool ContabilitaBase::AttachTables() {
    FindTables();
    if (!HasRequiredTables()) return false;
    UpgradeOnAttach(GetCartella());
    TellVatCodesWithBlanks();
    return true;
}

// A field number has a meaning only within its table, so the id is tested with it. Callers can
// therefore run one mixed list of fields over either table and let this test pick the ones that
// apply.
bool ContabilitaBase::IsVatCodeCell(int tableId, int field) {
    if (tableId == kIdVatCodes) return field == kFieldVatCodeCode || field == kFieldVatCodeAccount;
    return tableId == kIdTransactions && (field == kFieldVatCode || field == kFieldVatAccount);
}

bool ContabilitaBase::AdjustCellInput(int tableId, int field, CStringA& text) {
    if (IsVatCodeCell(tableId, field)) text.Trim(' ');
    return true;
}

namespace {

constexpr int kMsgCodeWithBlanks = 5287;

// The text test comes first so that CharAt is never asked for position -1. Only the two ends
// count: "V20 " is reported, "V 20" is not.
bool HasBlankAtEnd(const CStringA& text) {
    return text.HasText() && (text.CharAt(0) == ' ' || text.CharAt(text.Length() - 1) == ' ');
}

}  // namespace

void ContabilitaBase::TellVatCodesWithBlanks() {
    // The kind's own tables: a variant without VAT holds no codes, whatever its file kept.
    KDTabDati* codes = nullptr;
    KDTabDati* transactions = nullptr;
    for (const TableSlot& t : m_tables) {
        if (t.first == kIdVatCodes) codes = *t.second;
        if (t.first == kIdTransactions) transactions = *t.second;
    }
    MsgMgr* messages = GetMsgMgr();
    if (codes == nullptr || messages == nullptr) return;
    const AvvisiNelPannello pane;
    for (KDTabDati* table : {codes, transactions}) {
        if (table == nullptr) continue;
        const int fields[] = {kFieldVatCodeCode, kFieldVatCodeAccount, kFieldVatCode};
        ForEachRowOf(table->GetRows(), [&](TipoRiga& row, int index) {
            for (int field : fields) {
                if (!IsVatCodeCell(table->GetId(), field)) continue;
                const CStringA code = row.FieldText(field);
                if (HasBlankAtEnd(code))
                    messages->ShowItemMessageAt(table, code, kMsgCodeWithBlanks,
                                                Posizione(index, field));
            }
        });
    }
}

void ContabilitaBase::ReadBasicData() { LoadKindBasicData(GetCartella(), m_datiBase); }

void ContabilitaBase::WriteBasicData() { SaveKindBasicData(GetCartella(), m_datiBase); }

// Changes only the incoming table, in three steps: clean the codes, turn VAT rows into cash where
// this kind keeps no VAT, then remove the columns this table cannot hold. Tables outside the
// kind's slots are left as they come.
void ContabilitaBase::AdaptMergedTable(const KDTabDati& table, KDTabDati& incoming) {
    const bool mine = std::any_of(m_tables.begin(), m_tables.end(),
                                  [&table](const TableSlot& t) { return *t.second == &table; });
    if (!mine) return;
    // The codes come in as they are typed in: read once more, as every road reads them.
    const int codeFields[] = {kFieldVatCodeCode, kFieldVatCodeAccount, kFieldVatCode,
                              kFieldVatAccount};
    // A table carries two row lists, and each step has to treat both alike.
    for (RigaList* rows : {&incoming.GetRows(), &incoming.GetSecondRows()})
        ForEachRowOf(*rows, [&](TipoRiga& row, int) {
            for (int field : codeFields) {
                if (!IsVatCodeCell(table.GetId(), field) || !row.FieldText(field).HasText())
                    continue;
                CStringA code = row.FieldText(field);
                // The call is virtual, so a kind that overrides the reading has its own rules
                // applied to merged codes too.
                AdjustCellInput(table.GetId(), field, code);
                row.SetFieldText(field, code);
            }
        });
    std::vector<int> dropped;
    // The cash has to be worked out while the VAT fields are still in the rows; they are only
    // listed here and removed at the end. The range of fields is inclusive, so a field numbered
    // between its two ends is dropped as well.
    if (table.GetId() == kIdTransactions && !KeepsVat()) {
        KeepCashWithoutVatIn(incoming.GetRows());
        KeepCashWithoutVatIn(incoming.GetSecondRows());
        // The hidden copies of the code's flags go with the columns.
        for (int field = kFieldVatTaxable; field <= kFieldVatIsNetCopy; ++field)
            dropped.push_back(field);
    }
    // The kind's tables have fixed columns: a system column this one lacks belongs to an
    // option this variant does not have, and the merge would add it as a column of its own.
    const ColonnaList& ours = table.GetColumnList();
    TipoColonna column, same;
    // Columns numbered from kFirstUserField up are kept even when this table lacks them.
    for (int i = 0; incoming.GetColumnList().GetColumnAt(i, column); ++i)
        if (column.GetFieldNumber() < kFirstUserField &&
            !ours.GetColumn(column.GetFieldNumber(), same))
            dropped.push_back(column.GetFieldNumber());
    // Removal waits until the column walk is over, because deleting a column during the walk could
    // shift the ones behind it and make the index skip one.
    for (int field : dropped) {
        incoming.GetRows().RemoveField(field);
        incoming.GetSecondRows().RemoveField(field);
        incoming.GetColumnList().DeleteColumn(field);
    }
}

void ContabilitaBase::KeepCashWithoutVatIn(RigaList& rows) const {
    ForEachRowOf(rows, [this](TipoRiga& row, int) { KeepCashWithoutVat(row); });
}

// A dated row counts only when UnregisteredBy answers No. Whether it is locked is judged by the
// presence of a lock number, not by the row's protection value.
bool ContabilitaBase::Counts(const TipoRiga& row) {
    const CStringA date = row.FieldText(kFieldTransDate);
    if (!date.HasText()) return CountsUndated(row);
    return UnregisteredBy(
               m_datiBase, date, [&row] { return row.HasAnyField(kFieldLockNum, 0, 0); },
               [] { return true; }) == Unregistered::No;
}

// Protection 0 gives false and the locked value gives true whatever the flag says. Any other
// protection gives true unless a RigheProtetteRielaborate is alive.
bool ContabilitaBase::KeepsWorkedOutCells(const TipoRiga& row) const {
    const int protection = row.GetProtection();
    return protection == kLockedProtection || (protection != 0 && !m_worksOutProtected);
}

namespace {

// A copied locked row would break this document's lock chain: it arrives unlocked.
void UnlockMergedRow(TipoRiga& row) {
    // Any other protection stays on the row; only the lock is lifted, together with its number,
    // amount and check fields.
    if (row.GetProtection() != kLockedProtection) return;
    row.SetProtection(0);
    for (int f : {kFieldLockNum, kFieldLockAmt, kFieldLockCrcProgr, kFieldLockCrcLine})
        row.RemoveField(f);
}

}  // namespace

// Transactions are unlocked before the VAT code rule sees the row, and that rule alone decides the
// result. A null table or row returns true with nothing done.
bool ContabilitaBase::MergeRow(KDTabDati* table, TipoRiga* row) {
    if (table == nullptr || row == nullptr) return true;
    if (table->GetId() == kIdTransactions) UnlockMergedRow(*row);
    return MergeVatCodeRow(*table, *row);
}

bool ContabilitaBase::TakesMergedRow(KDTabDati& table, const TipoRiga& row) {
    return TakesVatCodeRow(table, row);
}

bool ContabilitaBase::IsBookFigure(int tableId, int field) const {
    return tableId != kIdTransactions || IsRunningFigure(field);
}

void ContabilitaBase::WorkOutMergedRows(const KDTabDati& table, const KDTabDati& incoming,
                                        RigaList& rows) {
    const bool mine = std::any_of(m_tables.begin(), m_tables.end(),
                                  [&table](const TableSlot& t) { return *t.second == &table; });
    if (!mine || table.GetId() != kIdTransactions) return;
    // WorkOutTransactions expects unlocked rows, so this must come before either call to it.
    ForEachRowOf(rows, [](TipoRiga& row, int) { UnlockMergedRow(row); });
    KelCartella* doc = GetCartella();
    KDTabDati* codes = m_datiBase.conIva && doc != nullptr ? doc->FindTable(kIdVatCodes) : nullptr;
    if (codes == nullptr) {
        WorkOutTransactions(rows, nullptr);
        return;
    }
    // A row reads its code's first row: this book's where it has the code, else the first the
    // merge brings.
    KDTabDati after(*codes);
    // The cast gives null when the incoming table has no links or they are not a document; then
    // only this book's codes are used.
    const auto* other = dynamic_cast<const KelCartella*>(incoming.GetDocumentLinks());
    if (const KDTabDati* theirs = other != nullptr ? other->FindTable(kIdVatCodes) : nullptr)
        after.GetRows().AppendRows(theirs->GetRows());
    // The rows were appended after the copy was made, so the key index is brought up to date
    // before codes are looked up in it.
    after.UpdateKeyIndex(true);
    WorkOutTransactions(rows, &after);
}

// The proposal is the overlap of the stored period and the transactions' dates. With transactions
// from January to December, a stored April to June is proposed as it stands. The dates are
// compared as texts, so their stored form must sort in time order. On a cancel neither the
// caller's dates nor the stored ones change.
bool ContabilitaBase::AskBalancePeriod(KDTabDati* transactions, int dateField, CStringA& start,
                                       CStringA& end) {
    KelCartella* doc = GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr || transactions == nullptr) return false;
    CStringA storedStart, storedEnd;
    doc->GetBasicValue(storedStart, "CONTADATIBASE", "PERIODO_BILANCIO", "DataInizio");
    doc->GetBasicValue(storedEnd, "CONTADATIBASE", "PERIODO_BILANCIO", "DataFine");
    CStringA from = GetColumnMinimum(transactions, dateField);
    CStringA to = GetColumnMaximum(transactions, dateField);
    const CStringA first = from, last = to;
    // A stored period narrows the proposal; it never widens the range of the transactions.
    if (storedStart.HasText() && storedStart > from) from = storedStart;
    // Without transactions the last date is empty, and no text sorts before an empty one, so the
    // stored end needs the extra test to be taken. The start needs none, since any text sorts
    // after an empty one.
    if (storedEnd.HasText() && (!to.HasText() || storedEnd < to)) to = storedEnd;
    // One that lies wholly outside them (another year's) would make a period of no day.
    if (EndsBeforeStart(from, to)) {
        // Both ends go back together. For a period stored wholly before the first transaction,
        // only the end was replaced above, which put it ahead of the start.
        from = first;
        to = last;
    }
    DlgDatePeriodo dialog(window->GetWindow());
    dialog.SetPeriod(from, to);
    if (dialog.Execute() != pl::IDOK) return false;
    start = dialog.GetStart();
    end = dialog.GetEnd();
    doc->SetBasicValue(start, "CONTADATIBASE", "PERIODO_BILANCIO", "DataInizio");
    doc->SetBasicValue(end, "CONTADATIBASE", "PERIODO_BILANCIO", "DataFine");
    return true;
}

bool ContabilitaBase::RowChanging(int tableId, int row, int column) {
    return GuardedRowChange(false, tableId, row, column);
}

bool ContabilitaBase::RowChanged(int tableId, int row, int column) {
    return GuardedRowChange(true, tableId, row, column);
}

// Both halves of a row change pass here. An unknown table returns true with nothing done; a Push
// the guard refuses returns false before any hook runs and without a Pop. Without a guard the
// hooks run all the same.
bool ContabilitaBase::GuardedRowChange(bool after, int tableId, int row, int column) {
    KelCartella* doc = GetCartella();
    KelDataUnit* unit = doc != nullptr ? doc->FindDataUnit(tableId) : nullptr;
    if (unit == nullptr) return true;
    StackNotifyChange* guard = GetStackNotifyChange();
    constexpr u8 kPhaseChanged = 0, kPhaseChanging = 1;
    if (guard != nullptr && !guard->Push(unit, row, column, after ? kPhaseChanged : kPhaseChanging))
        return false;
    // Noted before OnRowChange, so that the kind's own handling cannot alter the row first. In the
    // second half the order is reversed, and the comparison sees the row as the kind left it.
    if (!after && tableId == kIdVatCodes) NoteVatCodeBefore(row);
    OnRowChange(after, tableId, row, column);
    if (after && tableId == kIdVatCodes) {
        if (KDTabDati* codes = doc->FindTable(kIdVatCodes))
            TellVatCodeEdit(*codes, doc->FindTable(kIdTransactions), row, column);
        ReworkTransactionsOfCode(row);
    }
    return guard == nullptr || guard->Pop();
}

// A missing row gives row -1 and empty texts; ReworkTransactionsOfCode stops on an empty code, so
// such a result leads to no rework.
ContabilitaBase::CodiceIvaPrima ContabilitaBase::ReadVatCodeRow(const KDTabDati& codes, int row) {
    CodiceIvaPrima read;
    const TipoRiga* cells = codes.GetRows().RowAt(row);
    if (cells == nullptr) return read;
    read.row = row;
    cells->GetFieldText(kFieldVatCodeCode, read.code);
    cells->GetFieldText(kFieldVatCodePercent, read.rate);
    cells->GetFieldText(kFieldVatCodeAccount, read.account);
    cells->GetFieldText(kFieldVatCodeDue, read.due);
    cells->GetFieldText(kFieldVatCodeNet, read.net);
    cells->GetFieldText(kFieldVatCodeGross, read.gross);
    return read;
}

void ContabilitaBase::NoteVatCodeBefore(int row) {
    KelCartella* doc = GetCartella();
    const KDTabDati* codes = doc != nullptr ? doc->FindTable(kIdVatCodes) : nullptr;
    if (codes == nullptr) return;
    // An earlier note of the same row, left by a change that never reached its second half, is
    // replaced, so the comparison uses the latest state.
    std::erase_if(m_vatCodesBefore, [row](const CodiceIvaPrima& c) { return c.row == row; });
    m_vatCodesBefore.push_back(ReadVatCodeRow(*codes, row));
}

namespace {

constexpr int kMsgVatCodeReworked = 9991;
constexpr int kMsgVatCodeProtected = 9992;
constexpr int kMsgRecalculating = 3127;

}  // namespace

// Takes the note made before the change, compares it with the row as it is now, and sends the
// unprotected transactions that use the code through the normal row change. Without a note for the
// row it does nothing.
void ContabilitaBase::ReworkTransactionsOfCode(int row) {
    auto noted = std::find_if(m_vatCodesBefore.begin(), m_vatCodesBefore.end(),
                              [row](const CodiceIvaPrima& c) { return c.row == row; });
    if (noted == m_vatCodesBefore.end()) return;
    // Copied first, because the erase makes the iterator invalid.
    const CodiceIvaPrima before = *noted;
    m_vatCodesBefore.erase(noted);
    KelCartella* doc = GetCartella();
    KDTabDati* codes = doc != nullptr ? doc->FindTable(kIdVatCodes) : nullptr;
    KDTabDati* transactions = doc != nullptr ? doc->FindTable(kIdTransactions) : nullptr;
    if (codes == nullptr || transactions == nullptr) return;
    const CodiceIvaPrima now = ReadVatCodeRow(*codes, row);
    // A code typed anew or renamed is no change of a code the transactions used; and a later
    // row of a code is used by none.
    int first = -1;
    // The rate is compared as a number: 20 retyped as 20.00 stops here, 20 changed to 22 goes on.
    if (!now.code.HasText() || now.code != before.code ||
        !codes->FindRowByKey(kFieldVatCodeCode, now.code, first) || first != row ||
        now.SameVatBasis(before))
        return;
    // The rows are gathered before any is reworked, which gives the progress its length and keeps
    // the search apart from what the hooks change. The indexes must stay valid meanwhile, so a
    // kind's OnRowChange must not insert or remove transactions during the rework.
    std::vector<int> toRework;
    bool keptByProtection = false;
    const RigaList& rows = transactions->GetRows();
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga* t = rows.RowAt(r);
        if (t == nullptr) continue;
        CStringA code;
        t->GetFieldText(kFieldVatCode, code);
        TakeMinusSign(code, 0);  // a credit note uses the code too
        if (code != now.code) continue;
        // Locked rows are passed over without a word, while rows with another protection lead to a
        // message.
        if (t->GetProtection() == 0)
            toRework.push_back(r);
        else if (t->GetProtection() != kLockedProtection)
            keptByProtection = true;
    }
    MsgMgr* messages = GetMsgMgr();
    // Comes before the test for an empty list, so that a code used only in protected rows still
    // gets its message.
    if (keptByProtection && messages != nullptr)
        messages->ShowItemMessageAt(codes, now.code, kMsgVatCodeProtected, Posizione(row, -1));
    if (toRework.empty()) return;
    // The rows show what was done: it is noted in the Messages pane, as is what their checks
    // find, without a box for each.
    const AvvisiNelPannello pane;
    {
        WaitToolAccess progress(static_cast<int>(toRework.size()), kMsgRecalculating);
        WaitTool* tool = GetWaitTool();
        // Each row goes through the same pair of calls as any other row change, while the VAT code
        // table's own Push is still open. The results are ignored, so one refused row does not
        // stop the rest.
        for (int r : toRework) {
            if (tool != nullptr) tool->Step();
            (void)RowChanging(kIdTransactions, r, -1);
            (void)RowChanged(kIdTransactions, r, -1);
        }
    }
    transactions->SetModified(true);
    if (messages != nullptr)
        messages->ShowItemMessageAt(codes, now.code, kMsgVatCodeReworked, Posizione(row, -1));
}
