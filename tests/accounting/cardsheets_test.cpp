// The account-card sheets: which accounts, which period, which sort column.
#include "accounting/cardsheets.h"

#include "accounting/amountarithmetic.h"

#include "accounting/selectionpages.h"
#include "platform/dialog.h"
#include "platform/headless/headlesswinhost.h"
#include "support/accountingdocument.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "support/framedwindow.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/listacontcampo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using conta::Row;

namespace {

// A grid of the accounts whose selection the test sets.
class GridOfAccounts : public RecordingView {
public:
    using RecordingView::RecordingView;
    // The range is filled in even when false is returned, so a caller has to look at the result
    // before it uses the two rows.
    bool GetRowSelection(int& first, int& last) const override {
        first = top;
        last = bottom;
        return wholeRows;
    }
    bool wholeRows = false;
    int top = -1, bottom = -1;
};

// Field 1 of an entry is the account key. The list order is kept, so comparisons also check the
// order of the accounts.
std::vector<std::string> Keys(const ListaContCampo& list) {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(list.Count()); ++i) {
        ContCampo e;
        list.GetAt(i, e);
        CStringA key;
        e.GetField(1, key);
        out.push_back(key.CStr());
    }
    return out;
}

// Members are built in the order they are declared: the managers come before the document and
// window that work with them, and go away after them.
class CardSheets : public ::testing::Test {
protected:
    // The rows cover the special cases. "2000 " has a trailing blank and is expected back as
    // "2000", ".C1" is a cost centre, and the title row has no field 11 and so is never offered as
    // an account.
    CardSheets() {
        accounts = conta::AddAccounts(d.doc);
        for (auto r : {Row({{11, "1000"}, {12, "Cash"}}), Row({{11, "2000 "}, {12, "Bank"}}),
                       Row({{11, ".C1"}, {12, "Centre"}}), Row({{12, "Title"}}),
                       Row({{11, "3000"}, {12, "Sales"}})})
            accounts->GetRows().AddRow(r);
        // The dates are out of order on purpose: the first row holds the latest and the second the
        // earliest, so the period of the transactions can't be taken from the first and last rows.
        transactions = conta::AddTransactions(d.doc);
        for (const char* date : {"20050320", "20050105", "20050210"})
            transactions->GetRows().AddRow(Row({{10, date}}));
        // The sheet needs a registered window; without one the call returns false before anything
        // is chosen.
        winMgr->AddWindow(&window);
        d.doc.SetMainWindow(&window);
    }
    // The window is destroyed before the manager, so it has to be taken out here or the manager
    // would outlive a window it was given.
    ~CardSheets() override { winMgr->RemoveWindow(&window); }

    // The script is found by the template id of the sheet's first page. The cast is not checked,
    // so the id must belong to a property sheet and not to a plain dialog.
    void Script(int firstPage, std::function<void(pl::TPropertySheet&)> fn) {
        ui.host.ScriptDialog(firstPage, [fn](pl::TDialog& dialog) {
            fn(static_cast<pl::TPropertySheet&>(dialog));
        });
    }
    // An unchecked cast: P has to be the real type of page i, or a base of it.
    template <class P> static P& Page(pl::TPropertySheet& s, int i) {
        return *static_cast<P*>(s.GetPage(i));
    }
    bool PrintCards() { return ShowPrintCardsSheet(&d.doc, base(), &chosen); }
    DatiBaseConta& base() { return d.kind->base; }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    pl::HeadlessWinHost host;
    ScriptedUi ui;
    conta::Documento d;
    // Both tables are made through the document; the fixture only keeps the pointers to them and
    // never deletes them.
    KDTabDati* accounts = nullptr;
    KDTabDati* transactions = nullptr;
    FramedWindow window{&d.doc};
    ListaContCampo chosen;
};

}  // namespace

TEST_F(CardSheets, AWholeRowSelectionOfTheAccountsOffersOnlyThoseRows) {
    GridOfAccounts grid(accounts, &window);
    window.current = &grid;
    struct Caso {
        bool wholeRows;
        KDTabDati* table;
        std::vector<std::string> offered;
    };
    // Only whole rows selected in a grid of the accounts table narrow the list. The other two
    // cases fail one of these conditions each and get all four accounts.
    const std::vector<Caso> casi = {
        {true, accounts, {"2000", ".C1"}},
        {false, accounts, {"1000", "2000", ".C1", "3000"}},  // cells, not rows
        {true, transactions, {"1000", "2000", ".C1", "3000"}},  // another table's grid
    };
    for (const Caso& c : casi) {
        GridOfAccounts view(c.table, &window);
        view.wholeRows = c.wholeRows;
        // Rows 1 to 3 are "2000 ", ".C1" and the title. The title has no account, so it adds
        // nothing to the two keys expected.
        view.top = 1;
        view.bottom = 3;
        window.current = &view;
        std::vector<std::string> shown;
        Script(PP_SchedaContoStampaTutte::kTemplateId, [&](pl::TPropertySheet& s) {
            // The items are display texts and not bare keys, so below only their number is
            // compared with the accounts offered.
            shown = Page<pl::TPropertyPage>(s, 0).GetControl(PP_SchedaContoStampaTutte::kList)->Items();
            EXPECT_TRUE(s.PressOk());
        });
        ASSERT_TRUE(PrintCards());
        EXPECT_EQ(Keys(chosen), c.offered);
        EXPECT_EQ(shown.size(), c.offered.size());
    }
    // The last view was local to the loop and is gone, so the window must not go on pointing to
    // it.
    window.current = nullptr;
}

