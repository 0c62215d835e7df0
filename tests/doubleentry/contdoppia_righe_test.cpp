// The row hooks of the double-entry kind: postings follow the typing, into the accounts, their
// totals rows and the running differences.
#include "support/doubleentryledger.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/recordingpane.h"
#include "base/msgmgr.h"
#include "tables/stacknotifychange.h"
#include "support/scriptedui.h"

#include "doubleentry/contdoppiabase.h"
#include "doubleentry/tipomovdoppia.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

// Totals rows by position: "1", "2", "01", "3", "4", "02", "00".
enum { T1 = 0, T2 = 1, T01 = 2, T3 = 3, T4 = 4, T02 = 5, T00 = 6 };

// Fixture for tests that type into a ledger and read back what the row hooks posted. Open builds
// the ledger for one accounting number, Type enters a transaction, and Account, Total and
// MessagesAt read the results as text. Amounts are compared as stored strings, so a zero is
// expected as an empty string and not as "0.00".
class RowHooks : public ::testing::Test {
protected:
    ScopedSettings freshSettings;  // whatever a test sets goes with it
    // Returns void because ASSERT_NE leaves the enclosing function with a plain return. A second
    // call in the same test replaces the ledger but keeps the message manager, so tests that loop
    // over Open and check messages clear them first.
    void Open(int number) {
        ResetSettings();
        ledger = std::make_unique<Ledger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
    }
    // Looks the row up afresh for each read, so callers need no row numbers of their own for the
    // chart of accounts.
    int AccountRow(const char* account) { return ledger->kind->FindAccountRow(account); }
    std::string Account(const char* account, int field) {
        return Ledger::Cell(ledger->Accounts(), AccountRow(account), field);
    }
    // In both tables field 24 is read as the opening and field 25 as the balance, which is the
    // default here. In the accounts, 26 and 27 are the debit and credit movements.
    std::string Total(int row, int field = 25) {
        return Ledger::Cell(ledger->Totals(), row, field);
    }
    // A new transaction typed into the last row, cell by cell.
    int Type(std::vector<std::pair<int, const char*>> cells) {
        KDTabDati& t = ledger->Transactions();
        // The last row is taken to be the empty one. Its number is fixed before the new row is
        // appended, so the returned value still names the typed transaction.
        const int row = t.RowCount() - 1;
        // Cells go in one at a time in the order given, and the hooks see the row as it stands
        // after each commit. The tests therefore list the accounts before the amount.
        for (const auto& [field, text] : cells)
            EXPECT_TRUE(ledger->Commit(t, row, field, text)) << field;
        // Restores the rule that the last row is empty. Without it a second Type would overwrite
        // the transaction just entered.
        ledger->InsertEmptyRows(t, t.RowCount(), 1);
        return row;
    }
    // Collects the messages of one row in the order they arose. The manager holds the newest at
    // index 0, hence the loop from the end, and back() is the latest. Only the row number is
    // compared, so messages of another table at the same row would be included.
    std::vector<std::string> MessagesAt(int row) {
        std::vector<std::string> out;
        for (int i = msgMgr->GetMessageCount() - 1; i >= 0; --i)
            if (msgMgr->GetMessage(i)->pos.GetRow() == row)
                out.push_back(msgMgr->GetMessage(i)->text.CStr());
        return out;
    }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    // Declared last and so destroyed first, while the message manager, the change guard and the
    // settings it ran under still exist.
    std::unique_ptr<Ledger> ledger;
};

}  // namespace

