// The grid view's commands that reorganise or restyle its table: extraction, sorting and the
// restoring of the order before a sort, the row styles, the default style, row heights, the
// copy of the row above (F4) and the set-up of the table's fields.
#include "view/kdtview.h"

#include "base/loadresstring.h"
#include "platform/uihost.h"
#include "tables/azionitabella.h"
#include "tables/dlgcoldativis.h"
#include "tables/dlglistacampi.h"
#include "tables/dlgscegliordine.h"
#include "tables/keldataview.h"
#include "tables/ordineprecedente.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "base/msgmgr.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/gridops.h"
#include "view/zonaselezione.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

using namespace gridops;

namespace {

constexpr int kMsgNoRowMeets = 9831;
constexpr int kMsgWouldRound = 9880;
constexpr int kMsgGuardedRowsHold = 9941;
constexpr int kCaptionProgram = 3151;

// A locked or protected row keeps what it holds by every road: a change of the fields that
// would rewrite one of its values (cells is each value rewritten, as row and field) or remove
// one (the deleted fields) is refused, told once, naming the rows, at the first of them.
bool KeepsGuardedRows(KDTabDati& table, const std::vector<std::pair<int, int>>& cells,
                      const std::vector<int>& deleted) {
    const RigaList& rows = table.GetRows();
    std::vector<std::pair<int, int>> held;
    for (const auto& [row, field] : cells)
        if (!rows.IsRowUnprotected(row)) held.emplace_back(row, field);
    if (!deleted.empty()) {
        CStringA value;
        for (int r = 0; r < rows.RowCount(); ++r) {
            if (rows.IsRowUnprotected(r)) continue;
            for (int field : deleted)
                if (rows.GetCellText(r, field, value) && value.HasText()) held.emplace_back(r, field);
        }
    }
    if (held.empty()) return true;
    std::sort(held.begin(), held.end());
    CStringA named;
    int last = -1;
    for (const auto& [row, field] : held) {
        if (row == last) continue;
        last = row;
        if (named.HasText()) named += ", ";
        CStringA number;
        number.SetInt(row + 1, true);
        named += number;
    }
    CStringA text = LoadResString(kMsgGuardedRowsHold);
    text.Replace(CStringA("@1"), named);
    if (MsgMgr* messages = GetMsgMgr())
        messages->AddMessage(&table, text, Posizione(held.front().first, held.front().second));
    return false;
}

void NotifyViews(KDTabDati* table, int code, int first, int second) {
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(table, code, first, second);
}

// A step that puts back the whole row list as it is now.
std::unique_ptr<OperazioneUndo> RowsStep(KDTView& view, int kind, int name) {
    auto step = NewStep(view, kind, 0, 0, name);
    step->GetSavedRows().Assign(view.GetTabDati()->GetRows());
    return step;
}

// The selected rows get the style newStyle gives for each row's own style; one step puts the
// changed rows back.
template <class Fn>
void RestyleRows(KDTView& view, Fn newStyle) {
    KDTabDati* table = view.GetTabDati();
    const int top = view.GetSelection().GetTopLeft().GetRow();
    const int bottom = view.GetSelection().GetBottomRight().GetRow();
    std::unique_ptr<OperazioneUndo> step;
    if (KeepsSteps(view)) step = NewStep(view, OperazioneUndo::PutRowsBack, top, 0, kUndoRowStyle);
    {
        WaitToolAccess progress(bottom - top + 1, kLabelPleaseWait);
        RigaList& rows = table->GetRows();
        for (int r = top; r <= bottom; ++r) {
            TipoRiga* row = rows.RowAt(r);
            if (row == nullptr) break;
            const int style = newStyle(row->GetStyle());
            if (style != row->GetStyle()) {
                if (step != nullptr) step->SaveRow(*row, r);
                row->SetStyle(style);
            }
            Step();
        }
    }
    table->SetModified(true);
    Push(view, std::move(step));
    NotifyViews(table, HintTableChanged, 0, 0);
}

// A new type, or other places for numbers, rewrites the values a column holds.
bool ChangesValues(const TipoDefCampo& before, const TipoDefCampo& after) {
    if (before.GetType() != after.GetType()) return true;
    if (!after.HoldsNumbers()) return false;
    DecimalFormat was, is;
    before.GetDecimalFormat(was);
    after.GetDecimalFormat(is);
    return was.decimals != is.decimals;
}

// Whether def, reading given as it reads it (into read), rounds it to its places: read at the
// most places a field holds, it would be another number.
bool Rounds(const TipoDefCampo& def, const CStringA& given, const Provenienza& from,
            const CStringA& read) {
    if (!def.HoldsNumbers()) return false;
    DecimalFormat places;
    def.GetDecimalFormat(places);
    TipoDefCampo finest = def;
    finest.SetDecimalFormat(kMaxHeldDecimals, places.RoundsHalfUp());
    CStringA exact = given;
    if (finest.ReadIncoming(exact, from) != FieldOk) return false;
    return exact.ToLongDouble() != read.ToLongDouble();
}

}  // namespace

