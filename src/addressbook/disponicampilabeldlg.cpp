/*
 * Composes the field list of a label by appending columns and separators to a copy of the layout.
 * Setup fills both choice lists; a button and a double click on its list share one handler, and
 * each handler that changes the entries then calls RefreshPreview, which rebuilds the preview from
 * them. An entry is a plain number: a separator code, a column's field number, or 0 where the list
 * ends.
 */
#include "addressbook/disponicampilabeldlg.h"

#include "base/loadresstring.h"
#include "platform/dialog.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"

#include <iterator>

namespace {

// Indexed by the selected row of the separator list, so the order must match kSeparatorStrings:
// the second row, index 1, appends kLabelLineEnd.
constexpr int kSeparatorCodes[] = {kLabelBlank, kLabelLineEnd, kLabelAlwaysLine};
// Bounds the preview to entries 1 to 255 if no 0 ends the list earlier.
constexpr int kMaxPreviewEntries = 256;

}  // namespace

DisponiCampiLabelDlg::DisponiCampiLabelDlg(pl::TWindow* parent, const ColonnaList& columns,
                                           const StruStampaEtichette& layout)
    : KelDialogWindow(parent, kTemplateId), m_columns(columns), m_layout(layout) {
    SetHelpId(kHelpId);
}

const pl::TResponseTable<DisponiCampiLabelDlg>& DisponiCampiLabelDlg::Responses() {
    using Self = DisponiCampiLabelDlg;
    static const auto table = pl::TResponseTable<Self>()
                                  .Command(AddField, &Self::CmAddField)
                                  .Notify(FieldList, pl::LBN_DBLCLK, &Self::CmAddField)
                                  .Command(AddSeparator, &Self::CmAddSeparator)
                                  .Notify(SeparatorList, pl::LBN_DBLCLK, &Self::CmAddSeparator)
                                  .Command(DeleteLast, &Self::CmDeleteLast)
                                  .Command(DeleteAll, &Self::CmDeleteAll);
    return table;
}

bool DisponiCampiLabelDlg::Find(pl::TEventInfo& ev) {
    return Responses().Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DisponiCampiLabelDlg::SetupWindow() {
    KelDialogWindow::SetupWindow();
    if (pl::TControl* list = GetControl(FieldList)) {
        for (int i = 0; i < m_columns.GetColumnCount(); ++i) {
            TipoColonna column;
            // CmAddField uses the selected row as a column index, so the names go in in column
            // order.
            if (m_columns.GetColumnAt(i, column)) AddListString(list, column.GetName());
        }
    }
    if (pl::TControl* list = GetControl(SeparatorList)) {
        for (int id : kSeparatorStrings) AddListString(list, LoadResString(id));
    }
    RefreshPreview();
}

void DisponiCampiLabelDlg::CmAddField() {
    pl::TControl* list = GetControl(FieldList);
    const int index = list != nullptr ? list->GetSelIndex() : pl::LB_ERR;
    TipoColonna column;
    // A missing list and a list with no selection both give LB_ERR, which is negative, and end
    // here.
    if (index < 0 || !m_columns.GetColumnAt(index, column)) return;
    // A column numbered like a separator could never be told from one in the field list.
    const int field = column.GetFieldNumber();
    // An entry of 0 ends the list when it is read back, so a field numbered 0 would hide whatever
    // was appended after it.
    if (field == 0 || IsLabelSeparator(field)) return;
    m_layout.AppendEntry(field);
    RefreshPreview();
}

void DisponiCampiLabelDlg::CmAddSeparator() {
    pl::TControl* list = GetControl(SeparatorList);
    const int index = list != nullptr ? list->GetSelIndex() : pl::LB_ERR;
    if (index < 0 || index >= static_cast<int>(std::size(kSeparatorCodes))) return;
    m_layout.AppendEntry(kSeparatorCodes[index]);
    RefreshPreview();
}

void DisponiCampiLabelDlg::CmDeleteLast() {
    // Relies on the highest tag belonging to the entry appended last.
    m_layout.fields.RemoveField(m_layout.fields.MaxTag());
    RefreshPreview();
}

void DisponiCampiLabelDlg::CmDeleteAll() {
    // Replaces only the entries; the margins, counts and font choice in the layout stay.
    m_layout.fields = ContCampo();
    RefreshPreview();
}

void DisponiCampiLabelDlg::RefreshPreview() {
    pl::TControl* list = GetControl(Preview);
    if (list == nullptr) return;
    list->ClearList();
    CStringA line;
    // Emits the line collected so far and empties it, so that the next entry starts a new row.
    auto addLine = [&] {
        AddListString(list, line);
        line = CStringA();
    };
    for (int entry = 1; entry < kMaxPreviewEntries; ++entry) {
        const int code = m_layout.EntryAt(entry);
        if (code == 0) break;
        if (code == kLabelBlank) {
            line += LoadResString(7216);
        } else if (code == kLabelLineEnd) {
            // The separator's own text goes in before the row is closed, so name, blank, surname,
            // line end shows as one row with both separators visible in it.
            line += LoadResString(7217);
            addLine();
        } else if (code == kLabelAlwaysLine) {
            line += LoadResString(7218);
            addLine();
        } else {
            TipoColonna column;
            // A field number without a matching column adds nothing to the preview, but its entry
            // stays in the layout.
            if (m_columns.GetColumn(code, column)) line += column.GetName();
        }
    }
    // Shows a last line that no line end has closed yet.
    if (line.HasText()) addLine();
    // Selecting the last line and clearing the selection brings the end into view.
    if (list->GetCount() > 0) {
        list->SetSelIndex(list->GetCount() - 1);
        list->SetSelIndex(-1);
    }
}