TEST_F(RowHooks, ANewAmountMovesBothAccountsTheirClassRowsAndTheResultRows) {
    Open(100);
    // Openings: 1000 + 500 + 250 in class 1, -300 - 1450 in class 2.
    EXPECT_EQ(Total(T1, 24), "1750.00");
    // Row "01" adds classes 1 and 2: 1750 - 1750 is zero, which shows as an empty cell. The
    // opening difference is empty for the same reason.
    EXPECT_EQ(Total(T01, 24), "");
    EXPECT_EQ(ledger->kind->GetDatiBase().DifferenzaSaldiIniziali.CStr(), std::string());

    // Debit 1000, credit 3000, amount 100. Class 1 goes from 1750 to 1850 and class 4 from nothing
    // to -100. Row "01" becomes 1850 - 1750 = 100, row "02" -100, and "00", their sum, is zero
    // again.
    const int row = Type({{10, "20250310"}, {50, "1000"}, {51, "3000"}, {52, "100"}});
    EXPECT_EQ(Account("1000", 26), "100.00");
    EXPECT_EQ(Account("1000", 25), "1100.00");
    EXPECT_EQ(Account("3000", 27), "100.00");
    EXPECT_EQ(Account("3000", 25), "-100.00");
    EXPECT_EQ(Total(T1), "1850.00");
    EXPECT_EQ(Total(T4), "-100.00");
    EXPECT_EQ(Total(T01), "100.00");
    EXPECT_EQ(Total(T02), "-100.00");
    EXPECT_EQ(Total(T00), "");
    EXPECT_EQ(ledger->kind->GetDatiBase().DifferenzaDareAvere.CStr(), std::string());
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 53), "100.00");
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 56), "Cash");

    // The old amount goes out before the new one comes in.
    ASSERT_TRUE(ledger->Commit(ledger->Transactions(), row, 52, "80"));
    // 1100 - 100 + 80 = 1080. Had the old amount stayed in, the balance would read 1180.
    EXPECT_EQ(Account("1000", 25), "1080.00");
    EXPECT_EQ(Account("3000", 27), "80.00");
    EXPECT_EQ(Total(T01), "80.00");
    EXPECT_EQ(Total(T02), "-80.00");

    // An unbalanced change shows in the running difference; undo takes it back.
    ASSERT_TRUE(ledger->Commit(ledger->Transactions(), row, 51, ""));
    // With the credit account cleared, 80 stays on the debit side with nothing against it.
    EXPECT_EQ(ledger->kind->GetDatiBase().DifferenzaDareAvere.CStr(), std::string("80.00"));
    EXPECT_EQ(Account("3000", 25), "");
    // The undo is asked of the transactions table, yet the account balance and the running
    // difference must come back with it.
    ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&ledger->Transactions()));
    EXPECT_EQ(ledger->kind->GetDatiBase().DifferenzaDareAvere.CStr(), std::string());
    EXPECT_EQ(Account("3000", 25), "-80.00");
}

TEST_F(RowHooks, ARowWithinTheLockAndADescriptionEditPostNothing) {
    Open(100);
    // Rows dated up to this day count as locked. The first transaction below falls before it and
    // the second after it.
    ledger->kind->GetDatiBase().DataMaxBloccoRegistrazioni = "20250131";
    const int locked = Type({{10, "20250115"}, {50, "1000"}, {51, "3000"}, {52, "100"}});
    EXPECT_EQ(Account("1000", 25), "1000.00");
    // The row is still stored, but it is marked in field 23 and by its status, and the balance of
    // 1000 stays at its opening.
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), locked, 23), "1");
    TipoRiga row;
    ledger->Transactions().GetRow(locked, row);
    EXPECT_EQ(row.GetStatus(), 2);

    const int posted = Type({{10, "20250215"}, {50, "1000"}, {51, "3000"}, {52, "100"}});
    // 1000 + 100: the sum holds the second transaction and nothing of the locked one.
    EXPECT_EQ(Account("1000", 25), "1100.00");
    // A stored posting amount that no longer matches would move the balance if anything posted.
    ledger->Transactions().GetRow(posted, row);
    row.SetFieldText(53, "999");
    ASSERT_TRUE(ledger->Transactions().SetRow(posted, row));
    ASSERT_TRUE(ledger->Commit(ledger->Transactions(), posted, 12, "Rent for March"));
    EXPECT_EQ(Account("1000", 25), "1100.00");
    // The odd amount surviving shows that the description edit did not recompute the posting
    // fields either.
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), posted, 53), "999");
}

