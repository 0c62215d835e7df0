/*
 * Handles the choice of a file type and a file name for the dialogs derived from it. The mode
 * decides which types BuildTypes delivers; sorted, they fill the list, and the selected position
 * leads back to the entry in m_types. A change of type brings up the name stored for it in the
 * document. OK reads the controls again and stores the name under the chosen type.
 */
#include "exchange/dlgcd_sceltafile.h"

#include "accounting/cambioanno.h"
#include "base/loadresstring.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/uihost.h"

#include <string>

CStringA TypeKey(int type) {
    CStringA number;
    number.SetInt(type, true);
    CStringA key("TIPO");
    key += number;
    return key;
}

// The list waits for SetupWindow, since a base constructor cannot reach the derived class's
// BuildTypes. The key is kept as a pointer, so its text must outlive the dialog.
DlgCD_SceltaFile::DlgCD_SceltaFile(pl::TWindow* parent, int templateId, ContDoppiaBase* kind,
                                   const char* key, const Controls& controls, int mode)
    : KelDialogWindow(parent, templateId), m_kind(kind), m_key(key), m_controls(controls), m_mode(mode) {}

void DlgCD_SceltaFile::SetMode(int mode) {
    // Set first, because FillTypeList takes both the radio buttons and the types from it.
    m_mode = mode;
    FillTypeList();
}

void DlgCD_SceltaFile::SetupWindow() {
    KelDialogWindow::SetupWindow();
    FillTypeList();
}

CStringA DlgCD_SceltaFile::StoredFileName(int type) const {
    CStringA name;
    if (const KelCartella* doc = m_kind != nullptr ? m_kind->GetCartella() : nullptr)
        doc->GetBasicValue(name, m_key, TypeKey(type), kChosenFileKey3);
    return name;
}

void DlgCD_SceltaFile::FillTypeList() {
    pl::TControl* list = GetControl(m_controls.list);
    if (list == nullptr) return;
    list->ClearList();
    for (int mode = 0; mode < 3; ++mode) CheckButton(m_controls.radios[mode], mode == m_mode);
    m_types.RemoveAll();
    BuildTypes(m_mode, m_types);
    // Must come before the labels are added: SelectedEntry uses the list position as the index
    // into m_types.
    m_types.SortByTag3(true);
    for (int i = 0; i < static_cast<int>(m_types.Count()); ++i) {
        ContCampo entry;
        m_types.GetAt(i, entry);
        CStringA label;
        entry.GetField(kTipoEtichetta, label);
        AddListString(list, label);
    }
    if (SelectsFirstType()) {
        // An empty list gets -1, no selection; TypeChanged then finds no entry and keeps the
        // former type.
        list->SetSelIndex(list->GetCount() > 0 ? 0 : -1);
        TypeChanged();
    }
}

bool DlgCD_SceltaFile::SelectedEntry(ContCampo& entry) const {
    const pl::TControl* list = GetControl(m_controls.list);
    const int selected = list != nullptr ? list->GetSelIndex() : -1;
    return selected >= 0 && m_types.GetAt(selected, entry);
}

void DlgCD_SceltaFile::TypeChanged() {
    ContCampo entry;
    // Without a selection the type and filter stay as they were, whereas ReadBack resets them to 0
    // and empty.
    if (SelectedEntry(entry)) {
        m_type = entry.GetFieldInt(kTipoNumero);
        entry.GetField(kTipoFiltro, m_filter);
    }
    SetItemText(m_controls.edit, StoredFileName(m_type));
}

void DlgCD_SceltaFile::ReadBack() {
    m_path = GetItemText(m_controls.edit, 512);
    m_filter.Clear();
    m_type = 0;
    ContCampo entry;
    if (SelectedEntry(entry)) {
        m_type = entry.GetFieldInt(kTipoNumero);
        entry.GetField(kTipoFiltro, m_filter);
    }
}

void DlgCD_SceltaFile::CmBrowse(bool save, bool mustExist) {
    // Brings m_filter in line with the type now selected before the file dialog uses it.
    ReadBack();
    pl::FileDialogData data;
    data.save = save;
    data.flags = pl::OFN_HIDEREADONLY;
    // A type without a filter does not require an existing file, even when mustExist is set.
    if (m_filter.HasText()) {
        data.filter = std::string(m_filter.View());
        if (mustExist) data.flags |= pl::OFN_FILEMUSTEXIST;
    }
    if (pl::ChooseFile(this, data) != pl::IDOK) return;
    SetItemText(m_controls.edit, CStringA(data.fileName));
}

// The name is kept even when it leads nowhere: the operation reports what it cannot do.
void DlgCD_SceltaFile::CmOk() {
    ReadBack();
    if (KelCartella* doc = m_kind != nullptr ? m_kind->GetCartella() : nullptr) {
        CStringA stored;
        const bool had = doc->GetBasicValue(stored, m_key, TypeKey(m_type), kChosenFileKey3);
        // A name never stored differs from one stored as empty, so the first OK writes even an
        // empty name. An unchanged name does not mark the document as modified.
        if (!had || stored != m_path) {
            doc->SetBasicValue(m_path, m_key, TypeKey(m_type), kChosenFileKey3);
            doc->SetModified(true);
        }
    }
    EndDialog(pl::IDOK);
}
