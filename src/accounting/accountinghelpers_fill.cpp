// The helpers that fill rows: sorting by date, the F6 commands and the date completion.
#include "accounting/accountinghelpers.h"

#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "accounting/datibaseconta.h"
#include "accounting/eachrow.h"
#include "accounting/rowhelpers.h"
#include "accounting/smartfill.h"
#include "accounting/tableids.h"
#include "base/charclass.h"
#include "base/contcampo.h"
#include "base/datetime.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/keldataview.h"
#include "tables/rigalist.h"
#include "tables/strurighesort.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

#include <cmath>
#include <memory>

namespace {

constexpr int kDescription = 12;
constexpr int kIdMemorizedNotFound = 3067;
constexpr int kDateLookBack = 20;

CStringA Upper(CStringA text) {
    text.MakeUpper();
    return text;
}

// The undo history of the table's document when it keeps any levels.
StoriaUndo* ActiveHistory(const KDTabDati& table) {
    KelCartella* document = CartellaOf(&table);
    StoriaUndo* history = document != nullptr ? document->GetUndoHistory() : nullptr;
    return history != nullptr && history->GetMaxLevels() != 0 ? history : nullptr;
}

void NotifyTable(KDTabDati& table, int code, int first, int second) {
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(&table, code, first, second);
}

// The table's own kind; a table without one still gets the plain row replacement.
bool ReplaceRowOf(KDTabDati& table, int row, const TipoRiga& newRow) {
    if (KelAction* kind = KindOf(table)) return kind->ReplaceRow(&table, row, newRow);
    KelAction plain(CartellaOf(&table));
    return plain.ReplaceRow(&table, row, newRow);
}

bool IsEmptyRow(const TipoRiga& row) {
    return !row.GetFieldStore().HasText() && !row.GetEnteredTexts().HasText();
}

void InsertRowAt(RigaList& rows, int at, const TipoRiga& row) {
    if (at >= rows.RowCount()) {
        rows.AddRow(row);
        return;
    }
    TipoRigaCreator creator(rows);
    new (creator) TipoRiga(row);
    creator.InsertAt(static_cast<u32>(at));
}

// The lines named name, each with the row's date and the number next, inserted at row;
// the count inserted, or -1 when a line refuses the date or the number (the table has said
// why), and then none goes in: a half-pasted set of lines would not balance.
int PasteMemorizedLines(KDTabDati& table, int row, const CStringA& name, const CStringA& next) {
    TipoRiga current;
    table.GetRow(row, current);
    const CStringA date = current.FieldText(kFieldTransDate);
    const RigaList lines(table.GetSecondRows());
    // The row's date goes in as a copy of its cell: as stored, never read anew as typed.
    TipoDefCampo dateDef(TipoDefCampo::Date);
    table.GetFieldDef(kFieldTransDate, dateDef);
    const Provenienza copied = Provenienza::CopiedFrom(dateDef, 0);
    WaitToolAccess progress(lines.RowCount());
    std::vector<TipoRiga> copies;
    bool refused = false;
    ForEachRowOf(lines, [&](const TipoRiga& line, int) {
        if (WaitTool* tool = GetWaitTool()) tool->Step(1);
        if (refused || Upper(line.FieldText(kFieldTransDoc)) != name) return;
        TipoRiga copy(line);
        CStringA dateText = date, number = next;
        refused = !table.SetRowFieldChecked(copy, kFieldTransDate, dateText, copied) ||
                  !table.SetRowFieldChecked(copy, kFieldTransDoc, number);
        copies.push_back(std::move(copy));
    });
    if (refused) return -1;
    KelAction* kind = KindOf(table);
    int at = row;
    for (const TipoRiga& copy : copies) {
        InsertRowAt(table.GetRows(), at, copy);
        if (kind != nullptr) kind->NotifyRowChanged(kIdTransactions, at);
        ++at;
    }
    return at - row;
}

// Where the typed date and the proposal disagree on a leading zero or a separator, the
// proposal follows what the user typed.
CStringA AlignWithTyped(CStringA work, const CStringA& typed) {
    const u32 n = typed.Length() < work.Length() ? typed.Length() : work.Length();
    for (u32 i = 0; i < n && i < work.Length(); ++i) {
        const char w = work.CharAt(i);
        const char t = typed.CharAt(i);
        if (w == t) continue;
        if (w == '0') {
            work.DeleteAt(i);
            continue;
        }
        if (IsDigit(w) || IsDigit(t)) break;
        work.SetCharAt(t, i);
    }
    return work;
}

bool IsNumericPattern(const CStringA& letters) {
    for (const char* p : {"ddmmyy", "ddmmyyyy", "dmyy", "dmyyyy", "mmddyy", "mmddyyyy", "mdyy",
                          "mdyyyy"})
        if (letters == p) return true;
    return false;
}

}  // namespace

void SortTransactionsByDate(KDTabDati& table) {
    StoriaUndo* history = ActiveHistory(table);
    std::unique_ptr<OperazioneUndo> step;
    if (history != nullptr) {
        step = std::make_unique<OperazioneUndo>(OperazioneUndo::ReplaceRows,
                                                static_cast<KelDataUnit*>(&table), 0, 0);
        step->SetName(kUndoSortRows);
        step->GetSavedRows().Assign(table.GetRows());
    }
    StruRigheSort spec;
    spec.keyField[0] = kFieldTransDate;
    table.SortRows(spec);
    RigaList& rows = table.GetRows();
    while (rows.RowCount() > 1) {
        TipoRiga first;
        rows.GetRow(0, first);
        if (!IsEmptyRow(first)) break;
        rows.RemoveRow(0);
    }
    if (step != nullptr) history->Push(std::move(step));
    NotifyTable(table, HintTableChanged, 0, 0);
}