void KDTView::ExtractRows() {
    if (m_table->IsProtected()) {
        Tell(m_table, kMsgProtectedTable);
        return;
    }
    // Any protected row of the table, selected or not: the extraction removes rows anywhere.
    if (m_table->HasProtectedRows(0, m_table->RowCount() - 1)) {
        Tell(m_table, kMsgProtectedRows);
        return;
    }
    int field = 0;
    m_columns.GetFieldNumberAt(m_cursor->GetColumn(), field);
    DlgScegliPerEstrazione dialog(m_window, m_table->GetColumnList(), field);
    dialog.SetLanguage(GetLanguage());
    if (dialog.Execute() != pl::IDOK) return;
    StruRigheEstrai condition;
    condition.FromDialog(dialog);
    // A condition no row meets would empty the table: the user is told, and decides.
    if (m_table->RowCount() > 0 && !m_table->AnyRowMeets(condition) &&
        pl::MessageBox(m_window, LoadResString(kMsgNoRowMeets).View(),
                       LoadResString(kCaptionProgram).View(),
                       pl::MB_YESNO | pl::MB_ICONQUESTION | pl::MB_DEFBUTTON2) != pl::IDYES)
        return;
    AzioniTabella* kind = m_table->GetAction();
    const int id = m_table->GetId();
    // One bar for the rows going out of the kind's sums, the extraction and the kept rows
    // coming back. The bar keeps room for every pass from the start, the rows coming back
    // counted as all of them until the extraction tells how many stay.
    WaitToolAccess progress(0, kLabelExtracting);
    const int rows = m_table->RowCount();
    const bool keepsSteps = KeepsSteps(*this);
    if (WaitTool* tool = GetWaitTool()) tool->Expect(rows + (keepsSteps ? 2 : 1) * rows + rows);
    {
        WaitToolAccess going(rows);
        if (kind != nullptr) kind->NotifyAllRowsChanging(id, rows);
    }
    if (keepsSteps) {
        // The step takes the table's rows themselves; the table keeps copies of those it keeps.
        auto step = NewStep(*this, OperazioneUndo::ReplaceRowsTold, 0, 0, kUndoExtractRows);
        m_table->ExtractRows(condition, &step->GetSavedRows());
        Push(*this, std::move(step));
    } else {
        m_table->ExtractRows(condition);
    }
    if (WaitTool* tool = GetWaitTool()) tool->Expect(m_table->RowCount());
    WaitToolAccess coming(m_table->RowCount());
    if (kind != nullptr) kind->NotifyAllRowsChanged(id, m_table->RowCount());
}

void KDTView::SortRows() {
    StruRigheSort spec;
    m_columns.GetFieldNumberAt(m_cursor->GetColumn(), spec.keyField[0]);
    const int top = m_selection->GetTopLeft().GetRow(),
              bottom = m_selection->GetBottomRight().GetRow();
    // The selection's rows bound the sort even when the user ticks "selected rows only" for a
    // single row; without them the whole table would be sorted.
    spec.range = top != bottom ? 1 : 0;
    spec.first = top;
    spec.last = bottom;
    DlgScegliCampiPerSort dialog(m_window, m_table->GetColumnList(), spec);
    if (dialog.Execute() != pl::IDOK) return;
    spec.FromDialog(dialog);
    // Made before the sort, the step holds the table's modified flag and cursor of before;
    // instead of a copy of the rows it keeps the order and what the sort wrote into them.
    std::unique_ptr<OperazioneUndo> step;
    if (KeepsSteps(*this)) step = NewStep(*this, OperazioneUndo::ReorderRows, 0, 0, kUndoSortRows);
    auto former = std::make_unique<OrdinePrecedente>(dialog.GetSaveOrder(), step != nullptr);
    m_table->SortRows(spec, former.get());
    if (step == nullptr) return;
    step->SetFormerOrder(std::move(former));
    Push(*this, std::move(step));
}

