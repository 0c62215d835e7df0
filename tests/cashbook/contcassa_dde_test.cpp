// The accounting commands of the command server, merging another document, F6, the double
// click and the row caption.
#include "cashbook/contcassabase.h"

#include "base/paramdde.h"
#include "base/posizione.h"
#include "platform/dialog.h"
#include "support/cashbookdocument.h"
#include "platform/locale.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Column numbers of the transactions table. The enum is unscoped, so they can be passed wherever
// an int column is expected.
enum : int {
    kDate = 10, kDescription = 12, kCc1 = 20, kCc2 = 21, kVatCode = 26, kCategory = 50,
    kIncrease = 51, kDecrease = 52, kCurrency2 = 60,
};

// A cash book with a registered main window, which the command server needs before it runs
// anything. The window is built on the document and so is declared after it; it is destroyed
// first, once the destructor has taken it off the window manager.
class Served : public ::testing::Test {
protected:
    explicit Served(int number = 110) : d(number), window(&d.book.doc) {
        d.winMgr->AddWindow(&window);
        d.book.doc.SetMainWindow(&window);
    }
    ~Served() override { d.winMgr->RemoveWindow(&window); }
    // Fills one transaction through the same writes that typing uses. The date doubles as the
    // description, which lets CardLines name the rows by date. An empty amount is skipped, not
    // cleared, so an amount already in the row stays. A failed ASSERT leaves only this helper, and
    // the test goes on.
    void Type(int row, const char* date, const char* category, const char* increase, const char* decrease) {
        ASSERT_TRUE(d.Write(row, kDate, date));
        ASSERT_TRUE(d.Write(row, kDescription, date));
        ASSERT_TRUE(d.Write(row, kCategory, category));
        if (*increase != 0) {
            ASSERT_TRUE(d.Write(row, kIncrease, increase));
        }
        if (*decrease != 0) {
            ASSERT_TRUE(d.Write(row, kDecrease, decrease));
        }
    }
    // The descriptions of the card's lines, the totals row left out.
    std::vector<std::string> CardLines() {
        KDTabDati* card = d.kind->GetAccountCardTable();
        std::vector<std::string> out;
        // Comparing r + 1 with the count drops the last row, and on an empty table the loop does
        // not run at all.
        for (int r = 0; r + 1 < card->RowCount(); ++r) out.push_back(d.Cell(card, r, kDescription));
        return out;
    }
    CashBookDocument d;
    RecordingWindow window;
};

TEST_F(Served, AccountCardOfACostCentreAndAWholeCardSortedByDate) {
    // The rows are entered as March, January, February, so a card in date order cannot come from
    // entry order.
    Type(0, "20260310", "SALES", "30", "");
    Type(1, "20260110", "SALES", "10", "");
    ASSERT_TRUE(d.Write(1, kCc1, "ADMIN"));
    Type(2, "20260210", "SALES", "20", "");
    // The leading dot asks for a cost centre of the first kind instead of an account, and "admin"
    // finds "ADMIN" whatever the case. Only row 1 carries it, so the card has one line.
    ParamDDE card("ACC_ACCOUNTCARD;books;.admin");
    EXPECT_TRUE(d.kind->ExecuteDdeCommand(&card));
    EXPECT_TRUE(card.IsDone());
    EXPECT_EQ(CardLines(), (std::vector<std::string>{"20260110"}));
    ASSERT_FALSE(window.shown.empty());
    EXPECT_EQ(window.shown.back().tableId, 120);

    // The empty parameters leave the period and the sort column open: all three rows appear,
    // sorted by date.
    ParamDDE whole("ACC_ACCOUNTCARD;books;SALES;;;");
    EXPECT_TRUE(d.kind->ExecuteDdeCommand(&whole));
    EXPECT_EQ(CardLines(), (std::vector<std::string>{"20260110", "20260210", "20260310"}));
    // A period limits the lines; an unknown sort column leaves the card sorted by date then.
    ParamDDE period("ACC_ACCOUNTCARD;books;SALES;20260201;20261231;NOSUCHCOLUMN");
    EXPECT_TRUE(d.kind->ExecuteDdeCommand(&period));
    EXPECT_EQ(CardLines(), (std::vector<std::string>{"20260210", "20260310"}));
    // The saved selection of the one-account card is the user's, not the request's.
    EXPECT_EQ(d.Base().schedaUna.PeriodoDataInizio, "");
    EXPECT_EQ(d.Base().soloPeriodoCorrente, 0);
}