TEST_F(CardSheets, CostCentresAreDroppedWhenTheyAreNotPrinted) {
    Script(PP_SchedaContoStampaTutte::kTemplateId, [](pl::TPropertySheet& s) {
        // Cost centres are printed by default, so one click turns them off: of 1000, 2000, .C1 and
        // 3000 only .C1 is left out.
        s.GetPage(0)->GetControl(PP_SchedaContoStampaTutte::kCostCentres)->UserClick();
        EXPECT_TRUE(s.PressOk());
    });
    ASSERT_TRUE(PrintCards());
    EXPECT_EQ(Keys(chosen), (std::vector<std::string>{"1000", "2000", "3000"}));
    EXPECT_EQ(base().AncheCentriCosto, 0);

    // Only a cost centre chosen, and it is not printed: nothing to print.
    base().AncheCentriCosto = 0;
    base().schedeTutte.NcdCampoPerSort = 10;
    Script(PP_SchedaContoStampaTutte::kTemplateId, [](pl::TPropertySheet& s) {
        pl::TPropertyPage* page = s.GetPage(0);
        EXPECT_TRUE(page->Press(PP_SchedaContoStampaTutte::kButtonNone));
        // Index 2 is .C1 in the order 1000, 2000, .C1, 3000. The list still shows cost centres
        // when they are not printed; they are dropped after OK.
        page->GetControl(PP_SchedaContoStampaTutte::kList)->SetSel(2, true);
        EXPECT_TRUE(s.PressOk());
    });
    // The sheet itself closes with OK, yet the call returns false because no account is left. A
    // caller must go by this result and not by how the sheet ended.
    EXPECT_FALSE(PrintCards());
    EXPECT_EQ(base().schedeTutte.NcdCampoPerSort, 10);  // untouched
}

TEST_F(CardSheets, NothingChosenStoresNothing) {
    base().schedeTutte.PeriodoDataInizio = "20050101";
    Script(PP_SchedaContoStampaTutte::kTemplateId, [](pl::TPropertySheet& s) {
        s.GetPage(0)->Press(PP_SchedaContoStampaTutte::kButtonNone);
        EXPECT_TRUE(s.PressOk());
    });
    EXPECT_FALSE(PrintCards());
    EXPECT_STREQ(base().schedeTutte.PeriodoDataInizio.CStr(), "20050101");
}

TEST_F(CardSheets, ABadDateKeepsThePeriodPageWithTheReason) {
    Script(PP_SchedaContoStampaTutte::kTemplateId, [](pl::TPropertySheet& s) {
        // Pages are numbered from 0: the accounts, the period, the sort column.
        ASSERT_TRUE(s.SelectPage(1));
        pl::TPropertyPage* period = s.GetPage(1);
        period->GetControl(PP_SelezionaPeriodo::kRadioPeriod)->UserClick();
        period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText("31.02.2005");
        EXPECT_FALSE(s.SelectPage(2));  // cannot leave the page with a bad date
        // A refused OK leaves the sheet open, so the script can go on correcting the same fields.
        EXPECT_FALSE(s.PressOk());
        EXPECT_EQ(s.GetCurrentIndex(), 1);
        EXPECT_EQ(period->GetDlgItemText(PP_SelezionaPeriodo::kInformation),
                  "31.02.2005 : Invalid date ");
        // A word is no date either, never today's; the field at fault has the focus.
        period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText("1.2.2005");
        // The start is valid by now, so the message and the focus must come from the end date.
        period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText("end of year");
        EXPECT_FALSE(s.PressOk());
        EXPECT_EQ(period->GetDlgItemText(PP_SelezionaPeriodo::kInformation),
                  "end of year : Invalid date ");
        EXPECT_EQ(pl::TWindow::GetFocus(), period->GetControl(PP_SelezionaPeriodo::kEndDate));
        period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText("1.2.2005");
        // An empty end date is accepted, which leaves the period open at that side.
        period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText("");
        EXPECT_TRUE(s.PressOk());
    });
    ASSERT_TRUE(PrintCards());
    EXPECT_GE(ui.host.Beeps().size(), 1u);
    EXPECT_EQ(base().schedeTutte.SoloPeriodo, 1);
    // Typed as day.month.year and stored as year, month, day: 1.2.2005 becomes 20050201, the first
    // of February.
    EXPECT_STREQ(base().schedeTutte.PeriodoDataInizio.CStr(), "20050201");
    EXPECT_FALSE(base().schedeTutte.PeriodoDataFine.HasText());
}

