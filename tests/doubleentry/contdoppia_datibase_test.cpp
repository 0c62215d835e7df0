// The double-entry basic-data dialog and the command that takes its result with one undo
// step, and the currency names in the column titles.
#include "doubleentry/dlgdatibase_contdoppia.h"

#include "base/msgmgr.h"
#include "base/setupinternazionale.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "tables/colonnalist.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/stacknotifychange.h"
#include "tables/tipocolonna.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// Ties the regional setup to an object's lifetime. As the fixture's first member it is created
// before anything else there and destroyed last, so the ledger and the dialogs have it throughout.
class Regional {
public:
    Regional() { CreateSetupInternazionale(); }
    ~Regional() { DestroySetupInternazionale(); }
};

// The title in the stored first view of the table.
std::string Header2(KDTabDati* table, int field) {
    ColonnaList view;
    TipoColonna column;
    table->GetViews().GetView(view, table->GetColumnList().GetViewId());
    // A missing column gets its own text because an empty title is a legitimate result: the empty
    // basic currency test expects "" for the transaction amount, and a missing column must not
    // pass for that.
    if (!view.GetColumn(field, column)) return "<no column>";
    return column.GetHeader2().CStr();
}

class BasicData : public ::testing::Test {
protected:
    // Starts a test, or one pass of its loop, on default settings and a fresh ledger. The number
    // picks the kind of accounting: 100 shows no currency groups in the dialog, 120 and 140 do,
    // and 130 has VAT as well as currencies. It returns void because ASSERT_NE needs that.
    void Open(int number) {
        ResetSettings();
        // On a repeated Open the new ledger is built before the old one is released, so both exist
        // for a moment.
        ledger = std::make_unique<DoubleEntryLedger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
    }
    DatiBaseConta& Base() { return ledger->kind->GetDatiBase(); }
    // Runs the command with the script acting in the dialog, which then presses OK (and
    // Cancel when OK did not close it); answers are the message boxes OK will raise.
    bool EditBy(std::function<void(pl::TDialog&)> script, bool* closedByOk = nullptr,
                std::initializer_list<int> answers = {}) {
        // This registers the script; it runs later, inside EditBasicData below. Capturing by
        // reference is sound because that call happens before EditBy returns.
        ui.host.ScriptDialog(DlgDatiBase_ContDoppiaBase::kTemplateId, [&](pl::TDialog& dialog) {
            script(dialog);
            // A script may end the dialog itself, for example with Cancel. OK is then not pressed
            // and closedByOk keeps the value the caller gave it.
            if (dialog.HasEnded()) return;
            // The answers have to be queued before OK is pressed, since the message boxes come up
            // while that press is being handled.
            for (int a : answers) ui.host.AnswerMessageBox(a);
            dialog.Press(pl::IDOK);
            if (closedByOk != nullptr) *closedByOk = dialog.HasEnded();
            // A refused OK leaves the dialog running, so Cancel ends it and lets EditBasicData
            // return.
            if (!dialog.HasEnded()) dialog.Press(pl::IDCANCEL);
        });
        return ledger->kind->EditBasicData(nullptr);
    }

    // The order of these members matters: they are built from top to bottom and destroyed in
    // reverse, so the ledger goes first, while the managers and the regional setup still exist.
    Regional regional;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ScriptedUi ui;
    std::unique_ptr<DoubleEntryLedger> ledger;
};

}  // namespace

TEST_F(BasicData, OkWithoutAChangeMarksModifiedWithOneStepAndKeepsTheTitles) {
    Open(110);
    // Cleared first, so that the modified flag checked below can come only from the command.
    ledger->doc.SetModified(false);
    // A title that no currency would produce. Column 52 follows the basic currency, so retitling
    // without a change of currency would overwrite "kept".
    ledger->Transactions().GetViews().SetColumnHeader2(52, "kept");
    StoriaUndo* history = ledger->doc.GetUndoHistory();
    const int steps = history->CountUndo();
    ASSERT_TRUE(EditBy([](pl::TDialog&) {}));
    EXPECT_TRUE(ledger->doc.IsModified());
    ASSERT_EQ(history->CountUndo(), steps + 1);
    EXPECT_EQ(history->GetUndoOp()->GetName(), 3242);
    EXPECT_EQ(Header2(&ledger->Transactions(), 52), "kept");
    EXPECT_EQ(Base().DivisaBase, "CHF");
}