TEST_F(Served, RecalculationsKeepWhatTheyComputedAndUnknownCommandsStayNotDone) {
    Type(0, "20260110", "SALES", "100", "");
    // A wrong balance and a raised flag are planted, so the values checked below must have been
    // written by the recalculation itself.
    d.Base().SaldoConto = "stale";
    d.Base().DeveRicalcolareTutto = 1;
    ParamDDE all("ACC_RECALCULATEALL;books");
    EXPECT_TRUE(d.kind->ExecuteDdeCommand(&all));
    EXPECT_EQ(d.Base().SaldoConto, "100.00");
    EXPECT_EQ(d.Base().DeveRicalcolareTutto, 0);
    ParamDDE simple("ACC_RECALCULATESIMPLE;books");
    EXPECT_TRUE(d.kind->ExecuteDdeCommand(&simple));
    EXPECT_TRUE(simple.IsDone());
    // A command the kind does not handle returns false and leaves the request not done, so the
    // caller can tell it from one that ran.
    ParamDDE external("ACC_EXTERNALREPORT;books;x");
    EXPECT_FALSE(d.kind->ExecuteDdeCommand(&external));
    EXPECT_FALSE(external.IsDone());
    ParamDDE period("ACC_BALANCEPERIOD;books;20260101;20261231");
    EXPECT_TRUE(d.kind->ExecuteDdeCommand(&period));
    EXPECT_EQ(d.Cat("SALES", 31), "100.00");
    ParamDDE vat("ACC_VATREPORT;books");
    EXPECT_TRUE(d.kind->ExecuteDdeCommand(&vat));
    EXPECT_TRUE(vat.IsDone());
}

TEST(ContCassaDde, WithoutAWindowNothingRuns) {
    CashBookDocument d(100);
    ParamDDE all("ACC_RECALCULATEALL;books");
    // The planted balance must survive: without a main window the command is turned down before it
    // calculates anything.
    d.Base().SaldoConto = "stale";
    EXPECT_FALSE(d.kind->ExecuteDdeCommand(&all));
    EXPECT_FALSE(all.IsDone());
    EXPECT_EQ(d.Base().SaldoConto, "stale");
}

TEST(ContCassaMerge, ExistingCategoriesAreSkippedAndDifferingVatCodesJoinWithAMessage) {
    CashBookDocument d(110);
    // The code alone decides for a category: SALES is already there, so the row is skipped
    // although its description differs.
    TipoRiga sales = RowOf({{11, "SALES"}, {12, "Other"}});
    TipoRiga fresh = RowOf({{11, "NEW"}});
    TipoRiga sameCode = RowOf({{11, "V22"}, {16, "22"}, {17, "VATACC"}});
    // A VAT code is compared by its values as well. The same V22 with rate 22 is skipped, but with
    // rate 21 the row is taken in and the clash is reported.
    TipoRiga otherRate = RowOf({{11, "V22"}, {16, "21"}, {17, "VATACC"}});
    EXPECT_FALSE(d.kind->MergeRow(d.categories, &sales));
    EXPECT_TRUE(d.kind->MergeRow(d.categories, &fresh));
    EXPECT_FALSE(d.kind->MergeRow(d.vatCodes, &sameCode));
    // Drops earlier messages, so the count below covers the last merge only.
    d.ForgetMessages();
    EXPECT_TRUE(d.kind->MergeRow(d.vatCodes, &otherRate));
    const auto messages = d.Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Merge: VAT code equal but values differ"), std::string::npos);
}

