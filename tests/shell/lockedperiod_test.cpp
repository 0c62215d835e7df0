// Rows a user types into the locked period of a book, or without a date while a lock is set:
// they count nowhere, and the program says so at the row, in the Messages pane and in the
// row's information, which shows no posting for them.
#include "accounting/dlgcalcolaiva.h"
#include "accounting/transactionlock.h"
#include "base/dlgdateperiodo.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "shell/wholearchive.h"
#include "support/cashbookfile.h"
#include "support/doubleentryledger.h"
#include "support/infopanetexts.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/kdtabdati.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kAccounts = 100, kTransactions = 103;
constexpr int kDate = 10, kDescription = 12, kBalance = 25;
constexpr const char* kNotAfterLock =
    "Transaction not registered: Date prior or equal to the lock date";
constexpr const char* kNoDate = "Transaction not registered: No transaction date";

class LockedPeriodTyping : public ShellApp {
protected:
    // What is told is read in the Messages pane.
    void Open(const std::string& path) { StartOn(path, doc, window); }
    // The cursor on the field's cell of the row, in the first view of the table that shows it.
    void GoTo(int row, int field) {
        ASSERT_NE(GoToFieldCell(*window, kTransactions, row, field), nullptr) << field;
        host.Flush();
    }
    void Type(int row, int field, const char* text) {
        GoTo(row, field);
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
    }
    void Recheck() {
        host.PressKey(pl::VK_F(9), pl::KeyMods{.shift = true});
        GetMsgMgr()->SetShowDialogs(false);
    }
    std::string Balance(const char* code) const {
        KDTabDati* accounts = doc->FindTable(kAccounts);
        int row = -1;
        if (!accounts->GetRows().FindRow(11, CStringA(code), row)) return "<no row>";
        CStringA text;
        accounts->GetCellText(row, kBalance, text);
        return text.CStr();
    }
    // What the cash book's transactions add up to.
    std::string CashBalance() const {
        const auto* kind = dynamic_cast<const ContCassaBase*>(doc->GetAction());
        return kind != nullptr ? kind->GetDatiBase().SaldoConto.CStr() : "<no cash book>";
    }
    // The messages told since count was taken, oldest first.
    std::vector<std::string> ToldSince(int count) const {
        std::vector<std::string> out;
        for (int i = GetMsgMgr()->GetMessageCount() - count - 1; i >= 0; --i)
            out.push_back(GetMsgMgr()->GetMessage(i)->text.CStr());
        return out;
    }
    // A message told at the row (1-based, as the pane numbers it).
    static bool ToldAtRow(const std::vector<std::string>& told, int row, const char* text) {
        const std::string at = "Row " + std::to_string(row) + "] " + text;
        return std::any_of(told.begin(), told.end(), [&](const std::string& line) {
            return line.size() >= at.size() &&
                   line.compare(line.size() - at.size(), at.size(), at) == 0;
        });
    }
    static bool Shows(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

// A cash book with VAT whose January and February are locked: sales of 1,000.00 and costs of
// 122.00 with deductible VAT at 22 % (costs -100.00, the VAT account -22.00, the cash 878.00),
// and an empty row below them.
std::string WriteLockedCashBook(const std::string& path) {
    EXPECT_TRUE(WriteCashBookFile(
        path,
        {
            {{10, "20260105"}, {12, "Sales"}, {50, "SALES"}, {51, "1000.00"}},
            {{10, "20260210"}, {12, "Costs"}, {50, "COSTS"}, {26, "V22"}, {52, "122.00"}},
            {},
        },
        "20260228"));
    return path;
}

}  // namespace

// A sale of 500.00 typed on 2/15 into the period locked to 2/28, and one of 7.00 typed without a
// date: neither counts (sales stay 1,000.00, the cash 878.00), each is told at its row as it is
// typed and again by Shift+F9, and the row's information tells it and shows no posting.
TEST_F(LockedPeriodTyping, ACashBookRowThatDoesNotCountIsToldAndShowsNoPosting) {
    Open(WriteLockedCashBook(files.File("cash.ac2")));
    constexpr int kCategory = 50, kIncrease = 51;
    const struct {
        const char* date;
        const char* amount;
        const char* told;
    } rows[] = {{"2/15/2026", "500", kNotAfterLock}, {"", "7", kNoDate}};
    int row = 2;
    for (const auto& r : rows) {
        if (doc->FindTable(kTransactions)->RowCount() <= row)
            doc->FindTable(kTransactions)->AddEmptyRow();
        const int told = GetMsgMgr()->GetMessageCount();
        if (*r.date != '\0') Type(row, kDate, r.date);
        Type(row, kDescription, "Sale");
        Type(row, kCategory, "SALES");
        Type(row, kIncrease, r.amount);
        EXPECT_TRUE(ToldAtRow(ToldSince(told), row + 1, r.told)) << r.told;
        EXPECT_EQ(Balance("SALES"), "1000.00") << r.told;
        EXPECT_EQ(CashBalance(), "878.00") << r.told;
        GoTo(row, kIncrease);
        const std::vector<std::string> pane = InfoPaneTexts();
        EXPECT_TRUE(Shows(pane, r.told)) << r.told;
        EXPECT_FALSE(Shows(pane, "SALES")) << r.told;
        EXPECT_FALSE(Shows(pane, std::string(r.amount) + ".00")) << r.told;
        ++row;
    }
    // Shift+F9 lists its findings afresh, each in a box as the recheck switches them on.
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    Recheck();
    EXPECT_TRUE(ToldAtRow(ToldSince(0), 3, kNotAfterLock));
    EXPECT_TRUE(ToldAtRow(ToldSince(0), 4, kNoDate));
    EXPECT_EQ(Balance("SALES"), "1000.00");
    EXPECT_EQ(Balance("COSTS"), "-100.00");
    EXPECT_EQ(Balance("VATACC"), "-22.00");
    EXPECT_EQ(CashBalance(), "878.00");
}

// The same in a double-entry book: the row's information of a transaction typed into the
// locked period tells it and shows no account as posted.
TEST_F(LockedPeriodTyping, ADoubleEntryRowThatDoesNotCountShowsNoPosting) {
    const std::string path = files.File("ledger.ac2");
    {
        DoubleEntryLedger ledger(110);
        ledger.AddChartOfAccounts();
        ledger.AddStoredTransaction(
            {{10, "20250110"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "500.00"}});
        ledger.Transactions().GetRows().AddRow(TipoRiga());
        ledger.kind->RecheckAccounting();
        ASSERT_TRUE(ApplyTransactionLock(ledger.kind->GetDatiBase(), ledger.Transactions(),
                                         "20250131", 52, 0));
        ledger.doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    }
    Open(path);
    constexpr int kDebit = 50, kCredit = 51, kAmount = 52;
    const int told = GetMsgMgr()->GetMessageCount();
    Type(1, kDate, "1/20/2025");
    Type(1, kDescription, "Sale");
    Type(1, kDebit, "1000");
    Type(1, kCredit, "3000");
    Type(1, kAmount, "300");
    EXPECT_TRUE(ToldAtRow(ToldSince(told), 2, kNotAfterLock));
    EXPECT_EQ(Balance("1000"), "500.00");  // 1,000.00 opening less the rent
    GoTo(1, kAmount);
    const std::vector<std::string> pane = InfoPaneTexts();
    EXPECT_TRUE(Shows(pane, kNotAfterLock));
    for (const char* account : {"1000", "3000"}) EXPECT_FALSE(Shows(pane, account)) << account;
}

namespace {

constexpr int kCmCalculatePeriod = 9010, kCmVatReport = 5004, kCmStatistics = 2230,
              kCmHtmlArchive = 2231, kCmLock = 5000, kCmSearchDifference = 9005,
              kCmAccountsWithBalance = 9011, kCmBalanceByClasses = 9012,
              kCmCashCalculatePeriod = 6002;

// A command of the menus as the user gives it, with the answers to its own dialogs and
// questions, and what it must tell in the Messages pane: each text at its row (1-based, as the
// pane numbers it), or anywhere for row 0.
struct LongCommand {
    const char* name;
    int command;
    std::function<void(ScriptedUi&, const std::string& folder)> answers;
    std::vector<std::pair<int, const char*>> told;
};

void AnswerTheArchive(ScriptedUi& ui, const std::string& folder) {
    AnswerTheWholeArchive(ui.host, folder + "/archive.html");
}

void AnswerTheYearsPeriod(ScriptedUi& ui, const char* start, const char* end) {
    ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [=](pl::TDialog& d) {
        d.GetControl(DlgDatePeriodo::kStartId)->UserSetText(start);
        d.GetControl(DlgDatePeriodo::kEndId)->UserSetText(end);
        d.Press(pl::IDOK);
    });
}

void AnswerTheVatReport(ScriptedUi& ui, const std::string&) {
    ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [](pl::TDialog& d) {
        d.Press(DlgCalcolaIva::kRadioAll);
        d.Press(DlgCalcolaIva::kButtonComplete);
    });
}

