// Undo and redo of what the user typed, on the headless host. After Shift+F9, whatever the
// history still takes back leaves the balances and totals a recheck gives, in a book whose
// figures the recheck corrected (a row typed after the rows that post to it, or a wrong balance
// stored in the file). What the kind writes into a row while the user types is part of the
// typing's step, and a currency code typed again keeps the row's own rate.
#include "base/msgmgr.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/input.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/doubleentryledger.h"
#include "support/viewcolumn.h"
#include "tables/kdtabdati.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kIdAccounts = 100, kIdTransactions = 103;

class TypingUndo : public ShellApp {
protected:
    void Open(const std::string& path) { StartOn(path, doc, window); }
    // The cursor on the field's cell of the row, in the first view of the table that shows it.
    void GoTo(int tableId, int row, int field) {
        ASSERT_NE(GoToFieldCell(*window, tableId, row, field), nullptr) << field;
    }
    void Type(int tableId, int row, int field, const char* text) {
        GoTo(tableId, row, field);
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
    }
    void Recheck() {
        host.PressKey(pl::VK_F(9), pl::KeyMods{.shift = true});
        GetMsgMgr()->SetShowDialogs(false);  // the findings go to the Messages pane alone
    }
    // Ctrl+Z or Ctrl+Y in a view of the table.
    void History(int tableId, char key) {
        ASSERT_NE(window->ShowTable(tableId, -1, -1, -1), nullptr);
        host.PressKey(static_cast<u32>(key), pl::KeyMods{.ctrl = true});
    }
    std::string Cell(int tableId, int row, int field) const {
        CStringA text;
        doc->FindTable(tableId)->GetCellText(row, field, text);
        return std::string(text.View());
    }
    // Every cell of the tables whose figures a recheck rebuilds.
    std::vector<std::string> Figures(std::initializer_list<int> tableIds) const {
        std::vector<std::string> out;
        for (int id : tableIds) {
            const KDTabDati& table = *doc->FindTable(id);
            for (int r = 0; r < table.RowCount(); ++r) {
                TipoRiga row;
                table.GetRow(r, row);
                std::string line = std::to_string(id) + " row " + std::to_string(r) + ":";
                for (int f = 1; f <= row.GetFieldStore().MaxTag(); ++f)
                    if (CStringA text = row.FieldText(f); text.HasText())
                        line += " " + std::to_string(f) + "=" + text.CStr();
                out.push_back(line);
            }
        }
        return out;
    }
    // What the undo or redo left stands as a recheck rebuilds it from the rows. Group totals
    // wait for F9, as the information line says after any change: F9 first.
    void ExpectFiguresOfTheRows(std::initializer_list<int> tableIds, const char* after) {
        host.PressKey(pl::VK_F(9));
        const std::vector<std::string> left = Figures(tableIds);
        Recheck();
        EXPECT_EQ(left, Figures(tableIds)) << after;
    }

    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

constexpr int kAccount = 11, kDescription = 12, kClass = 13, kGr = 14, kBalance = 25, kDebit = 26;
constexpr int kDebitAccount = 50, kCreditAccount = 51, kAmount = 52;

// A book without transactions but one empty row, and an empty account row at the end; fill
// adds what the case needs before the recheck, stored what the file keeps after it.
std::string WriteDoubleEntry(const std::string& path, int number,
                             const std::function<void(DoubleEntryLedger&)>& fill = {},
                             const std::function<void(DoubleEntryLedger&)>& stored = {}) {
    DoubleEntryLedger ledger(number);
    ledger.AddChartOfAccounts();
    ledger.kind->GetDatiBase().DataRegistrazioneObbligatoria = 0;
    ledger.Transactions().GetRows().RemoveAll();
    ledger.Transactions().GetRows().AddRow(TipoRiga());
    ledger.Accounts().GetRows().AddRow(TipoRiga());
    if (fill) fill(ledger);
    ledger.kind->RecheckAccounting();
    if (stored) stored(ledger);
    ledger.kind->WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

}  // namespace

// Typed before its account, the transaction posts nowhere; the account row typed after it holds
// no balance, nor does the step of its description. Shift+F9 gives it 40.00, and no undo takes
// that back while the transaction still debits it.
TEST_F(TypingUndo, AnAccountTypedAfterItsTransactionKeepsTheRecheckedBalance) {
    Open(WriteDoubleEntry(files.File("typed.ac2"), 100));
    Type(kIdTransactions, 0, kDebitAccount, "4300");
    Type(kIdTransactions, 0, kCreditAccount, "1000");
    Type(kIdTransactions, 0, kAmount, "40");
    const int row = doc->FindTable(kIdAccounts)->RowCount() - 1;
    Type(kIdAccounts, row, kAccount, "4300");
    Type(kIdAccounts, row, kClass, "3");
    Type(kIdAccounts, row, kGr, "31");
    Type(kIdAccounts, row, kDescription, "Office costs");
    ASSERT_EQ(Cell(kIdAccounts, row, kBalance), "");
    Recheck();
    ASSERT_EQ(Cell(kIdAccounts, row, kBalance), "40");
    History(kIdAccounts, 'Z');
    EXPECT_EQ(Cell(kIdAccounts, row, kBalance), "40");
    EXPECT_EQ(Cell(kIdAccounts, row, kDebit), "40");
    ExpectFiguresOfTheRows({kIdAccounts}, "the undo in the accounts");
    // The transaction's own steps stay: taking its typing back (behind the new row Enter
    // opened below it) takes its posting with it.
    int undone = 0;
    for (; undone < 3 && Cell(kIdTransactions, 0, kAmount) != ""; ++undone)
        History(kIdTransactions, 'Z');
    EXPECT_EQ(Cell(kIdTransactions, 0, kAmount), "");
    EXPECT_EQ(Cell(kIdAccounts, row, kBalance), "");
    ExpectFiguresOfTheRows({kIdAccounts}, "the undo in the transactions");
    for (int i = 0; i < undone; ++i) History(kIdTransactions, 'Y');
    EXPECT_EQ(Cell(kIdAccounts, row, kBalance), "40");
    ExpectFiguresOfTheRows({kIdAccounts}, "the redo");
}

// The file stores 12,345.67 for the cash account where its transactions give 1,070.00; the
// description edited before Shift+F9 is not undone into the stored figure.
TEST_F(TypingUndo, ABalanceTheFileStoredWrongIsNotBroughtBackByAnUndo) {
    Open(WriteDoubleEntry(
        files.File("stored.ac2"), 100,
        [](DoubleEntryLedger& l) {
            l.Transactions().GetRows().RemoveAll();
            l.AddStoredTransaction(
                {{kDebitAccount, "1000"}, {kCreditAccount, "3000"}, {kAmount, "50"}});
            l.AddStoredTransaction(
                {{kDebitAccount, "1000"}, {kCreditAccount, "3000"}, {kAmount, "20"}});
        },
        [](DoubleEntryLedger& l) {
            l.Accounts().GetRows().SetCellText(l.kind->FindAccountRow("1000"), kBalance,
                                               "12345.67");
        }));
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    const int cash = kind->FindAccountRow("1000");
    ASSERT_EQ(Cell(kIdAccounts, cash, kBalance), "12345.67");
    Type(kIdAccounts, cash, kDescription, "Cash at hand");
    Recheck();
    ASSERT_EQ(Cell(kIdAccounts, cash, kBalance), "1070");
    History(kIdAccounts, 'Z');
    EXPECT_EQ(Cell(kIdAccounts, cash, kBalance), "1070");
    ExpectFiguresOfTheRows({kIdAccounts}, "the undo");
}

// The row of the group with that code in field 10.
int GroupRow(const KDTabDati& table, const char* group) {
    for (int r = 0; r < table.RowCount(); ++r) {
        CStringA text;
        table.GetCellText(r, 10, text);
        if (text == CStringA(group)) return r;
    }
    return -1;
}

// A Shift+F9 that changes no figure keeps the steps, in a book with group rows and a
// transaction, whose group totals the recheck empties before it rebuilds them: the description
// edit is undone.
TEST_F(TypingUndo, ARecheckThatChangesNoFigureKeepsTheSteps) {
    Open(WriteDoubleEntry(files.File("right.ac2"), 100, [](DoubleEntryLedger& l) {
        l.Transactions().GetRows().RemoveAll();
        l.AddStoredTransaction({{kDebitAccount, "1000"}, {kCreditAccount, "3000"}, {kAmount, "50"}});
    }));
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    const int cash = kind->FindAccountRow("1000");
    const int group = GroupRow(*doc->FindTable(kIdAccounts), "11");
    ASSERT_GE(group, 0);
    const std::string groupBalance = Cell(kIdAccounts, group, kBalance);
    ASSERT_NE(groupBalance, "");
    Type(kIdAccounts, cash, kDescription, "Cash at hand");
    Recheck();
    // No figure changed: the recheck writes the same in the internal form.
    ASSERT_EQ(std::stold(Cell(kIdAccounts, group, kBalance)), std::stold(groupBalance));
    History(kIdAccounts, 'Z');
    EXPECT_EQ(Cell(kIdAccounts, cash, kDescription), "Cash");
    History(kIdAccounts, 'Y');
    EXPECT_EQ(Cell(kIdAccounts, cash, kDescription), "Cash at hand");
}

// The same in a cash book: a category's description edited, Shift+F9 with a row booked on a
// category of a group, and the edit is undone.
TEST_F(TypingUndo, ARecheckThatChangesNoFigureKeepsTheStepsOfTheCategories) {
    constexpr int kCategories = 100, kCategory = 50, kIncrease = 51, kCatDescription = 12,
                  kCatBalance = 25;
    const std::string path = files.File("cashright.ac2");
    {
        CashBookDocument d(100);
        d.Base().DataRegistrazioneObbligatoria = 0;
        d.transactions->GetRows().RemoveAll();
        d.transactions->GetRows().AddRow(TipoRiga());
        ASSERT_TRUE(d.Write(0, kCategory, "SALES"));
        ASSERT_TRUE(d.Write(0, kIncrease, "100"));
        d.kind->RecheckAccounting();
        d.kind->WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(d.book.doc, CStringA(path.c_str())));
    }
    Open(path);
    const KDTabDati& categories = *doc->FindTable(kCategories);
    const int group = GroupRow(categories, "G1");
    ASSERT_GE(group, 0);
    const std::string groupBalance = Cell(kCategories, group, kCatBalance);
    ASSERT_NE(groupBalance, "");
    const int sales = group + 1;
    ASSERT_EQ(Cell(kCategories, sales, 11), "SALES");
    Type(kCategories, sales, kCatDescription, "Sales of the shop");
    Recheck();
    ASSERT_EQ(std::stold(Cell(kCategories, group, kCatBalance)), std::stold(groupBalance));
    History(kCategories, 'Z');
    EXPECT_EQ(Cell(kCategories, sales, kCatDescription), "Sales");
}

