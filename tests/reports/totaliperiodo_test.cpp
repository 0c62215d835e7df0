// Period totals of the accounts: the bounds, dateless rows, postings of both sides, VAT and
// cost centres, erroneous sides; and the balance reports into table 151.
#include "reports/totaliperiodo.h"

#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/dlgdateperiodo.h"
#include "platform/dialog.h"
#include "doubleentry/tipomovdoppia.h"
#include "reportfixture.h"
#include "support/largeamounts.h"
#include "support/recordingview.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"

#include <random>

namespace {

enum : int { kBegin = 30, kDebit = 31, kCredit = 32, kBalance = 33, kTotal = 34 };

class PeriodTotals : public ReportTest {
protected:
    // A VAT ledger: a row before the period, a cost centre with "-", a dateless row, a row on
    // one account twice, a due VAT, an unknown debit account and a row after the period.
    void Books(bool datesObligatory) {
        Open(110);
        Base().DataRegistrazioneObbligatoria = 0;
        ledger->AddStoredTransaction({{10, "20250105"}, {50, "1000"}, {51, "3000"}, {52, "100"}});
        ledger->AddStoredTransaction(
            {{10, "20250210"}, {50, "4000"}, {51, "1000"}, {52, "50"}, {20, "-10"}});
        ledger->AddStoredTransaction({{50, "1100"}, {51, "3000"}, {52, "20"}});
        ledger->AddStoredTransaction({{10, "20250301"}, {50, "4200"}, {51, "4200"}, {52, "7"}});
        ledger->AddStoredTransaction(
            {{10, "20250305"}, {50, "1000"}, {51, "3000"}, {52, "108"}, {26, "-V1"}});
        ledger->AddStoredTransaction({{10, "20250306"}, {50, "X"}, {51, "3000"}, {52, "5"}});
        ledger->AddStoredTransaction({{10, "20251201"}, {50, "1200"}, {51, "3000"}, {52, "9"}});
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, 1);
        Recheck();
        Base().DataRegistrazioneObbligatoria = datesObligatory ? 1 : 0;
    }
    // The five period columns of an account, joined by "|".
    std::string Period(const char* account) {
        std::string out;
        for (int f = kBegin; f <= kTotal; ++f) out += (f > kBegin ? "|" : "") + Account(account, f);
        return out;
    }
};

TEST_F(PeriodTotals, PostsEachSideByTheBoundsOfThePeriod) {
    struct Case {
        const char *start, *end;
        bool obligatory;
        const char *cash, *sales, *debtors, *rent, *vat, *project, *stock;
    };
    const Case cases[] = {
        // Before the start goes into the period's opening; the dateless row too.
        {"20250201", "20250630", false, "1100.00|108.00|50.00|1158.00|58.00",
         "-120.00||105.00|-225.00|-105.00", "20.00|||20.00|", "|7.00|7.00||", "||8.00|-8.00|-8.00",
         "||50.00|-50.00|-50.00", "250.00|||250.00|"},
        // Dates obligatory: the dateless row does not count.
        {"20250201", "20250630", true, "1100.00|108.00|50.00|1158.00|58.00",
         "-100.00||105.00|-205.00|-105.00", "||||", "|7.00|7.00||", "||8.00|-8.00|-8.00",
         "||50.00|-50.00|-50.00", "250.00|||250.00|"},
        // No start: the opening is the period's; everything up to the end is in the period.
        {"", "20250630", false, "1000.00|208.00|50.00|1158.00|158.00", "||225.00|-225.00|-225.00",
         "|20.00||20.00|20.00", "|7.00|7.00||", "||8.00|-8.00|-8.00", "||50.00|-50.00|-50.00",
         "250.00|||250.00|"},
        // No end: the December row counts.
        {"20250201", "", false, "1100.00|108.00|50.00|1158.00|58.00",
         "-120.00||114.00|-234.00|-114.00", "20.00|||20.00|", "|7.00|7.00||", "||8.00|-8.00|-8.00",
         "||50.00|-50.00|-50.00", "250.00|9.00||259.00|9.00"},
    };
    for (const Case& c : cases) {
        Books(c.obligatory);
        CalculatePeriodTotals(Kind(), c.start, c.end);
        const std::string at = std::string(c.start) + ".." + c.end;
        EXPECT_EQ(Period("1000"), c.cash) << at;
        EXPECT_EQ(Period("3000"), c.sales) << at;
        EXPECT_EQ(Period("1100"), c.debtors) << at;
        EXPECT_EQ(Period("4200"), c.rent) << at;
        EXPECT_EQ(Period("2100"), c.vat) << at;
        EXPECT_EQ(Period(".10"), c.project) << at;
        EXPECT_EQ(Period("1200"), c.stock) << at;
        // The unknown debit account is reported; its credit side was posted all the same.
        bool reported = false;
        for (const std::string& s : Said())
            reported = reported || s.find("\"X\"") != std::string::npos;
        EXPECT_TRUE(reported) << at;
    }
}

