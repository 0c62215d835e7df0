/*
 * Three property pages gather what the user chooses for an account-card print, and each follows
 * the same course. The constructor keeps the values passed in, SetupWindow puts them into the
 * controls, and closing the page reads the controls back into members that the getters hand out.
 * The getters therefore give the user's answer only after the page has agreed to close. The
 * accounts and list pages accept whatever is selected, whereas the period page can refuse and keep
 * the user there until its dates are usable. Lists travel as ContCampo entries, with the key in
 * field 1 and the text shown in field 2.
 */
#include "accounting/selectionpages.h"

#include "accounting/amountarithmetic.h"
#include "base/contcampo.h"
#include "base/datetime.h"
#include "base/keldialogwindow.h"
#include "base/loadresstring.h"
#include "platform/uihost.h"

#include <string>

namespace {

// Field set to "1" on each entry the accounts page keeps; the selected entries are otherwise
// passed on as they came.
constexpr int kTagChosen = 6;
constexpr int kIdInvalidDate = 3024;

// The dialog calls work with std::string and the accounting code with CStringA. This direction
// passes the length along, while the one below goes through a C string and so ends at the first
// zero character.
std::string Text(const CStringA& text) { return std::string(text.CStr(), text.Length()); }
CStringA Text(const std::string& text) { return CStringA(text.c_str()); }

CStringA FieldOf(const ContCampo& entry, int tag) {
    CStringA text;
    entry.GetField(tag, text);
    return text;
}

// What a list box shows for an entry: a blank stands for an empty text.
std::string Shown(const ContCampo& entry) {
    const CStringA text = FieldOf(entry, 2);
    return text.HasText() ? Text(text) : std::string(" ");
}

// Cost centres are told from ordinary accounts by their first character alone, so ".A1" is one and
// "1000" is not. The caller tests for an empty account first.
bool IsCostCentre(const CStringA& account) {
    const char c = account.CharAt(0);
    return c == '.' || c == ',' || c == ';';
}

}  // namespace

// --- the accounts page ----------------------------------------------------------------

PP_SchedaContoStampaTutte::PP_SchedaContoStampaTutte(pl::TPropertySheet* sheet,
                                                     const ListaContCampo& entries,
                                                     bool withoutTransactions, bool costCentres)
    : pl::TPropertyPage(sheet, kTemplateId),
      m_entries(entries),
      m_withoutTransactions(withoutTransactions),
      m_costCentres(costCentres) {}

// The table is static, so it is built on the first call and serves every instance of the page;
// Dispatch gets the instance. Events it does not take go on to the base page.
bool PP_SchedaContoStampaTutte::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<PP_SchedaContoStampaTutte>()
                                  .Command(kButtonAll, &PP_SchedaContoStampaTutte::CmAll)
                                  .Command(kButtonNone, &PP_SchedaContoStampaTutte::CmNone);
    return table.Dispatch(*this, ev) || pl::TPropertyPage::Find(ev);
}

void PP_SchedaContoStampaTutte::SetupWindow() {
    pl::TPropertyPage::SetupWindow();
    if (pl::TControl* list = GetControl(kList)) {
        // Entries go in by ascending index because ReadChoices pairs list row i with m_entries
        // entry i. Skipping or reordering an entry here would make it read the wrong selection.
        for (int i = 0; i < static_cast<int>(m_entries.Count()); ++i) {
            ContCampo entry;
            m_entries.GetAt(i, entry);
            list->AddString(Shown(entry));
        }
    }
    // Everything starts selected, so a user who changes nothing keeps all the accounts that
    // ReadChoices lets through.
    SelectAll(true);
    CheckDlgButton(kWithoutTransactions, m_withoutTransactions ? pl::BST_CHECKED : pl::BST_UNCHECKED);
    CheckDlgButton(kCostCentres, m_costCentres ? pl::BST_CHECKED : pl::BST_UNCHECKED);
}

void PP_SchedaContoStampaTutte::SelectAll(bool on) {
    pl::TControl* list = GetControl(kList);
    if (list == nullptr) return;
    for (int i = 0; i < list->GetCount(); ++i) list->SetSel(i, on);
}

// Never refuses: an empty selection is accepted too and leaves GetEntries with an empty list.
bool PP_SchedaContoStampaTutte::CanClose() {
    ReadChoices();
    return true;
}

