/*
 * Changes a document's table and keeps in step what depends on it: the modified flag, the edit
 * counter, the key index and the open views. A cell write passes through the column's reading, the
 * document kind's adjustment and permission, the row list, and the kind's reaction, before the
 * views are told. Inserting, extracting and sorting change the list first, then notify, then mark
 * the table modified. The key index is only marked dirty by changes and is rebuilt at the next
 * lookup that uses it. The memorized lines are handed out only after the document has committed
 * those still being edited.
 */
#include "tables/kdtabdati.h"

#include "base/msgmgr.h"
#include "base/navigator.h"
#include "base/waittool.h"
#include "tables/colonnalist.h"
#include "tables/azionitabella.h"
#include "tables/keldataview.h"
#include "tables/osservatab.h"
#include "tables/rigalist.h"
#include "tables/strurigheestrai.h"
#include "tables/strurighesort.h"
#include "tables/tipochiavicontainer.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

#include <optional>

namespace {
constexpr int RowsListId = 1;
constexpr int MemorizedListId = 2;
constexpr int FirstViewId = 1;
constexpr int kLabelExtracting = 3158;  // "Extracting rows"

bool IsBlankOnly(const CStringA& text) {
    // Empty text counts as blank too, since the search then finds nothing.
    return text.View().find_first_not_of(" \t\xA0") == std::string_view::npos;
}

// The reading empties a 0; where the kind holds it apart from an empty cell it is put back.
bool KeepsZeroIn(const AzioniTabella* kind, const TipoDefCampo& def, int tableId, int field) {
    return kind != nullptr && def.GetType() == TipoDefCampo::Number &&
           kind->KeepsZero(tableId, field);
}
}  // namespace

KDTabDati::KDTabDati(OsservaTab* document, int id)
    : KelDataUnit(document, id),
      m_rows(std::make_unique<RigaList>()),
      m_memorized(std::make_unique<RigaList>()) {
    m_rows->SetListId(RowsListId);
    m_memorized->SetListId(MemorizedListId);
    ColonnaList first;
    first.SetViewId(FirstViewId);
    m_views.StoreView(first);
}

// The index pointer stays null, so FindRowByKey searches the rows themselves until UpdateKeyIndex
// builds an index, which it does for a null one even when nothing is dirty, provided a key column
// is set. The edit counter starts again at 0.
KDTabDati::KDTabDati(const KDTabDati& other)
    : KelDataUnit(other),
      m_views(other.m_views),
      m_rows(std::make_unique<RigaList>(*other.m_rows)),
      m_memorized(std::make_unique<RigaList>(other.GetSecondRows())),
      m_keyField(other.m_keyField),
      m_keyDirty(other.m_keyDirty) {}

KDTabDati::~KDTabDati() {
    // Views read the table while they close, so they go before anything of it.
    if (KelDataViewMgr* views = GetDataViewMgr()) views->DeleteViewsOfDataUnit(this);
}

bool KDTabDati::Assign(const KelDataUnit& other) {
    KelDataUnit::Assign(other);
    const auto* table = dynamic_cast<const KDTabDati*>(&other);
    // A unit that is not a table gets the base part alone, and the answer is still true.
    if (table == nullptr || table == this) return true;
    m_views = table->m_views;
    m_rows->Assign(*table->m_rows);
    m_memorized->Assign(table->GetSecondRows());
    m_keyDirty = table->m_keyDirty;
    SetProtected(table->IsProtected());
    m_keyField = table->m_keyField;
    // The old index describes the rows just replaced. Without it lookups go to the row list until
    // UpdateKeyIndex builds another.
    m_keyIndex.reset();
    return true;
}

void KDTabDati::SetModified(bool modified) {
    // The time is stamped only on the passage from unmodified to modified, so this test must come
    // before the flag is set.
    if (!m_modified && modified && GetDocumentLinks() != nullptr) GetDocumentLinks()->StampTime();
    m_modified = modified;
    if (modified) {
        m_keyDirty = true;
        // Counted even when the flag was already up, so that a caller comparing counts sees
        // further changes. Clearing the flag touches neither the counter nor the dirty index.
        ++m_edits;
    }
}

