// The row operations every kind uses to change whole rows with undo, and the kind's own
// dialogs and cell detail.
#include "documents/kelaction.h"

#include "base/dlgdatibase.h"
#include "base/impostazionibase.h"
#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "platform/uihost.h"

#include <memory>

namespace {

// The step is recorded on the table's view in the document's main data window, so that undo
// brings the cursor back there; without one, on the table itself.
KelDataView* ViewForUndo(KelCartella* document, KDTabDati* table) {
    // Each missing link (document, main window, view manager) yields null, which MakeStep takes as
    // the sign to record the step on the table.
    KelDataWindow* main = document != nullptr ? document->GetMainWindow() : nullptr;
    KelDataViewMgr* views = GetDataViewMgr();
    return main != nullptr && views != nullptr ? views->FindView(table, main) : nullptr;
}

// Start and count go to the step unchanged; their meaning depends on the kind of step. ReplaceRow
// passes the row and 0, InsertRows the first new row and the number of rows after it.
std::unique_ptr<OperazioneUndo> MakeStep(int kind, KelCartella* document, KDTabDati* table, int start,
                                         int count) {
    if (KelDataView* view = ViewForUndo(document, table); view != nullptr)
        return std::make_unique<OperazioneUndo>(kind, view, start, count);
    return std::make_unique<OperazioneUndo>(kind, static_cast<KelDataUnit*>(table), start, count);
}

StoriaUndo* HistoryOf(KelCartella* document) {
    return document != nullptr ? document->GetUndoHistory() : nullptr;
}

}  // namespace

// Nothing is changed, notified or recorded when the table is null or the row cannot be read.
// Otherwise the order matters: the changing hook, the undo step with the old content, the new
// content, then the changed hook and the views.
bool KelAction::ReplaceRow(KDTabDati* table, int row, const TipoRiga& newRow) {
    if (table == nullptr) return false;
    TipoRiga old;
    if (!table->GetRow(row, old)) return false;
    // The hook runs while the table still holds the old row, so a kind can take back what that row
    // contributed before NotifyRowChanged reports the new one.
    NotifyRowChanging(table->GetId(), row);
    if (StoriaUndo* history = HistoryOf(GetCartella()); history != nullptr) {
        std::unique_ptr<OperazioneUndo> step = MakeStep(OperazioneUndo::PutRowsBack, GetCartella(), table, row, 0);
        step->SetName(kUndoEdit);
        step->SaveRow(old, row);
        history->Push(std::move(step));
    }
    (void)table->SetRow(row, newRow);  // the row exists: GetRow has just read it
    table->SetModified(true);
    NotifyRowChanged(table->GetId(), row);
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(table, HintRowsChanged, row, 1);
    return true;
}

// False is returned only for a null table. A container that is not a RigaList, or one without
// readable rows, inserts nothing and still returns true, with no undo step and no modified mark.
bool KelAction::InsertRows(KDTabDati* table, int undoNameId, bool wholeDocument, Container* rows,
                           int position) {
    if (table == nullptr) return false;
    // In a table of 10 rows, positions -1 and 12 both become 10, which appends; 10 itself is valid
    // and appends too.
    if (position < 0 || position > table->RowCount()) position = table->RowCount();
    const int start = position;
    // Taken before the first insertion, since the undo step must carry the mark the rows had
    // before this change.
    const u64 rowsBefore = table->GetRows().GetChangeMark();
    int inserted = 0;
    if (auto* list = dynamic_cast<RigaList*>(rows); list != nullptr) {
        WaitToolAccess progress(list->RowCount());
        for (int i = 0; i < list->RowCount(); ++i) {
            if (WaitTool* tool = GetWaitTool()) tool->Step(1);
            TipoRiga row;
            // A row that cannot be read is skipped without moving position, so the inserted rows
            // stay contiguous and one start and count describe them.
            if (!list->GetRow(i, row)) continue;
            // Checked anew for each row because the table grows with it. Appending at 10 makes the
            // count 11 and position 11, so the following row is appended as well.
            if (position >= table->RowCount()) {
                table->GetRows().AddRow(row);
            } else {
                TipoRigaCreator creator(table->GetRows());
                new (creator) TipoRiga(row);
                creator.InsertAt(static_cast<u32>(position));
            }
            NotifyRowChanged(table->GetId(), position);
            ++position;
            ++inserted;
        }
    }
    if (inserted == 0) return true;
    StoriaUndo* history = HistoryOf(GetCartella());
    // With zero undo levels no step is built at all; the rows are still inserted and shown.
    if (history != nullptr && history->GetMaxLevels() != 0) {
        std::unique_ptr<OperazioneUndo> step =
            MakeStep(OperazioneUndo::RemoveRows, GetCartella(), table, start, inserted - 1);
        step->SetName(undoNameId);
        step->SetRowsBefore(rowsBefore);
        if (wholeDocument) step->SetDocument(CartellaOf(table));
        history->Push(std::move(step));
    }
    table->SetModified(true);
    if (KelDataViewMgr* views = GetDataViewMgr()) views->NotifyViews(table, HintRowsInserted, start, inserted - 1);
    return true;
}

