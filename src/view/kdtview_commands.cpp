// The grid view's commands: its response table, the enablers of its menu items, the document
// window's menu bar, switching tables and views, F6 and the copy marquee that most commands
// drop first.
#include "view/kdtview.h"

#include "base/loadresstring.h"
#include "documents/kelaction.h"
#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/clip.h"
#include "platform/frame.h"
#include "platform/menu.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/stileriga.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/sorgentecopy.h"
#include "view/zonaselezione.h"

#include <memory>

namespace {

// Menus of a document window and the titles of the two the view appends.
enum : int {
    kMenuDocument = 3051,
    kMenuHelp = 3052,
    kMenuWindow = 3053,
    kTitleHelp = 3208,
    kTitleWindow = 3209,
    kTitleTableTip = 3206,
    kTitleViewTip = 3207,
};

// Texts of the undo and redo items.
enum : int {
    kUndoUnnamed = 3214,
    kUndoNamed = 3215,
    kUndoNone = 3216,
    kRedoUnnamed = 3217,
    kRedoNamed = 3218,
    kRedoNone = 3219,
    kAddRowText = 2177,
};

// How many views the next- and previous-view keys look through.
constexpr int kLastViewForward = 9;
constexpr int kLastViewBackward = 10;

pl::TResponseTable<KDTView>& CommandTable() {
    static pl::TResponseTable<KDTView> table;
    return table;
}

}  // namespace

// --- the response table -------------------------------------------------------------------------

void KDTView::BuildCommandTable() {
    static bool built = false;
    if (built) return;
    built = true;
    using V = KDTView;
    pl::TResponseTable<V>& t = CommandTable();
    // Commands, in the order the menus and keys list them. DropThen<> first erases the marquee
    // of a cell copy (and with it the row clipboard).
    t.Command(CmUndoId, &V::DropThen<&V::CmUndo>)
        .Command(CmRedoId, &V::DropThen<&V::CmRedo>)
        .Command(CmNothingId, &V::CmNothing)
        .Command(CmMergeFileId, &V::DropThen<&V::CmMergeFile>)
        .Command(CmExportDataId, &V::DropThen<&V::ExportData>)
        .Command(CmExportHtmlId, &V::CmExportHtml)
        .Command(CmImportDataId, &V::DropThen<&V::ImportData>)
        .Command(CmIgnoredId, &V::CmNothing)
        .Command(CmNextTableId, &V::NextTable)
        .Command(CmPreviousTableId, &V::PreviousTable)
        .Command(CmNextViewId, &V::NextView)
        .Command(CmPreviousViewId, &V::PreviousView)
        .Command(CmEditCellId, &V::CmEditCell)
        .Command(CmEditInDialogId, &V::EditCellInDialog)
        .Command(CmEscapeId, &V::CmEscape)
        .Command(CmExecuteId, &V::CmExecute)
        .Command(CmContextMenuId, &V::ShowContextMenu)
        .Command(CmPrintId, &V::CmPrintDialog)
        .Command(CmPreviewId, &V::PrintPreview)
        .Command(CmPageSetupId, &V::DropThen<&V::PageSetup>)
        .Command(CmPageBreakId, &V::DropThen<&V::TogglePageBreak>);
    AddOperationCommands(t);
    // The cursor's moves and the selection's extensions; Ctrl+Left and Ctrl+Right (and with
    // Shift) are the text-entry bar's alone.
    for (const int id : {2523, 2525, 2527, 2528, 2529, 2530, 2531, 2532, 2533, 2534, 2535, 2536,
                         2537, 2538})
        t.CommandRange(id, id, &V::CmMove);
    for (const int id : {2560, 2562, 2564, 2565, 2566, 2567, 2568, 2569, 2570, 2571, 2572, 2573,
                         2574, 2575, 2576, 2577})
        t.CommandRange(id, id, &V::CmExtend);
    // Enablers.
    t.Enabler(CmUndoId, &V::EnableUndo)
        .Enabler(CmRedoId, &V::EnableRedo)
        .Enabler(CmAddRowId, &V::EnableAddRow)
        .Enabler(CmPasteRowsId, &V::EnablePasteRows)
        .Enabler(CmPasteId, &V::EnablePaste)
        .Enabler(CmGoToOriginalRowId, &V::EnableOriginalRow)
        .Enabler(CmMemorizedLinesId, &V::EnableMemorizedLines)
        .Enabler(CmFromMemorizedId, &V::EnableFromMemorized)
        .Enabler(CmToMemorizedId, &V::EnableMemorizedLines)
        .Enabler(CmPageBreakId, &V::EnablePageBreak)
        .EnablerRange(CmDefaultStyleId, CmSize14Id, &V::EnableRowStyle)
        .Enabler(CmBoldId, &V::EnableRowStyle)
        .Enabler(CmItalicId, &V::EnableRowStyle);
}