int KDTabDati::RowCount() const { return m_rows->RowCount(); }

void KDTabDati::SetReportBase(const KDTabDati& base) {
    SetReportBaseId(base.GetId(), base.GetRows().GetChangeMark());
}

int KDTabDati::BaseRowOf(int line, const KDTabDati& base, bool* stale) const {
    if (stale != nullptr) *stale = false;
    const TipoRiga* row = m_rows->RowAt(line);
    const int original = row != nullptr ? row->GetOriginalRow() : -1;
    if (original < 0 || GetReportBaseId() != base.GetId()) return -1;
    // A stored row number holds only while base's rows keep the mark taken by SetReportBase. The
    // range is checked as well: original row 7 in a base of 5 rows is stale even if the marks
    // agree.
    if (GetReportBaseRowsMark() != base.GetRows().GetChangeMark() || original >= base.RowCount()) {
        if (stale != nullptr) *stale = true;
        return -1;
    }
    return original;
}

bool KDTabDati::GetRow(int row, TipoRiga& out) const { return m_rows->GetRow(row, out); }
bool KDTabDati::SetRow(int row, const TipoRiga& from) { return m_rows->SetRow(row, from); }

const RigaList& KDTabDati::GetSecondRows() const {
    if (OsservaTab* document = GetDocumentLinks()) document->CommitMemorizedLines();
    return *m_memorized;
}

RigaList& KDTabDati::GetSecondRows() {
    if (OsservaTab* document = GetDocumentLinks()) document->CommitMemorizedLines();
    return *m_memorized;
}

void KDTabDati::SetMemorizedLines(const RigaList& rows) {
    // Written to the member directly: GetSecondRows would first ask the document to commit its
    // pending lines. The key index and the edit counter are left alone, as they follow the data
    // rows.
    m_memorized->Assign(rows);
    m_modified = true;
}

void KDTabDati::RemoveAllRows() {
    m_rows->RemoveAll();
    if (OsservaTab* document = GetDocumentLinks()) document->TableRefilled(*this);
}

void KDTabDati::ReplaceAllRows(const RigaList& rows) {
    m_rows->Assign(rows);
    if (OsservaTab* document = GetDocumentLinks()) document->TableRefilled(*this);
}

bool KDTabDati::GetFieldDef(int field, TipoDefCampo& out) const {
    return GetColumnList().GetFieldDef(field, out);
}

bool KDTabDati::GetCellText(int row, int field, CStringA& out) const {
    return m_rows->GetCellText(row, field, out);
}

bool KDTabDati::GetCellTextByKey(int keyField, const CStringA& key, int field, CStringA& out) {
    out.Clear();
    int row = -1;
    if (!FindRowByKey(keyField, key, row)) return false;
    return GetCellText(row, field, out);
}

void KDTabDati::Notify(int code, int first, int second) {
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(this, code, first, second);
}

void KDTabDati::ReportField(const CStringA& text, int code, int row, int field) {
    MsgMgr* msg = GetMsgMgr();
    if (msg == nullptr) return;
    TipoDefCampo def;
    (void)GetFieldDef(field, def);  // the bound a message may name
    msg->TellRefusal(this, text, FieldErrorText(GetFieldErrorMessageId(code), def),
                     Posizione(row, field));
}

// The write's own form of SetModified: only a write of the key column spoils the index.
void KDTabDati::MarkCellWritten(int field) {
    if (!m_modified && GetDocumentLinks() != nullptr) GetDocumentLinks()->StampTime();
    m_modified = true;
    if (m_keyField != 0 && field == m_keyField) m_keyDirty = true;
}

// The kind refused after the value was written: the value stays, and the table still counts
// as changed and the views still hear of it, so neither the screen nor the save prompt misses it.
void KDTabDati::AfterKindRefused(int row, int field, int result) {
    // When the write itself failed the table holds nothing new, so there is nothing to mark or to
    // show.
    if (result != FieldOk) return;
    m_rows->SetCellEnteredText(row, field, CStringA());
    MarkCellEdited(field);
    Notify(HintCellChanged, row, field);
}