// Cash book: rows booked on RENT before the category exists; the category typed, its
// description edited, Shift+F9 gives RENT 150.00, and an undo leaves it there.
TEST_F(TypingUndo, ACategoryTypedAfterItsRowsKeepsTheRecheckedFigures) {
    constexpr int kCategory = 50, kIncrease = 51, kCatAccount = 11, kCatDescription = 12,
                  kCatBalance = 25, kCatIncrease = 26;
    const std::string path = files.File("cash.ac2");
    {
        CashBookDocument d(100);
        d.Base().DataRegistrazioneObbligatoria = 0;
        d.transactions->GetRows().RemoveAll();
        for (int i = 0; i < 2; ++i) d.transactions->GetRows().AddRow(TipoRiga());
        d.categories->GetRows().AddRow(TipoRiga());
        d.kind->WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(d.book.doc, CStringA(path.c_str())));
    }
    Open(path);
    constexpr int kCategories = 100;
    Type(kIdTransactions, 0, kCategory, "RENT");
    Type(kIdTransactions, 0, kIncrease, "100");
    Type(kIdTransactions, 1, kCategory, "RENT");
    Type(kIdTransactions, 1, kIncrease, "50");
    const int row = doc->FindTable(kCategories)->RowCount() - 1;
    Type(kCategories, row, kCatAccount, "RENT");
    Type(kCategories, row, kCatDescription, "Rent received");
    ASSERT_EQ(Cell(kCategories, row, kCatIncrease), "");
    Recheck();
    ASSERT_EQ(Cell(kCategories, row, kCatIncrease), "150");
    History(kCategories, 'Z');
    EXPECT_EQ(Cell(kCategories, row, kCatIncrease), "150");
    EXPECT_EQ(Cell(kCategories, row, kCatBalance), "150");
    ExpectFiguresOfTheRows({kCategories}, "the undo in the categories");
    History(kIdTransactions, 'Z');
    EXPECT_EQ(Cell(kCategories, row, kCatIncrease), "100");
    ExpectFiguresOfTheRows({kCategories}, "the undo in the transactions");
}

