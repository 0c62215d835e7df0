// The cash book's basic-data dialog and the command that takes its result with one undo step,
// the currency names in the column titles, and the kind's menu.
#include "cashbook/dlgdatibase_contcassa.h"

#include "base/setupinternazionale.h"
#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storiaundo.h"
#include "support/cashbookdocument.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Holds the international settings for the length of a test. Each test that uses it declares it
// first, so it is destroyed last, after the document and the dialog script that work under those
// settings.
class Regional {
public:
    Regional() { CreateSetupInternazionale(); }
    ~Regional() { DestroySetupInternazionale(); }
};

// Turns a stored date such as "20261231" into its long regional form, the text a user would see
// and type in a date field. It is called while a Regional lives.
std::string Shown(const char* date) {
    CStringA text(date);
    text.FormatDateLong();
    return text.CStr();
}

// The title in the stored first view of the table.
std::string Header2(KDTabDati* table, int field) {
    ColonnaList view;
    TipoColonna column;
    table->GetViews().GetView(view, table->GetColumnList().GetViewId());
    // The marker text makes a missing column fail the title comparison visibly, where an empty
    // string could be mistaken for a column without a title.
    if (!view.GetColumn(field, column)) return "<no column>";
    return column.GetHeader2().CStr();
}

// Runs the cash book's basic-data command with the script acting in the dialog, which then
// presses OK (and Cancel when OK did not close it).
bool EditBy(ScriptedUi& ui, CashBookDocument& d, std::function<void(pl::TDialog&)> script,
            bool* closedByOk = nullptr, bool dateRefused = false) {
    // The script is registered before the command starts, because the dialog opens and ends inside
    // EditBasicData. The lambda captures by reference, so it relies on the dialog running before
    // this function returns.
    ui.host.ScriptDialog(DlgDatiBase_ContCassa::kTemplateId, [&](pl::TDialog& dialog) {
        script(dialog);
        // A script may end the dialog itself, usually with Cancel. OK must not be pressed on an
        // ended dialog, and closedByOk then keeps the caller's value.
        if (dialog.HasEnded()) return;
        // The answer is queued before OK is pressed, since the message box opens while that press
        // is still being handled.
        if (dateRefused) ui.host.AnswerMessageBox(pl::IDOK);
        dialog.Press(pl::IDOK);
        // Taken between OK and the fallback Cancel: after the Cancel the dialog has ended in
        // either case, and a refused OK could no longer be told from an accepted one.
        if (closedByOk != nullptr) *closedByOk = dialog.HasEnded();
        if (!dialog.HasEnded()) dialog.Press(pl::IDCANCEL);
    });
    return d.kind->EditBasicData(nullptr);
}

TEST(DlgDatiBaseContCassa, WithoutASecondCurrencyTheGroupIsHiddenAndTheDialogShorter) {
    Regional regional;
    int heights[2] = {0, 0};
    bool groupShown[2] = {false, false};
    int okTop[2] = {0, 0};
    const int numbers[2] = {100, 140};
    // The same dialog is measured on a book without a second currency (100) and on one with it
    // (140). The script cancels, so only the measurements leave the dialog.
    for (int i = 0; i < 2; ++i) {
        CashBookDocument d(numbers[i]);
        ScriptedUi ui;
        EditBy(ui, d, [&](pl::TDialog& dialog) {
            heights[i] = dialog.GetWindowRect().Height();
            groupShown[i] = dialog.GetControl(DlgDatiBase_ContCassa::kCurrency2Group)->IsShown();
            okTop[i] = dialog.GetControl(pl::IDOK)->GetWindowRect().top;
            dialog.Press(pl::IDCANCEL);
        });
    }
    EXPECT_FALSE(groupShown[0]);
    EXPECT_TRUE(groupShown[1]);
    // The height gained by showing the group must equal the distance the OK button moves.
    // Comparing the two differences keeps the test free of absolute pixel positions.
    const int d = heights[1] - heights[0];
    EXPECT_GT(d, 0);
    EXPECT_EQ(okTop[1] - okTop[0], d);  // the buttons moved up by what the dialog lost
}