// Narrows m_entries from what was offered to what was chosen. With "1000", ".A1" and an entry
// without an account all selected, and the cost-centre box unchecked, only "1000" remains.
void PP_SchedaContoStampaTutte::ReadChoices() {
    // Both boxes are read before the loop, since the loop needs the new value of m_costCentres to
    // decide on cost centres.
    m_withoutTransactions = IsDlgButtonChecked(kWithoutTransactions) == pl::BST_CHECKED;
    m_costCentres = IsDlgButtonChecked(kCostCentres) == pl::BST_CHECKED;
    const pl::TControl* list = GetControl(kList);
    ListaContCampo chosen;
    for (int i = 0; i < static_cast<int>(m_entries.Count()); ++i) {
        ContCampo entry;
        m_entries.GetAt(i, entry);
        if (list == nullptr || !list->GetSel(i)) continue;
        const CStringA account = FieldOf(entry, 1);
        // A selected entry is still dropped when it has no account, for instance a line that only
        // carries text, or when it is a cost centre and these are not wanted.
        if (!account.HasText() || (!m_costCentres && IsCostCentre(account))) continue;
        entry.SetField(kTagChosen, "1");
        chosen.Add(entry);
    }
    // Replaced only after the loop, which reads m_entries by index all the way through.
    m_entries = chosen;
}

// --- the period page ------------------------------------------------------------------

PP_SelezionaPeriodo::PP_SelezionaPeriodo(pl::TPropertySheet* sheet,
                                         const DatiSelezionaPeriodo& period, int helpId)
    : pl::TPropertyPage(sheet, kTemplateId, Text(LoadResString(kTitleId))),
      m_edited(period),
      m_helpId(helpId) {}

// Both date fields report their changes to a handler that does nothing, so what is typed is judged
// only when the page is left or confirmed.
bool PP_SelezionaPeriodo::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<PP_SelezionaPeriodo>()
                                  .Command(kRadioAll, &PP_SelezionaPeriodo::CmAll)
                                  .Command(kRadioPeriod, &PP_SelezionaPeriodo::CmPeriod)
                                  .Notify(kStartDate, pl::EN_CHANGE, &PP_SelezionaPeriodo::CmDateChanged)
                                  .Notify(kEndDate, pl::EN_CHANGE, &PP_SelezionaPeriodo::CmDateChanged);
    return table.Dispatch(*this, ev) || pl::TPropertyPage::Find(ev);
}

void PP_SelezionaPeriodo::SetupWindow() {
    pl::TPropertyPage::SetupWindow();
    // Kept before the empty dates are filled in below, so that choosing "All" gives the caller
    // back the dates it passed, empty ones included, and not the defaults meant for display.
    m_passed = m_edited;
    // An empty limit is shown as the first or last date available, which gives the user a full
    // range to narrow down.
    if (!m_edited.startDate.HasText()) m_edited.startDate = m_edited.firstDate;
    if (!m_edited.endDate.HasText()) m_edited.endDate = m_edited.lastDate;
    // The range is appended to the label the dialog already has, so this may run only once per
    // window; a second run would append it again.
    const CStringA all = Text(GetDlgItemText(kRadioAll)) + " " +
                         FormatPeriod(m_edited.firstDate, m_edited.lastDate);
    SetDlgItemText(kRadioAll, Text(all));
    SetDlgItemText(kStartDate, Text(LongDate(m_edited.startDate)));
    SetDlgItemText(kEndDate, Text(LongDate(m_edited.endDate)));
    SetPeriodMode(m_edited.onlyPeriod);
}

// Sets both radio buttons explicitly, so exactly one is checked whichever was before, and lets the
// dates be edited only in period mode. Their texts stay in place, so switching to "All" and back
// loses nothing typed.
void PP_SelezionaPeriodo::SetPeriodMode(bool period) {
    CheckDlgButton(kRadioPeriod, period ? pl::BST_CHECKED : pl::BST_UNCHECKED);
    CheckDlgButton(kRadioAll, period ? pl::BST_UNCHECKED : pl::BST_CHECKED);
    EnableDlgItem(kStartDate, period);
    EnableDlgItem(kEndDate, period);
}