// ---- what the kind writes while the user types ----

constexpr int kCurrency = 70, kCurrencyAmount = 71, kRate = 72;

// A dollar row with its own rate, 0.8 where the rate table has 0.9: the code typed over itself,
// or F2 and Enter on it, leaves the rate, the multiplier and the amount as they were.
TEST_F(TypingUndo, ACurrencyCodeTypedAgainKeepsTheRowsOwnRate) {
    Open(WriteDoubleEntry(files.File("dollars.ac2"), 130));
    Type(kIdTransactions, 0, kDebitAccount, "1010");
    Type(kIdTransactions, 0, kCreditAccount, "3000");
    Type(kIdTransactions, 0, kCurrency, "USD");
    Type(kIdTransactions, 0, kRate, "0.8");
    Type(kIdTransactions, 0, kCurrencyAmount, "100");
    ASSERT_EQ(Cell(kIdTransactions, 0, kAmount), "125");
    const std::string rate = Cell(kIdTransactions, 0, kRate),
                      multiplier = Cell(kIdTransactions, 0, 73);
    ASSERT_NE(rate, "");
    const StoriaUndo& history = *doc->GetUndoHistory();
    const int steps = history.CountUndo();
    const struct {
        const char* how;
        std::function<void()> retype;
    } ways[] = {
        {"typed again", [&] { Type(kIdTransactions, 0, kCurrency, "USD"); }},
        {"F2 and Enter",
         [&] {
             GoTo(kIdTransactions, 0, kCurrency);
             host.PressKey(pl::VK_F(2));
             host.PressKey(pl::VK_RETURN);
         }},
    };
    for (const auto& way : ways) {
        way.retype();
        EXPECT_EQ(Cell(kIdTransactions, 0, kRate), rate) << way.how;
        EXPECT_EQ(Cell(kIdTransactions, 0, 73), multiplier) << way.how;
        EXPECT_EQ(Cell(kIdTransactions, 0, kAmount), "125") << way.how;
        EXPECT_EQ(history.CountUndo(), steps) << way.how << ": the row did not change";
    }
}