bool KDTView::Find(pl::TEventInfo& ev) {
    BuildCommandTable();
    return CommandTable().Dispatch(*this, ev) || KelDataView::Find(ev);
}

// --- the copy marquee ---------------------------------------------------------------------------

bool KDTView::DropCopyZone() {
    if (!DropCopySource()) return false;
    KelCartella* doc = GetDocument();
    if (doc != nullptr && doc->GetUndoHistory() != nullptr)
        doc->GetUndoHistory()->SetCurrentUnit(nullptr);
    return true;
}

void KDTView::CmEscape() { DropCopyZone(); }

// --- commands -----------------------------------------------------------------------------------

void KDTView::CmMergeFile() {
    if (KelCartella* doc = GetDocument()) doc->MergeFile(nullptr, true);
}

void KDTView::CmExecute() { ExecuteCommand(CStringA()); }

// An empty command runs what the cell holds; the kind may add or remove rows meanwhile.
bool KDTView::ExecuteCommand(CStringA command) {
    // Every kind's command writes into the cursor's row or inserts lines at it; a cell that
    // typing may not change is not changed this way either.
    if (IsCellProtected(m_cursor->GetRow(), m_cursor->GetColumn())) {
        TellProtectedCell();
        return false;
    }
    if (command.Length() == 0) command = m_cursor->GetEntryText();
    KelAction* kind = GetAction();
    if (kind == nullptr ||
        !kind->ExecuteCellCommand(m_table->GetId(), m_cursor->GetRow(),
                                  m_cursor->GetColumnCopy().GetFieldNumber(), command))
        return false;
    m_cursor->Clamp();
    return true;
}

void KDTView::NextTable() { ShowNeighbourTable(true); }
void KDTView::PreviousTable() { ShowNeighbourTable(false); }

// The next visible table in tab order; past the end the walk starts once more from the first.
void KDTView::ShowNeighbourTable(bool forward) {
    KelCartella* doc = GetDocument();
    if (doc == nullptr) return;
    auto step = [doc, forward](const KelDataUnit* from) {
        return forward ? doc->NextDataUnit(from) : doc->PreviousDataUnit(from);
    };
    auto firstVisible = [&step](const KelDataUnit* from) -> KelDataUnit* {
        for (KelDataUnit* unit = step(from); unit != nullptr; unit = step(unit))
            if (unit->IsVisible()) return unit;
        return nullptr;
    };
    KelDataUnit* found = firstVisible(m_table);
    if (found == nullptr) found = firstVisible(nullptr);
    if (found != nullptr) m_window->ShowTable(found->GetId(), -1, -1, -1);
}

void KDTView::NextView() { ShowNeighbourView(true); }
void KDTView::PreviousView() { ShowNeighbourView(false); }

// Scans the view positions for the one after the current view; without one the first view
// found is taken, so the keys cycle.
void KDTView::ShowNeighbourView(bool forward) {
    const TipoVisteList& views = m_table->GetViews();
    int first = 0, taken = 0;
    bool passedCurrent = false;
    const int from = forward ? 0 : kLastViewBackward, to = forward ? kLastViewForward : 0;
    const int step = forward ? 1 : -1;
    for (int pos = from; taken == 0; pos += step) {
        const int id = views.GetNthViewId(pos, false);
        if (id != 0) {
            if (first == 0) first = id;
            if (passedCurrent)
                taken = id;
            else if (id == m_viewId)
                passedCurrent = true;
        }
        if (pos == to) break;
    }
    if (taken == 0) taken = first;
    if (taken == 0) return;
    m_viewId = taken;
    Refresh();
}