void KDTView::RestoreSort() {
    StruRigheSort spec;
    spec.keyField[0] = RigaList::kFieldFormerPosition;
    spec.keyKind[0] = 1;  // a number
    spec.ascending[0] = 1;
    std::unique_ptr<OperazioneUndo> step;
    if (KeepsSteps(*this)) step = RowsStep(*this, OperazioneUndo::ReplaceRows, kUndoRestoreSort);
    RigaList& rows = m_table->GetRows();
    // A row added after the sort takes the position of the row above it, so the stable sort
    // keeps it right behind that row.
    CStringA last;
    Ring ring(rows);
    for (bool on = ring.First(); on; on = ring.Next()) {
        TipoRigaLock row(ring);
        if (row == nullptr) continue;
        CStringA position;
        row->GetFieldText(RigaList::kFieldFormerPosition, position);
        if (position.HasText())
            last = position;
        else if (last.HasText())
            row->SetFieldText(RigaList::kFieldFormerPosition, last);
    }
    m_table->SortRows(spec);
    rows.SetOrderSaved(false);
    rows.RemoveField(RigaList::kFieldFormerPosition);
    Push(*this, std::move(step));
}

void KDTView::SetRowSize(int size) {
    const int cursor = m_cursor->GetRowCopy().GetStyle();
    RestyleRows(*this, [&](int) {
        return MakeStyleNumber(size, IsStyleBold(cursor), IsStyleItalic(cursor));
    });
}

void KDTView::SetRowStyle(int style) {
    RestyleRows(*this, [&](int) { return NormaliseStyleNumber(style); });
}

void KDTView::SetRowBold(bool bold) {
    const int cursor = m_cursor->GetRowCopy().GetStyle();
    RestyleRows(*this, [&](int own) {
        return MakeStyleNumber(GetStyleSize(own), bold, IsStyleItalic(cursor));
    });
}

void KDTView::SetRowItalic(bool italic) {
    const int cursor = m_cursor->GetRowCopy().GetStyle();
    RestyleRows(*this, [&](int own) {
        return MakeStyleNumber(GetStyleSize(own), IsStyleBold(cursor), italic);
    });
}

void KDTView::StyleAsDefault() {
    KelCartella* doc = GetDocument();
    if (doc == nullptr) return;
    // Only the size: bold and italic are not part of the default.
    doc->GetBasicData().StileDefault = GetStyleSize(m_cursor->GetRowCopy().GetStyle());
    doc->SetModified(true);
    if (KelWinMgr* windows = GetWinMgr())
        windows->RefreshDocumentWindows(doc, KelWinMgr::RefreshViewAndCaption, 0, 0);
}

void KDTView::CalculateRowHeight() {
    CalculateRowLines(m_selection->GetTopLeft().GetRow(), m_selection->GetBottomRight().GetRow());
    MeasureAndLayout();
    InvalidateGrid();
}

void KDTView::CalculateAllRowHeights() {
    CalculateRowLines(0, GetRowCount() - 1);
    MeasureAndLayout();
    InvalidateGrid();
}

bool KDTView::CopyFromAbove() {
    const int top = m_selection->GetTopLeft().GetRow(),
              bottom = m_selection->GetBottomRight().GetRow();
    const int left = m_selection->GetTopLeft().GetColumn();
    const int right = m_selection->GetBottomRight().GetColumn();
    if (m_table->HasProtectedRows(top, bottom)) {
        Tell(m_table, kMsgProtectedRows);
        return false;
    }
    const int source = top - 1;
    if (source < 0) return false;
    auto step = NewStep(*this, OperazioneUndo::PutRowsBack, top, 0, kUndoEdit);
    const RigaList& rows = m_table->GetRows();
    for (int r = top; r <= bottom; ++r) {
        TipoRiga before;
        if (!m_table->GetRow(r, before)) break;
        for (int c = left; c <= right; ++c) {
            if (!rows.IsRowUnprotected(r) || !m_columns.IsColumnEditableAt(c)) continue;
            CStringA text;
            GetCellTextAt(source, c, text);
            TipoDefCampo def;
            m_columns.GetFieldDefAt(c, def);
            // a refusal is told by the table
            (void)SetCellTextAt(r, c, text, Provenienza::CopiedFrom(def, GetLanguage()));
        }
        step->SaveRow(before, r);
    }
    Push(*this, std::move(step));
    return true;
}