// A cash book row whose second-currency amount the file stores at a rate of 2 where the book's
// rate is now 4: the increase typed again over itself makes the kind write the amount anew.
// That write is the typing's step, and Undo gives the row back whole.
TEST_F(TypingUndo, WhatTheKindWritesIntoTheTypedRowIsPartOfItsStep) {
    constexpr int kIncrease = 51, kCurrency2Amount = 60;
    const std::string path = files.File("second.ac2");
    {
        CashBookDocument d(140);
        d.Base().DataRegistrazioneObbligatoria = 0;
        d.Base().Divisa2_Molt = "1";
        d.Base().Divisa2_Cambio = "4";
        CashBookDocument::SetRows(
            d.transactions, {{{50, "SALES"}, {kIncrease, "100.00"}, {kCurrency2Amount, "200.00"}}});
        d.kind->WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(d.book.doc, CStringA(path.c_str())));
    }
    Open(path);
    ASSERT_EQ(doc->GetUndoHistory()->CountUndo(), 0);
    Type(kIdTransactions, 0, kIncrease, "100");
    ASSERT_EQ(Cell(kIdTransactions, 0, kCurrency2Amount), "400.00");
    History(kIdTransactions, 'Z');
    EXPECT_EQ(Cell(kIdTransactions, 0, kCurrency2Amount), "200.00");
    EXPECT_EQ(Cell(kIdTransactions, 0, kIncrease), "100.00");
    History(kIdTransactions, 'Y');
    EXPECT_EQ(Cell(kIdTransactions, 0, kCurrency2Amount), "400.00");
}