TEST(DlgDatiBaseContCassa, ReadsCurrenciesDecimalsMultiplierAndRate) {
    Regional regional;
    // One row is one run of the dialog: the five texts typed, then what the document must hold
    // afterwards. Numbers are stored with twelve decimals, so "1.5" becomes "1.500000000000",
    // while an empty text and a rate of "0" are both stored as empty.
    struct Caso {
        const char *basic, *second, *decimals, *mult, *rate;
        const char *storedMult, *storedRate;
        int storedDecimals;
    };
    const Caso casi[] = {
        {"chf", "usd", "2", "1", "1.5", "1.000000000000", "1.500000000000", 2},
        {"CHF", "CHF", "4", "", "0", "", "", 2},  // same currency: the document's decimals
        {"CHF", "EUR", "9", "100", "", "100.000000000000", "", 4},  // above the foreign decimals
    };
    for (const Caso& c : casi) {
        CashBookDocument d(140);
        // Four foreign decimals set the upper limit for the typed decimals: 2 is kept and 9 is cut
        // to 4. When both currencies are CHF the typed 4 gives way to 2.
        d.Base().formatoDivise = DecimalFormat(4, true);
        ScriptedUi ui;
        ASSERT_TRUE(EditBy(ui, d, [&](pl::TDialog& dialog) {
            dialog.GetControl(40)->UserSetText(c.basic);
            dialog.GetControl(41)->UserSetText(c.second);
            dialog.GetControl(43)->UserSetText(c.decimals);
            dialog.GetControl(60)->UserSetText(c.mult);
            dialog.GetControl(61)->UserSetText(c.rate);
        })) << c.basic << "/" << c.second;
        // The currencies are typed in either case but stored in capitals, so the expected text is
        // raised too: "chf" must come back as "CHF".
        CStringA basic(c.basic), second(c.second);
        basic.MakeUpper();
        second.MakeUpper();
        EXPECT_EQ(d.Base().DivisaBase, basic);
        EXPECT_EQ(d.Base().Divisa2, second);
        EXPECT_EQ(d.Base().formatoDivisa2.decimals, c.storedDecimals) << c.second;
        EXPECT_EQ(std::string(d.Base().Divisa2_Molt.CStr()), c.storedMult);
        EXPECT_EQ(std::string(d.Base().Divisa2_Cambio.CStr()), c.storedRate);
    }
}

TEST(DlgDatiBaseContCassa, ShowsTheMultiplierAndRateWithoutTrailingZeros) {
    Regional regional;
    CashBookDocument d(140);
    d.Base().Divisa2_Molt = "1.000000000000";
    d.Base().Divisa2_Cambio = "1.250000000000";
    ScriptedUi ui;
    std::string mult, rate;
    EditBy(ui, d, [&](pl::TDialog& dialog) {
        mult = dialog.GetDlgItemText(60);
        rate = dialog.GetDlgItemText(61);
        dialog.Press(pl::IDCANCEL);
    });
    EXPECT_EQ(mult, "1");
    // Skips the character at index 1, so "1.25" and "1,25" both give "125" and the check holds
    // under any regional separator.
    EXPECT_EQ(rate.substr(0, 1) + rate.substr(2), "125");  // the regional separator between
    EXPECT_EQ(DlgDatiBaseConta::TrimNumber("2.000"), "2");
    // With false as second argument only the zeros go and the point stays, which leaves "2."
    // instead of "2".
    EXPECT_EQ(DlgDatiBaseConta::TrimNumber("2.000", false), "2.");
    EXPECT_EQ(DlgDatiBaseConta::TrimNumber("100"), "100");  // no point: zeros of the integer stay
}

TEST(DlgDatiBaseContCassa, AnInvalidClosingDateKeepsTheDialogOpenAndChangesNothing) {
    Regional regional;
    CashBookDocument d(100);
    d.Base().DataFine = "20261231";
    ScriptedUi ui;
    // Starts as true, so the false expected below can only come from an OK that was pressed and
    // refused.
    bool closed = true;
    EXPECT_FALSE(EditBy(ui, d, [&](pl::TDialog& dialog) {
        dialog.GetControl(20)->UserSetText("New header");
        dialog.GetControl(25)->UserSetText("");
        dialog.GetControl(26)->UserSetText("45.45.2026");
    }, &closed, true));
    EXPECT_FALSE(closed);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_NE(ui.host.MessageBoxes()[0].text.find("\"45.45.2026\" Invalid date"),
              std::string::npos);
    EXPECT_EQ(d.Base().DataFine, "20261231");
    // The header typed was valid, yet it is not stored either: one refused field holds back the
    // whole dialog, not just its own value.
    EXPECT_EQ(d.book.doc.GetBasicData().Intestazione1, "");
}

