// Rows a user types into the locked period of a book, or without a date while a lock is set:
// they count nowhere, and the program says so at the row, in the Messages pane and in the
// row's information, which shows no posting for them.
#include "accounting/transactionlock.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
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
        KDTView* view = window->ShowTable(kTransactions, -1, -1, -1);
        ASSERT_NE(view, nullptr);
        const TipoVisteList& views = view->GetTabDati()->GetViews();
        for (int v = 0; v < views.GetViewCount() && ViewColumnOf(*view, field) < 0; ++v)
            view = window->ShowTable(kTransactions, views.GetViewIdAt(v), -1, -1);
        const int column = ViewColumnOf(*view, field);
        ASSERT_GE(column, 0) << field;
        view->GoToCell(row, column);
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
