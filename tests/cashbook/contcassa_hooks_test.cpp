// The categories' hook, the normalisation of typed codes, the change guard around the hooks,
// and the reformatting of amounts.
#include "cashbook/contcassabase.h"

#include "support/cashbookdocument.h"
#include "support/recordingpane.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

enum : int { kGroup = 10, kAccount = 11, kDescription = 12, kGr = 14, kBudget = 35 };

// Two of the four cases, the group code G9 and the account code COSTS, must leave mark 2, one
// message and the totals flag at 1. The description and the budget must leave all three at zero,
// so a check that runs too often fails here just as one left out does.
TEST(ContCassaHooks, OnlyTheCodesAndAmountsOfACategoryCheckItAndFlagTheTotals) {
    struct Caso {
        int field;
        const char* value;
        bool checked;
    };
    const Caso casi[] = {
        {kDescription, "Other sales", false},
        {kBudget, "500", false},
        {kGr, "G9", true},
        {kAccount, "COSTS", true},
    };
    for (const Caso& c : casi) {
        CashBookDocument d(100);
        // Cleared by hand, so that a 1 after the write can only come from that write.
        d.Base().DeveRicalcolareTotali = 0;
        ASSERT_TRUE(d.WriteTo(d.categories, 1, c.field, c.value)) << c.field;
        EXPECT_EQ(d.Base().DeveRicalcolareTotali, c.checked ? 1 : 0) << c.field;
        EXPECT_EQ(d.Mark(d.categories, 1), c.checked ? 2 : 0) << c.field;
        EXPECT_EQ(d.Messages().size(), c.checked ? 1u : 0u) << c.field;
    }
}

// Going from G9 to G8 leaves the mark as it was, so the view hears of the one cell alone. Going on
// to G1 takes the mark from 2 to 0, and then a hint for the row, {5, 1, 0}, has to come as well.
TEST(ContCassaHooks, ACategoryRowIsRewrittenOnlyWhenItsMarkChanges) {
    CashBookDocument d(100);
    RecordingView view(d.categories, nullptr);
    ASSERT_TRUE(d.WriteTo(d.categories, 1, kGr, "G9"));
    EXPECT_EQ(d.Mark(d.categories, 1), 2);
    // Drops the hints of the first write, which changed the mark and would blur what the second
    // one sends.
    view.hints.clear();
    ASSERT_TRUE(d.WriteTo(d.categories, 1, kGr, "G8"));
    EXPECT_EQ(view.hints, (std::vector<Hint>{{1, 1, kGr}}));
    ASSERT_TRUE(d.WriteTo(d.categories, 1, kGr, "G1"));
    EXPECT_EQ(d.Mark(d.categories, 1), 0);
    EXPECT_EQ(view.hints.back(), (Hint{1, 1, kGr}));
    // Looked for anywhere in the list, since only the cell's own hint has a fixed place here, the
    // last.
    EXPECT_NE(std::find(view.hints.begin(), view.hints.end(), Hint{5, 1, 0}), view.hints.end());
}

TEST(ContCassaHooks, TypedCodesLoseBlanksAndACategoryItsCostCentrePrefix) {
    struct Caso {
        int table;
        int field;
        const char* typed;
        const char* stored;
    };
    // In field 50 a single point before digits survives, so " .12" is stored as ".12", while
    // ".,;12" loses the whole run of prefixes and becomes "12". The minus of "-CLIENT" stays,
    // because it gives the direction of the posting. Descriptions, field 12 in both tables, keep
    // their blanks.
    const Caso casi[] = {
        {103, 50, " .12", ".12"},   {103, 50, ".,;12", "12"}, {103, 50, "..SALES ", "SALES"},
        {103, 20, " ADMIN ", "ADMIN"}, {103, 22, " -CLIENT", "-CLIENT"}, {103, 12, " text ", " text "},
        {100, 11, " NEW ", "NEW"},  {100, 14, " G1", "G1"},   {100, 12, " Sales ", " Sales "},
    };
    for (const Caso& c : casi) {
        CashBookDocument d(100);
        // The 100 compared here is the table number of the categories, not the document number 100
        // passed to the constructor above.
        KDTabDati* table = c.table == 100 ? d.categories : d.transactions;
        ASSERT_TRUE(d.WriteTo(table, 0, c.field, c.typed)) << c.typed;
        EXPECT_EQ(d.Cell(table, 0, c.field), c.stored) << c.typed;
    }
}

