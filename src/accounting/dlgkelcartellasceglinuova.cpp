/*
 * Runs the choice of a new document as a cascade of lists: the group fills the kinds, the kind
 * fills the examples, and the example gives the file name. Each refresh reads the selection of its
 * own list, refills the next list with the first line selected and calls the next refresh, so the
 * stored results follow what the lists show. The country feeds in from the side: it filters the
 * examples and is kept in the settings. The template lines must be filled before the dialog runs,
 * because SetupWindow derives the countries from them.
 */
#include "accounting/dlgkelcartellasceglinuova.h"

#include "accounting/kindregistry.h"
#include "base/contcampo.h"
#include "base/impostazionibase.h"
#include "documents/cartellaappdes.h"
#include "documents/newfiletemplates.h"
#include "platform/locale.h"

namespace {

// Fields of the list records: the name shown, the example file or country code, and the
// group and kind numbers.
constexpr int kTagGroup = 1;
constexpr int kTagKind = 2;
constexpr int kTagName = 10;
constexpr int kTagFileOrCode = 11;

// The box is emptied, field 10 of every record added in order (one blank for an empty one),
// and the first line selected.
void FillFromRecords(pl::TControl* box, const ListaContCampo& records) {
    if (box == nullptr) return;
    box->ClearList();
    ContCampo record;
    // GetAt returning false past the last record ends the loop. Line i of the box is record i,
    // which lets a selection index address the records later.
    for (int i = 0; records.GetAt(i, record); ++i) {
        CStringA name;
        record.GetField(kTagName, name);
        AddListString(box, name);
    }
    if (box->GetCount() > 0) box->SetSelIndex(0);
}

// An index of -1, which Selected gives for no selection or a missing control, yields the empty
// text.
CStringA FieldAt(const ListaContCampo& records, int index, int tag) {
    ContCampo record;
    CStringA text;
    if (index >= 0 && records.GetAt(index, record)) record.GetField(tag, text);
    return text;
}

}  // namespace

DlgKelCartellaScegliNuova::DlgKelCartellaScegliNuova(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) {
    SetHelpId(kHelpId);
}

bool DlgKelCartellaScegliNuova::Find(pl::TEventInfo& ev) {
    using Self = DlgKelCartellaScegliNuova;
    // Built on the first call and shared by all instances. A selection change just refreshes,
    // while a double click also closes the dialog with OK.
    static const auto table = pl::TResponseTable<Self>()
                                  .Notify(kGroupsId, pl::LBN_DBLCLK, &Self::GroupChosen)
                                  .Notify(kKindsId, pl::LBN_DBLCLK, &Self::KindChosen)
                                  .Notify(kExamplesId, pl::LBN_DBLCLK, &Self::ExampleChosen)
                                  .Notify(kGroupsId, pl::LBN_SELCHANGE, &Self::RefreshFromGroup)
                                  .Notify(kKindsId, pl::LBN_SELCHANGE, &Self::RefreshFromKind)
                                  .Notify(kExamplesId, pl::LBN_SELCHANGE, &Self::RefreshFromExample)
                                  .Notify(kCountriesId, pl::CBN_SELCHANGE, &Self::CountryChanged);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgKelCartellaScegliNuova::SetupWindow() {
    KelDialogWindow::SetupWindow();
    ShowItem(kPropertiesId, false);
    // The countries come before the groups, because the refresh started below runs down to
    // RefreshExamples, which already needs m_country.
    SetupCountries();
    m_groups.RemoveAll();
    ListNewFileTypes(&m_groups);
    FillFromRecords(GetControl(kGroupsId), m_groups);
    RefreshFromGroup();
}

void DlgKelCartellaScegliNuova::SetupCountries() {
    m_countries.RemoveAll();
    CollectTemplateCountries(&m_templateLines, &m_countries);
    FillFromRecords(GetControl(kCountriesId), m_countries);
    ImpostazioniBase* settings = GetSettings();
    CStringA wanted = settings->CountryExamples;
    // Without a stored country the low word of the user's LCID is tried, which drops the sort
    // order: 0x00010407 becomes 0x0407.
    if (!wanted.HasText()) wanted.SetInt(static_cast<int>(pl::GetUserDefaultLCID() & 0xFFFF), false);
    // Codes compare exactly: the catalogue writes them in upper case.
    const int match = m_countries.FindByField(kTagFileOrCode, wanted);
    if (match >= 0) {
        if (pl::TControl* combo = GetControl(kCountriesId)) combo->SetSelIndex(match);
        m_country = wanted;
        return;
    }
    // Without a match the combo still shows the first line that FillFromRecords selected, so the
    // code of record 0 is taken to agree with it.
    m_country = FieldAt(m_countries, 0, kTagFileOrCode);
    settings->CountryExamples = m_country;
}

int DlgKelCartellaScegliNuova::Selected(int id) const {
    const pl::TControl* box = GetControl(id);
    return box != nullptr ? box->GetSelIndex() : -1;
}

void DlgKelCartellaScegliNuova::RefreshFromGroup() {
    m_group = static_cast<int>(FieldAt(m_groups, Selected(kGroupsId), kTagGroup).ToLong());
    m_kinds.RemoveAll();
    ListAppKindsOfGroup(m_group, &m_kinds);
    FillFromRecords(GetControl(kKindsId), m_kinds);
    RefreshFromKind();
}

void DlgKelCartellaScegliNuova::RefreshFromKind() {
    m_kind = static_cast<int>(FieldAt(m_kinds, Selected(kKindsId), kTagKind).ToLong());
    RefreshExamples();
}

void DlgKelCartellaScegliNuova::RefreshExamples() {
    // Kept apart from RefreshFromKind so that a change of country can refill the examples without
    // touching group and kind.
    ListTemplatesForKind(m_group, m_kind, m_country, &m_templateLines, &m_examples);
    FillFromRecords(GetControl(kExamplesId), m_examples);
    RefreshFromExample();
}

void DlgKelCartellaScegliNuova::RefreshFromExample() {
    // Cleared first, so that no selection gives a blank file too, not the previous example.
    m_exampleFile = CStringA();
    const int index = Selected(kExamplesId);
    // The first entry always means a blank file.
    if (index > 0) m_exampleFile = FieldAt(m_examples, index, kTagFileOrCode);
}

void DlgKelCartellaScegliNuova::CountryChanged() {
    m_country = FieldAt(m_countries, Selected(kCountriesId), kTagFileOrCode);
    // Kept at once: the next new file offers the same country, even after Cancel.
    GetSettings()->CountryExamples = m_country;
    // The refill selects the first line again, so an example chosen under the former country is
    // dropped.
    RefreshExamples();
}

void DlgKelCartellaScegliNuova::GroupChosen() {
    // Rereading the group resets the lists below it, so a double click here confirms the group's
    // first kind with a blank file.
    RefreshFromGroup();
    EndDialog(pl::IDOK);
}

void DlgKelCartellaScegliNuova::KindChosen() {
    // The group stays, but the examples are refilled, so this confirms the kind with a blank file.
    RefreshFromKind();
    EndDialog(pl::IDOK);
}

void DlgKelCartellaScegliNuova::ExampleChosen() {
    RefreshFromExample();
    EndDialog(pl::IDOK);
}