TEST(ContCassaMerge, RowsFromACashBookWithVatLoseTheirVatWithoutIt) {
    CashBookDocument d(100);
    // The row arrives with VAT amounts and second-currency amounts, while this book (100) has
    // neither VAT nor a second currency. The merge must empty those columns but keep the gross
    // 122.
    CashBookDocument::SetRows(d.transactions, {{{kDate, "20260105"}, {kCategory, "SALES"}, {kIncrease, "122"},
                                                {25, "100"}, {30, "22"}, {32, "22"}, {kCurrency2, "5"}, {62, "5"}}});
    d.Base().Divisa2 = "USD";
    d.Base().DataInizio = "20260101";
    EXPECT_TRUE(d.kind->MergeDocument());
    // The cast is needed because a braced list in a range-based for must have one element type,
    // and kCurrency2 is of the enum's type, not int.
    for (int f : {25, 30, 32, static_cast<int>(kCurrency2), 62}) EXPECT_EQ(d.Tr(0, f), "") << f;
    EXPECT_EQ(d.Cat("SALES", 26), "122.00");  // rechecked
    // The basic data stay this document's.
    EXPECT_EQ(d.Base().Divisa2, "USD");
    EXPECT_EQ(d.Base().DataInizio, "20260101");
    EXPECT_EQ(d.Base().conIva, 0);
    EXPECT_EQ(d.Base().conDivise, 0);
}

class Served140 : public Served {
protected:
    Served140() : Served(140) {
        // With multiplier 1 and rate 1.25, an amount in the second currency is the basic amount
        // times 1.25, and the way back divides by it. The results in the F6 tests rest on these
        // two values.
        d.Base().Divisa2_Molt = "1";
        d.Base().Divisa2_Cambio = "1.25";
    }
};

TEST_F(Served140, F6ConvertsBetweenTheTwoCurrencies) {
    Type(0, "20260110", "SALES", "", "");
    // -100 / 1.25 = -80. Increase and decrease are separate columns without a sign, so the
    // negative result goes to the decrease as 80.00.
    EXPECT_TRUE(d.kind->ExecuteCellCommand(103, 0, kCurrency2, "-100"));
    EXPECT_EQ(d.Tr(0, kCurrency2), "-100.00");
    EXPECT_EQ(d.Tr(0, kDecrease), "80.00");
    EXPECT_EQ(d.Tr(0, kIncrease), "");
    // The sign typed in an amount column is dropped, so "-50" is stored as 50.00. The decrease of
    // 80 from the previous step still counts: (50 - 80) x 1.25 = -37.50.
    EXPECT_TRUE(d.kind->ExecuteCellCommand(103, 0, kIncrease, "-50"));
    EXPECT_EQ(d.Tr(0, kIncrease), "50.00");
    EXPECT_EQ(d.Tr(0, kDecrease), "80.00");
    EXPECT_EQ(d.Tr(0, kCurrency2), "-37.50");
    // F6 declines the categories table (100), and in the transactions table (103) a date column
    // has nothing to convert.
    EXPECT_FALSE(d.kind->ExecuteCellCommand(100, 0, kIncrease, "1"));
    EXPECT_FALSE(d.kind->ExecuteCellCommand(103, 0, kDate, "1"));
}