TEST(ContCassaEditBasicData, ANewSecondCurrencyRetitlesItsColumnsAndOneUndoRestoresBoth) {
    Regional regional;
    CashBookDocument d(140);
    // Puts the fallback titles in place first, so that the later "USD*" is a visible change and
    // the undo has a known title to return to.
    d.kind->RetitleCurrencyColumns(nullptr);
    ASSERT_EQ(Header2(d.transactions, 60), "Currency 2");
    ASSERT_EQ(Header2(d.transactions, 51), "Basic Currency");
    StoriaUndo* history = d.book.doc.GetUndoHistory();
    // Counted after the preparation, so the difference below belongs to the command alone.
    const int steps = history->CountUndo();
    {
        ScriptedUi ui;
        ASSERT_TRUE(EditBy(ui, d, [](pl::TDialog& dialog) { dialog.GetControl(41)->UserSetText("usd"); }));
    }
    EXPECT_EQ(d.Base().Divisa2, "USD");
    EXPECT_EQ(Header2(d.transactions, 60), "USD*");
    EXPECT_EQ(Header2(d.categories, 60), "USD*");
    EXPECT_EQ(Header2(d.kind->GetAccountCardTable(), 61), "USD*");
    EXPECT_EQ(Header2(d.transactions, 51), "Basic Currency");
    EXPECT_TRUE(d.book.doc.IsModified());
    // The new currency and the titles of several tables share a single step. A step for each table
    // would leave the currency and the titles out of agreement after one undo.
    ASSERT_EQ(history->CountUndo(), steps + 1);
    // The undo is asked for on the categories table, yet it must also bring back the basic data
    // and the title in the transactions table.
    ASSERT_TRUE(history->Undo(d.categories));
    EXPECT_EQ(d.Base().Divisa2, "");
    EXPECT_EQ(Header2(d.transactions, 60), "Currency 2");
    EXPECT_EQ(Header2(d.categories, 60), "Currency 2");
}

TEST(ContCassaEditBasicData, OnlyAChangedCurrencyRetitlesAndWithoutUndoNoStepIsMade) {
    Regional regional;
    CashBookDocument d(100);
    // A title that retitling would not write, so its survival shows that the column was left
    // alone.
    d.transactions->GetViews().SetColumnHeader2(51, "kept");
    StoriaUndo* history = d.book.doc.GetUndoHistory();
    // With no undo levels the command must still store its result, only without recording a step.
    history->SetMaxLevels(0);
    ScriptedUi ui;
    ASSERT_TRUE(EditBy(ui, d, [](pl::TDialog& dialog) { dialog.GetControl(26)->UserSetText(Shown("20261231")); }));
    EXPECT_EQ(d.Base().DataFine, "20261231");
    EXPECT_EQ(history->CountUndo(), 0);
    EXPECT_EQ(Header2(d.transactions, 51), "kept");  // the period alone changed
}

TEST(ContCassaEditBasicData, CancelChangesNothing) {
    Regional regional;
    CashBookDocument d(100);
    // Cleared here so that the flag tested after Cancel speaks for the dialog alone.
    d.book.doc.SetModified(false);
    ScriptedUi ui;
    EXPECT_FALSE(EditBy(ui, d, [](pl::TDialog& dialog) {
        dialog.GetControl(40)->UserSetText("XYZ");
        dialog.Press(pl::IDCANCEL);
    }));
    EXPECT_EQ(d.Base().DivisaBase, "");
    EXPECT_FALSE(d.book.doc.IsModified());
}

