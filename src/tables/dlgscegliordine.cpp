/*
 * Two dialogs that choose columns: one takes up to three sort keys, the other a single condition
 * for extracting rows. Both fill their column combos with FillColumns, which puts a blank entry
 * first, so combo entry n stands for column n - 1. Set-up shows the stored choice, and CanClose
 * reads the controls back into the members, returning false to keep the dialog open when the
 * choice is not usable.
 */
#include "tables/dlgscegliordine.h"

#include "base/loadresstring.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

namespace {

constexpr int kNoConditionMsg = 3161;
constexpr int kConditionLabelId = 102;

// An empty first entry (no key, no field), then every column by name.
void FillColumns(pl::TControl* combo, const ColonnaList& columns, int selectField) {
    if (combo == nullptr) return;
    combo->ClearList();
    combo->AddString(" ");
    int select = 0;
    for (int i = 0; i < columns.GetColumnCount(); ++i) {
        TipoColonna column;
        columns.GetColumnAt(i, column);
        AddListString(combo, column.GetName());
        // The blank entry shifts the columns by one: the column at position 2 is entry 3. Field 0,
        // or a field that no column has, leaves the blank entry selected.
        if (selectField != 0 && column.GetFieldNumber() == selectField) select = i + 1;
    }
    combo->SetSelIndex(select);
}

}  // namespace

DlgScegliCampiPerSort::DlgScegliCampiPerSort(pl::TWindow* parent, const ColonnaList& columns,
                                             const StruRigheSort& spec)
    : KelDialogWindow(parent, kTemplateId), m_columns(columns), m_spec(spec) {
    SetHelpId(kHelpId);
}