// The lock is refused before its date is asked: the refusal is the one box it shows.
void AnswerTheRefusedLock(ScriptedUi& ui, const std::string&) {
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
}

class LongCommands : public LockedPeriodTyping {
protected:
    // Each command on the book at path, opened afresh, after typing rows: boxes on, as the
    // program starts. No box comes up for a row (an unexpected one fails the test), each
    // finding is in the Messages pane, and the boxes are on after.
    void RunEach(const std::string& path, const std::function<void()>& typeRows,
                 const std::vector<LongCommand>& commands) {
        for (const LongCommand& c : commands) {
            SCOPED_TRACE(c.name);
            app.reset();
            host.Flush();
            Open(path);
            typeRows();
            if (HasFatalFailure()) return;
            GetMsgMgr()->SetShowDialogs(true);
            if (c.command == kCmLock) window->ShowTable(kTransactions, -1, -1, -1);
            if (c.answers) c.answers(ui, files.Path());
            GetMsgMgr()->ClearMessages();  // what the typing told
            EXPECT_TRUE(host.Command(c.command));
            host.Flush();
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
            EXPECT_EQ(ui.host.PendingAnswers(), 0);
            EXPECT_TRUE(GetMsgMgr()->GetShowDialogs());
            const std::vector<std::string> told = ToldSince(0);
            for (const auto& [row, text] : c.told) {
                const bool found = row > 0 ? ToldAtRow(told, row, text)
                                           : std::any_of(told.begin(), told.end(),
                                                         [&](const std::string& line) {
                                                             return line.find(text) !=
                                                                    std::string::npos;
                                                         });
                EXPECT_TRUE(found) << row << " " << text;
            }
        }
    }
};

}  // namespace