bool FillProgressiveNumber(KDTabDati& table, int row, CStringA cellText) {
    CStringA next;
    next.SetInt(static_cast<int>(std::trunc(GetColumnMaxNumber(&table, kFieldTransDoc))) + 1, false);
    if (!cellText.HasText()) {
        TipoRiga copy;
        if (!table.GetRow(row, copy)) return false;
        if (!table.SetRowFieldChecked(copy, kFieldTransDoc, next)) return false;
        ReplaceRowOf(table, row, copy);
        return true;
    }
    const u64 rowsBefore = table.GetRows().GetChangeMark();
    const int inserted = PasteMemorizedLines(table, row, Upper(cellText), next);
    if (inserted < 0) return false;
    if (inserted == 0) {
        if (MsgMgr* msg = GetMsgMgr())
            msg->ShowItemMessageAt(&table, cellText, kIdMemorizedNotFound, Posizione(-1, -1));
        return false;
    }
    // The rows went in behind the table's back, so the step still sees the modified flag
    // from before the paste.
    if (StoriaUndo* history = ActiveHistory(table)) {
        auto step = std::make_unique<OperazioneUndo>(
            OperazioneUndo::RemoveRows, static_cast<KelDataUnit*>(&table), row, inserted - 1);
        step->SetName(kUndoCopyRows);
        step->SetRowsBefore(rowsBefore);
        history->Push(std::move(step));
    }
    table.SetModified(true);
    NotifyTable(table, HintRowsInserted, row, inserted - 1);
    return true;
}

bool FillFromSimilarRow(KDTabDati* table, int row, CStringA typed, ContCampo fields,
                        bool withVat) {
    if (table == nullptr || !typed.HasText()) return false;
    typed.MakeUpper();
    int winner = -1;
    CStringA best;
    ForEachRowOf(table->GetRows(), [&](const TipoRiga& candidate, int index) {
        if (index == row) return;
        const CStringA description = candidate.FieldText(kDescription);
        if (!Upper(description).StartsWith(typed)) return;
        if (winner < 0 || description.Less(best)) {
            winner = index;
            best = description;
        }
    });
    if (winner < 0) return false;
    for (int f : std::initializer_list<int>{kDescription, 20, 21, 22}) fields.SetField(f, "1");
    if (withVat)
        for (int f : std::initializer_list<int>{26, 28, 31, 33}) fields.SetField(f, "1");
    TipoRiga source, copy;
    table->GetRow(winner, source);
    if (!table->GetRow(row, copy)) return false;
    const int last = fields.MaxTag();
    for (int tag = 1; tag <= last; ++tag)
        if (fields.HasAnyTag(tag, 0, 0)) copy.CopyField(tag, source);
    return ReplaceRowOf(*table, row, copy);
}

// The row above gives the parts left out; a year left out is the one that keeps the date inside
// the book's period, which a year-end crossed since that row would otherwise leave.
RiferimentoData DateInputReference(KDTabDati* transactions, const DatiBaseConta& base, int row) {
    for (int r = row - 1; r >= 0 && r >= row - kDateLookBack; --r) {
        CStringA date;
        transactions->GetCellText(r, kFieldTransDate, date);
        if (date.HasText()) return {date, base.DataInizio, base.DataFine};
    }
    return {base.DataInizio, base.DataInizio, base.DataFine};
}

void CompleteDateInput(KDTabDati* transactions, const DatiBaseConta& base, CStringA typed,
                       int row) {
    SmartFillPane* pane = GetSmartFillPane();
    if (pane == nullptr || transactions == nullptr) return;
    pane->ProposeText(CStringA());
    const RiferimentoData period = DateInputReference(transactions, base, row);
    const CStringA& reference = period.date;
    const CStringA pattern = GetShortDatePattern(true);
    CStringA letters = pattern;
    letters.KeepChars("dmy");
    if (!IsNumericPattern(letters)) {
        CStringA shown = reference;
        shown.FormatDate(pattern);
        pane->ProposeText(shown);
        return;
    }
    // What the cell will take, where the typing already reads as a date.
    CStringA work;
    if (ParseDateInput(typed, work, period) && work.HasText()) {
        work.FormatDate(pattern);
        pane->ProposeText(AlignWithTyped(work, typed));
        return;
    }
    work = typed;
    if (reference.HasText())
        work.DateFromInputDefaults(pattern, reference.DateYear(), reference.DateMonth(),
                                   reference.DateDay());
    else
        work.DateFromInput(pattern);
    work.FormatDate(pattern);
    pane->ProposeText(AlignWithTyped(work, typed));
}

bool ReadCommandNumber(KDTabDati& table, int row, int field, const CStringA& typed, bool unsigned_,
                       int language, CStringA& out) {
    out.Clear();
    TipoDefCampo def;
    if (!table.GetFieldDef(field, def)) return false;
    if (unsigned_) def.SetMinValue(CStringA());
    CStringA read = typed;
    if (const int code = def.ReadIncoming(read, Provenienza::TypedIn(language)); code != FieldOk) {
        if (MsgMgr* messages = GetMsgMgr())
            messages->TellRefusal(&table, typed, FieldErrorText(GetFieldErrorMessageId(code), def),
                                  Posizione(row, field));
        return false;
    }
    if (unsigned_) TakeMinusSign(read, 0);
    out = read;
    return true;
}
