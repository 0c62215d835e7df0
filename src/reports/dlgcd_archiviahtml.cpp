/*
 * Lets the user choose what an HTML archive contains and keeps the choice of parts as parameter
 * rows. The caller fills options, parts and the three document flags before the dialog runs;
 * SetupWindow copies them to the controls, and CmOk copies the controls back. The kParts table
 * ties each part's stored key to its flag and its check box, and loading, saving, showing and
 * reading all loop over it. A new part therefore needs a member, a control and one line there.
 */
#include "reports/dlgcd_archiviahtml.h"

#include "base/loadresstring.h"
#include "platform/uihost.h"
#include "tables/rigalist.h"

namespace {

constexpr int kFilter = 3326;
constexpr int kDefaultExtension = 3327;

struct PartFlag {
    const char* key;
    u8 DlgCD_ArchiviaHtml_parametri::*flag;
    int box;
};

// One list for the stored rows and the check boxes, so neither can miss a part.
constexpr PartFlag kParts[] = {
    {"IncludiStat", &DlgCD_ArchiviaHtml_parametri::statistics, DlgCD_ArchiviaHtml::kStatistics},
    {"IncludiConti", &DlgCD_ArchiviaHtml_parametri::accountsTable, DlgCD_ArchiviaHtml::kAccounts},
    {"IncludiMov", &DlgCD_ArchiviaHtml_parametri::transactionsTable, DlgCD_ArchiviaHtml::kTransactions},
    {"IncludiTotali", &DlgCD_ArchiviaHtml_parametri::totalsTable, DlgCD_ArchiviaHtml::kTotals},
    {"IncludiSchede", &DlgCD_ArchiviaHtml_parametri::accountCards, DlgCD_ArchiviaHtml::kAccountCards},
    {"IncludiIva", &DlgCD_ArchiviaHtml_parametri::vatReport, DlgCD_ArchiviaHtml::kVatReport},
    {"IncludiCambi", &DlgCD_ArchiviaHtml_parametri::exchangeRatesTable, DlgCD_ArchiviaHtml::kExchangeRates},
};

}  // namespace

bool DlgCD_ArchiviaHtml_parametri::LoadSave(bool save, RigaList& rows, const CStringA& key1,
                                            const CStringA& key2) {
    if (save) {
        bool changed = false;
        // The |= evaluates SetParameter for each part even when changed is already true; a
        // short-circuiting || would stop saving after the first change. A part that is off is
        // stored as an empty text, not as "0".
        for (const PartFlag& p : kParts)
            changed |= rows.SetParameter(this->*p.flag != 0 ? "1" : "", key1, key2, p.key);
        return changed;
    }
    // Every flag is overwritten, so the initial values of 1 do not survive a load, even one that
    // answers false.
    for (const PartFlag& p : kParts) {
        CStringA value;
        rows.GetParameter(value, key1, key2, p.key);
        this->*p.flag = value == "1" ? 1 : 0;
    }
    // The first entry of kParts stands for the whole set, so moving another part to the front
    // changes which row decides this answer.
    return rows.HasParameter(key1, key2, kParts[0].key);
}

DlgCD_ArchiviaHtml::DlgCD_ArchiviaHtml(pl::TWindow* parent) : KelDialogWindow(parent, kTemplateId) {
    SetHelpId(kHelpId);
}

bool DlgCD_ArchiviaHtml::Find(pl::TEventInfo& ev) {
    // Built at the first event and shared by all instances, so it must hold nothing that belongs
    // to one dialog.
    static const auto table =
        pl::TResponseTable<DlgCD_ArchiviaHtml>().Command(kBrowse, &DlgCD_ArchiviaHtml::CmBrowse);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

void DlgCD_ArchiviaHtml::SetupWindow() {
    KelDialogWindow::SetupWindow();
    const struct {
        bool missing;
        int box;
        u8* flag;
    } absent[] = {
        {withVat == 0, kVatReport, &parts.vatReport},
        {withCurrencies == 0, kExchangeRates, &parts.exchangeRatesTable},
        {doubleEntry == 0, kTotals, &parts.totalsTable},
    };
    // This must come before the boxes are set. With withVat 0, vatReport goes from 1 to 0, its
    // hidden box is then left unchecked, and CmOk reads 0 back from it.
    for (const auto& a : absent) {
        if (!a.missing) continue;
        ShowItem(a.box, false);
        *a.flag = 0;
    }
    for (const PartFlag& p : kParts) CheckButton(p.box, parts.*p.flag != 0);
    CheckButton(kOpenAfter, options.openAfterExport != 0);
    SetItemText(kFileName, options.fileName);
    SetItemText(kHeading1, options.heading1);
    SetItemText(kHeading2, options.heading2);
    SetItemText(kHeading3, options.heading3);
    CheckButton(kBorder, options.withBorder != 0);
}

// Apart from the absent parts that SetupWindow has already turned off, options and parts change
// only here, so leaving the dialog another way keeps the caller's values.
void DlgCD_ArchiviaHtml::CmOk() {
    for (const PartFlag& p : kParts) parts.*p.flag = IsButtonChecked(p.box) ? 1 : 0;
    options.openAfterExport = IsButtonChecked(kOpenAfter) ? 1 : 0;
    options.fileName = GetControlText(GetControl(kFileName));
    options.heading1 = GetControlText(GetControl(kHeading1));
    options.heading2 = GetControlText(GetControl(kHeading2));
    options.heading3 = GetControlText(GetControl(kHeading3));
    options.withBorder = IsButtonChecked(kBorder) ? 1 : 0;
    EndDialog(pl::IDOK);
}

void DlgCD_ArchiviaHtml::CmBrowse() { BrowseSaveFile(kFileName, kFilter, kDefaultExtension); }