TEST_F(BasicData, ANewSecondCurrencyRetitlesItsColumnsAndOneUndoRestoresDataAndTitles) {
    Open(130);  // VAT and currencies
    // Writing the field directly does not touch the titles, hence the explicit retitling after it.
    // It sets the starting point "Currency 2" that the undo must bring back.
    Base().Divisa2 = "";
    ledger->kind->RetitleCurrencyColumns(nullptr);
    KDTabDati* card = ledger->kind->GetAccountCardTable();
    KDTabDati* vat = ledger->kind->GetVatReportTable();
    ASSERT_EQ(Header2(&ledger->Accounts(), 58), "Currency 2");
    ASSERT_NE(vat, nullptr);
    // Typed in small letters to show that the symbol is stored in capitals. The titles of the
    // second currency then carry an asterisk, "USD*", while those of the basic currency are the
    // bare "CHF".
    ASSERT_TRUE(EditBy([](pl::TDialog& dialog) { dialog.GetControl(41)->UserSetText("usd"); }));
    EXPECT_EQ(Base().Divisa2, "USD");
    for (auto [table, field] : {std::pair{&ledger->Accounts(), 55}, {&ledger->Accounts(), 59},
                                {card, 78}, {card, 80}, {vat, 43}, {vat, 46}})
        EXPECT_EQ(Header2(table, field), "USD*") << table->GetId() << "/" << field;
    EXPECT_EQ(Header2(&ledger->Accounts(), 25), "CHF");
    EXPECT_EQ(Header2(&ledger->Transactions(), 25), "CHF");  // VAT columns take the basic title
    EXPECT_EQ(Header2(vat, 39), "CHF");
    // A single Undo, called with the accounts table, must also restore the title in the account
    // card, so data and titles of all tables belong to one step.
    ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&ledger->Accounts()));
    EXPECT_EQ(Base().Divisa2, "");
    EXPECT_EQ(Header2(&ledger->Accounts(), 58), "Currency 2");
    EXPECT_EQ(Header2(card, 80), "Currency 2");
}

TEST_F(BasicData, AnEmptyBasicCurrencyFallsBackForAmountsButNotForTheTransactionAmount) {
    Open(100);
    ASSERT_TRUE(EditBy([](pl::TDialog& dialog) { dialog.GetControl(40)->UserSetText(""); }));
    EXPECT_EQ(Base().DivisaBase, "");
    EXPECT_EQ(Header2(&ledger->Accounts(), 26), "Basic Currency");
    EXPECT_EQ(Header2(&ledger->Totals(), 25), "Basic Currency");
    EXPECT_EQ(Header2(ledger->kind->GetAccountCardTable(), 62), "Basic Currency");
    EXPECT_EQ(Header2(&ledger->Transactions(), 52), "");
}

TEST_F(BasicData, WithoutCurrenciesBothGroupsHideAndTheButtonsMoveUp) {
    // The index follows numbers: 0 is kind 100, 1 is kind 120 and 2 is kind 140. The values are
    // copied out inside the script, while the dialog is still open.
    int heights[3] = {}, okTop[3] = {};
    bool foreign[3] = {}, symbol[3] = {}, rate[3] = {};
    const int numbers[3] = {100, 120, 140};
    for (int i = 0; i < 3; ++i) {
        Open(numbers[i]);
        EditBy([&](pl::TDialog& dialog) {
            heights[i] = dialog.GetWindowRect().Height();
            okTop[i] = dialog.GetControl(pl::IDOK)->GetWindowRect().top;
            foreign[i] = dialog.GetControl(46)->IsShown();
            symbol[i] = dialog.GetControl(41)->IsShown();
            rate[i] = dialog.GetControl(61)->IsShown();
            dialog.Press(pl::IDCANCEL);
        });
    }
    EXPECT_FALSE(foreign[0]);
    EXPECT_FALSE(symbol[0]);
    EXPECT_TRUE(foreign[1] && symbol[1]);
    EXPECT_FALSE(rate[1]);  // a floating rate: no decimals, multiplier or rate
    EXPECT_TRUE(rate[2]);
    // The height saved by hiding the groups. OK must move up by exactly this amount, or it would
    // leave a gap or fall outside the shorter window. Kinds 120 and 140 are equally high, so
    // hiding the rate fields alone does not shrink the dialog.
    const int d = heights[1] - heights[0];
    EXPECT_GT(d, 0);
    EXPECT_EQ(okTop[1] - okTop[0], d);
    EXPECT_EQ(heights[1], heights[2]);
}