// Without VAT and currencies the rows that the checks accept are read without decoding them;
// the others (an unknown account, no date) still are, and said.
TEST_F(PeriodTotals, ASimpleLedgerPostsTheSameWhicheverWayARowIsRead) {
    Open(100);
    Base().DataRegistrazioneObbligatoria = 0;
    ledger->AddStoredTransaction(
        {{10, "20250105"}, {50, "1000"}, {51, "3000"}, {52, "100"}, {21, "30"}});
    ledger->AddStoredTransaction(
        {{10, "20250210"}, {50, "4000"}, {51, "1000"}, {52, "50"}, {20, "-10"}});
    ledger->AddStoredTransaction({{50, "1100"}, {51, "3000"}, {52, "20"}});
    ledger->AddStoredTransaction(
        {{10, "20250301"}, {50, "4200"}, {51, "4200"}, {52, "7"}, {22, "-40"}});
    ledger->AddStoredTransaction({{10, "20250306"}, {50, "X"}, {51, "3000"}, {52, "5"}});
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, 1);
    Recheck();
    CalculatePeriodTotals(Kind(), "20250201", "20250630");
    EXPECT_EQ(Period("1000"), "1100.00||50.00|1050.00|-50.00");
    EXPECT_EQ(Period("3000"), "-120.00||5.00|-125.00|-5.00");
    EXPECT_EQ(Period("1100"), "20.00|||20.00|");
    EXPECT_EQ(Period("4200"), "|7.00|7.00||");
    EXPECT_EQ(Period(",30"), "100.00|||100.00|");
    EXPECT_EQ(Period(".10"), "||50.00|-50.00|-50.00");
    EXPECT_EQ(Period(";40"), "||7.00|-7.00|-7.00");
    EXPECT_EQ(Said(), (std::vector<std::string>{"[Row 5] \"X\" Debit account not found"}));
}

// An amount finer than the format counts here at the value the recheck posts: what comes
// before the period opens it at the balance the accounts show then, and the period ends on the
// account's balance.
TEST_F(PeriodTotals, AmountsFinerThanTheFormatCountAsTheRecheckPostsThem) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250105"}, {50, "4000"}, {51, "1000"}, {52, "0.005"}});
    ledger->AddStoredTransaction({{10, "20250210"}, {50, "1000"}, {51, "3000"}, {52, "2.675"}});
    Recheck();
    CalculatePeriodTotals(Kind(), "20250201", "");
    // 1000.00 less 0.01, then 2.68 in the period.
    EXPECT_EQ(Period("1000"), "999.99|2.68||1002.67|2.68");
    EXPECT_EQ(Account("1000", kBalance), Account("1000", 25));
    EXPECT_EQ(Period("4000"), "0.01|||0.01|");
}

// Sums of the postings stand for one validated addition per posting only where whole units
// give the same: with amounts of any size the period columns are those additions' own.
TEST_F(PeriodTotals, LargeAmountsGiveWhatOneAdditionPerPostingGives) {
    // The opening, debit and credit columns of every account row, joined by "|".
    auto columns = [&] {
        std::vector<std::string> out;
        const KDTabDati& accounts = ledger->Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r)
            out.push_back(DoubleEntryLedger::Cell(accounts, r, kBegin) + "|" +
                          DoubleEntryLedger::Cell(accounts, r, kDebit) + "|" +
                          DoubleEntryLedger::Cell(accounts, r, kCredit));
        return out;
    };
    for (const largeamounts::Case& c : largeamounts::Cases()) {
        Open(100);
        largeamounts::AddRows(*ledger, c);
        Recheck();
        // Every row is dated the 10th of February: all in the period, or all before it.
        for (const char* start : {"", "20250211"}) {
            SCOPED_TRACE(c.what + " from " + start);
            CalculatePeriodTotals(Kind(), start, "");
            const std::vector<std::string> summed = columns();
            KDTabDati& accounts = ledger->Accounts();
            for (int f = kBegin; f <= kTotal; ++f) accounts.GetRows().RemoveField(f);
            for (int r = 0; r < accounts.RowCount(); ++r) {
                CStringA opening;
                accounts.GetCellText(r, 24, opening);
                if (opening.HasText()) (void)accounts.SetCellText(r, kBegin, opening);
            }
            const bool before = *start != 0;
            for (int i = 0; i < ledger->Transactions().RowCount(); ++i) {
                TipoRiga row;
                ledger->Transactions().GetRow(i, row);
                TipoMovDoppia m(i);
                Kind().ReadTransaction(&row, &m);
                if (m.debitOk) AddPeriodAmount(Kind(), before, m.debitRow, false, m.debitAmount);
                if (m.creditOk) AddPeriodAmount(Kind(), before, m.creditRow, true, m.creditAmount);
            }
            EXPECT_EQ(summed, columns());
        }
    }
}