// --- the menu bar -------------------------------------------------------------------------------

// The document popups, the kind's menus, Window and ?; only the active document window's view
// puts its bar up.
int KDTView::SetMenuBar() {
    auto* child = dynamic_cast<pl::TMDIChild*>(m_window->GetParent());
    pl::TMDIClient* client = child != nullptr ? child->GetMDIClient() : nullptr;
    KelWinMgr* windows = GetWinMgr();
    if (client == nullptr || windows == nullptr || client->GetActiveMDIChild() == nullptr ||
        windows->FindByFrame(client->GetActiveMDIChild()) != m_window)
        return 1;
    auto* frame = dynamic_cast<pl::TFrameWindow*>(client->GetParent());
    std::unique_ptr<pl::TMenu> bar = pl::TMenu::Load(kMenuDocument);
    if (frame == nullptr || bar == nullptr) return 1;
    if (KelAction* kind = GetAction())
        for (int i = 0; i < 10; ++i) {
            const int menuId = kind->GetMenuId(i), titleId = kind->GetMenuTitleId(i);
            if (menuId == 0 || titleId == 0) continue;
            if (std::unique_ptr<pl::TMenu> menu = pl::TMenu::Load(menuId))
                bar->AppendPopup(LoadResString(static_cast<u32>(titleId)).View(), std::move(menu));
        }
    if (std::unique_ptr<pl::TMenu> menu = pl::TMenu::Load(kMenuWindow))
        bar->AppendPopup(LoadResString(kTitleWindow).View(), std::move(menu));
    if (std::unique_ptr<pl::TMenu> menu = pl::TMenu::Load(kMenuHelp))
        bar->AppendPopup(LoadResString(kTitleHelp).View(), std::move(menu));
    if (!frame->SetMenu(std::move(bar))) return 1;
    m_window->LoadAcceleratorTable(FinestraDati::kAcceleratorsId);
    return 0;
}

// --- tooltips of the tabs -----------------------------------------------------------------------

CStringA KDTView::GetToolTipText(int toolId) {
    if (KelCartella* doc = GetDocument()) {
        int n = kFirstTableTool;
        for (KelDataUnit* unit = doc->NextDataUnit(nullptr); unit != nullptr;
             unit = doc->NextDataUnit(unit)) {
            if (!unit->IsVisible()) continue;
            if (toolId == n) {
                CStringA text = LoadResString(kTitleTableTip);
                text += unit->GetName();
                return text;
            }
            ++n;
        }
    }
    const TipoVisteList& views = m_table->GetViews();
    int n = kFirstViewTool;
    for (int i = 0; i < views.CountVisibleViews(); ++i, ++n) {
        const int id = views.GetNthViewId(i, true);
        if (id == 0 || toolId != n) continue;
        CStringA text = LoadResString(kTitleViewTip);
        CStringA name;
        views.GetViewName(id, name);
        text += name;
        return text;
    }
    return {};
}

// --- enablers -----------------------------------------------------------------------------------

namespace {

// The undo or redo item's text: the step's name between the text's "@1" and its shortcut.
CStringA UndoItemText(const OperazioneUndo* head, int named, int unnamed, int none) {
    if (head == nullptr) return LoadResString(static_cast<u32>(none));
    if (head->GetName() == 0) return LoadResString(static_cast<u32>(unnamed));
    CStringA text = LoadResString(static_cast<u32>(named));
    CStringA name = LoadResString(static_cast<u32>(head->GetName()));
    name += '\b';
    text.Replace(CStringA("@1"), name);
    return text;
}

// Menu items take the text through their enabler; anything else (a tool-bar button) leaves
// the button alone and changes the item of the main frame's bar directly.
void GiveItemText(pl::TCommandEnabler& ce, const CStringA& text, pl::TFrameWindow* frame) {
    if (dynamic_cast<pl::TMenuItemEnabler*>(&ce) != nullptr) {
        ce.SetText(text.View());
        return;
    }
    if (frame != nullptr && frame->GetMenu() != nullptr)
        frame->GetMenu()->ModifyMenu(ce.GetId(), pl::MF_BYCOMMAND | pl::MF_STRING, ce.GetId(),
                                     text.View());
}

}  // namespace