TEST_F(BasicData, AProfitAccountLosesItsLeadingPointAndAnUnknownOneIsOnlyWarnedAbout) {
    Open(120);
    bool closed = false;
    ASSERT_TRUE(EditBy([](pl::TDialog& dialog) {
        dialog.GetControl(44)->UserSetText(".4200");
        // A leading comma is dropped just as the point is, and letters become capitals, so ",x9"
        // is stored as "X9". The box about the unknown account is answered with No, and the dialog
        // still closes and stores it.
        dialog.GetControl(45)->UserSetText(",x9");
    }, &closed, {pl::IDNO}));
    EXPECT_TRUE(closed);
    EXPECT_EQ(Base().ContoUtiliDiCambio, "4200");
    EXPECT_EQ(Base().ContoPerditeDiCambio, "X9");
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);  // 4200 exists, X9 does not
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "X9: Account not found");
}

// The rate file's Decimal Points is read as on every road: a 0 is whole units, an empty cell
// the currency's 2 decimals.
TEST_F(BasicData, AFoundRateShowsWithoutTrailingZerosButKeepsItsPoint) {
    Open(140);
    struct Caso {
        const char *stored, *shown, *decimals, *shownDecimals;
    };
    for (const Caso& c : {Caso{"1.500000", "1.5", "0", "0"}, Caso{"2.000000", "2.", "", "2"},
                          Caso{"1.500000", "1.5", "3", "3"}}) {
        std::string shown, mult, decimals;
        EditBy([&](pl::TDialog& dialog) {
            auto& own = dynamic_cast<DlgDatiBaseConta&>(dialog);
            // The rates are replaced before the currency is selected, because the selection is
            // what fills the rate, multiplier and decimals from the matching row.
            own.GetRates().RemoveAll();
            own.GetRates().AddRow(DoubleEntryLedger::Row(
                {{10, "JPY"}, {18, "CHF"}, {13, "100.000"}, {14, c.stored}, {22, c.decimals}}));
            pl::TControl* second = dialog.GetControl(41);
            // The symbol is put into the list first, so that FindStringExact has an entry to
            // select.
            second->InsertString("JPY", 0);
            second->UserSelect(second->FindStringExact("JPY"));
            shown = dialog.GetDlgItemText(61);
            mult = dialog.GetDlgItemText(60);
            decimals = dialog.GetDlgItemText(43);
            dialog.Press(pl::IDCANCEL);
        });
        // The table writes the expected rate with a point; the dialog shows the regional decimal
        // sign, so the expectation is converted. The multiplier "100.000" comes out as "100",
        // without the sign that the rate "2." keeps.
        CStringA expected(c.shown);
        expected.DecimalToRegional();
        EXPECT_EQ(shown, expected.CStr()) << c.stored;
        EXPECT_EQ(mult, "100");
        EXPECT_EQ(decimals, c.shownDecimals) << '"' << c.decimals << '"';
    }
}

TEST_F(BasicData, ABadSecondDateKeepsTheDialogOpenAndStoresNeitherDate) {
    Open(100);
    // Starts as true, so the check for false also proves that the script ran and OK was pressed.
    bool closed = true;
    EXPECT_FALSE(EditBy([](pl::TDialog& dialog) {
        // The opening date is emptied, which must not reach the data either: if it were stored
        // before the closing date is checked, DataInizio would be "" instead of "20250101".
        dialog.GetControl(25)->UserSetText("");
        dialog.GetControl(26)->UserSetText("45.45.2026");
    }, &closed, {pl::IDOK}));
    EXPECT_FALSE(closed);
    EXPECT_EQ(Base().DataInizio, "20250101");
    EXPECT_EQ(Base().DataFine, "20251231");
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "\"45.45.2026\" Invalid date ");
}

