/*
 * Builds and runs two property sheets, one that picks the accounts whose cards are printed and one
 * that picks a single account card. Each looks up its tables and window first, fills the pages
 * from the choices kept in DatiBaseConta, runs the sheet, and writes the choices back only after
 * IDOK. The period and sort pages are made and read by one shared pair of helpers, while
 * schedeTutte and schedaUna keep the two sheets' choices apart.
 */
#include "accounting/cardsheets.h"

#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/datibaseconta.h"
#include "accounting/eachrow.h"
#include "accounting/rowhelpers.h"
#include "accounting/selectionpages.h"
#include "accounting/tableids.h"
#include "base/contcampo.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/listacontcampo.h"

#include <string>
#include <utility>

namespace {

constexpr int kAccount = 11;
constexpr int kAccountDescription = 12;
constexpr int kIdPrintCardsTitle = 5236;
constexpr int kIdAccountCardTitle = 5222;
constexpr int kIdAccountPage = 5223;
constexpr int kIdSortPage = 5224;
constexpr int kPeriodHelpId = 2430;

std::string Text(const CStringA& text) { return std::string(text.CStr(), text.Length()); }

// Whole rows selected in the accounts grid narrow the offer to them.
bool SelectedAccountRows(KelDataWindow& window, int& first, int& last) {
    const KelDataView* view = window.GetCurrentView();
    // Row numbers of a view on another table would pick the wrong accounts, so a selection is used
    // only when the view shows the accounts table.
    if (view == nullptr || view->GetDataUnit() == nullptr ||
        view->GetDataUnit()->GetId() != kIdAccounts)
        return false;
    return view->GetRowSelection(first, last);
}

// Both bounds are inclusive: a selection of rows 4 to 6 looks at three rows. Without one the whole
// table is walked, and an empty table gives last = -1 and so an empty list.
ListaContCampo OfferedAccounts(KDTabDati& accounts, KelDataWindow& window) {
    int first = 0, last = accounts.RowCount() - 1;
    int top = -1, bottom = -1;
    if (SelectedAccountRows(window, top, bottom)) {
        first = top;
        last = bottom;
    }
    ListaContCampo entries;
    ForEachRowOf(accounts.GetRows(), [&](const TipoRiga& row, int index) {
        if (index < first || index > last) return;
        CStringA account = row.FieldText(kAccount);
        account.StripChar(true, ' ');
        // Rows left without an account are skipped, so each entry has a key in field 1.
        if (!account.HasText()) return;
        ContCampo entry;
        entry.SetField(1, account);
        // The text shown joins key and description: account 1000 described as Cash reads "1000
        // Cash".
        entry.SetField(2, account + " " + row.FieldText(kAccountDescription));
        entries.Add(entry);
    });
    return entries;
}

DatiSelezionaPeriodo PeriodOf(KDTabDati* transactions, const SelezioneSalvata& saved) {
    DatiSelezionaPeriodo period;
    period.firstDate = GetColumnMinimum(transactions, kFieldTransDate);
    period.lastDate = GetColumnMaximum(transactions, kFieldTransDate);
    period.startDate = saved.PeriodoDataInizio;
    period.endDate = saved.PeriodoDataFine;
    period.onlyPeriod = saved.SoloPeriodo != 0;
    return period;
}

// The sort page works with text keys while the saved choice is a column number; StorePeriodAndSort
// turns the key back with ToInt.
CStringA SortKey(int field) {
    CStringA key;
    key.SetInt(field, false);
    return key;
}

// The two pages both sheets end with, from the saved choice.
std::pair<PP_SelezionaPeriodo*, PP_SelezionaDaLista*> AddPeriodAndSortPages(
    pl::TPropertySheet& sheet, KelCartella& document, KDTabDati* transactions,
    const SelezioneSalvata& saved) {
    // The pages are made through the sheet and handed back as pointers, which both callers read
    // while their sheet is still in scope.
    auto& period = sheet.MakePage<PP_SelezionaPeriodo>(PeriodOf(transactions, saved), kPeriodHelpId);
    ListaContCampo sortChoices;
    ListDateColumns(transactions, sortChoices);
    auto& sort = sheet.MakePage<PP_SelezionaDaLista>(document.LoadString(kIdSortPage), sortChoices,
                                                     SortKey(saved.NcdCampoPerSort), kPeriodHelpId);
    return {&period, &sort};
}

void StorePeriodAndSort(SelezioneSalvata& saved, const PP_SelezionaPeriodo& period,
                        const PP_SelezionaDaLista& sort) {
    saved.PeriodoDataInizio = period.GetPeriod().startDate;
    saved.PeriodoDataFine = period.GetPeriod().endDate;
    saved.SoloPeriodo = period.GetPeriod().onlyPeriod ? 1 : 0;
    saved.NcdCampoPerSort = sort.GetValue().ToInt();
}

}  // namespace

