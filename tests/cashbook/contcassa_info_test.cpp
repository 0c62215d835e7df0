// The row information of the cash book in the pane under the grid.
#include "cashbook/contcassabase.h"

#include "support/cashbookdocument.h"
#include "support/recordinginfopane.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Item = RecordingInfoPane::Item;
using Items = std::vector<Item>;

enum : int { kDate = 10, kDoc = 11, kDescription = 12, kCc1 = 20, kVatCode = 26, kCategory = 50,
             kIncrease = 51, kDecrease = 52 };

// Fills a transaction the way a user would, with the amount last, when category and VAT code are
// already in place. An empty vatCode skips that cell, but the pointer must not be null. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void TypeRow(CashBookDocument& d, int row, const char* category, const char* vatCode,
             int amountField, const char* amount) {
    ASSERT_TRUE(d.Write(row, kDate, "20260105"));
    ASSERT_TRUE(d.Write(row, kCategory, category));
    if (*vatCode != 0) {
        ASSERT_TRUE(d.Write(row, kVatCode, vatCode));
    }
    ASSERT_TRUE(d.Write(row, amountField, amount));
}

// The decrease of 122 includes 22 per cent VAT, so it splits into 100 on COSTS and 22 on VATACC,
// both shown with a minus. The cost centre takes the full 122 without one. Nothing was posted
// before, so each balance at x 72 equals the amount at x 55.
TEST(ContCassaRowInfo, ATransactionShowsItsAmountAndEachPostingWithTheBalanceItReaches) {
    CashBookDocument d(110);
    ASSERT_TRUE(d.Write(0, kCc1, "ADMIN"));
    TypeRow(d, 0, "COSTS", "V22", kDecrease, "122");
    RecordingInfoPane pane;
    d.kind->ShowRowInfo(103, 0, kCategory);
    const Items expected = {
        {0, 55, 16, "-122.00", true, ""},   {0, 72, 16, "-122.00", true, ""},
        {0, 1, 40, "Account transactions", false, ""},
        {1, 1, 15, "COSTS", false, ""},     {1, 16, 40, "Costs", false, ""},
        {1, 55, 16, "-100.00", true, ""},   {1, 72, 16, "-100.00", true, ""},
        {2, 1, 15, "VATACC", false, ""},    {2, 16, 40, "VAT account", false, ""},
        {2, 55, 16, "-22.00", true, ""},    {2, 72, 16, "-22.00", true, ""},
        {3, 1, 15, ".ADMIN", false, ""},    {3, 16, 40, "Administration", false, ""},
        {3, 55, 16, "122.00", true, ""},    {3, 72, 16, "122.00", true, ""},
        {4, 1, 15, "V22", false, ""},       {4, 16, 80, "Deductible 22", false, ""},
    };
    EXPECT_EQ(pane.items, expected);
    EXPECT_EQ(pane.mode, RowInfoPane::ModeText);
    // One call clears the pane once and repaints it once, however many lines it writes.
    EXPECT_EQ(pane.cleared, 1);
    EXPECT_EQ(pane.repainted, 1);
}

// The increase of 122 splits into 100 for SALES and 22 for VATACC. Both come out positive here,
// unlike the decrease in the test above.
TEST(ContCassaRowInfo, VatPostedToADueAccountShowsWithoutMinus) {
    CashBookDocument d(110);
    TypeRow(d, 0, "SALES", "S22", kIncrease, "122");
    RecordingInfoPane pane;
    d.kind->ShowRowInfo(103, 0, kCategory);
    EXPECT_EQ(pane.Line(2), (std::vector<std::string>{"VATACC", "VAT account", "22.00", "22.00"}));
    EXPECT_EQ(pane.Line(1), (std::vector<std::string>{"SALES", "Sales", "100.00", "100.00"}));
}

TEST(ContCassaRowInfo, AMissingCategoryIsReportedAndHasNoPostingLine) {
    CashBookDocument d(100);
    TypeRow(d, 0, "NONE", "", kIncrease, "10");
    RecordingInfoPane pane;
    d.kind->ShowRowInfo(103, 0, kIncrease);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{"NONE", "Category not found"}));
    EXPECT_EQ(pane.Find("Category not found")->colour, "red");
    EXPECT_EQ(pane.Line(1), (std::vector<std::string>{"10.00", "10.00", "Account transactions"}));
    EXPECT_TRUE(pane.Line(2).empty());
}

TEST(ContCassaRowInfo, TheF6HintsFollowTheColumnOnlyInTheTransactions) {
    CashBookDocument d(100);
    TypeRow(d, 0, "SALES", "", kIncrease, "10");
    // Table 120 needs a dated row with a category of its own, so that its cases have an amount
    // line to show. Its columns have the same numbers as those of table 103, which is why only the
    // table can decide whether a hint appears.
    d.book.doc.FindTable(120)->GetRows().AddRow(RowOf({{kDate, "20260105"}, {kCategory, "SALES"}}));
    struct Caso {
        int table;
        int column;
        const char* hint;  // on line 0; null: the amount line is first
    };
    const Caso casi[] = {
        {103, kDescription, "F6 Key = import row values with similar text"},
        {103, kDoc, "F6 Key = progressive numbers or paste memorized lines"},
        {103, kCategory, nullptr},
        {120, kDescription, nullptr},
        {120, kDoc, nullptr},
    };
    for (const Caso& c : casi) {
        RecordingInfoPane pane;
        d.kind->ShowRowInfo(c.table, 0, c.column);
        // Stops the test before items[0] and back() are used on an empty list.
        ASSERT_FALSE(pane.items.empty()) << c.table << "/" << c.column;
        if (c.hint != nullptr) {
            EXPECT_EQ(pane.items[0].text, c.hint);
            EXPECT_EQ(pane.items[0].colour, "blue");
            EXPECT_EQ(pane.items[0].x, 1);
            EXPECT_EQ(pane.items[0].width, 80);
        } else {
            // The amounts are written before the label, so the label is the last text of the line.
            EXPECT_EQ(pane.Line(0).back(), "Account transactions") << c.table << "/" << c.column;
        }
    }
}

