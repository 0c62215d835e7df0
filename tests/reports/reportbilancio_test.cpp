/*
 * Checks the printed balance sheet and profit and loss statement by comparing its report items,
 * dumped as text, with expected lines. A ledger test fills a small ledger, has its balances
 * recalculated, sets the options and then builds, in that order, because the report reads the
 * balances the recheck leaves on the accounts. The dump is compared whole, searched for single
 * lines or sliced by position. Where the balance sheet, the profit and loss statement or the
 * totals table should disagree, answers to the message boxes are queued before the build, and the
 * recorded boxes are checked after it.
 */
#include "reports/reportbilancio.h"

#include "base/waittool.h"
#include "doubleentry/contdoppiacampi.h"
#include "output/reportitem.h"
#include "reports/reportfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keeps the options apart from the builder, so that a test can build, change one option and build
// again on the same ledger. Choices made earlier in a test stay in force until they are reset.
class ReportBilancioTest : public ReportTest {
protected:
    // The ledger's chart with its openings (assets 1750 against liabilities 1750), a sale of
    // 500 and a rent of 200: a profit of 300.
    void OpenWithProfit() {
        Open(100);
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
        ledger->AddStoredTransaction(
            {{10, "20250115"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "200"}});
        // The transactions above are only stored rows; the recheck turns them into balances. Cash
        // then stands at 1000 + 500 - 200 = 1300 and the assets at 2050.
        Recheck();
    }
    // The sale and a rent of 900: a loss of 400.
    void OpenWithLoss() {
        // With the larger rent Cash falls to 1000 + 500 - 900 = 600, so the assets are 1350
        // against liabilities of 1750.
        Open(100);
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "500"}});
        ledger->AddStoredTransaction(
            {{10, "20250115"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "900"}});
        Recheck();
    }
    // Starts from an empty item list and a new builder on each call, so nothing of an earlier
    // build is left in the dump. The options are copied in: what the build settles for itself is
    // read from builder->Options(), not from the fixture's copy. The result is false when a
    // question was answered with No.
    bool Build() {
        list = std::make_unique<ReportItemList>();
        builder = std::make_unique<ReportBilancio>(&Kind(), list.get());
        builder->Options() = options;
        return builder->Build();
    }
    // Splits the dump at its line ends. The newline that closes the dump adds no empty last
    // element, so callers may look at the first character of a line without a length check.
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        std::istringstream in(DumpReportItems(*list));
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }
    // The content lines only, without the style definitions, header and headings.
    std::vector<std::string> Content() const {
        // Searching backwards from position 0 is a test of how the line begins. Cells and page
        // breaks remain, in printing order, so neighbours in the result are neighbours in the
        // printed body.
        std::vector<std::string> out;
        for (const std::string& l : Lines())
            if (l.rfind("0 ", 0) == 0 || l.rfind("2 ", 0) == 0) out.push_back(l);
        return out;
    }
    // Compares whole lines, so an expected line without text matches an empty cell only: "0 - 0
    // 1=prec" is not found in "0 - 0 1=prec 128=900.00".
    bool Holds(const std::string& line) const {
        for (const std::string& l : Lines())
            if (l == line) return true;
        return false;
    }
    // Writes straight into the stored row, without a posting. Call it after the recheck: a balance
    // set here is meant to differ from what the transactions give, and another recheck would
    // recalculate it.
    void SetAccount(const char* account, int field, const char* text) {
        ledger->Accounts().GetRows().SetCellText(Kind().FindAccountRow(account), field,
                                                 CStringA(text));
    }

    ReportBilancioOpzioni options{nullptr};
    std::unique_ptr<ReportItemList> list;
    std::unique_ptr<ReportBilancio> builder;
};