TEST_F(RowHooks, ALockedRowKeepsItsPostingAmountsAndIsMarkedAgain) {
    Open(110);
    // The 100 includes VAT at 8 percent, so the debit account takes the net amount: 100 / 1.08 =
    // 92.59.
    const int row = Type({{10, "20250310"}, {50, "1000"}, {51, "3000"}, {52, "100"}, {26, "V1"}});
    const std::string credit = Ledger::Cell(ledger->Transactions(), row, 54);
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 53), "92.59");
    TipoRiga locked;
    ledger->Transactions().GetRow(row, locked);
    // Protection is what keeps the two edits below. On an open row the hook would work out field
    // 53 again and put 92.59 back in place of 70.
    locked.SetProtection(2);
    locked.SetFieldText(53, "70");
    locked.SetFieldText(50, "9999");  // an account that went away
    ASSERT_TRUE(ledger->Transactions().SetRow(row, locked));
    // Runs the hook directly on the row as prepared, with -1 in place of a single column.
    ledger->kind->RowChanged(103, row, -1);
    TipoRiga after;
    ledger->Transactions().GetRow(row, after);
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 53), "70");
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 54), credit);
    // The description was filled from account 1000 when the row was typed. It stays although field
    // 50 now names an unknown account, which is reported all the same.
    EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 56), "Cash");
    EXPECT_EQ(after.GetStatus(), 2);
    const std::vector<std::string> said = MessagesAt(row);
    ASSERT_FALSE(said.empty());
    EXPECT_NE(said.back().find("\"9999\" Debit account not found"), std::string::npos);
}

// 108 with 8 percent VAT included splits into 100 for account 4000 and 8 for the VAT account 2100,
// while 1000 is credited with the whole 108: 1000 - 108 = 892. The cost centres take the gross
// amount. The minus in "-10" puts it on the credit side of ".10", and "40" without a sign goes to
// the debit side of ";40". Since 100 + 8 - 108 is zero, no difference remains.
TEST_F(RowHooks, VatPostsTheVatAccountAndCostCentresTheirOwnSide) {
    Open(110);
    Type({{10, "20250310"},
          {50, "4000"},
          {51, "1000"},
          {52, "108"},
          {26, "V1"},
          {20, "-10"},
          {22, "40"}});
    EXPECT_EQ(Account("4000", 25), "100.00");
    EXPECT_EQ(Account("2100", 25), "8.00");
    EXPECT_EQ(Account("1000", 25), "892.00");
    EXPECT_EQ(Account(".10", 27), "108.00");
    EXPECT_EQ(Account(".10", 25), "-108.00");
    EXPECT_EQ(Account(";40", 26), "108.00");
    EXPECT_EQ(ledger->kind->GetDatiBase().DifferenzaDareAvere.CStr(), std::string());
}

TEST_F(RowHooks, AccountOpeningsAndClassesMoveTheirTotalsRows) {
    // Raising the opening of 1200 from 250 to 300 adds 50 to class 1. In 120 account 1010 opens at
    // 526.32 instead of 500, so class 1 is 1000 + 526.32 + 300 = 1826.32, which is 76.32 more than
    // the 1750 of class 2. Moving 1200 out then takes 300 off either sum.
    const struct {
        int number;
        const char *class1, *difference, *class1After;
    } variants[] = {{100, "1800.00", "50.00", "1500.00"}, {120, "1826.32", "76.32", "1526.32"}};
    for (const auto& [number, class1, difference, class1After] : variants) {
        Open(number);
        KDTabDati& accounts = ledger->Accounts();
        const int cash = AccountRow("1200");
        // With currencies the opening is typed in the account's own currency, field 51, and the
        // hook derives field 24 from it. Without them field 24 is typed directly.
        const int openingField = number == 100 ? 24 : 51;
        ASSERT_TRUE(ledger->Commit(accounts, cash, openingField, "300")) << number;
        EXPECT_EQ(Account("1200", 24), "300.00") << number;
        EXPECT_EQ(Account("1200", 25), "300.00") << number;
        EXPECT_EQ(Total(T1, 24), class1) << number;
        EXPECT_EQ(ledger->kind->GetDatiBase().DifferenzaSaldiIniziali.CStr(),
                  std::string(difference))
            << number;
        // The class changes: opening and balance move from "1" to "3" in both variants.
        ASSERT_TRUE(ledger->Commit(accounts, cash, 13, "3")) << number;
        EXPECT_EQ(Total(T1, 24), class1After) << number;
        EXPECT_EQ(Total(T3, 24), "300.00") << number;
        EXPECT_EQ(Total(T3, 25), "300.00") << number;
        // Row "02" adds classes 3 and 4. Class 4 has no opening, so the 300 arrives there
        // unchanged.
        EXPECT_EQ(Total(T02, 24), "300.00") << number;
        EXPECT_EQ(ledger->kind->GetDatiBase().DeveRicalcolareTotali, 1) << number;
    }
}