// The flag is read and also reset by the display. With groups in the table the hint appears and
// the flag stays at 1. Without a group there are no totals to be stale, so the same call shows
// nothing and sets the flag back to 0.
TEST(ContCassaRowInfo, StaleTotalsAreHintedOnlyWhereThereAreGroups) {
    CashBookDocument d(100);
    d.Base().DeveRicalcolareTotali = 1;
    RecordingInfoPane pane;
    d.kind->ShowRowInfo(100, 1, 11);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{"Total not updated: Recalculate F9"}));
    EXPECT_EQ(d.Base().DeveRicalcolareTotali, 1);

    // The new rows have no field 10, so the table has no group left.
    CashBookDocument::SetRows(d.categories, {{{11, "A"}, {12, "First"}}, {{11, "B"}}});
    d.kind->ShowRowInfo(100, 0, 11);
    EXPECT_TRUE(pane.items.empty());
    EXPECT_EQ(d.Base().DeveRicalcolareTotali, 0);

    // This second flag does not depend on groups: its hint appears for the same two rows that have
    // just shown nothing.
    d.Base().DeveRicalcolareTutto = 1;
    d.kind->ShowRowInfo(100, 0, 11);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{
                                "An accounting discrepancy has been found: recalculate the accounting Shift+F9"}));
}

TEST(ContCassaRowInfo, ACategoryShowsItsGroupAndWhereItWillBeAdded) {
    CashBookDocument d(100);
    // Rows 2 and 3 share the code SALES and rows 0 and 4 the group G1, which is what brings up the
    // "already exists" lines. Row 3 names a group that is not in the table, and row 4 has both a
    // group and an account.
    CashBookDocument::SetRows(d.categories, {
                                                {{10, "G1"}, {12, "Group one"}, {14, "TOP"}},
                                                {{10, "TOP"}, {12, "Top"}},
                                                {{11, "SALES"}, {14, "G1"}},
                                                {{11, "SALES"}, {14, "MISSING"}},
                                                {{10, "G1"}, {11, "X"}},
                                            });
    RecordingInfoPane pane;
    d.kind->ShowRowInfo(100, 2, 11);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{"SALES", "Account already exists"}));
    EXPECT_EQ(pane.Line(1), (std::vector<std::string>{"G1", "Group one"}));
    EXPECT_EQ(pane.Line(2), (std::vector<std::string>{
                                "This is the 'SALES' account that will be added to the 'G1' group"}));
    d.kind->ShowRowInfo(100, 0, 10);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{"G1", "Group already exists"}));
    EXPECT_EQ(pane.Line(1), (std::vector<std::string>{"TOP", "Top"}));
    EXPECT_EQ(pane.Line(2), (std::vector<std::string>{
                                "This is the 'G1' group that will be added to the 'TOP' group"}));
    // A missing group is for the checks to report: no group line, no note.
    d.kind->ShowRowInfo(100, 3, 11);
    // The two items are the code SALES and its "Account already exists".
    EXPECT_EQ(pane.items.size(), 2u);
    d.kind->ShowRowInfo(100, 4, 11);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{"If there's a group there cannot be an account"}));
}

TEST(ContCassaRowInfo, AVatCodeShowsItsAccount) {
    CashBookDocument d(110);
    // Three accounts for three outcomes: "-VATACC" is looked up and shown without its minus, GONE
    // is reported in red, and the empty one of V3 leaves the pane empty.
    CashBookDocument::SetRows(d.vatCodes, {{{11, "V1"}, {17, "-VATACC"}}, {{11, "V2"}, {17, "GONE"}}, {{11, "V3"}}});
    RecordingInfoPane pane;
    d.kind->ShowRowInfo(110, 0, 11);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{"VATACC", "VAT account"}));
    d.kind->ShowRowInfo(110, 1, 11);
    EXPECT_EQ(pane.Line(0), (std::vector<std::string>{"GONE", "Account not found"}));
    // Item 0 is the code itself, and only the message after it is coloured.
    EXPECT_EQ(pane.items[1].colour, "red");
    d.kind->ShowRowInfo(110, 2, 11);
    EXPECT_TRUE(pane.items.empty());
}

TEST(ContCassaRowInfo, TheDocumentsDifferenceIsShownOnEveryRow) {
    CashBookDocument d(100);
    // Set directly in the basic data, so the rows need no real imbalance. The difference then
    // comes before the row's own lines, in the categories as well as in the transactions.
    d.Base().DifferenzaMovimenti = "-3.00";
    RecordingInfoPane pane;
    d.kind->ShowRowInfo(100, 1, 11);
    EXPECT_EQ(pane.items[0], (Item{0, 55, 16, "-3.00", true, ""}));
    EXPECT_EQ(pane.items[1], (Item{0, 1, 40, "Transaction difference on account", false, "red"}));
    d.kind->ShowRowInfo(103, 0, 11);
    EXPECT_EQ(pane.items[0], (Item{0, 55, 16, "-3.00", true, ""}));
}

}  // namespace