TEST_F(CardSheets, AllStoresOnlyPeriodFalseAndKeepsTheStoredDates) {
    base().schedeTutte.PeriodoDataInizio = "20050201";
    base().schedeTutte.PeriodoDataFine = "";
    base().schedeTutte.SoloPeriodo = 1;
    std::string shownStart, allCaption;
    Script(PP_SchedaContoStampaTutte::kTemplateId, [&](pl::TPropertySheet& s) {
        ASSERT_TRUE(s.SelectPage(1));
        pl::TPropertyPage* period = s.GetPage(1);
        shownStart = period->GetDlgItemText(PP_SelezionaPeriodo::kStartDate);
        allCaption = period->GetDlgItemText(PP_SelezionaPeriodo::kRadioAll);
        EXPECT_EQ(period->IsDlgButtonChecked(PP_SelezionaPeriodo::kRadioPeriod), pl::BST_CHECKED);
        period->GetControl(PP_SelezionaPeriodo::kRadioAll)->UserClick();
        EXPECT_TRUE(s.PressOk());
    });
    ASSERT_TRUE(PrintCards());
    CStringA start = "20050201";
    start.FormatDateLong();
    EXPECT_EQ(shownStart, start.CStr());
    // The caption of "all" shows the earliest and latest transaction dates, 20050105 and 20050320,
    // although the rows are not sorted.
    EXPECT_NE(allCaption.find(FormatPeriod("20050105", "20050320").CStr()), std::string::npos);
    EXPECT_EQ(base().schedeTutte.SoloPeriodo, 0);
    // Choosing all only clears the flag; the dates stay stored and can be offered again next time.
    EXPECT_STREQ(base().schedeTutte.PeriodoDataInizio.CStr(), "20050201");
    EXPECT_FALSE(base().schedeTutte.PeriodoDataFine.HasText());
}

TEST_F(CardSheets, TheSortPageOffersNoneAndTheDateColumns) {
    base().schedeTutte.NcdCampoPerSort = 10;
    Script(PP_SchedaContoStampaTutte::kTemplateId, [](pl::TPropertySheet& s) {
        pl::TControl* list = s.GetPage(2)->GetControl(PP_SelezionaDaLista::kList);
        EXPECT_EQ(list->GetSelIndex(), 1);  // DATE, as stored
        EXPECT_EQ(list->GetString(0), "None");
        list->UserSelect(0);
        EXPECT_TRUE(s.PressOk());
    });
    ASSERT_TRUE(PrintCards());
    // "None" is stored as column 0, while DATE at index 1 stands for column 10: the column number
    // is stored and not the list index.
    EXPECT_EQ(base().schedeTutte.NcdCampoPerSort, 0);
}

TEST_F(CardSheets, OneCardTakesTheAccountChosenInUpperCase) {
    ListaContCampo choices;
    for (const char* key : {"1000", "abc", "3000"}) {
        ContCampo e;
        e.SetField(1, key);
        e.SetField(2, CStringA(key) + " text");
        choices.Add(e);
    }
    // The account goes in as the entry to select first, here index 2, and comes back as the one
    // chosen.
    CStringA account = "3000";
    base().schedaUna.NcdCampoPerSort = 0;
    Script(PP_SelezionaDaLista::kTemplateId, [](pl::TPropertySheet& s) {
        pl::TControl* list = s.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
        EXPECT_EQ(list->GetSelIndex(), 2);  // the account given
        list->UserSelect(1);
        list->UserDoubleClick();  // confirms the whole sheet
        EXPECT_TRUE(s.HasEnded());
    });
    ASSERT_TRUE(ShowAccountCardSheet(account, &d.doc, base(), &choices));
    // The entry is "abc" in the list; only the account handed back is turned into upper case.
    EXPECT_STREQ(account.CStr(), "ABC");
    EXPECT_EQ(base().schedaUna.SoloPeriodo, 0);
}

TEST_F(CardSheets, NoSheetWithoutItsTablesOrWindow) {
    CStringA account;
    winMgr->RemoveWindow(&window);
    EXPECT_FALSE(PrintCards());
    EXPECT_FALSE(ShowAccountCardSheet(account, &d.doc, base(), nullptr));
    // The window is put back so that the next refusal comes from the deleted data and not from the
    // missing window.
    winMgr->AddWindow(&window);
    d.doc.SetMainWindow(&window);
    d.doc.DeleteDataUnits(100);
    EXPECT_FALSE(PrintCards());
    // If the one-card sheet opens, it is cancelled, so the call gives false either way.
    Script(PP_SelezionaDaLista::kTemplateId, [](pl::TPropertySheet& s) { s.PressCancel(); });
    EXPECT_FALSE(ShowAccountCardSheet(account, &d.doc, base(), nullptr));
}
