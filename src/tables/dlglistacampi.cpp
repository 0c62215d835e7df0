/*
 * Lets the user reorder, edit, add and mark columns as deleted in the dialog's own copy of a view.
 * List row i stands for column i of that copy, so the row from Selected serves directly as a
 * column position. A command that changes columns does so in the copy and then calls Refresh,
 * which rebuilds the list and selects a row again.
 */
#include "tables/dlglistacampi.h"

#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "tables/dlgcoldativis.h"
#include "tables/dlgcoldefdati.h"
#include "tables/dlgdeftabstampa.h"
#include "tables/tipocolonna.h"

namespace {

constexpr int kViewCaption = 3207;
constexpr int kMsgSystemField = 3601;
constexpr int kDeletedName = 3605;

}  // namespace

DlgListaCampi::DlgListaCampi(pl::TWindow* parent, const ColonnaList& columns, int selectedIndex)
    : KelDialogWindow(parent, kTemplateId), m_columns(columns), m_index(selectedIndex) {
    SetHelpId(kHelpId);
}

bool DlgListaCampi::Find(pl::TEventInfo& ev) {
    using Self = DlgListaCampi;
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(kUpId, &Self::CmUp)
                                  .Command(kDownId, &Self::CmDown)
                                  .Command(kDeleteId, &Self::CmDelete)
                                  .Command(kEditAttributesId, &Self::CmEditAttributes)
                                  .Command(kEditDataId, &Self::CmEditData)
                                  .Command(kAddId, &Self::CmAdd)
                                  .Command(kPageFormatId, &Self::CmPageFormat)
                                  .Notify(kListId, pl::LBN_DBLCLK, &Self::CmEditAttributes);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgListaCampi::SetupWindow() {
    KelDialogWindow::SetupWindow();
    CStringA caption = LoadResString(kViewCaption);
    caption += m_columns.GetName();
    SetCaption(caption.View());
    // For a derived table the add, delete and data buttons are hidden; moving, display attributes
    // and page format stay.
    for (int id : {kAddId, kDeleteId, kEditDataId}) ShowItem(id, !m_displayOnly);
    Refresh(m_index);
}

// "*" for a shown column, a blank for a hidden one, then its name.
void DlgListaCampi::Refresh(int select) {
    pl::TControl* list = GetControl(kListId);
    if (list == nullptr) return;
    list->ClearList();
    for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
        TipoColonna column;
        m_columns.GetColumnAt(i, column);
        CStringA line(column.IsVisible() ? "*" : " ");
        line += column.GetName();
        list->AddString(line.View());
    }
    if (select >= 0) list->SetSelIndex(select);
}

int DlgListaCampi::Selected() const {
    const pl::TControl* list = GetControl(kListId);
    return list != nullptr ? list->GetSelIndex() : -1;
}

void DlgListaCampi::CmUp() {
    const int i = Selected();
    // Stops for the first row and for no selection (-1). From row 3, columns 3 and 2 change places
    // and row 2 is selected, so the selection follows the column and repeated presses carry it
    // further.
    if (i <= 0) return;
    m_columns.SwapColumns(i, i - 1);
    Refresh(i - 1);
}

void DlgListaCampi::CmDown() {
    const int i = Selected();
    // With 5 columns, row 4 is the last one and has nothing below it to swap with.
    if (i < 0 || i >= m_columns.GetColumnCount() - 1) return;
    m_columns.SwapColumns(i, i + 1);
    Refresh(i + 1);
}

void DlgListaCampi::CmDelete() {
    TipoColonna column;
    // No selection arrives here as -1, and the command relies on GetColumnAt answering false for
    // it.
    if (!m_columns.GetColumnAt(Selected(), column)) return;
    if (column.IsSystem()) {
        if (MsgMgr* messages = GetMsgMgr()) messages->ShowMessage(kMsgSystemField);
        return;
    }
    CStringA name = LoadResString(kDeletedName);
    name.MakeIdentifier();
    // The column is marked, renamed and hidden rather than taken out, so later columns keep their
    // positions and rows.
    column.SetDeleted(true);
    column.SetName(name, true);
    column.SetVisible(false);
    m_columns.ReplaceColumn(column);
    Refresh(0);
}

bool DlgListaCampi::EditableSelected(TipoColonna& out) const {
    return m_columns.GetColumnAt(Selected(), out) && !out.IsMarkedDeleted();
}

void DlgListaCampi::CmEditAttributes() {
    TipoColonna column;
    if (!EditableSelected(column)) return;
    DlgColDatiVis dialog(this, column);
    if (dialog.Execute() != pl::IDOK) return;
    m_columns.ReplaceColumn(dialog.GetColumn());
    // Selected is evaluated before Refresh clears the list, so the edited row is selected again.
    Refresh(Selected());
}

void DlgListaCampi::CmEditData() {
    TipoColonna column;
    if (!EditableSelected(column)) return;
    DlgColDefDati dialog(this, column, false);
    // The data dialog gets the columns as they stand in this copy, with the changes made since
    // this dialog opened.
    dialog.GetCheckList() = m_columns;
    if (dialog.Execute() != pl::IDOK) return;
    m_columns.ReplaceColumn(dialog.GetColumn());
    Refresh(Selected());
}

void DlgListaCampi::CmAdd() {
    const int field = m_columns.GetFreeFieldNumber();
    // A number below the first user field is not given to a new column; the command ends before
    // the data dialog opens.
    if (field < kFirstUserField) return;
    const TipoColonna column("", field, TipoDefCampo(TipoDefCampo::Text), kNewFieldWidth);
    DlgColDefDati dialog(this, column, true);
    dialog.GetCheckList() = m_columns;
    if (dialog.Execute() != pl::IDOK) return;
    // The next line selects the last row as the new column, so position -1 has to mean the end of
    // the list.
    m_columns.InsertColumnAt(dialog.GetColumn(), -1);
    Refresh(m_columns.GetColumnCount() - 1);
}

void DlgListaCampi::CmPageFormat() {
    DlgDefTabStampa dialog(this, m_columns.GetPageSetup());
    if (dialog.Execute() != pl::IDOK) return;
    DefStruTabStampa setup;
    dialog.GetPageSetup(setup);
    m_columns.SetPageSetup(setup);
}