// The program's rate file quotes the second currency; a row of it that names no reference
// quotes against the basic currency chosen, as a book's own rate rows do: a franc book choosing
// the dollar is shown the file's 0.9.
TEST(DlgDatiBaseContCassa, ARateFileRowWithoutAReferenceQuotesAgainstTheChosenBasicCurrency) {
    Regional regional;
    CashBookDocument d(140);
    KindRegistry kinds;
    RegisterExchangeRateKinds(kinds);
    KelCartMgr manager;
    manager.SetKindMaker(&kinds);
    // The manager uses the kinds and is installed globally, so it is declared after them and
    // before the installer. Destruction in reverse order uninstalls it while it still exists.
    ScopedInstall<KelCartMgr> installed(&manager);
    TempDir dir;
    // Makes the temporary directory count as the program's own, so the rate file saved there below
    // is the one the dialog reads.
    ScopedExecutableDirectory folder(dir.Path());
    KelCartella* file = manager.NewDocument(CartellaAppDes(100, 200, 100));
    ASSERT_NE(file, nullptr);
    RigaList& rates = file->FindTable(kIdExchangeRates)->GetRows();
    rates.RemoveAll();
    rates.AddRow(RowOf({{10, "EUR"}, {13, "1"}, {14, "1.05"}}));
    rates.AddRow(RowOf({{10, "USD"}, {13, "1"}, {14, "0.9"}, {22, "2"}}));
    ASSERT_TRUE(file->SaveToFile(dir.File("exchange.ac2").c_str()));
    manager.Close(file);

    ScriptedUi ui;
    std::string rate;
    EditBy(ui, d, [&](pl::TDialog& dialog) {
        // The basic currency goes in first, because the rate shown on choosing the second currency
        // is quoted against it.
        dialog.GetControl(40)->UserSetText("CHF");
        pl::TControl* second = dialog.GetControl(41);
        second->UserSelect(second->FindStringExact("USD"));
        rate = dialog.GetDlgItemText(61);
        dialog.Press(pl::IDCANCEL);
    });
    // Stops the test on a text of another length, since substr(2) throws when the string has fewer
    // than two characters.
    ASSERT_EQ(rate.size(), 3u) << rate;
    EXPECT_EQ(rate.substr(0, 1) + rate.substr(2), "09");  // the regional separator between
}

TEST(ContCassaMenu, OneMenuWithItsTitle) {
    CashBookDocument d(100);
    EXPECT_EQ(d.kind->GetMenuId(0), 6010);
    EXPECT_EQ(d.kind->GetMenuTitleId(0), 6060);
    // The kind has just the menu at index 0; the indexes after it give 0 for both the menu and its
    // title.
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(d.kind->GetMenuId(i), 0);
        EXPECT_EQ(d.kind->GetMenuTitleId(i), 0);
    }
    EXPECT_FALSE(d.kind->ArchiveAsHtml());  // no reports installed
}

}  // namespace

// A period that ends before it starts holds no day: refused at the closing date as an invalid
// date is, the dialog kept open and nothing taken; one day at both ends is a period.
TEST(DlgDatiBaseContCassa, AClosingDateBeforeTheInitialDateIsRefusedAtItsField) {
    Regional regional;
    CashBookDocument d(110);
    d.Base().DataInizio = "20260101";
    d.Base().DataFine = "20261231";
    ScriptedUi ui;
    bool closed = true;
    EXPECT_FALSE(EditBy(
        ui, d,
        [&](pl::TDialog& dialog) {
            // Both dates are valid by themselves; only their order is wrong, with 1 July as the
            // start and 30 June as the end.
            dialog.GetControl(25)->UserSetText("20260701");
            dialog.GetControl(26)->UserSetText("20260630");
        },
        &closed, true));
    EXPECT_FALSE(closed);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "Closing date: Invalid date ");
    EXPECT_EQ(d.Base().DataInizio, "20260101");
    EXPECT_EQ(d.Base().DataFine, "20261231");
    // The refusal left the document as it was, so the same book can be edited again. No message
    // box answer is queued this time, as none is expected.
    EXPECT_TRUE(EditBy(
        ui, d,
        [&](pl::TDialog& dialog) {
            dialog.GetControl(25)->UserSetText("20260701");
            dialog.GetControl(26)->UserSetText("20260701");
        },
        &closed));
    EXPECT_TRUE(closed);
    EXPECT_EQ(d.Base().DataInizio, "20260701");
    EXPECT_EQ(d.Base().DataFine, "20260701");
}