// A double-entry book locked to 1/31/2025, with a row typed after locking into the locked
// period, one typed without a date and one of a VAT code the book lacks, and an account under a
// group it lacks: each long command that reads the rows lists them in the Messages pane, with
// no box for any; a command's own outcome (the lock refused, the search's end) still comes in
// its box.
TEST_F(LongCommands, ADoubleEntryBooksRowsThatDoNotCountAreListedWithoutABoxEach) {
    const std::string path = files.File("ledger.ac2");
    {
        DoubleEntryLedger ledger(110);
        ledger.AddChartOfAccounts();
        ledger.Accounts().GetRows().AddRow(
            DoubleEntryLedger::Row({{11, "1300"}, {12, "Loans"}, {13, "1"}, {14, "99"}}));
        ledger.Accounts().GetRows().AddRow(
            DoubleEntryLedger::Row({{11, "1400"}, {12, "Petty cash"}, {14, "11"}, {24, "10"}}));
        ledger.Accounts().UpdateKeyIndex(true);
        ledger.AddStoredTransaction(
            {{10, "20250110"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "500.00"}});
        {
            const AvvisiNelPannello pane;
            ledger.kind->RecheckAccounting();
        }
        ASSERT_TRUE(ApplyTransactionLock(ledger.kind->GetDatiBase(), ledger.Transactions(),
                                         "20250131", 52, 0));
        ledger.doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    }
    constexpr int kDebit = 50, kCredit = 51, kAmount = 52, kVatCode = 26;
    const auto typeRows = [&] {
        const struct {
            const char *date, *debit, *credit, *amount, *code;
        } rows[] = {{"1/20/2025", "1000", "3000", "300", ""},
                    {"", "1000", "3000", "7", ""},
                    {"2/15/2025", "4000", "1000", "54", "V9"}};
        int row = 1;
        for (const auto& r : rows) {
            KDTabDati* transactions = doc->FindTable(kTransactions);
            while (transactions->RowCount() <= row) transactions->AddEmptyRow();
            if (*r.date != '\0') Type(row, kDate, r.date);
            Type(row, kDescription, "Typed");
            Type(row, kDebit, r.debit);
            Type(row, kCredit, r.credit);
            Type(row, kAmount, r.amount);
            if (*r.code != '\0') Type(row, kVatCode, r.code);
            ++row;
        }
    };
    constexpr const char* kNoCode = "\"V9\" VAT code not found";
    const std::vector<std::pair<int, const char*>> rows = {
        {2, kNotAfterLock}, {3, kNoDate}, {4, kNoCode}};
    const std::vector<LongCommand> commands = {
        {"Calculate period", kCmCalculatePeriod,
         [](ScriptedUi& u, const std::string&) {
             AnswerTheYearsPeriod(u, "1/1/2025", "12/31/2025");
         },
         {{2, kNotAfterLock}, {4, kNoCode}}},
        {"VAT report", kCmVatReport, AnswerTheVatReport, {{4, kNoCode}}},
        {"Statistics", kCmStatistics,
         [](ScriptedUi& u, const std::string&) { u.host.AnswerMessageBox(pl::IDYES); }, rows},
        {"File Html", kCmHtmlArchive, AnswerTheArchive, rows},
        {"Lock", kCmLock, AnswerTheRefusedLock,
         {{2, kNotAfterLock}, {3, kNoDate}, {4, kNoCode}, {0, "Impossible to lock"}}},
        {"Search for difference", kCmSearchDifference,
         [](ScriptedUi& u, const std::string&) {
             u.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);  // what it found
         },
         {{2, kNotAfterLock}, {4, kNoCode}}},
        {"Accounts with balance", kCmAccountsWithBalance, {}, {{0, "\"99\" Group not found"}}},
        {"Balance by classes", kCmBalanceByClasses, {}, {{0, "\"1400\" Account without grouping"}}},
    };
    RunEach(path, typeRows, commands);
}