// The second currency's decimals, multiplier and rate are taken only when all of each reads as a
// number, in the regional form as typed or the stored one; any other is refused at its field,
// the focus kept there, and nothing of the dialog is stored.
TEST_F(BasicData, ARateOrMultiplierThatIsNotWhollyANumberKeepsTheDialogOpen) {
    struct Caso {
        const char* locale;
        int id;
        const char* typed;
        const char* stored;  // the rate or multiplier stored; nullptr: refused
        const char* said;
    };
    // The same text can be valid in one locale and refused in the other: "1,5" is one and a half
    // in de_DE but no number in en_US. "1O0" holds a capital letter O. 4294967298 is 2^32 + 2,
    // which would pass as 2 if it were cut to 32 bits before the range check.
    const Caso casi[] = {
        {"en_US", 61, "1.5", "1.500000000000", nullptr},
        {"en_US", 61, "1,234.5", "1234.500000000000", nullptr},
        {"de_DE", 61, "1,5", "1.500000000000", nullptr},
        {"de_DE", 61, "1.234,5", "1234.500000000000", nullptr},
        {"en_US", 60, " 100 ", "100.000000000000", nullptr},
        {"en_US", 61, "1.5x", nullptr, "Exchange rate: Not a number"},
        {"en_US", 61, "1,5", nullptr, "Exchange rate: Not a number"},
        {"de_DE", 61, "1,234.5", nullptr, "Exchange rate: Not a number"},
        {"en_US", 61, "1O0", nullptr, "Exchange rate: Not a number"},
        {"en_US", 60, "100abc", nullptr, "Multiplier: Not a number"},
        {"en_US", 43, "2x", nullptr, "Decimal Points: Not a number"},
        {"en_US", 43, "-1", nullptr, "Decimal Points: Value out of range. Allowed: 0 - 18"},
        {"en_US", 43, "4294967298", nullptr, "Decimal Points: Value out of range. Allowed: 0 - 18"},
    };
    for (const Caso& c : casi) {
        ScopedUserLocale typing{pl::LocaleForPosixName(c.locale)};
        // Run again after the locale changes, because the setup made by the fixture predates it.
        CreateSetupInternazionale();
        Open(140);
        // Known values that differ from every accepted result, so a refused case that stored
        // something would show.
        Base().Divisa2_Cambio = "7.000000000000";
        Base().Divisa2_Molt = "1.000000000000";
        const std::string what = std::string(c.locale) + " " + std::to_string(c.id) + " " + c.typed;
        bool closed = false;
        pl::TWindow* focus = nullptr;
        pl::TWindow* field = nullptr;
        // The message boxes add up over the cases of the loop, so each case counts from here.
        const size_t before = ui.host.MessageBoxes().size();
        ui.host.ScriptDialog(DlgDatiBase_ContDoppiaBase::kTemplateId, [&](pl::TDialog& dialog) {
            field = dialog.GetControl(c.id);
            // The focus starts on another field, so finding it on the tested one afterwards shows
            // that the refusal moved it there.
            dialog.GetControl(20)->SetFocus();
            dialog.GetControl(20)->UserSetText("Changed");
            dialog.GetControl(c.id)->UserSetText(c.typed);
            if (c.said != nullptr) ui.host.AnswerMessageBox(pl::IDOK);
            dialog.Press(pl::IDOK);
            closed = dialog.HasEnded();
            // Read before Cancel, while the dialog is still open. After the command the two
            // pointers are only compared, not followed.
            focus = pl::TWindow::GetFocus();
            if (!closed) dialog.Press(pl::IDCANCEL);
        });
        EXPECT_EQ(ledger->kind->EditBasicData(nullptr), c.said == nullptr) << what;
        EXPECT_EQ(closed, c.said == nullptr) << what;
        if (c.said == nullptr) {
            // Two fields are enough here, since no accepted case types into the decimals, field
            // 43.
            EXPECT_EQ(c.id == 61 ? Base().Divisa2_Cambio : Base().Divisa2_Molt, c.stored) << what;
            continue;
        }
        ASSERT_EQ(ui.host.MessageBoxes().size(), before + 1) << what;
        EXPECT_EQ(ui.host.MessageBoxes().back().text, c.said) << what;
        EXPECT_EQ(focus, field) << what;
        EXPECT_NE(ledger->doc.GetBasicData().Intestazione1, "Changed") << what;
        EXPECT_EQ(Base().Divisa2_Cambio, "7.000000000000") << what;
        EXPECT_EQ(Base().Divisa2_Molt, "1.000000000000") << what;
    }
}