// Locked to the end of January, then given a row within the lock and one without a date: the
// recheck leaves both out of the balances ("Transaction not registered"), and the period,
// asked for through its dialog, leaves them out too.
class LockedPeriod : public PeriodTotals {
protected:
    ~LockedPeriod() override {
        if (window) winMgr->RemoveWindow(window.get());
    }
    void Books(int number) {
        Open(number);
        Base().DataRegistrazioneObbligatoria = 0;
        ledger->AddStoredTransaction({{10, "20250110"}, {50, "1000"}, {51, "3000"}, {52, "300"}});
        ledger->AddStoredTransaction({{10, "20250131"}, {50, "1200"}, {51, "1000"}, {52, "50.10"}});
        Recheck();
        ASSERT_TRUE(ApplyTransactionLock(Base(), ledger->Transactions(), "20250131", 52, 0));
        ledger->AddStoredTransaction({{10, "20250120"}, {50, "1000"}, {51, "3000"}, {52, "100"}});
        ledger->AddStoredTransaction({{50, "1100"}, {51, "3000"}, {52, "7"}});
        ledger->AddStoredTransaction({{10, "20250201"}, {50, "4200"}, {51, "1000"}, {52, "120.50"}});
        ledger->AddStoredTransaction({{10, "20251231"}, {50, "1100"}, {51, "3000"}, {52, "45.25"}});
        // Both are said; the box's first answer stops the boxes after it.
        ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, DlgAvvisaMessaggi::kDontWarnResult);
        Recheck();
        window = std::make_unique<RecordingWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
    }
    // Account1 > Calculate period..., the dates typed as the user types them.
    void CalculatePeriod(const char* start, const char* end) {
        ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgDatePeriodo::kStartId)->UserSetText(start);
            d.GetControl(DlgDatePeriodo::kEndId)->UserSetText(end);
            d.Press(pl::IDOK);
        });
        Kind().CalculatePeriod();
    }
    // The period columns of the row of an account or a group.
    std::string Line(const char* code) {
        const KDTabDati& accounts = ledger->Accounts();
        int row = Kind().FindAccountRow(code);
        if (row < 0 && !accounts.GetRows().FindRow(10, CStringA(code), row)) return "(none)";
        std::string out;
        for (int f = kBegin; f <= kTotal; ++f)
            out += (f > kBegin ? "|" : "") + DoubleEntryLedger::Cell(accounts, row, f);
        return out;
    }

    ScopedInstall<KelWinMgr> winMgr;
    std::unique_ptr<RecordingWindow> window;
};

TEST_F(LockedPeriod, RowsThatDoNotCountStayOutOfThePeriod) {
    struct Case {
        const char *start, *end;
        const char *cash, *debtors, *sales, *assets, *result, *total;
    };
    // Counted: 300.00 cash sale (10.1.), 50.10 stock from cash (31.1., locked), 120.50 rent
    // (1.2.), 45.25 debtors (31.12.); the 100.00 within the lock and the undated 7.00 not.
    const Case cases[] = {
        {"01.01.2025", "31.12.2025", "1000.00|300.00|170.60|1129.40|129.40", "|45.25||45.25|45.25",
         "||345.25|-345.25|-345.25", "1750.00|395.35|170.60|1974.75|224.75",
         "|120.50|345.25|-224.75|-224.75", "|515.85|515.85||"},
        {"01.02.2025", "28.02.2025", "1249.90||120.50|1129.40|-120.50", "||||",
         "-300.00|||-300.00|", "2050.00||120.50|1929.50|-120.50", "-300.00|120.50||-179.50|120.50",
         "|120.50|120.50||"},
    };
    for (int number : {100, 110}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(number) + " " + c.start);
            Books(number);
            CalculatePeriod(c.start, c.end);
            EXPECT_EQ(Line("1000"), c.cash);
            EXPECT_EQ(Line("1100"), c.debtors);
            EXPECT_EQ(Line("3000"), c.sales);
            EXPECT_EQ(Line("11"), c.assets);
            EXPECT_EQ(Line("31"), c.result);
            EXPECT_EQ(Line("T"), c.total);
            if (window) winMgr->RemoveWindow(window.get());
            window.reset();
        }
        // With the period open at both ends the period balance is the balance, on every row.
        Books(number);
        CalculatePeriod("", "");
        const KDTabDati& accounts = ledger->Accounts();
        for (int r = 0; r < accounts.RowCount(); ++r)
            EXPECT_EQ(DoubleEntryLedger::Cell(accounts, r, kBalance),
                      DoubleEntryLedger::Cell(accounts, r, 25))
                << "row " << r;
        if (window) winMgr->RemoveWindow(window.get());
        window.reset();
    }
}