// The cash book's twins, on its book locked to 2/28/2026: a sale typed into the locked period,
// one typed without a date and costs of a VAT code the book lacks, each told in the Messages
// pane by every long command that reads the rows, with no box for any.
TEST_F(LongCommands, ACashBooksRowsThatDoNotCountAreListedWithoutABoxEach) {
    const std::string path = WriteLockedCashBook(files.File("cash.ac2"));
    constexpr int kCategory = 50, kIncrease = 51, kDecrease = 52, kVatCode = 26;
    const auto typeRows = [&] {
        const struct {
            const char *date, *category, *code;
            int field;
            const char* amount;
        } rows[] = {{"2/15/2026", "SALES", "", kIncrease, "500"},
                    {"", "SALES", "", kIncrease, "7"},
                    {"3/10/2026", "COSTS", "V9", kDecrease, "50"}};
        int row = 2;
        for (const auto& r : rows) {
            KDTabDati* transactions = doc->FindTable(kTransactions);
            while (transactions->RowCount() <= row) transactions->AddEmptyRow();
            if (*r.date != '\0') Type(row, kDate, r.date);
            Type(row, kDescription, "Typed");
            Type(row, kCategory, r.category);
            if (*r.code != '\0') Type(row, kVatCode, r.code);
            Type(row, r.field, r.amount);
            ++row;
        }
    };
    constexpr const char* kNoCode = "\"V9\" VAT code not found";
    const std::vector<std::pair<int, const char*>> rows = {
        {3, kNotAfterLock}, {4, kNoDate}, {5, kNoCode}};
    const std::vector<LongCommand> commands = {
        {"Calculate period", kCmCashCalculatePeriod,
         [](ScriptedUi& u, const std::string&) {
             AnswerTheYearsPeriod(u, "1/1/2026", "12/31/2026");
         },
         rows},
        {"VAT report", kCmVatReport, AnswerTheVatReport, {{5, kNoCode}}},
        {"Statistics", kCmStatistics,
         [](ScriptedUi& u, const std::string&) { u.host.AnswerMessageBox(pl::IDYES); }, rows},
        {"File Html", kCmHtmlArchive, AnswerTheArchive, rows},
        {"Lock", kCmLock, AnswerTheRefusedLock,
         {{3, kNotAfterLock}, {4, kNoDate}, {5, kNoCode}, {0, "Impossible to lock"}}},
    };
    RunEach(path, typeRows, commands);
}