TEST_F(RowHooks, AForeignOpeningIsConvertedAtTheOpeningRate) {
    Open(120);
    EXPECT_EQ(Account("1010", 24), "526.32");  // 500 USD at 0.95 USD a franc
    EXPECT_EQ(Account("1010", 52), "500.00");
    ASSERT_TRUE(ledger->Commit(ledger->Accounts(), AccountRow("1010"), 51, "1000"));
    // 1000 / 0.95 = 1052.63. With no transactions the balance follows the opening, in francs and
    // in dollars.
    EXPECT_EQ(Account("1010", 24), "1052.63");
    EXPECT_EQ(Account("1010", 25), "1052.63");
    EXPECT_EQ(Account("1010", 52), "1000.00");
    // A currency without a rate leaves the opening empty, and the message says why.
    ASSERT_TRUE(ledger->Commit(ledger->Accounts(), AccountRow("1010"), 50, "GBP"));
    EXPECT_EQ(Account("1010", 24), "");
    EXPECT_EQ(Account("1010", 25), "");
    EXPECT_EQ(Account("1010", 52), "1000.00");
}

// A franc book rates the dollar only against the euro, the euro against the book's basic
// currency with or without naming it: the dollar goes through the euro either way.
TEST_F(RowHooks, ACurrencyRatedThroughAThirdCurrencyWhoseRowNamesNoReference) {
    for (const char* reference : {"", "CHF"}) {
        SCOPED_TRACE(reference);
        Open(120);
        // Messages from Open or from the pass before must not be mistaken for messages about the
        // typed row, which are matched by row number alone.
        msgMgr->ClearMessages();
        KDTabDati& rates = *ledger->kind->GetExchangeRatesTable();
        RigaList& rows = rates.GetRows();
        rows.RemoveAll();
        rows.AddRow(Ledger::Row({{10, "EUR"}, {18, reference}, {14, "1.5"}, {15, "1.5"}}));
        // Field 14 is the rate for transactions and field 15 the one for openings. Both legs
        // divide: 500 / 0.8 = 625 EUR and 625 / 1.5 = 416.67 CHF.
        rows.AddRow(Ledger::Row({{10, "USD"}, {18, "EUR"}, {14, "0.9"}, {15, "0.8"}}));
        // The rows were put straight into the list, so the key index is rebuilt before the recheck
        // looks currencies up and converts the openings again.
        rates.UpdateKeyIndex(true);
        ledger->kind->RecheckAccounting();
        // 500 USD at 0.8 a euro, 416.67 a franc at 1.5: the opening 416.67 CHF.
        EXPECT_EQ(Account("1010", 24), "416.67");
        // 90 USD are 100 EUR at 0.9, 66.67 CHF at 1.5.
        const int row = Type({{10, "20250310"}, {50, "1010"}, {51, "3000"}, {71, "90"}});
        // The currency was not typed: it comes from account 1010, and the amount in field 71 is
        // read in it.
        EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 70), "USD");
        EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 52), "66.67");
        EXPECT_EQ(Account("3000", 25), "-66.67");
        EXPECT_EQ(MessagesAt(row), std::vector<std::string>{});
    }
}