StoriaUndo* KDTView::GetUndoHistory() const {
    KelCartella* doc = GetDocument();
    return doc != nullptr ? doc->GetUndoHistory() : nullptr;
}

void KDTView::EnableUndo(pl::TCommandEnabler& ce) {
    StoriaUndo* history = GetUndoHistory();
    const bool can = history != nullptr && history->CanUndo(m_table);
    GiveItemText(ce,
                 UndoItemText(can ? history->GetUndoOp() : nullptr, kUndoNamed, kUndoUnnamed,
                              kUndoNone),
                 GetFrame());
    ce.Enable(can);
}

void KDTView::EnableRedo(pl::TCommandEnabler& ce) {
    StoriaUndo* history = GetUndoHistory();
    const bool can = history != nullptr && history->CanRedo(m_table);
    GiveItemText(ce,
                 UndoItemText(can ? history->GetRedoOp() : nullptr, kRedoNamed, kRedoUnnamed,
                              kRedoNone),
                 GetFrame());
    ce.Enable(can);
}

void KDTView::EnableAddRow(pl::TCommandEnabler& ce) {
    const CStringA text = LoadResString(kAddRowText);
    if (text.Length() != 0) ce.SetText(text.View());
    ce.Enable(true);
}

void KDTView::EnablePasteRows(pl::TCommandEnabler& ce) {
    StoriaUndo* history = GetUndoHistory();
    ce.Enable(history != nullptr && history->GetCurrentUnit() == m_table &&
              history->GetCopiedRows().RowCount() > 0);
}

void KDTView::EnablePaste(pl::TCommandEnabler& ce) {
    std::string text;
    ce.Enable(GetCopySource() != nullptr || pl::GetClipboardHost().GetText(text));
}

void KDTView::EnableOriginalRow(pl::TCommandEnabler& ce) {
    const TipoRiga* row = RowAt(m_cursor->GetRow());
    ce.Enable(m_table->GetReportBaseId() != 0 && row != nullptr && row->GetOriginalRow() >= 0);
}

void KDTView::EnableMemorizedLines(pl::TCommandEnabler& ce) {
    ce.Enable(m_table->IsPersistent() && !m_table->IsProtected());
}

void KDTView::EnableFromMemorized(pl::TCommandEnabler& ce) {
    ce.Enable(m_table->GetSourceTableId() != 0);
}

void KDTView::EnablePageBreak(pl::TCommandEnabler& ce) {
    const TipoRiga* row = RowAt(m_cursor->GetRow());
    ce.Enable(true);
    ce.SetCheck(row != nullptr && row->HasPageBreak() ? pl::TCommandEnabler::Checked
                                                      : pl::TCommandEnabler::Unchecked);
}

// A check mark only for a single row's own style.
void KDTView::EnableRowStyle(pl::TCommandEnabler& ce) {
    ce.Enable(true);
    if (m_selection->GetTopLeft().GetRow() != m_selection->GetBottomRight().GetRow()) return;
    const TipoRiga* row = RowAt(m_cursor->GetRow());
    const int style = row != nullptr ? row->GetStyle() : 0;
    bool checked = false;
    switch (ce.GetId()) {
    case CmDefaultStyleId: checked = GetStyleSize(style) == 0; break;
    case CmSize8Id: checked = GetStyleSize(style) == 80; break;
    case CmSize10Id: checked = GetStyleSize(style) == 100; break;
    case CmSize12Id: checked = GetStyleSize(style) == 120; break;
    case CmSize14Id: checked = GetStyleSize(style) == 140; break;
    case CmBoldId: checked = IsStyleBold(style); break;
    case CmItalicId: checked = IsStyleItalic(style); break;
    default: break;
    }
    ce.SetCheck(checked ? pl::TCommandEnabler::Checked : pl::TCommandEnabler::Unchecked);
}