// Runs both when the page loses activation and when the sheet closes, so it may run several times
// and has to give the same result for the same input. The dates in m_edited change only on
// success; onlyPeriod is taken over at once.
bool PP_SelezionaPeriodo::Validate() {
    m_edited.onlyPeriod = IsDlgButtonChecked(kRadioPeriod) == pl::BST_CHECKED;
    if (!m_edited.onlyPeriod) {
        m_edited.startDate = m_passed.startDate;
        m_edited.endDate = m_passed.endDate;
        return true;
    }
    const CStringA typedStart = Text(GetDlgItemText(kStartDate));
    const CStringA typedEnd = Text(GetDlgItemText(kEndDate));
    CStringA start, end;
    // Both dates are parsed before either result is tested, so that one message can name both
    // faulty texts.
    const bool startOk = ParseDateInput(typedStart, start);
    const bool endOk = ParseDateInput(typedEnd, end);
    if (!startOk || !endOk) {
        CStringA info;
        // With "abc" and "xyz" typed the message reads "abc : xyz : " and then the invalid-date
        // text; with only the end wrong it begins with "xyz : ".
        if (!startOk) info = typedStart;
        if (!endOk) info = startOk ? typedEnd : info + " : " + typedEnd;
        info = info + " : " + LoadResString(kIdInvalidDate);
        SetDlgItemText(kInformation, Text(info));
        pl::MessageBeep(pl::MB_OK);
        // The first field at fault keeps the focus, for the user to put right.
        if (pl::TControl* field = GetControl(startOk ? kEndDate : kStartDate)) field->SetFocus();
        return false;
    }
    // A period that ends before it starts holds no day: told as an end that is no date.
    if (EndsBeforeStart(start, end)) {
        // Here both texts are dates in themselves, so the message names the end field by its label
        // instead of quoting what was typed.
        CStringA info = ShownLabel(GetControl(kEndLabel));
        info.StripChar(true, ' ');
        SetDlgItemText(kInformation, Text(info + ": " + LoadResString(kIdInvalidDate)));
        pl::MessageBeep(pl::MB_OK);
        if (pl::TControl* field = GetControl(kEndDate)) field->SetFocus();
        return false;
    }
    // The parsed dates are stored, not the typed texts, and the message of an earlier failed
    // attempt is wiped.
    m_edited.startDate = start;
    m_edited.endDate = end;
    SetDlgItemText(kInformation, std::string());
    return true;
}

// --- the list page --------------------------------------------------------------------

PP_SelezionaDaLista::PP_SelezionaDaLista(pl::TPropertySheet* sheet, const CStringA& title,
                                         const ListaContCampo& choices, const CStringA& value,
                                         int helpId)
    : pl::TPropertyPage(sheet, kTemplateId, Text(title)),
      m_choices(choices),
      m_value(value),
      m_helpId(helpId) {}

bool PP_SelezionaDaLista::Find(pl::TEventInfo& ev) {
    static const auto table = pl::TResponseTable<PP_SelezionaDaLista>()
                                  .Notify(kList, pl::LBN_DBLCLK, &PP_SelezionaDaLista::CmListDblClk)
                                  .Notify(kList, pl::LBN_SELCHANGE, &PP_SelezionaDaLista::CmChanged)
                                  .Notify(kValue, pl::EN_CHANGE, &PP_SelezionaDaLista::CmChanged);
    return table.Dispatch(*this, ev) || pl::TPropertyPage::Find(ev);
}

void PP_SelezionaDaLista::SetupWindow() {
    pl::TPropertyPage::SetupWindow();
    for (int id : {kValueLabel, kValue})
        if (pl::TControl* c = GetControl(id)) c->Show(pl::SW_HIDE);
    if (!m_helpText.HasText())
        if (pl::TControl* c = GetControl(kHelpText)) c->Show(pl::SW_HIDE);
    FillList();
}

// Fills the list in the order of m_choices, which CanClose relies on when it uses the selected
// index to fetch the entry.
void PP_SelezionaDaLista::FillList() {
    pl::TControl* list = GetControl(kList);
    if (list == nullptr) return;
    int selected = -1;
    for (int i = 0; i < static_cast<int>(m_choices.Count()); ++i) {
        ContCampo choice;
        m_choices.GetAt(i, choice);
        list->AddString(Shown(choice));
        // The first entry with the current key wins, even if the key occurs again. An empty
        // m_value finds an entry without a key in the same way.
        if (selected < 0 && FieldOf(choice, 1) == m_value) selected = i;
    }
    // An unknown value falls back to the first entry, so a list with entries opens with a
    // selection; an empty list gets none.
    if (list->GetCount() > 0) list->SetSelIndex(selected >= 0 ? selected : 0);
}

// A double click on an entry confirms the whole sheet.
void PP_SelezionaDaLista::CmListDblClk() {
    if (pl::TPropertySheet* sheet = GetSheet()) sheet->PressOk();
}

bool PP_SelezionaDaLista::CanClose() {
    const pl::TControl* list = GetControl(kList);
    ContCampo choice;
    // Without a list or an entry at the selected index the value is cleared, so the value passed
    // in does not survive as if it had been chosen again.
    if (list != nullptr && m_choices.GetAt(list->GetSelIndex(), choice))
        m_value = FieldOf(choice, 1);
    else
        m_value.Clear();
    return true;
}