bool DlgScegliCampiPerSort::Find(pl::TEventInfo& ev) {
    using Self = DlgScegliCampiPerSort;
    // The range runs from the first ascending button to the last descending one, so the ids of all
    // six have to lie between these two.
    static const auto table = pl::TResponseTable<Self>()
                                  .CommandRange(kAscending[0], kDescending[2], &Self::CmDirection)
                                  .Notify(kKeyCombo[0], pl::CBN_SELCHANGE, &Self::CmKey1Changed)
                                  .Notify(kKeyCombo[1], pl::CBN_SELCHANGE, &Self::CmKey2Changed)
                                  .Notify(kKeyCombo[2], pl::CBN_SELCHANGE, &Self::CmKey3Changed);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgScegliCampiPerSort::SetupWindow() {
    KelDialogWindow::SetupWindow();
    for (int key = 0; key < 3; ++key) {
        FillColumns(GetControl(kKeyCombo[key]), m_columns, m_spec.keyField[key]);
        // Every key starts ascending, whatever the last sort used.
        CheckButton(kAscending[key], true);
        CheckButton(kDescending[key], false);
        // Needs the combo filled first, since the box depends on the type of the column selected
        // there.
        UpdateNumberBox(key);
    }
    CheckButton(kSelectedRowsId, m_spec.range != 0);
    CheckButton(kSaveOrderId, m_saveOrder);
}

bool DlgScegliCampiPerSort::ColumnOfEntry(int entry, TipoColonna& out) const {
    // Entry 0 is the blank one and -1 means no selection; both give false before any column is
    // looked up.
    return entry >= 1 && m_columns.GetColumnAt(entry - 1, out);
}

// Natural order is a choice for text keys only; other keys keep it checked and fixed.
void DlgScegliCampiPerSort::UpdateNumberBox(int key) {
    const pl::TControl* combo = GetControl(kKeyCombo[key]);
    TipoColonna column;
    const bool text = combo != nullptr && ColumnOfEntry(combo->GetSelIndex(), column) &&
                      column.GetFieldDef().GetType() == TipoDefCampo::Text;
    // Checked again at each change of column, so an unchecked box does not carry over to the next
    // column chosen.
    CheckButton(kNumber[key], true);
    EnableDlgItem(kNumber[key], text);
}

void DlgScegliCampiPerSort::CmDirection(int id) {
    for (int key = 0; key < 3; ++key) {
        // Only the pair that holds the id is changed: for kDescending[1], keys 0 and 2 are
        // skipped, and key 1 gets ascending off and descending on.
        if (id != kAscending[key] && id != kDescending[key]) continue;
        CheckButton(kAscending[key], id == kAscending[key]);
        CheckButton(kDescending[key], id == kDescending[key]);
    }
}

bool DlgScegliCampiPerSort::CanClose() {
    TipoColonna column;
    const pl::TControl* first = GetControl(kKeyCombo[0]);
    // The first key is required, and without it the specification is left untouched. The other two
    // may stay blank.
    if (first == nullptr || !ColumnOfEntry(first->GetSelIndex(), column)) return false;
    for (int key = 0; key < 3; ++key) {
        // -1 marks a key that is not used. Blanks are not closed up: with only the first and third
        // keys chosen, keyField[1] is -1 between two field numbers. An unused key keeps its old
        // natural flag, while its direction is still read.
        m_spec.keyField[key] = -1;
        const pl::TControl* combo = GetControl(kKeyCombo[key]);
        if (combo != nullptr && ColumnOfEntry(combo->GetSelIndex(), column)) {
            m_spec.keyField[key] = column.GetFieldNumber();
            m_spec.natural[key] = IsButtonChecked(kNumber[key]) ? 1 : 0;
        }
        m_spec.ascending[key] = IsButtonChecked(kAscending[key]) ? 1 : 0;
    }
    m_spec.range = IsButtonChecked(kSelectedRowsId) ? 1 : 0;
    m_saveOrder = IsButtonChecked(kSaveOrderId);
    return true;
}

DlgScegliPerEstrazione::DlgScegliPerEstrazione(pl::TWindow* parent, const ColonnaList& columns,
                                               int fieldNumber)
    : KelDialogWindow(parent, kTemplateId), m_columns(columns), m_initialField(fieldNumber) {
    SetHelpId(kHelpId);
}

bool DlgScegliPerEstrazione::Find(pl::TEventInfo& ev) {
    using Self = DlgScegliPerEstrazione;
    static const auto table = pl::TResponseTable<Self>().Command(kUpperId, &Self::CmUpper);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgScegliPerEstrazione::SetupWindow() {
    KelDialogWindow::SetupWindow();
    FillColumns(GetControl(kFieldId), m_columns, m_initialField);
    if (pl::TControl* ops = GetControl(kOperatorId)) {
        ops->ClearList();
        // The entries follow the operator codes in order, so an entry's index doubles as its code.
        // This holds only while Nessuno is 0 and no code is left out.
        for (int code = StruRigheEstrai::Nessuno; code <= StruRigheEstrai::NonVuoto; ++code)
            AddListString(ops, StruRigheEstrai::GetOperatorText(code));
        ops->SetSelIndex(m_condition.op);
    }
    SetItemText(kTextId, m_condition.text);
    CheckButton(kUpperId, m_condition.upper != 0);
}

// An empty field gives field 0, which no row matches. No condition would take every row out:
// refused, as is a comparison text the column cannot read.
bool DlgScegliPerEstrazione::CanClose() {
    // The condition is overwritten step by step as the checks go on, so it is complete only after
    // a true return.
    m_condition.field = 0;
    const pl::TControl* field = GetControl(kFieldId);
    TipoColonna column;
    const bool hasColumn = field != nullptr && field->GetSelIndex() >= 1 &&
                           m_columns.GetColumnAt(field->GetSelIndex() - 1, column);
    if (hasColumn) m_condition.field = column.GetFieldNumber();
    const pl::TControl* ops = GetControl(kOperatorId);
    // No selection becomes 0, which the range test below refuses like the entry for no condition.
    m_condition.op = ops != nullptr && ops->GetSelIndex() >= 0 ? ops->GetSelIndex() : 0;
    if (m_condition.op <= StruRigheEstrai::Nessuno || m_condition.op > StruRigheEstrai::NonVuoto) {
        RefuseField(kConditionLabelId, kOperatorId, LoadResString(kNoConditionMsg));
        return false;
    }
    m_condition.text = GetItemText(kTextId);
    m_condition.upper = IsButtonChecked(kUpperId) ? 1 : 0;
    if (hasColumn) {
        // Comes after text and upper are stored, because it works on m_condition itself. Without a
        // column there is no type to read the text as, so the check is skipped.
        const int code =
            m_condition.ReadAsTyped(column.GetFieldDef(), m_language, column.GetFormat());
        if (code != FieldOk) {
            RefuseField(column.GetName(), kTextId, LoadResString(GetFieldErrorMessageId(code)));
            return false;
        }
    }
    return true;
}