// F6 reads the text it is given (the bar's, or the cell's as the grid shows it) whole, as
// typing reads the cell under the settings: never by its first digits, the thousands shortcut a
// thousand; a text typing refuses (no number, more digits than the column holds exactly)
// changes nothing and is refused at its cell with typing's words.
TEST_F(Served140, F6ReadsItsTextWholeAsTypingDoes) {
    // Expected values count the decrease of 80 already in the row: "1.234,00" in German settings
    // gives (1234 - 80) x 1.25 = 1442.50, and "12m" gives (12000 - 80) x 1.25 = 14900.00. In the
    // second currency, -1000.50 / 1.25 = -800.40 lands in the decrease.
    const struct {
        const char* settings;
        int column;
        const char* typed;
        const char *increase, *decrease, *currency2;  // nullptr: refused, the row unchanged
    } cases[] = {
        {"de_DE", kIncrease, "1.234,00", "1234.00", "80.00", "1442.50"},
        {"de_DE", kIncrease, "1280,8", "1280.80", "80.00", "1501.00"},
        {"de_DE", kCurrency2, "-1.000,50", "", "800.40", "-1000.50"},
        {"en_US", kIncrease, "1,280.8", "1280.80", "80.00", "1501.00"},
        {"en_US", kIncrease, "12m", "12000.00", "80.00", "14900.00"},
        {"de_DE", kIncrease, "12abc", nullptr, nullptr, nullptr},
        {"en_US", kCurrency2, "1.234,50", nullptr, nullptr, nullptr},
        {"en_US", kIncrease, "1234567890123456789.12", nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        // The locale comes before the regional setup, so the setup is built under it. Both end
        // with each pass, and the next case starts from its own settings.
        ScopedUserLocale locale{pl::LocaleForPosixName(c.settings)};
        ScopedSetupInternazionale regional;
        Type(0, "20260110", "SALES", "", "80");
        // Type skips an empty increase, so the amount left by the previous case has to be cleared
        // by hand.
        ASSERT_TRUE(d.Write(0, kIncrease, ""));
        // Taken after the row is prepared: a refused text must leave exactly these values.
        const std::string increase = d.Tr(0, kIncrease), decrease = d.Tr(0, kDecrease),
                          currency2 = d.Tr(0, kCurrency2);
        const int said = d.msgMgr->GetMessageCount();
        const bool done = d.kind->ExecuteCellCommand(103, 0, c.column, c.typed);
        EXPECT_EQ(done, c.increase != nullptr) << c.typed;
        EXPECT_EQ(d.msgMgr->GetMessageCount(), said + (done ? 0 : 1)) << c.typed;
        // The count is checked again so that a missing message fails the expectation above instead
        // of reading an entry that does not exist.
        if (!done && d.msgMgr->GetMessageCount() > said) {
            EXPECT_EQ(d.msgMgr->GetMessage(0)->pos, Posizione(0, c.column)) << c.typed;
            EXPECT_NE(std::string(d.msgMgr->GetMessage(0)->text.CStr()).find(c.typed),
                      std::string::npos)
                << c.typed;
        }
        EXPECT_EQ(d.Tr(0, kIncrease), c.increase != nullptr ? c.increase : increase) << c.typed;
        EXPECT_EQ(d.Tr(0, kDecrease), c.decrease != nullptr ? c.decrease : decrease) << c.typed;
        EXPECT_EQ(d.Tr(0, kCurrency2), c.currency2 != nullptr ? c.currency2 : currency2) << c.typed;
    }
}

TEST_F(Served, F6WithoutASecondCurrencyLeavesTheAmountsAndFillsSimilarRows) {
    Type(0, "20260110", "SALES", "", "12");
    EXPECT_FALSE(d.kind->ExecuteCellCommand(103, 0, kIncrease, "5"));
    EXPECT_EQ(d.Tr(0, kIncrease), "");
    ASSERT_TRUE(d.Write(1, kDate, "20260111"));
    // Row 1 has only a date so far. The text "2026" matches the description "20260110" of row 0,
    // and F6 copies that row's category and decrease.
    EXPECT_TRUE(d.kind->ExecuteCellCommand(103, 1, kDescription, "2026"));
    EXPECT_EQ(d.Tr(1, kCategory), "SALES");
    EXPECT_EQ(d.Tr(1, kDecrease), "12.00");
}

TEST_F(Served, DoubleClickOpensTheCardOfTheCodeOrTheVatSummaryOfTheCode) {
    Type(0, "20260110", "SALES", "10", "");
    // The minus belongs to the entry, not to the code, so the card is opened for 200. The comma in
    // the card's name marks the second cost centre, as the dot did for the first.
    ASSERT_TRUE(d.Write(0, kCc2, "-200"));
    d.kind->OpenCellDetail(&window, 103, 0, kCc2);
    EXPECT_EQ(std::string(d.kind->GetAccountCardTable()->GetName().CStr()), "Account card: ,200");
    d.kind->OpenCellDetail(&window, 100, 1, 11);
    EXPECT_EQ(std::string(d.kind->GetAccountCardTable()->GetName().CStr()), "Account card: SALES Sales");

    ASSERT_TRUE(d.Write(0, kVatCode, "-V22"));
    ScriptedUi ui;
    std::string code;
    // Registered before the double click, because the dialog opens inside OpenCellDetail. It must
    // already hold the code of the cell without its minus.
    ui.host.ScriptDialog(5001, [&](pl::TDialog& dialog) {
        code = dialog.GetDlgItemText(28);
        dialog.Press(pl::IDCANCEL);
    });
    d.kind->OpenCellDetail(&window, 103, 0, kVatCode);
    EXPECT_EQ(code, "V22");
    EXPECT_EQ(d.Base().SingoloText, "");  // cancelled: the kind's choices stay
}

// Cash1 › VAT Report… with a code or a group named twice: one block, whose total is the VAT of
// its rows once. Sales of 122.00 and 61.00 due at 22 % of the gross: 22.00 and 11.00.
TEST_F(Served, AVatCodeOrGroupNamedTwiceIsReportedOnce) {
    // S22 belongs to group GS and V22 to none, so a report by code and one by group both come down
    // to the same two sales.
    CashBookDocument::SetRows(
        d.vatCodes,
        {{{10, "GS"}, {12, "Sales"}},
         {{11, "S22"}, {12, "Due 22"}, {13, "GS"}, {15, "1"}, {16, "22"}, {17, "VATACC"}},
         {{11, "V22"}, {12, "Deductible 22"}, {16, "22"}, {17, "VATACC"}}});
    Type(0, "20260110", "SALES", "122", "");
    ASSERT_TRUE(d.Write(0, kVatCode, "S22"));
    Type(1, "20260120", "SALES", "61", "");
    ASSERT_TRUE(d.Write(1, kVatCode, "S22"));
    // The lists name the same entry twice, also with different case and a space after the
    // separator. Button 27 goes with a list of codes and 29 with a list of groups.
    const struct {
        int button;
        const char* list;
        const char* key;
    } cases[] = {{27, "S22;S22", "S22"}, {27, "s22; S22", "S22"}, {29, "GS;gs", "GS"}};
    KDTabDati* report = d.book.doc.FindTable(111);
    ASSERT_NE(report, nullptr);
    for (const auto& c : cases) {
        ScriptedUi ui;
        ui.host.ScriptDialog(5001, [&](pl::TDialog& dialog) {
            dialog.GetControl(28)->UserSetText(c.list);
            dialog.Press(c.button);
        });
        KindCommand command{5004, {}};
        // Find fills in the handler for the command number, so it has to succeed before the
        // handler is called.
        ASSERT_TRUE(d.kind->Find(command));
        command.handler();
        // Collects the total of each row whose key matches. A repeated block would add a second
        // entry, and rows counted twice would give 66.00; the comparison with a single 33.00
        // catches both.
        std::vector<std::string> totals;
        for (int r = 0; r < report->RowCount(); ++r)
            if (d.Cell(report, r, 41) == c.key) totals.push_back(d.Cell(report, r, 39));
        EXPECT_EQ(totals, std::vector<std::string>{"33.00"}) << c.list;
    }
}

TEST_F(Served, RowCaptionsForTransactionTablesOnly) {
    Type(0, "20260110", "SALES", "10", "");
    CStringA text;
    EXPECT_TRUE(d.kind->GetRowCaption(103, 0, text));
    EXPECT_NE(std::string(text.CStr()).find("2026"), std::string::npos);
    CStringA none;
    // Row 1 of the categories table holds SALES, so the refusal comes from the kind of table and
    // not from an empty row. The text passed in must stay empty.
    EXPECT_FALSE(d.kind->GetRowCaption(100, 1, none));
    EXPECT_FALSE(none.HasText());
}

}  // namespace