// The column's reading, then the kind's word on a 0 the reading empties; row -1 is a row not
// in the table. A refused text is left as it is to be told.
int KDTabDati::ReadForCell(int row, int field, CStringA& text, const Provenienza& from) {
    TipoDefCampo def;
    if (!GetFieldDef(field, def)) return FieldNotDefined;
    AzioniTabella* kind = GetAction();
    // The reading empties a 0; the text of before tells it from blanks. Both are made only
    // where needed: an import writes millions of cells that need neither.
    std::optional<CStringA> zero;
    const bool keepsZero = KeepsZeroIn(kind, def, GetId(), field);
    if (kind != nullptr && def.GetType() == TipoDefCampo::Number && text.HasText() &&
        (keepsZero || kind->RefusesZero(GetId(), field)))
        zero.emplace(text);
    // A stored date needs no reference: the kind is asked only for a date to be completed.
    std::optional<RiferimentoData> reference;
    // SetRowFieldChecked passes row -1, so a date for a row outside the table is read without a
    // reference.
    if (kind != nullptr && row >= 0 && def.GetType() == TipoDefCampo::Date &&
        (from.via != Provenienza::Written || !IsStoredDate(text)))
        reference.emplace(kind->DateInputReference(GetId(), row, field));
    if (int code = def.ReadIncoming(text, from, reference ? &*reference : nullptr);
        code != FieldOk)
        return code;
    // A "0" typed in a number column may come back from the reading as empty text. If the kind
    // keeps zeros it becomes "0" again; if the kind refuses them the typed text is restored for
    // the message and the code is FieldBelowMinimum. With neither, no copy was made and the cell
    // is simply emptied. Typed blanks are no zero and pass as a cleared cell.
    if (zero && zero->HasText() && !text.HasText() && !IsBlankOnly(*zero)) {
        if (!keepsZero) {
            text = *zero;
            return FieldBelowMinimum;
        }
        text = "0";
    }
    return FieldOk;
}

bool KDTabDati::SetCellText(int row, int field, CStringA& text, const Provenienza& from) {
    if (int code = ReadForCell(row, field, text, from); code != FieldOk) {
        ReportField(text, code, row, field);
        return false;
    }
    AzioniTabella* kind = GetAction();
    // A refusal by the kind here or in RowChanging ends the write before the row list is touched,
    // and no message is given from this method.
    if (kind != nullptr && !kind->AdjustCellInput(GetId(), field, text)) return false;
    if (kind != nullptr && !kind->RowChanging(GetId(), row, field)) return false;
    // The result is kept and not tested at once, because RowChanged must follow every RowChanging
    // that agreed, even when the write failed.
    const int result = m_rows->SetCellText(row, field, text);
    if (kind != nullptr && !kind->RowChanged(GetId(), row, field)) {
        AfterKindRefused(row, field, result);
        if (result == FieldRecordFull) ReportField(text, result, row, field);
        return false;
    }
    m_rows->SetCellEnteredText(row, field, CStringA());
    if (result != FieldOk) {
        // A missing row is the caller's slip; a full record loses the user's value.
        if (result == FieldRecordFull) ReportField(text, result, row, field);
        return false;
    }
    MarkCellEdited(field);
    Notify(HintCellChanged, row, field);
    return true;
}

bool KDTabDati::CalcCell(int row, int field, const CStringA& operand, DecimalFormat format,
                         int op) {
    AzioniTabella* kind = GetAction();
    if (kind != nullptr && !kind->RowChanging(GetId(), row, field)) return false;
    const int result = m_rows->CalcCell(row, field, operand, format, op);
    if (kind != nullptr && !kind->RowChanged(GetId(), row, field)) {
        // A calculated value stays in the cell although the kind refused afterwards, so it is
        // marked and shown while the call still returns false. MarkCellWritten is used here, not
        // MarkCellEdited, to leave the edit counter alone.
        if (result == FieldOk) {
            MarkCellWritten(field);
            Notify(HintCellChanged, row, field);
        }
        return false;
    }
    if (result != FieldOk) return false;
    MarkCellWritten(field);
    Notify(HintCellChanged, row, field);
    return true;
}