// A franc book rates the dollar against the pound alone, and the pound against the franc,
// however that leg is stored: the dollar's opening goes through the pound at the opening rates,
// never at today's. At the opening 1 GBP = 1.25 CHF = 1.25 USD, so 500 USD open at 500.00 CHF
// and 1,000 USD typed at 1,000.00; today 1 GBP = 1.60 CHF = 1.28 USD, 80 USD are 100.00 CHF.
TEST_F(RowHooks, AnOpeningRatedThroughAThirdCurrencyOtherThanTheEuroTakesTheOpeningRates) {
    // The three legs state the same two rates: 0.8 is 1 / 1.25, and a multiplier of -100 makes 125
    // the price of 100 pounds. For the opening, 500 / 1.25 = 400 GBP, then 400 / 0.8, 400 * 1.25
    // or 400 * 125 / 100 gives 500 CHF.
    const struct {
        const char* name;
        Ledger::Cells poundLeg;
    } legs[] = {
        {"pounds a franc", {{10, "GBP"}, {18, "CHF"}, {14, "0.625"}, {15, "0.8"}}},
        {"francs a pound", {{10, "CHF"}, {18, "GBP"}, {14, "1.6"}, {15, "1.25"}}},
        {"francs for 100 pounds", {{10, "GBP"}, {18, "CHF"}, {13, "-100"}, {14, "160"}, {15, "125"}}},
    };
    for (const auto& leg : legs) {
        SCOPED_TRACE(leg.name);
        Open(120);
        msgMgr->ClearMessages();
        KDTabDati& rates = *ledger->kind->GetExchangeRatesTable();
        RigaList& rows = rates.GetRows();
        rows.RemoveAll();
        rows.AddRow(Ledger::Row(leg.poundLeg));
        // The two rates differ so that a mix-up shows: at today's rates the opening would be 500 /
        // 1.28 * 1.60 = 625 and not 500.
        rows.AddRow(Ledger::Row({{10, "USD"}, {18, "GBP"}, {14, "1.28"}, {15, "1.25"}}));
        rates.UpdateKeyIndex(true);
        ledger->kind->RecheckAccounting();
        EXPECT_EQ(Account("1010", 24), "500.00");
        EXPECT_EQ(Account("1010", 25), "500.00");
        ASSERT_TRUE(ledger->Commit(ledger->Accounts(), AccountRow("1010"), 51, "1000"));
        EXPECT_EQ(Account("1010", 24), "1000.00");
        EXPECT_EQ(Account("1010", 25), "1000.00");
        const int row = Type({{10, "20250310"}, {50, "1010"}, {51, "3000"}, {71, "80"}});
        // 80 / 1.28 = 62.50 GBP, and 62.50 * 1.60 = 100 CHF. The balances then rise by 100 in
        // francs and by 80 in dollars.
        EXPECT_EQ(Ledger::Cell(ledger->Transactions(), row, 52), "100.00");
        EXPECT_EQ(Account("1010", 25), "1100.00");
        EXPECT_EQ(Account("1010", 52), "1080.00");
        EXPECT_EQ(MessagesAt(row), std::vector<std::string>{});
    }
}

TEST_F(RowHooks, TypedKeysLoseBlanksAndPrefixes) {
    Open(110);
    // Key columns lose surrounding blanks and leading signs, and the VAT account its square
    // brackets too. The description, field 12, is free text and keeps its blanks.
    const struct {
        int table, field;
        const char* typed;
        const char* stored;
    } cases[] = {
        {103, 50, "  1000 ", "1000"},  {103, 20, "..,;120", "120"},  {103, 21, " ,30", "30"},
        {103, 12, " text ", " text "}, {110, 17, "-[2100]", "2100"}, {100, 14, " 11 ", "11"},
    };
    for (const auto& c : cases) {
        // AdjustCellInput edits the text in place, so every case works on its own copy. It returns
        // true for the description as well, which it leaves unchanged.
        CStringA text(c.typed);
        EXPECT_TRUE(ledger->kind->AdjustCellInput(c.table, c.field, text));
        EXPECT_EQ(std::string(text.CStr()), c.stored) << c.typed;
    }
}

TEST_F(RowHooks, ANestedWriteThatRepeatsAnEntryIsRefusedAndReportedOnce) {
    Open(100);
    ScriptedUi ui;
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    // The same account cell about to change is already on the guard.
    ASSERT_TRUE(changeGuard->Push(&ledger->Accounts(), AccountRow("1000"), 25, 1));
    // Written straight into the row list rather than through Commit, so that the hook call below
    // can be checked for its own return value.
    ledger->Transactions().GetRows().SetRow(
        0, Ledger::Row({{10, "20250310"}, {50, "1000"}, {51, "3000"}, {52, "5"}}));
    // Posting 5 to account 1000 would write the balance cell that the guard already holds, so the
    // hook fails. Nothing is reported until the outer entry is popped.
    EXPECT_FALSE(ledger->kind->RowChanged(103, 0, -1));
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
    EXPECT_FALSE(changeGuard->Pop());  // the outermost change ends: told once
    ASSERT_EQ(msgMgr->GetMessageCount(), 1);
    EXPECT_NE(std::string(msgMgr->GetMessage(0)->text.CStr()).find("Infinite recurrence"),
              std::string::npos);
    // The refused posting left the balance at its opening.
    EXPECT_EQ(Account("1000", 25), "1000.00");
}