void KDTView::SetUpFields() {
    int field = 0;
    m_columns.GetFieldNumberAt(m_cursor->GetColumn(), field);
    ColonnaList copy;
    m_table->GetViews().GetView(copy, m_viewId);
    int position = 0;
    if (!copy.FindColumn(field, position)) position = 0;
    DlgListaCampi dialog(m_window, copy, position);
    dialog.SetDerivedTable(m_table->GetFieldDefinitionSourceId() != 0);
    if (dialog.Execute() != pl::IDOK) return;
    const ColonnaList& columns = dialog.GetColumns();
    bool deletes = false;
    std::vector<int> deleted;
    std::vector<TipoColonna> retyped;
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
        TipoColonna column;
        if (!columns.GetColumnAt(i, column)) continue;
        if (column.IsMarkedDeleted()) {
            deletes = true;
            deleted.push_back(column.GetFieldNumber());
            continue;
        }
        TipoDefCampo before;
        if (m_table->GetFieldDef(column.GetFieldNumber(), before) &&
            ChangesValues(before, column.GetFieldDef()))
            retyped.push_back(column);
    }
    // A column of another type or other decimals keeps its values, each read as a copy of a
    // cell of its old definition: one the new definition cannot read, or would round, refuses
    // the whole change, told at its cell. What the grid shows, the file holds and an export
    // writes thus stays one value in the column's places, which an import reads back as such.
    std::vector<Retyped> values;
    if (!ReadAsNewTypes(retyped, values)) return;
    std::vector<std::pair<int, int>> rewritten;
    for (const Retyped& v : values)
        if (!v.memorized) rewritten.emplace_back(v.row, v.field);
    if (!KeepsGuardedRows(*m_table, rewritten, deleted)) return;
    const bool rewrites = deletes || !values.empty();
    std::unique_ptr<OperazioneUndo> step =
        rewrites ? RowsStep(*this, OperazioneUndo::ReplaceRows, kUndoEditView)
                 : NewStep(*this, OperazioneUndo::StateOnly, 0, 0, kUndoEditView);
    step->SetSavedViews(m_table->GetViews());
    if (rewrites) {
        // The deleted column's data also leaves the memorized lines: the same step brings
        // them back.
        auto lines = NewStep(*this, OperazioneUndo::ReplaceMemorized, 0, 0, kUndoEditView);
        lines->GetSavedRows().Assign(m_table->GetSecondRows());
        step->SetNext(lines.release());
    }
    Push(*this, std::move(step));
    m_table->SetModified(true);
    m_table->GetViews().StoreView(columns);
    m_table->ApplyFieldDefinitions(columns);
    for (const Retyped& v : values)
        (void)(v.memorized ? m_table->GetSecondRows() : m_table->GetRows())
            .SetCellText(v.row, v.field, v.text);
    if (KelCartella* doc = GetDocument()) doc->PropagateFieldDefinitions(m_table->GetId(), columns);
    NotifyViews(m_table, HintViewChanged, m_viewId, 0);
}

bool KDTView::ReadAsNewTypes(const std::vector<TipoColonna>& retyped,
                             std::vector<Retyped>& values) const {
    const int language = GetLanguage();
    for (const bool memorized : {false, true}) {
        const RigaList& rows = memorized ? m_table->GetSecondRows() : m_table->GetRows();
        for (const TipoColonna& column : retyped) {
            const int field = column.GetFieldNumber();
            // The table still holds the old definition. Its stored texts are no typing: read
            // as typed, "1.125" would be 1125 under German settings and a date's digits an
            // amount.
            TipoDefCampo old;
            if (!m_table->GetFieldDef(field, old)) continue;
            const Provenienza copied = Provenienza::CopiedFrom(old, language);
            for (int r = 0; r < rows.RowCount(); ++r) {
                CStringA stored;
                rows.GetCellText(r, field, stored);
                if (!stored.HasText()) continue;
                CStringA read = stored;
                const int code = column.GetFieldDef().ReadIncoming(read, copied);
                if (code != FieldOk || Rounds(column.GetFieldDef(), stored, copied, read)) {
                    if (MsgMgr* messages = GetMsgMgr())
                        messages->ShowItemTextAt(
                            m_table, stored,
                            code != FieldOk ? FieldErrorText(GetFieldErrorMessageId(code),
                                                             column.GetFieldDef())
                                            : LoadResString(kMsgWouldRound),
                            Posizione(memorized ? -1 : r, field));
                    return false;
                }
                if (read != stored) values.push_back({memorized, r, field, read});
            }
        }
    }
    return true;
}

void KDTView::EditColumnDisplay(int c) {
    int field = 0;
    if (!m_columns.GetFieldNumberAt(c, field)) return;
    ColonnaList copy;
    m_table->GetViews().GetView(copy, m_viewId);
    int index = 0;
    TipoColonna column;
    if (!copy.FindColumn(field, index) || !copy.GetColumnAt(index, column)) return;
    DlgColDatiVis dialog(m_window, column);
    if (dialog.Execute() != pl::IDOK) return;
    auto step = NewStep(*this, OperazioneUndo::StateOnly, 0, 0, kUndoEditView);
    step->SetSavedViews(m_table->GetViews());
    Push(*this, std::move(step));
    copy.ReplaceColumn(dialog.GetColumn());
    // The table's flag, as every "Edit view" step sets it, so that undo can clear it again.
    m_table->SetModified(true);
    m_table->GetViews().StoreView(copy);
}
