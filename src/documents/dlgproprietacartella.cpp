/*
 * Lets the user choose the current language of a document, working on a copy of its basic data
 * made in the constructor. SetupWindow fills m_languages and the combo box from the same list, and
 * CmOk uses the selected position to find the record again. The document itself is not written
 * here; GetBasicData gives out the edited copy.
 */
#include "documents/dlgproprietacartella.h"

#include "base/contcampo.h"
#include "base/languagedll.h"
#include "documents/kelcartella.h"
#include "tables/buildlanguagelist.h"
#include "tables/filllistbox.h"

namespace {

CStringA Decimal(int value) {
    CStringA text;
    text.SetInt(value, false);  // 0 is empty: it matches no language
    return text;
}

}  // namespace

DlgProprietaCartella::DlgProprietaCartella(pl::TWindow* parent, KelCartella* document)
    : KelDialogWindow(parent, kTemplateId), m_datiBase(document->GetBasicData()), m_document(document) {
    SetHelpId(kHelpId);
}

void DlgProprietaCartella::SetupWindow() {
    KelDialogWindow::SetupWindow();
    m_languages.RemoveAll();
    BuildLanguageList(m_languages, 0, false);
    FillListBox(GetControl(kLanguageId), m_languages, Decimal(m_datiBase.LangID_current), true);
    CStringA creation;
    // The number stands in when no language name can be had; a creation language of 0 then leaves
    // the item empty.
    if (const LanguageDll* languages = TheLanguageDll())
        creation = languages->LanguageName(m_datiBase.LangID_creazione, 0);
    if (!creation.HasText()) creation = Decimal(m_datiBase.LangID_creazione);
    SetItemText(kCreationLanguageId, creation);
}

// The selected index is used directly on m_languages, so the combo box must show the records in
// the list's own order.
void DlgProprietaCartella::CmOk() {
    const pl::TControl* combo = GetControl(kLanguageId);
    ContCampo record;
    // A language without a module of its own is not listed: no selection keeps it.
    if (combo != nullptr && combo->GetSelIndex() >= 0 && m_languages.GetAt(combo->GetSelIndex(), record))
        m_datiBase.LangID_current = record.GetFieldInt(1);
    EndDialog(pl::IDOK);
}