// Account2 > Unlock transactions lets the row within the lock and the undated row count, which
// only the recheck posts: until then the book asks for it (Shift+F9), where it used to show the
// balances without them and say nothing. An unlock that left no row out asks for nothing.
TEST_F(LockedPeriod, AnUnlockThatLetsLeftOutRowsCountAsksForTheRecheck) {
    Books(100);
    ASSERT_EQ(Account("1000", 25), "1129.40");
    ASSERT_EQ(Account("1100", 25), "45.25");
    ASSERT_EQ(Base().DeveRicalcolareTutto, 0);
    ui.host.AnswerMessageBox(pl::IDYES);
    Kind().UnlockTransactionsCommand();
    ASSERT_FALSE(Base().DataMaxBloccoRegistrazioni.HasText());
    EXPECT_EQ(Base().DeveRicalcolareTutto, 1);
    Recheck();
    EXPECT_EQ(Base().DeveRicalcolareTutto, 0);
    EXPECT_EQ(Account("1000", 25), "1229.40");
    EXPECT_EQ(Account("1100", 25), "52.25");
    winMgr->RemoveWindow(window.get());
    window.reset();

    Open(100);
    ledger->AddStoredTransaction({{10, "20250110"}, {50, "1000"}, {51, "3000"}, {52, "300"}});
    ledger->AddStoredTransaction({{10, "20250201"}, {50, "4200"}, {51, "1000"}, {52, "120.50"}});
    Recheck();
    ASSERT_TRUE(ApplyTransactionLock(Base(), ledger->Transactions(), "20250131", 52, 0));
    window = std::make_unique<RecordingWindow>(&ledger->doc);
    winMgr->AddWindow(window.get());
    ledger->doc.SetMainWindow(window.get());
    ui.host.AnswerMessageBox(pl::IDYES);
    Kind().UnlockTransactionsCommand();
    ASSERT_FALSE(Base().DataMaxBloccoRegistrazioni.HasText());
    EXPECT_EQ(Base().DeveRicalcolareTutto, 0);
}

TEST_F(PeriodTotals, EmptyBoundsGiveTheOpeningAndTheBalanceOnEveryAccount) {
    std::mt19937 random(26);
    const char* accounts[] = {"1000", "1010", "1100", "1200", "2000", "2100",
                              "2800", "3000", "3100", "4000", "4100", "4200"};
    const char* centres[] = {"", "10", "-10", "20", "-20"};
    for (int document = 0; document < 3; ++document) {
        Open(100);
        for (int i = 0; i < 40; ++i) {
            std::uniform_int_distribution<int> pick(0, 11), cent(0, 4), day(1, 28), cents(1, 99999);
            char date[9];
            std::snprintf(date, sizeof date, "2025%02d%02d", 1 + i % 12, day(random));
            const std::string amount =
                std::to_string(cents(random) / 100) + "." + std::to_string(10 + cents(random) % 90);
            DoubleEntryLedger::Cells cells = {{10, date},
                                              {50, accounts[pick(random)]},
                                              {51, accounts[pick(random)]},
                                              {52, amount.c_str()}};
            if (const char* cc = centres[cent(random)]; *cc != 0) cells.push_back({20, cc});
            if (i % 7 == 0) cells.erase(cells.begin() + 1 + i % 2);  // one side only
            ledger->AddStoredTransaction(cells);
        }
        Recheck();
        CalculatePeriodTotals(Kind(), "", "");
        Kind().RecalculateGroups(nullptr);
        const KDTabDati& table = ledger->Accounts();
        // The chart's openings are stored as typed ("1000"), so the values are compared.
        auto value = [&](int r, int f) {
            return CStringA(DoubleEntryLedger::Cell(table, r, f)).ToLongDouble();
        };
        for (int r = 0; r < table.RowCount(); ++r) {
            EXPECT_EQ(value(r, kBegin), value(r, 24)) << document << " row " << r;
            EXPECT_EQ(value(r, kBalance), value(r, 25)) << document << " row " << r;
        }
    }
}

}  // namespace