// A header of 600 characters was taken as its first 511, the end gone without a word. A text
// longer than the field keeps is now refused at its field, the dialog open and nothing stored;
// as much as is kept is taken whole.
TEST_F(BasicData, AHeaderLongerThanTheFieldKeepsIsRefusedAtItsField) {
    Open(100);
    const CStringA before = ledger->doc.GetBasicData().Intestazione2;
    bool closed = true;
    pl::TWindow* focus = nullptr;
    pl::TWindow* field = nullptr;
    // Scripted directly instead of through EditBy, because the focus has to be read between OK and
    // Cancel.
    ui.host.ScriptDialog(DlgDatiBase_ContDoppiaBase::kTemplateId, [&](pl::TDialog& dialog) {
        field = dialog.GetControl(21);
        dialog.GetControl(20)->SetFocus();
        dialog.GetControl(21)->UserSetText(std::string(600, 'h'));
        ui.host.AnswerMessageBox(pl::IDOK);
        dialog.Press(pl::IDOK);
        closed = dialog.HasEnded();
        focus = pl::TWindow::GetFocus();
        if (!closed) dialog.Press(pl::IDCANCEL);
    });
    EXPECT_FALSE(ledger->kind->EditBasicData(nullptr));
    EXPECT_FALSE(closed);
    EXPECT_EQ(focus, field);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "The text is longer than the field keeps: at most 511 characters");
    EXPECT_EQ(ledger->doc.GetBasicData().Intestazione2, before);

    // The limit itself: 511 characters are stored whole, and the count of boxes stays at the one
    // from the refusal above.
    ASSERT_TRUE(EditBy([](pl::TDialog& dialog) { dialog.GetControl(21)->UserSetText(std::string(511, 'k')); }));
    EXPECT_EQ(std::string(ledger->doc.GetBasicData().Intestazione2.View()), std::string(511, 'k'));
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);
}

// An accounting period that ends before it starts holds no day: refused at the closing date
// as an invalid date is, the dialog kept open and neither date stored; one day at both ends is
// a period.
TEST_F(BasicData, AClosingDateBeforeTheOpeningDateIsRefusedAtItsField) {
    Open(130);
    bool closed = true;
    EXPECT_FALSE(EditBy(
        [](pl::TDialog& dialog) {
            dialog.GetControl(DlgDatiBase_ContDoppiaBase::kStartDate)->UserSetText("20250701");
            // One day before the opening date. Both are valid dates on their own, so only
            // comparing them can refuse the pair.
            dialog.GetControl(DlgDatiBase_ContDoppiaBase::kEndDate)->UserSetText("20250630");
        },
        &closed, {pl::IDOK}));
    EXPECT_FALSE(closed);
    EXPECT_EQ(Base().DataInizio, "20250101");
    EXPECT_EQ(Base().DataFine, "20251231");
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "Closing date: Invalid date ");
    // No answer is queued, as no box is expected. closed is false from the first attempt, so true
    // afterwards means that this OK closed the dialog.
    EXPECT_TRUE(EditBy(
        [](pl::TDialog& dialog) {
            dialog.GetControl(DlgDatiBase_ContDoppiaBase::kStartDate)->UserSetText("20250701");
            dialog.GetControl(DlgDatiBase_ContDoppiaBase::kEndDate)->UserSetText("20250701");
        },
        &closed));
    EXPECT_TRUE(closed);
    EXPECT_EQ(Base().DataInizio, "20250701");
    EXPECT_EQ(Base().DataFine, "20250701");
}