bool KDTabDati::SetRowFieldChecked(TipoRiga& row, int field, CStringA& text,
                                   const Provenienza& from) {
    AzioniTabella* kind = GetAction();
    // The kind sees the text as it came in, before the column reads it; in SetCellText it gets the
    // text already read.
    if (kind != nullptr && !kind->AdjustCellInput(GetId(), field, text)) return false;
    int code = ReadForCell(-1, field, text, from);
    if (code == FieldOk) code = row.SetFieldText(field, text);
    if (code == FieldOk) return true;
    ReportField(text, code, -1, field);
    return false;
}

bool KDTabDati::ReformatNumberField(int field, DecimalFormat format, bool keepZero) {
    m_rows->ReformatNumberField(field, format, keepZero);
    // Taken through the accessor so that lines still being edited are committed first and
    // reformatted with the rest. This method itself neither marks the table modified nor tells the
    // views.
    GetSecondRows().ReformatNumberField(field, format, keepZero);
    return true;
}

void KDTabDati::InsertRowAt(int row, const TipoRiga& from) {
    // A negative position, or one at or past the end, appends the row instead of failing.
    if (row < 0 || row >= RowCount()) {
        m_rows->AddRow(from);
        return;
    }
    TipoRigaCreator creator(*m_rows);
    // The copy is built through the creator first and only then given its place by InsertAt, so
    // the two steps cannot be swapped.
    new (creator) TipoRiga(from);
    creator.InsertAt(static_cast<u32>(row));
}

bool KDTabDati::AddEmptyRow() {
    m_rows->AddRow(TipoRiga());
    // Counted after the addition: a table of 5 rows now has 6, and the new one is row 5.
    Notify(HintRowsInserted, RowCount() - 1, 1);
    SetModified(true);
    return true;
}

bool KDTabDati::InsertEmptyRows(int row, int count) {
    const TipoRiga empty;
    // The same position serves for each row because they are all empty. At row 5 of a 5-row table
    // with count 3, the first is appended and the next two go in at 5, filling rows 5 to 7.
    for (int i = 0; i < count; ++i) InsertRowAt(row, empty);
    // A count of zero or less inserts nothing and is told as 0, but the table is still marked
    // modified.
    Notify(HintRowsInserted, row, count > 0 ? count : 0);
    SetModified(true);
    return true;
}

bool KDTabDati::InsertRow(int row, const TipoRiga& from) {
    InsertRowAt(row, from);
    Notify(HintRowsInserted, row, 1);
    SetModified(true);
    return true;
}

bool KDTabDati::HasProtectedRows(int from, int to) const {
    if (from < 0) from = 0;
    // In an empty table this makes the end -1, so the loop does not run and the answer is false.
    if (to >= RowCount()) to = RowCount() - 1;
    for (int i = from; i <= to; ++i)
        if (!m_rows->IsRowUnprotected(i)) return true;
    return false;
}

bool KDTabDati::SetRowMark(int row, int mark) {
    if (!m_rows->SetRowMark(row, mark)) return false;
    // The views hear of the mark, but it does not make the table modified.
    Notify(HintRowsChanged, row, 0);
    return true;
}

void KDTabDati::ExtractRows(const StruRigheEstrai& condition, RigaList* before) {
    const int label = LabelIfNone(kLabelExtracting);
    WaitTool* tool = GetWaitTool();
    CStringA value;
    // After the exchange before holds the full table, and AssignWhere refills m_rows from it. If
    // the exchange is refused, or no list is given, the other branch deletes in place, after a
    // full copy into before when there is one.
    if (before != nullptr && before->Exchange(*m_rows)) {
        // Each row looked at, then copied or left out.
        WaitToolAccess progress(2 * before->RowCount(), label);
        m_rows->AssignWhere(
            *before,
            [&](const TipoRiga& row) {
                row.GetFieldText(condition.field, value);
                return condition.Matches(value);
            },
            tool);
    } else {
        WaitToolAccess progress(RowCount(), label);
        if (before != nullptr) before->Assign(*m_rows);
        // Going down from the last row keeps the numbers of the rows still to be visited: removing
        // row 4 does not move rows 0 to 3.
        for (int i = RowCount() - 1; i >= 0; --i) {
            if (tool != nullptr) tool->Step(1);
            m_rows->GetCellText(i, condition.field, value);
            if (!condition.Matches(value)) m_rows->RemoveRow(i);
        }
    }
    Notify(HintTableChanged, 0, 0);
    SetModified(true);
}