TEST(ReportBilancioFormat, PercentOfOneDecimalWithALimit) {
    struct Case {
        const char *num, *den, *expected;
    };
    // The limit of 1000 is itself too large: 10/1 is 1000 percent and gives asterisks, with the
    // sign kept, while 9.99 gives 999.0. Halves round away from zero, 6.25 to 6.3 and -6.25 to
    // -6.3. A tiny share still prints 0.0, but a zero or empty operand on either side prints
    // nothing.
    const Case cases[] = {
        {"10", "1", "****"},    {"-10", "1", "-****"},  {"1", "16", "6.3"}, {"-1", "16", "-6.3"},
        {"1", "100000", "0.0"}, {"0", "5", ""},         {"", "5", ""},      {"5", "", ""},
        {"5", "0", ""},         {"9.99", "1", "999.0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReportBilancio::FormatPercent(CStringA(c.num), CStringA(c.den), 1000).CStr(),
                  std::string(c.expected))
            << c.num << "/" << c.den;
    // A limit of 0 means no limit, so the same 1000 percent is written out.
    EXPECT_EQ(ReportBilancio::FormatPercent(CStringA("10"), CStringA("1"), 0).CStr(),
              std::string("1000.0"));
}

TEST_F(ReportBilancioTest, AProfitPrintsUnderLiabilitiesAndBothTotalsAreTheAssets) {
    OpenWithProfit();
    options.row1 = "Firm";
    options.balanceColumn = "31.12.2025";
    ASSERT_TRUE(Build());
    EXPECT_EQ(builder->Profit().GetFieldInt(conto::Balance), 300);
    // The shares in the balance sheet are of 2050: Cash 1300 is 63.4% and the profit 300 is 14.6%.
    // In the closing result the same profit is 60.0%, measured against the revenues of 500. The
    // comparison is exact to the blank, and the second heading lines end in a space after "128=",
    // which an editor that trims line ends would remove.
    EXPECT_EQ(DumpReportItems(*list), R"(1 - 0 1=0 9=Arial 10=12
1 - 0 1=numero 2=0 4=150 9=Arial 10=9
1 - 0 1=desTitolo 2=0 4=150 9=Arial
1 - 0 1=des 2=0 4=750 8=wordbreak 9=Arial
1 - 0 1=saldo 2=0 3=1250 4=750 8=right 9=Arial
1 - 0 1=saldodiv 2=0 3=750 4=750 8=right 9=Arial 10=10
1 - 0 1=perc 2=0 3=1400 4=750 8=right 9=Arial 10=9
1 - 0 1=prec 2=0 3=1500 4=750 8=right 9=Arial 10=10
3 E 0 10=16 11=bold 128=Firm
12 - 0
4 - 0 1=desTitolo 10=16 11=bold 128=ASSETS
4 - 0 1=saldo 11=bold 128=31.12.2025
4 - 0 1=perc 11=bold 128=%
4 E 0
4 E 0 1=saldo 11=bold 128= 
0 - 0 1=des 128=Cash
0 - 0 1=saldo 128=1,300.00
0 - 0 1=perc 128=63.4%
0 E 0
0 - 0 1=des 128=Cash USD
0 - 0 1=saldo 128=500.00
0 - 0 1=perc 128=24.4%
0 E 0
0 - 0 1=des 128=Stock
0 - 0 1=saldo 128=250.00
0 - 0 1=perc 128=12.2%
0 E 0
0 - 0 1=desTitolo 6=55 10=12 11=underline,bold 128=TOTAL ASSETS
0 - 0 1=saldo 10=12 11=underline,bold 128=2,050.00
0 E 0 1=prec 10=12 11=underline,bold
2 - 0
12 - 0
4 - 0 1=desTitolo 10=16 11=bold 128=LIABILITIES
4 - 0 1=saldo 11=bold 128=31.12.2025
4 - 0 1=perc 11=bold 128=%
4 E 0
4 E 0 1=saldo 11=bold 128= 
0 - 0 1=des 128=Creditors
0 - 0 1=saldo 128=300.00
0 - 0 1=perc 128=14.6%
0 E 0
0 - 0 1=des 128=Equity
0 - 0 1=saldo 128=1,450.00
0 - 0 1=perc 128=70.7%
0 E 0
0 - 0 1=desTitolo 6=55 11=bold 128=Profit
0 - 0 1=saldo 11=bold 128=300.00
0 - 0 1=perc 128=14.6%
0 E 0 1=prec 11=bold
0 - 0 1=desTitolo 6=55 10=12 11=underline,bold 128=TOTAL LIABILITIES
0 - 0 1=saldo 10=12 11=underline,bold 128=2,050.00
0 E 0 1=prec 10=12 11=underline,bold
2 - 0
12 - 0
4 - 0 1=desTitolo 10=16 11=bold 128=EXPENSES
4 - 0 1=saldo 11=bold 128=31.12.2025
4 - 0 1=perc 11=bold 128=%
4 E 0
4 E 0 1=saldo 11=bold 128= 
0 - 0 1=des 128=Rent
0 - 0 1=saldo 128=200.00
0 - 0 1=perc 128=100.0%
0 E 0
0 - 0 1=desTitolo 6=55 10=12 11=underline,bold 128=TOTAL EXPENSES
0 - 0 1=saldo 10=12 11=underline,bold 128=200.00
0 E 0 1=prec 10=12 11=underline,bold
2 - 0
12 - 0
4 - 0 1=desTitolo 10=16 11=bold 128=REVENUES
4 - 0 1=saldo 11=bold 128=31.12.2025
4 - 0 1=perc 11=bold 128=%
4 E 0
4 E 0 1=saldo 11=bold 128= 
0 - 0 1=des 128=Sales
0 - 0 1=saldo 128=500.00
0 - 0 1=perc 128=100.0%
0 E 0
0 - 0 1=desTitolo 6=55 10=12 11=underline,bold 128=TOTAL REVENUES
0 - 0 1=saldo 10=12 11=underline,bold 128=500.00
0 E 0 1=prec 10=12 11=underline,bold
0 - 0 1=desTitolo 6=55 10=12 11=underline,bold 128=TOTAL EXPENSES
0 - 0 1=saldo 10=12 11=underline,bold 128=200.00
0 E 0 1=prec 10=12 11=underline,bold
0 - 0 1=desTitolo 6=55 11=bold,underline 128=Profit
0 - 0 1=saldo 11=bold 128=300.00
0 - 0 1=perc 128=60.0%
0 E 0
2 - 0
)");
    // No question: the three results agree.
    EXPECT_TRUE(ui.host.MessageBoxes().empty());
}

TEST_F(ReportBilancioTest, ALossPrintsUnderAssetsAndBothTotalsAreTheLiabilities) {
    OpenWithLoss();
    ASSERT_TRUE(Build());
    // Under the assets the loss is a positive 400.00, which lifts 1350 to 1750. The closing result
    // shows it as -400.00, and its share is of the revenues: -400 / 500 = -80.0%.
    const std::vector<std::string> wanted = {
        "0 - 0 1=desTitolo 6=55 11=bold 128=Loss",
        "0 - 0 1=saldo 11=bold 128=400.00",
        "0 - 0 1=perc 128=22.9%",  // of the balance-sheet total, 1750
        "0 - 0 1=desTitolo 6=55 10=12 11=underline,bold 128=TOTAL ASSETS",
        "0 - 0 1=saldo 10=12 11=underline,bold 128=1,750.00",
        "0 - 0 1=desTitolo 6=55 10=12 11=underline,bold 128=TOTAL LIABILITIES",
        "0 - 0 1=desTitolo 6=55 11=bold,underline 128=Loss",
        "0 - 0 1=saldo 11=bold 128=-400.00",
        "0 - 0 1=perc 128=-80.0%",
    };
    for (const std::string& w : wanted) EXPECT_TRUE(Holds(w)) << w;
    EXPECT_FALSE(Holds("0 - 0 1=desTitolo 6=55 11=bold 128=Profit"));
    // The loss stands between Stock and the assets' total.
    const std::vector<std::string> c = Content();
    // An account takes four lines here: description, balance, percentage and the end of the row.
    // Four lines past Stock's description is therefore the first cell of the next printed row.
    const auto stock = std::find(c.begin(), c.end(), "0 - 0 1=des 128=Stock");
    ASSERT_NE(stock, c.end());
    EXPECT_EQ(*(stock + 4), wanted[0]);
}

TEST_F(ReportBilancioTest, TwoClassificationsShareAPageWithTheSecondTitleInTheBody) {
    OpenWithProfit();
    options.twoPerPage = true;
    ASSERT_TRUE(Build());
    // The whole text is searched, line ends included, because the point is which lines follow each
    // other; a search for single lines would not notice a page break between them.
    const std::string dump = DumpReportItems(*list);
    // Assets' total, then at once the liabilities' heading and its title in the body.
    EXPECT_NE(dump.find("0 E 0 1=prec 10=12 11=underline,bold\n12 - 0\n4 - 0 1=desTitolo 10=16 "
                        "11=bold 128=LIABILITIES\n"),
              std::string::npos);
    EXPECT_NE(dump.find("4 E 0 1=saldo 11=bold 128= \n0 E 0\n0 E 0 1=desTitolo 6=60 7=50 10=16 "
                        "11=bold 128=LIABILITIES\n"),
              std::string::npos);
    // The total's attribute 6 is 35 here, against 55 when each classification has its own page.
    EXPECT_TRUE(Holds("0 - 0 1=desTitolo 6=35 10=12 11=underline,bold 128=TOTAL ASSETS"));
    // The expenses' total is not repeated before the result.
    int expensesTotals = 0;
    for (const std::string& l : Lines())
        expensesTotals += l.find("128=TOTAL EXPENSES") != std::string::npos;
    // With one classification to a page this total appears twice, after the expenses and again
    // ahead of the result.
    EXPECT_EQ(expensesTotals, 1);
    // Two page breaks: after the liabilities and after the revenues.
    int breaks = 0;
    for (const std::string& l : Lines()) breaks += l == "2 - 0";
    // The full dump above, with one classification to a page, has four breaks.
    EXPECT_EQ(breaks, 2);
}

TEST_F(ReportBilancioTest, TheTitlePageAndThePageHeaderFollowTheRows) {
    OpenWithProfit();
    options.firstPage = true;
    options.row1 = "Firm";
    options.row2 = "Street";
    ASSERT_TRUE(Build());
    std::vector<std::string> l = Lines();
    // The slice below reads up to position 14, so a shorter dump has to end the test here.
    ASSERT_GT(l.size(), 14u);
    // The first eight lines are the style definitions, so the title page starts at position 8. It
    // is closed by its own page break, and the page header follows with the same rows in bold.
    EXPECT_EQ(std::vector<std::string>(l.begin() + 8, l.begin() + 14),
              (std::vector<std::string>{
                  "0 E 0 6=400 10=18", "0 E 0 10=18 128=Firm", "0 E 0 10=16 128=Street", "2 - 0",
                  "3 E 0 10=16 11=bold 128=Firm", "3 E 0 10=14 11=bold 128=Street"}));

    // Row 1 empty: Row 2 heads the page in 14 points, not bold; rows 3 and 4 print when set.
    options.firstPage = false;
    // Row 2 still holds "Street" from the first build. Without a title page the header comes
    // directly after the eight styles.
    options.row1 = "";
    options.row3 = "Three";
    ASSERT_TRUE(Build());
    l = Lines();
    EXPECT_EQ(std::vector<std::string>(l.begin() + 8, l.begin() + 10),
              (std::vector<std::string>{"3 E 0 10=14 128=Street", "3 E 0 10=12 128=Three"}));
}

TEST_F(ReportBilancioTest, AccountNumberPreviousYearAndPercentagesMoveTheColumns) {
    OpenWithProfit();
    // The two prior balances offset each other, 900 of assets against 900 of equity, so the
    // previous year has no result of its own and both its totals are 900.00.
    SetAccount("1000", conto::Prior, "900.00");
    SetAccount("2800", conto::Prior, "-900.00");
    options.accountNumber = options.previousYear = options.percentages = true;
    options.previousColumn = "2024";
    ASSERT_TRUE(Build());
    // Compared with the default layout, the description gains a left position of 160, the balance
    // moves from 1250 to 1150, the percentage from 1400 to 1300 and the previous year from 1500 to
    // 1600. The currency column stays at 750.
    const std::vector<std::string> wanted = {
        "1 - 0 1=des 2=0 3=160 4=750 8=wordbreak 9=Arial",
        "1 - 0 1=saldo 2=0 3=1150 4=750 8=right 9=Arial",
        "1 - 0 1=saldodiv 2=0 3=750 4=750 8=right 9=Arial 10=10",
        "1 - 0 1=perc 2=0 3=1300 4=750 8=right 9=Arial 10=9",
        "1 - 0 1=prec 2=0 3=1600 4=750 8=right 9=Arial 10=10",
        "4 - 0 1=prec 11=bold 128=2024",
        "0 - 0 1=numero 128=1000",
        "0 - 0 1=prec 128=900.00",
        "0 - 0 1=prec",  // an account without a prior balance prints nothing there
        "0 E 0 1=prec 10=12 11=underline,bold 128=900.00",
    };
    for (const std::string& w : wanted) EXPECT_TRUE(Holds(w)) << w;
}

TEST_F(ReportBilancioTest, SignsTurnForLiabilityAccountsAndEveryRevenueRow) {
    OpenWithProfit();
    // A group row of class 2 and a cost centre of class 4, both with balances.
    RigaList& rows = ledger->Accounts().GetRows();
    rows.SetCellText(Kind().FindAccountRow(".10"), conto::Description, CStringA("Project A"));
    rows.SetCellText(Kind().FindAccountRow(".10"), 13, CStringA("4"));
    rows.SetCellText(Kind().FindAccountRow(".10"), conto::Balance, CStringA("-80.00"));
    int group = -1;
    // The group row is looked up by its group number, since it carries no account to search for.
    // Field 13 then gives it a class, which brings it into the liabilities section.
    ASSERT_TRUE(rows.FindRow(conto::Group, CStringA("21"), group));
    rows.SetCellText(group, 13, CStringA("2"));
    rows.SetCellText(group, conto::Balance, CStringA("-1750.00"));
    ASSERT_TRUE(Build());
    const std::vector<std::string> c = Content();
    // Returns the line after a description, which is the row's balance. A description that is
    // missing or last gives an empty string, so the comparison fails instead of reading past the
    // end.
    auto after = [&c](const char* description) {
        const auto at =
            std::find(c.begin(), c.end(), std::string("0 - 0 1=des 128=") + description);
        return at == c.end() || at + 1 == c.end() ? std::string() : *(at + 1);
    };
    EXPECT_EQ(after("Liabilities"), "0 - 0 1=saldo 128=-1,750.00");  // a group keeps its sign
    EXPECT_EQ(after("Creditors"), "0 - 0 1=saldo 128=300.00");
    EXPECT_EQ(after("Project A"), "0 - 0 1=saldo 128=80.00");  // any row of class 4 turns
    // Neither is summed: the totals stay those of the accounts.
    EXPECT_EQ(builder->ClassSum(2).GetFieldInt(conto::Balance), 1750);
    // Counting Project A as well would make this 580, and counting the group would double the
    // liabilities to 3500.
    EXPECT_EQ(builder->ClassSum(4).GetFieldInt(conto::Balance), 500);
}

TEST_F(ReportBilancioTest, CurrencyLinesOnlyInDocumentsWithCurrencies) {
    OpenWithProfit();
    // This ledger has no currencies, so the filled currency cells must leave no trace in the
    // print.
    SetAccount("1010", conto::Currency, "USD");
    SetAccount("1010", conto::CurrencyBalance, "450");
    ASSERT_TRUE(Build());
    EXPECT_FALSE(builder->Options().foreignCurrency);
    for (const std::string& l : Lines()) EXPECT_EQ(l.find("saldodiv 128"), std::string::npos) << l;

    // The openings in dollars leave the balance sheet apart from the profit and loss.
    Open(120);
    Recheck();
    // The answer has to be queued before the build, which asks its question while running.
    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(Build());
    EXPECT_TRUE(Holds("0 E 0 1=des 128=Cash USD"));
    EXPECT_TRUE(Holds("0 - 0 1=saldodiv 128=USD 500.00"));
}

TEST_F(ReportBilancioTest, ANoToAQuestionCancelsBeforeAnySection) {
    OpenWithProfit();
    // Stock rises from 250 to 350, so the assets are 2150 against 1750, while revenues less
    // expenses still give 300.
    SetAccount("1200", conto::Balance, "350");  // the balance sheet now shows 400
    ui.host.AnswerMessageBox(pl::IDNO);         // 9281
    ui.host.AnswerMessageBox(pl::IDYES);        // 9280, asked all the same
    options.firstPage = true;
    options.row1 = "Firm";
    // One No is enough to cancel, although the later question was answered with Yes.
    EXPECT_FALSE(Build());
    ASSERT_EQ(ui.host.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text,
              "Profit from balance sheet and profit & loss statement (real balance) don't agree: "
              "Continue?");
    EXPECT_EQ(ui.host.MessageBoxes()[1].text,
              "Profit printed not equal to the totals table: Continue?");
    EXPECT_EQ(ui.host.MessageBoxes()[1].style, pl::MB_YESNO | pl::MB_ICONQUESTION);
    // Settings, styles, the title page and the page header only.
    for (const std::string& l : Lines())
        EXPECT_TRUE(l[0] == '1' || l[0] == '0' || l[0] == '2' || l[0] == '3') << l;
    // A section heading also begins with the character 1, so the loop above would let it pass;
    // this line is what rules the sections out.
    EXPECT_FALSE(Holds("12 - 0"));
    EXPECT_EQ(list->GetSettings().Attr(kSetTopMargin), CStringA("650"));
    EXPECT_EQ(list->GetSettings().Attr(kSetRightMargin), CStringA(""));  // never passed on
}

TEST_F(ReportBilancioTest, ThePreviousYearQuestionOnlyWithThePreviousYear) {
    OpenWithProfit();
    // Prior assets of 1000 less 900 of equity leave 100, while the prior revenues and expenses are
    // empty. The figures disagree, but with the previous year switched off nothing is asked.
    SetAccount("1000", conto::Prior, "1000");
    SetAccount("2800", conto::Prior, "-900");  // a prior profit of 100 without its revenues
    ASSERT_TRUE(Build());
    EXPECT_TRUE(ui.host.MessageBoxes().empty());

    options.previousYear = true;
    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(Build());
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_NE(ui.host.MessageBoxes()[0].text.find("(column previous year)"), std::string::npos);
    // The result's title looks at both columns: a profit now and a loss before.
    EXPECT_TRUE(Holds("0 - 0 1=desTitolo 6=55 11=bold,underline 128=Profit"));
}

TEST_F(ReportBilancioTest, TheProgressCountsEachRowOnceAndOnceMoreForEachMainSection) {
    // Keeps just the latest drawing, which is enough to compare the final position with the total.
    struct Bar : WaitToolDisplay {
        void Draw(const CStringA& text, int position, int total) override {
            label = text.CStr();
            last = position;
            top = total;
        }
        void Clear() override {}
        std::string label;
        int last = 0, top = 0;
    } bar;
    OpenWithProfit();
    // Installed after the ledger is ready, so the recheck's own progress does not reach the bar.
    // The bar is declared first and outlives the tool that points to it.
    ScopedInstall<WaitTool> progress(std::make_unique<WaitTool>(&bar));
    // Leaving out one of the four sections shows that the total follows the sections chosen, not a
    // fixed number.
    options.expenses = false;
    ASSERT_TRUE(Build());
    const int rows = ledger->Accounts().RowCount();
    EXPECT_EQ(bar.label, "Data preparation");
    EXPECT_EQ(bar.top, rows * 4);  // the collecting pass and three sections
    EXPECT_GT(bar.last, 0);
    EXPECT_LE(bar.last, bar.top);
}

TEST_F(ReportBilancioTest, TheTotalsTableIsFoundByItsGroupAfterASort) {
    OpenWithProfit();
    KDTabDati& totals = ledger->Totals();
    const int at = Kind().FindTotalsRow(CStringA("01"));
    ASSERT_GE(at, 0);
    EXPECT_EQ(DoubleEntryLedger::Cell(totals, at, tot::Balance), "300.00");
    // The row moved to the top: still the one compared.
    TipoRiga row;
    // The row is copied before it is removed, then put back at the top. The key index is renewed
    // afterwards because the rows have changed position.
    ASSERT_TRUE(totals.GetRow(at, row));
    totals.GetRows().RemoveRow(at);
    totals.InsertRow(0, row);
    totals.UpdateKeyIndex(true);
    ASSERT_TRUE(Build());
    EXPECT_TRUE(ui.host.MessageBoxes().empty());
    // With 299 in the moved row against a computed profit of 300, a question shows that the
    // comparison really reads this row. The build before it asked nothing, so the count below is
    // that of this build alone.
    totals.GetRows().SetCellText(0, tot::Balance, CStringA("299"));
    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(Build());
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);  // asked once
}

}  // namespace