TEST(ContCassaHooks, AChangeThatComesBackToTheSameCellIsRefusedOnceAndReported) {
    CashBookDocument d(100);
    ScriptedUi ui;
    ui.host.AnswerDialog(4015, pl::IDOK);  // the guard shows its message whatever the setting
    // The guard already holds this very change: the write is refused before it is made.
    ASSERT_TRUE(d.changeGuard->Push(d.transactions, 0, 50, 1));
    CStringA text("SALES");
    EXPECT_FALSE(d.transactions->SetCellText(0, 50, text));
    EXPECT_EQ(d.Tr(0, 50), "");
    // The refusal also shows in the guard itself: taking off the entry pushed by hand above
    // answers false.
    EXPECT_FALSE(d.changeGuard->Pop());
    EXPECT_EQ(d.Messages(), std::vector<std::string>{"Infinite recurrence: impossible to continue"});
}

TEST(ContCassaHooks, HooksOfOtherTablesAreAcceptedWithoutChecks) {
    CashBookDocument d(110);
    EXPECT_TRUE(d.WriteTo(d.vatCodes, 0, 12, "changed"));
    EXPECT_TRUE(d.kind->RowChanged(4711, 0, 10));
    EXPECT_TRUE(d.Messages().empty());
    // An entry left on the guard would make a later change of the same cell look like a recurrence
    // and be refused, so the depth has to be back at 0.
    EXPECT_EQ(d.changeGuard->GetDepth(), 0);
}

TEST(ContCassaHooks, AmountsTakeTheDocumentsDecimalsAgain) {
    CashBookDocument d(140);
    CashBookDocument::SetRows(d.transactions, {{{51, "10.555"}, {52, "3"}, {60, "1.5"}, {53, "7.777"}}});
    CashBookDocument::SetRows(d.categories, {{{11, "A"}, {35, "2.125"}, {25, "9.999"}}});
    // The two formats differ on purpose: with one decimal 10.555 becomes 10.6 and 3 becomes 3.0,
    // while field 60 follows the second format, without decimals, and 1.5 becomes 2.
    d.book.doc.GetBasicData().DecimaliImporto = DecimalFormat(1, true);
    d.Base().formatoDivisa2 = DecimalFormat(0, true);
    d.kind->ApplyAmountFormats();
    EXPECT_EQ(d.Tr(0, 51), "10.6");
    EXPECT_EQ(d.Tr(0, 52), "3.0");
    EXPECT_EQ(d.Tr(0, 60), "2");
    EXPECT_EQ(d.Tr(0, 53), "7.777");  // computed: the next recalculation writes it anew
    EXPECT_EQ(d.Cell(d.categories, 0, 35), "2.1");
    EXPECT_EQ(d.Cell(d.categories, 0, 25), "9.999");
}

}  // namespace

namespace {

using Inserts = std::vector<std::string>;

TEST(ContCassaSmartFill, EachCodeCellListsItsOwnKindOfCode) {
    struct Caso {
        int number;
        int table;
        int column;
        const char* typed;
        Inserts listed;
    };
    // The typed text matches the start of a code whatever its case, so "s" finds SALES, and an
    // empty text lists every code of the right kind. Cost centres are offered without their
    // prefix, as ADMIN and SHOP.
    const Caso casi[] = {
        {100, 103, 50, "s", {"SALES"}},
        {100, 103, 50, "", {"COSTS", "SALES", "VATACC"}},  // no cost centres
        {100, 103, 20, "a", {"ADMIN"}},
        {100, 103, 21, "", {"SHOP"}},
        {100, 100, 14, "g", {"G1"}},
        {110, 103, 26, "v", {"V22"}},
        {110, 110, 17, "vat", {"VATACC"}},
        {100, 103, 26, "v", {}},  // no VAT codes in a cash book without VAT
    };
    for (const Caso& c : casi) {
        CashBookDocument d(c.number);
        ScopedPane pane;
        d.kind->SmartFill(c.table, 0, c.column, c.typed);
        Inserts got = pane.pane.Inserts();
        // The cases give their codes in alphabetical order, so the test does not depend on the
        // order in which the pane receives them.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.listed) << c.number << " " << c.table << "/" << c.column << " " << c.typed;
    }
}

}  // namespace