// Brings the Memorized lines table up to date with its owner, but only when it currently shows the
// lines of tableId; lines shown for another table are left alone.
void KelAction::RefreshMemorizedLines(int tableId) {
    KelCartella* document = GetCartella();
    if (document == nullptr) return;
    KDTabDati* memo = document->FindTable(kIdMemorizedLines);
    KDTabDati* source = document->FindTable(tableId);
    if (memo == nullptr || source == nullptr || memo->GetSourceTableId() != tableId) return;
    memo->SetViews(source->GetViews());
    memo->ReplaceAllRows(source->GetSecondRows());
    // The content now equals what the owner keeps. Left modified, it would make the document count
    // as modified and be copied back by CommitMemorizedLines.
    memo->SetModified(false);
    NotifyWholeUnit(memo);
}

// The dialog works on copies of the two headers; they reach the document only after OK, so any
// other way out changes nothing and returns false.
bool KelAction::EditBasicData(pl::TWindow* parent) {
    KelCartella* document = GetCartella();
    if (document == nullptr) return false;
    DatiBaseCartella& data = document->GetBasicData();
    DlgDatiBase dialog(parent);
    dialog.SetHeaders(data.Intestazione1, data.Intestazione2);
    if (document->GetHelpContextId() != 0) dialog.SetHelpId(document->GetHelpContextId());
    if (dialog.Execute() != pl::IDOK) return false;
    document->SetModified(true);
    data.Intestazione1 = dialog.GetHeader1();
    data.Intestazione2 = dialog.GetHeader2();
    if (KelWinMgr* windows = GetWinMgr())
        windows->RefreshDocumentWindows(document, KelWinMgr::RefreshCaptionOnly, 0, 0);
    return true;
}

DecimalFormat KelAction::GetAmountFormat() const {
    if (m_document != nullptr) return m_document->GetBasicData().DecimaliImporto;
    const ImpostazioniBase* settings = GetSettings();
    return DecimalFormat(settings->DecimalAmount, settings->Round05Up);
}

// The rows whose field holds the same value, in the Selections table shown in the window.
// Grid views come with the view subsystem, so the window keeps its own choice of view.
void KelAction::OpenCellDetail(KelDataWindow* window, int tableId, int row, int field) {
    KelCartella* document = GetCartella();
    KDTabDati* table = document != nullptr ? document->FindTable(tableId) : nullptr;
    // A field of -1 stands for the whole row and has no single value to match, so it ends here
    // with the other values below 1.
    if (table == nullptr || field <= 0) return;
    CStringA text;
    table->GetCellText(row, field, text);
    // An empty cell passes an empty text, and SelectMatchingRows then asks the user for the value.
    // Called on the Selections table itself, it narrows the rows already there.
    KDTabDati* selection = document->SelectMatchingRows(tableId, field, text);
    if (selection != nullptr && window != nullptr) window->ShowTable(selection->GetId(), -1, -1, -1);
}