// From the last row up: the newest rows are the likeliest to meet a condition by date, so a
// long table is seldom walked far.
bool KDTabDati::AnyRowMeets(const StruRigheEstrai& condition) const {
    Ring ring(*m_rows);
    CStringA value;
    for (bool on = ring.Last(); on; on = ring.Prev()) {
        static_cast<const TipoRiga*>(ring.GetElement())->GetFieldText(condition.field, value);
        if (condition.Matches(value)) return true;
    }
    return false;
}

void KDTabDati::SortRows(StruRigheSort& order, OrdinePrecedente* former) {
    TipoDefCampo def;
    // The kinds are written into the caller's order before Sort receives it. A key with no field,
    // or with a field that has no definition, keeps the kind it came with.
    for (int k = 0; k < StruRigheSort::kMaxKeys; ++k)
        if (order.keyField[k] > 0 && GetFieldDef(order.keyField[k], def))
            order.keyKind[k] = static_cast<i32>(def.GetType());
    m_rows->Sort(order, former);
    Notify(HintTableChanged, 0, 0);
    SetModified(true);
}

bool KDTabDati::FindRowByKey(int field, const CStringA& key, int& row) {
    // An empty key is turned away before row is set, so the caller's value stays in it.
    if (!key.HasText()) return false;
    row = -1;
    // The index serves only its own column and only once built; other searches go to the row list.
    if (field != m_keyField || m_keyIndex == nullptr) return m_rows->FindRow(field, key, row);
    if (m_keyDirty) UpdateKeyIndex(false);
    if (m_keyIndex->FindRow(key, row)) return true;
    row = -1;
    return false;
}

bool KDTabDati::UpdateKeyIndex(bool force) {
    if (!force && m_keyIndex != nullptr && !m_keyDirty) return true;
    // Cleared before the rebuild, and also when there is no key column, in which case nothing is
    // built and the answer is still true.
    m_keyDirty = false;
    if (m_keyField == 0) return true;
    if (m_keyIndex == nullptr) m_keyIndex = std::make_unique<TipoChiaviContainer>();
    return BuildKeyIndex(m_keyIndex.get(), m_keyField);
}

bool KDTabDati::BuildKeyIndex(TipoChiaviContainer* index, int keyField) const {
    if (index == nullptr) return false;
    if (keyField == 0) {
        // With no key column the index is emptied: every entry is made stale, then the stale ones
        // are removed.
        index->MarkAllStale();
        index->RemoveStale();
        return false;
    }
    index->Rebuild(*m_rows, keyField);
    return true;
}

void KDTabDati::SetPageTexts(const CStringA& text5, const CStringA& text6) {
    Ring ring(m_views);
    for (ring.First(); ring.IsValid(); ring.Next()) {
        // Each view is locked for one turn only: the lock ends with the loop body, before the ring
        // moves on.
        ColonnaListLock view(ring);
        if (!view.IsValid()) continue;
        view->GetPageSetup().text5 = text5;
        view->GetPageSetup().text6 = text6;
    }
}

void KDTabDati::ApplyFieldDefinitions(const ColonnaList& defs) {
    for (int i = 0;; ++i) {
        TipoColonna column;
        if (!defs.GetColumnAt(i, column)) break;
        // Only columns marked deleted lose their data, in the rows and in the memorized lines
        // alike; the others matter just to the views below.
        if (!column.IsMarkedDeleted()) continue;
        m_rows->RemoveField(column.GetFieldNumber());
        GetSecondRows().RemoveField(column.GetFieldNumber());
        // The key values went with the field: the index must not find them any more.
        if (m_keyField != 0 && column.GetFieldNumber() == m_keyField) m_keyDirty = true;
    }
    // The views get the full list of definitions, deleted columns included, once the cell data of
    // those columns is gone.
    m_views.ApplyFieldDefinitions(defs);
}