TEST_F(RowHooks, AVatCodeNamesAnAccountThatMustExistInTheBasicCurrency) {
    Open(130);
    KDTabDati& codes = *ledger->kind->GetVatCodesTable();
    // A faulty account is reported but not refused, so the three commits succeed. 2999 is not in
    // the chart, 1010 is kept in dollars, and 2100 passes without a message.
    ASSERT_TRUE(ledger->Commit(codes, 0, 17, "2999"));
    ASSERT_TRUE(ledger->Commit(codes, 0, 17, "1010"));
    ASSERT_TRUE(ledger->Commit(codes, 0, 17, "2100"));
    const std::vector<std::string> said = MessagesAt(0);
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("\"2999\" VAT account not found"), std::string::npos);
    EXPECT_NE(said[1].find("\"1010\" VAT account not in basic currency"), std::string::npos);
}

TEST_F(RowHooks, SmartFillListsWhatTheTypedColumnTakes) {
    Open(110);
    ScopedPane scoped;
    // Entries are those that begin with the typed text, and the pane shows the result of the
    // latest call alone. The lower-case "v" below finds V1 and V2, so case does not matter.
    ledger->kind->SmartFill(103, 0, 50, "30");
    EXPECT_EQ(scoped.pane.Inserts(), (std::vector<std::string>{"3000"}));
    ledger->kind->SmartFill(103, 0, 20, "");
    EXPECT_EQ(scoped.pane.Inserts(),
              (std::vector<std::string>{"10", "20"}));  // the cell holds no prefix
    ledger->kind->SmartFill(103, 0, 26, "v");
    EXPECT_EQ(scoped.pane.Inserts(), (std::vector<std::string>{"V1", "V2"}));
    ledger->kind->SmartFill(100, 0, 14, "2");
    EXPECT_EQ(scoped.pane.Inserts(), (std::vector<std::string>{"21"}));
}

TEST_F(RowHooks, ImportedRowsKeepTheirAmountsAndGetTheRateTheyImply) {
    Open(120);
    // Given both amounts, the rate follows from them: 90 / 120 = 0.75, written with twelve
    // decimals. Given one amount, it is divided by a rate, and the row's own comes before the
    // table's: 90 / 0.5 = 180 against 90 / 0.9 = 100. For GBP, which has no rate row, the amount 7
    // stays and the rate is left empty.
    const struct {
        Ledger::Cells cells;
        const char *currency, *rate, *multiplier, *amount;
    } cases[] = {
        {{{50, "1000"}, {71, "80"}}, "CHF", "1", "", "80"},  // basic currency
        {{{50, "1010"}, {71, "90"}, {52, "120"}},
         "USD",
         "0.750000000000",
         "1",
         "120"},                                                                 // both amounts
        {{{50, "1010"}, {71, "90"}}, "USD", "0.9", "1", "100.00"},               // the table's rate
        {{{50, "1010"}, {71, "90"}, {72, "0.5"}}, "USD", "0.5", "1", "180.00"},  // the row's rate
        {{{70, "GBP"}, {71, "90"}, {52, "7"}}, "GBP", "", "", "7"},              // no rate row
    };
    for (const auto& c : cases) {
        TipoRiga row = Ledger::Row(c.cells);
        TipoMovDoppia decoded(0);
        // The row is decoded first because the completion takes both forms. The results are then
        // read from the row. The call returns true even where no rate was found.
        ledger->kind->ReadTransaction(&row, &decoded);
        ASSERT_TRUE(ledger->kind->CompleteImportedTransactionCurrency(&row, &decoded));
        CStringA currency, rate, multiplier, amount;
        row.GetFieldText(70, currency);
        row.GetFieldText(72, rate);
        row.GetFieldText(73, multiplier);
        row.GetFieldText(52, amount);
        EXPECT_EQ(std::string(currency.CStr()), c.currency) << c.amount;
        EXPECT_EQ(std::string(rate.CStr()), c.rate) << c.amount;
        EXPECT_EQ(std::string(multiplier.CStr()), c.multiplier) << c.amount;
        EXPECT_EQ(std::string(amount.CStr()), c.amount) << c.amount;
    }
}