bool ShowPrintCardsSheet(KelCartella* document, DatiBaseConta& base, ListaContCampo* accounts) {
    if (document == nullptr || accounts == nullptr) return false;
    KDTabDati* accountsTable = document->FindTable(kIdAccounts);
    KDTabDati* transactions = document->FindTable(kIdTransactions);
    KelDataWindow* window = document->GetMainWindow();
    if (accountsTable == nullptr || transactions == nullptr || window == nullptr) return false;
    // From here on a cancel returns false with an empty list, whereas the earlier returns leave
    // the caller's list as it was.
    accounts->RemoveAll();
    const ListaContCampo offered = OfferedAccounts(*accountsTable, *window);

    pl::TPropertySheet sheet(window->GetWindow(), Text(document->LoadString(kIdPrintCardsTitle)));
    auto& accountsPage = sheet.MakePage<PP_SchedaContoStampaTutte>(
        offered, base.AncheSenzaMovimento != 0, base.AncheCentriCosto != 0);
    const auto [periodPage, sortPage] = AddPeriodAndSortPages(sheet, *document, transactions, base.schedeTutte);
    if (sheet.Execute() != pl::IDOK) return false;
    *accounts = accountsPage.GetEntries();
    // Confirming with no account is treated like a cancel: it returns before the flags, period and
    // sort column are stored.
    if (accounts->Count() == 0) return false;
    base.AncheSenzaMovimento = accountsPage.PrintsWithoutTransactions() ? 1 : 0;
    base.AncheCentriCosto = accountsPage.PrintsCostCentres() ? 1 : 0;
    StorePeriodAndSort(base.schedeTutte, *periodPage, *sortPage);
    return true;
}

// The account goes in as the value handed to the list page and comes out as the key chosen there.
// It is assigned only after IDOK, so a false return leaves it alone.
bool ShowAccountCardSheet(CStringA& account, KelCartella* document, DatiBaseConta& base,
                          const ListaContCampo* choices) {
    if (document == nullptr) return false;
    KDTabDati* transactions = document->FindTable(kIdTransactions);
    KelDataWindow* window = document->GetMainWindow();
    if (transactions == nullptr || window == nullptr) return false;

    pl::TPropertySheet sheet(window->GetWindow(), Text(document->LoadString(kIdAccountCardTitle)));
    // Null choices are allowed and give the page an empty list.
    auto& accountPage = sheet.MakePage<PP_SelezionaDaLista>(
        document->LoadString(kIdAccountPage), choices != nullptr ? *choices : ListaContCampo(),
        account, kPeriodHelpId);
    const auto [periodPage, sortPage] = AddPeriodAndSortPages(sheet, *document, transactions, base.schedaUna);
    if (sheet.Execute() != pl::IDOK) return false;
    account = accountPage.GetValue();
    account.MakeUpper();
    StorePeriodAndSort(base.schedaUna, *periodPage, *sortPage);
    return true;
}
