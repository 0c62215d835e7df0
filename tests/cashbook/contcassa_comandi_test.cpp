// The cash-book menu commands: the response table and its enablers, period totals, the lock
// check, the currency-2 recompute and the new year; with the double click, F6 and the row
// caption of the grid.
#include "cashbook/contcassabase.h"

#include "accounting/amountarithmetic.h"
#include "accounting/selectionpages.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/setupinternazionale.h"
#include "documents/storiaundo.h"
#include "platform/dialog.h"
#include "platform/window.h"
#include "support/cashbookdocument.h"
#include "platform/locale.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/sortstep.h"
#include "support/tempdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

enum : int {
    kDate = 10, kDescription = 12, kCc1 = 20, kCc2 = 21, kVatCode = 26, kCategory = 50,
    kIncrease = 51, kDecrease = 52, kCurrency2 = 60,
    kPeriodBegin = 30, kPeriodIncrease = 31, kPeriodDecrease = 32, kPeriodBalance = 33, kPeriodTotal = 34,
};

class Regional {
public:
    Regional() { CreateSetupInternazionale(); }
    ~Regional() { DestroySetupInternazionale(); }
};

void Type(CashBookDocument& d, int row, const char* date, const char* category, const char* increase,
          const char* decrease) {
    if (*date != 0) {
        ASSERT_TRUE(d.Write(row, kDate, date));
    }
    ASSERT_TRUE(d.Write(row, kCategory, category));
    if (*increase != 0) {
        ASSERT_TRUE(d.Write(row, kIncrease, increase));
    }
    if (*decrease != 0) {
        ASSERT_TRUE(d.Write(row, kDecrease, decrease));
    }
}

// A cash book shown in a data window, as the commands that need one expect.
class Windowed : public ::testing::Test {
protected:
    explicit Windowed(int number = 100) : d(number), window(&d.book.doc) {
        d.winMgr->AddWindow(&window);
        d.book.doc.SetMainWindow(&window);
    }
    ~Windowed() override { d.winMgr->RemoveWindow(&window); }
    // Create new year of a book of 2025 whose rows must be dated, its dialog answered so.
    void OpenTheNewYearOfADatedBook(int answer);
    bool Run(int id) {
        KindCommand command{id, {}};
        if (!d.kind->Find(command)) return false;
        command.handler();
        return true;
    }
    // The enabler's answer; -1 when the command has none.
    int Enabled(int id) {
        KindCommand command{id, {}};
        if (!d.kind->Find(command) || !command.enabler) return -1;
        pl::TCommandEnabler ce(id);
        command.enabler(ce);
        return ce.IsEnabled() ? 1 : 0;
    }
    CashBookDocument d;
    RecordingWindow window;
};

TEST_F(Windowed, TheResponseTableKnowsThirteenCommandsAndFourEnablers) {
    int handlers = 0, enablers = 0;
    for (int id : {5002, 5010, 2259, 2258, 5000, 5001, 5004, 5011, 5013, 2235, 6000, 6001, 6002}) {
        KindCommand command{id, {}};
        EXPECT_TRUE(d.kind->Find(command)) << id;
        handlers += command.handler ? 1 : 0;
        enablers += command.enabler ? 1 : 0;
    }
    EXPECT_EQ(handlers, 13);
    EXPECT_EQ(enablers, 4);
    KindCommand other{2229, {}};
    EXPECT_FALSE(d.kind->Find(other));
    // Without VAT, lock date, transactions shown or second currency, all four say no.
    EXPECT_EQ(Enabled(5004), 0);
    EXPECT_EQ(Enabled(5000), 0);
    EXPECT_EQ(Enabled(5001), 0);
    EXPECT_EQ(Enabled(6001), 0);
    d.Base().DataMaxBloccoRegistrazioni = "20260101";
    EXPECT_EQ(Enabled(5001), 1);
    EXPECT_EQ(Enabled(5011), -1);
}

TEST_F(Windowed, CalculatePeriodProposesTheFirstTransactionDateOverAnEarlierStoredStart) {
    Regional regional;
    Type(d, 0, "20260210", "SALES", "10", "");
    Type(d, 1, "20260520", "SALES", "10", "");
    d.book.doc.SetBasicValue("20250101", "CONTADATIBASE", "PERIODO_BILANCIO", "DataInizio");
    d.book.doc.SetBasicValue("20260430", "CONTADATIBASE", "PERIODO_BILANCIO", "DataFine");
    ScriptedUi ui;
    std::string from, to;
    ui.host.ScriptDialog(4023, [&](pl::TDialog& dialog) {
        from = dialog.GetDlgItemText(10);
        to = dialog.GetDlgItemText(11);
        dialog.Press(pl::IDCANCEL);
    });
    ASSERT_TRUE(Run(6002));
    CStringA first("20260210"), stored("20260430");
    first.FormatDateLong();
    stored.FormatDateLong();
    EXPECT_EQ(from, first.CStr());
    EXPECT_EQ(to, stored.CStr());  // the stored end is earlier than the last date
    EXPECT_TRUE(window.shown.empty());  // cancelled: nothing calculated
}

// Cash1 > Calculate period... takes no period that ends before it starts: refused at its end
// as an invalid date is, the dialog kept open, where it used to calculate it backwards; the
// period typed next is calculated. Sales of 100.00 in January, locked, 30.00 back in March.
TEST_F(Windowed, APeriodThatEndsBeforeItStartsIsRefusedAtItsEnd) {
    Regional regional;
    Type(d, 0, "20260105", "SALES", "100", "");
    ASSERT_TRUE(ApplyTransactionLock(d.Base(), *d.transactions, "20260131", kIncrease, kDecrease));
    Type(d, 1, "20260305", "SALES", "", "30");
    ScriptedUi ui;
    bool stayed = false;
    std::string endKept;
    ui.host.ScriptDialog(4023, [&](pl::TDialog& dialog) {
        dialog.GetControl(10)->UserSetText("20260301");
        dialog.GetControl(11)->UserSetText("20260201");
        ui.host.AnswerMessageBox(pl::IDOK);
        dialog.Press(pl::IDOK);
        stayed = !dialog.HasEnded();
        endKept = dialog.GetDlgItemText(11);
        dialog.GetControl(11)->UserSetText("20260331");
        dialog.Press(pl::IDOK);
    });
    ASSERT_TRUE(Run(6002));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(endKept, "20260201");
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "End date (inclusive): Invalid date ");
    std::string line;
    for (int f = kPeriodBegin; f <= kPeriodTotal; ++f)
        line += (f > kPeriodBegin ? "|" : "") + d.Cat("SALES", f);
    EXPECT_EQ(line, "100.00||30.00|70.00|-30.00");
}

// The periods a cash book kept are the closed year's: its new year leaves the one Calculate
// period kept and those of the cards and the VAT report, as double entry does, so the first
// period proposed is the new year's own rows, never one that ends before it starts. A year of
// sales locked to the end of January closes with 70.00 in cash; the new year opens with that
// and a sale of 10.00 on 1 March.
TEST_F(Windowed, ANewYearLeavesThePeriodsKeptForTheClosedOne) {
    Regional regional;
    d.Base().DataRegistrazioneObbligatoria = 0;  // the opening row has no date
    Type(d, 0, "20250110", "SALES", "100", "");
    ASSERT_TRUE(ApplyTransactionLock(d.Base(), *d.transactions, "20250131", kIncrease, kDecrease));
    Type(d, 1, "20250520", "COSTS", "", "30");
    ScriptedUi ui;
    ui.host.ScriptDialog(4023, [](pl::TDialog& dialog) {
        dialog.GetControl(10)->UserSetText("20250101");
        dialog.GetControl(11)->UserSetText("20250630");
        dialog.Press(pl::IDOK);
    });
    ASSERT_TRUE(Run(6002));
    CStringA kept;
    ASSERT_TRUE(d.book.doc.GetBasicValue(kept, "CONTADATIBASE", "PERIODO_BILANCIO", "DataFine"));
    ASSERT_EQ(kept, "20250630");
    for (SelezioneSalvata* s :
         {&d.Base().schedaUna, &d.Base().schedeTutte, &d.Base().riassuntoIva}) {
        s->PeriodoDataInizio = "20250101";
        s->PeriodoDataFine = "20250630";
        s->SoloPeriodo = 1;
        s->NcdCampoPerSort = 12;
    }
    d.book.doc.SetModified(true);
    ui.host.AnswerMessageBox(pl::IDNO);  // not saved: the year goes on as last saved
    ui.host.PressInDialog(6010, pl::IDOK);
    ASSERT_TRUE(Run(6000));
    // The opening row has no date: last year's lock goes, or it would not count.
    ASSERT_EQ(d.Tr(0, kIncrease), "70.00");
    EXPECT_EQ(d.Base().DataMaxBloccoRegistrazioni, "");
    EXPECT_EQ(d.Base().SaldoConto, "70.00");
    Type(d, 1, "20260301", "SALES", "10", "");
    std::string from, to;
    ui.host.ScriptDialog(4023, [&](pl::TDialog& dialog) {
        from = dialog.GetDlgItemText(10);
        to = dialog.GetDlgItemText(11);
        dialog.Press(pl::IDOK);
    });
    ASSERT_TRUE(Run(6002));
    CStringA day("20260301");
    day.FormatDateLong();
    EXPECT_EQ(from, "");  // the opening row has no date: the period is open at its start
    EXPECT_EQ(to, day.CStr());
    std::string line;
    for (int f = kPeriodBegin; f <= kPeriodTotal; ++f)
        line += (f > kPeriodBegin ? "|" : "") + d.Cat("SALES", f);
    EXPECT_EQ(line, "|10.00||10.00|10.00");
    for (const SelezioneSalvata* s :
         {&d.Base().schedaUna, &d.Base().schedeTutte, &d.Base().riassuntoIva}) {
        EXPECT_EQ(s->PeriodoDataInizio, "");
        EXPECT_EQ(s->PeriodoDataFine, "");
        EXPECT_EQ(s->SoloPeriodo, 0);
        EXPECT_EQ(s->NcdCampoPerSort, 12);  // the sort is no period's
    }
}

// A new cash book wants every row dated: the new year's opening row takes the new year's first
// day, so that the year opens on the cash the old one closed with, where an undated row was
// left out and the new year opened on nothing; Lock transactions takes it too. The book's
// period moves on with it, so that the row lies within the new year, and nothing is said of it:
// the dialog proposes the new dates, and the book keeps them when the user cancels it. A year of
// 2025 locked to January: 1,000.00 in and 250.50 out, then 80.25 out in March: 669.25.
TEST_F(Windowed, ANewYearOpensOnTheClosedYearsCashWhereRowsMustBeDated) {
    for (const int answer : {pl::IDOK, pl::IDCANCEL}) {
        SCOPED_TRACE(answer);
        OpenTheNewYearOfADatedBook(answer);
        if (HasFatalFailure()) return;
    }
}

void Windowed::OpenTheNewYearOfADatedBook(int answer) {
    d.transactions->GetRows().RemoveAll();
    d.transactions->AddEmptyRow();
    d.Base().DataMaxBloccoRegistrazioni = CStringA();
    ASSERT_EQ(d.Base().DataRegistrazioneObbligatoria, 1);  // as a new book has it
    d.Base().DataInizio = "20250101";
    d.Base().DataFine = "20251231";
    Type(d, 0, "20250105", "SALES", "1000", "");
    Type(d, 1, "20250120", "COSTS", "", "250.50");
    d.kind->RecheckAccounting();
    ASSERT_TRUE(ApplyTransactionLock(d.Base(), *d.transactions, "20250131", kIncrease, kDecrease));
    Type(d, 2, "20250305", "COSTS", "", "80.25");
    ASSERT_EQ(d.Base().SaldoConto, "669.25");
    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDNO);  // not saved: the year goes on as last saved
    std::vector<std::string> proposed;
    ui.host.ScriptDialog(6010, [&](pl::TDialog& dialog) {  // the new year's dates
        proposed = {dialog.GetDlgItemText(25), dialog.GetDlgItemText(26)};
        dialog.Press(answer);
    });
    d.ForgetMessages();
    d.msgMgr->SetShowDialogs(true);
    d.book.doc.SetModified(true);
    ASSERT_TRUE(Run(6000));
    d.msgMgr->SetShowDialogs(false);
    EXPECT_EQ(ui.host.PendingAnswers(), 0);
    CStringA first("20260101"), last("20261231");
    first.FormatDateLong();
    last.FormatDateLong();
    EXPECT_EQ(proposed, (std::vector<std::string>{first.CStr(), last.CStr()}));
    EXPECT_EQ(d.Messages(), std::vector<std::string>{});
    ASSERT_EQ(d.transactions->RowCount(), 1);
    EXPECT_EQ(d.Tr(0, kDate), "20260101");
    EXPECT_EQ(d.Tr(0, kIncrease), "669.25");
    EXPECT_EQ(d.Tr(0, 23), "");  // registered
    EXPECT_EQ(d.Base().SaldoConto, "669.25");
    EXPECT_EQ(d.Cat("SALES", 26), "");
    EXPECT_EQ(d.Base().DataInizio, "20260101");
    EXPECT_EQ(d.Base().DataFine, "20261231");
    EXPECT_FALSE(d.kind->CheckAllTransactionsForLock());
}

TEST_F(Windowed, PeriodTotalsSplitBeforeAndInsideThePeriod) {
    // Dates optional: the dateless row counts (it would not, dates being obligatory).
    d.Base().DataRegistrazioneObbligatoria = 0;
    Type(d, 0, "20260105", "SALES", "100", "");
    Type(d, 1, "", "SALES", "7", "");  // no date: before any start
    Type(d, 2, "20260305", "SALES", "", "30");
    Type(d, 3, "20260310", "COSTS", "", "40");
    ASSERT_TRUE(d.Write(3, kCc1, "-ADMIN"));
    Type(d, 4, "20261201", "SALES", "999", "");  // after the end
    d.kind->CalculatePeriodBalances("20260201", "20260630");
    EXPECT_EQ(d.Cat("SALES", kPeriodBegin), "107.00");
    EXPECT_EQ(d.Cat("SALES", kPeriodIncrease), "");
    EXPECT_EQ(d.Cat("SALES", kPeriodDecrease), "30.00");
    EXPECT_EQ(d.Cat("SALES", kPeriodBalance), "77.00");
    EXPECT_EQ(d.Cat("SALES", kPeriodTotal), "-30.00");
    EXPECT_EQ(d.Cat(".ADMIN", kPeriodDecrease), "40.00");
    EXPECT_EQ(d.Cat(".ADMIN", kPeriodIncrease), "");
    EXPECT_EQ(d.Cat("G1", kPeriodDecrease), "70.00");  // F9 sums the groups too
    ASSERT_FALSE(window.shown.empty());
    EXPECT_EQ(window.shown.back().tableId, 100);
    EXPECT_EQ(window.shown.back().viewId, 5);
    // Without a start nothing is before the period: the dateless row is in it.
    d.kind->CalculatePeriodBalances("", "20260630");
    EXPECT_EQ(d.Cat("SALES", kPeriodBegin), "");
    EXPECT_EQ(d.Cat("SALES", kPeriodIncrease), "107.00");
}

// Locked to the end of January, then given a row within the lock and one without a date: the
// balances leave both out ("Transaction not registered"), and so does the period, whose
// balance with both ends open is the balance.
TEST_F(Windowed, RowsThatDoNotCountStayOutOfThePeriod) {
    d.Base().DataRegistrazioneObbligatoria = 0;
    Type(d, 0, "20260105", "SALES", "100", "");
    Type(d, 1, "20260131", "SALES", "", "30.10");
    ASSERT_TRUE(ApplyTransactionLock(d.Base(), *d.transactions, "20260131", kIncrease, kDecrease));
    Type(d, 2, "20260120", "SALES", "55", "");
    Type(d, 3, "", "SALES", "7", "");
    Type(d, 4, "20260305", "SALES", "", "20");
    ASSERT_EQ(d.Cat("SALES", 25), "49.90");  // 100.00 - 30.10 - 20.00
    const struct {
        const char *start, *end, *sales;
    } cases[] = {
        {"20260201", "20261231", "69.90||20.00|49.90|-20.00"},
        {"", "", "|100.00|50.10|49.90|49.90"},
    };
    for (const auto& c : cases) {
        d.kind->CalculatePeriodBalances(c.start, c.end);
        std::string line;
        for (int f = kPeriodBegin; f <= kPeriodTotal; ++f)
            line += (f > kPeriodBegin ? "|" : "") + d.Cat("SALES", f);
        EXPECT_EQ(line, c.sales) << c.start;
        EXPECT_EQ(d.Cat("G1", kPeriodBalance), "49.90") << c.start;
    }
}

// Cash1 › Calculate period… for February to December with the boxes on, in a book locked to the
// end of January with a row typed into the lock and one for a category that does not exist:
// neither counts, each is told in the Messages pane and no box comes up for it. By hand, sales
// open the period with 100.00 - 30.10 = 69.90, costs take 40.00 in it, the group 29.90.
TEST_F(Windowed, CalculatePeriodListsTheRowsThatDoNotCountWithoutABoxForEach) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    Type(d, 0, "20260105", "SALES", "100", "");
    Type(d, 1, "20260131", "SALES", "", "30.10");
    ASSERT_TRUE(ApplyTransactionLock(d.Base(), *d.transactions, "20260131", kIncrease, kDecrease));
    Type(d, 2, "20260120", "SALES", "55", "");
    Type(d, 3, "20260210", "NOSUCH", "12", "");
    Type(d, 4, "20260305", "COSTS", "", "40");
    d.msgMgr->SetShowDialogs(true);
    ScriptedUi ui;
    ui.host.ScriptDialog(4023, [](pl::TDialog& dialog) {
        dialog.GetControl(10)->UserSetText("2/1/2026");
        dialog.GetControl(11)->UserSetText("12/31/2026");
        dialog.Press(pl::IDOK);
    });
    d.ForgetMessages();
    ASSERT_TRUE(Run(6002));
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
    const std::vector<std::string> told = d.Messages();
    for (const char* finding : {"Transaction not registered: Date prior or equal to the lock date",
                                "\"NOSUCH\" Category not found"})
        EXPECT_NE(std::find(told.begin(), told.end(), finding), told.end()) << finding;
    EXPECT_TRUE(d.msgMgr->GetShowDialogs());
    EXPECT_EQ(d.Cat("SALES", kPeriodBegin), "69.90");
    EXPECT_EQ(d.Cat("SALES", kPeriodBalance), "69.90");
    EXPECT_EQ(d.Cat("COSTS", kPeriodDecrease), "40.00");
    EXPECT_EQ(d.Cat("G1", kPeriodBalance), "29.90");
}

// Unlock transactions lets the row within the lock and the dateless row count; only the
// recheck posts them, so until it runs the book asks for it instead of showing the balance
// without them.
TEST_F(Windowed, AnUnlockThatLetsLeftOutRowsCountAsksForTheRecheck) {
    d.Base().DataRegistrazioneObbligatoria = 0;
    Type(d, 0, "20260105", "SALES", "100", "");
    ASSERT_TRUE(ApplyTransactionLock(d.Base(), *d.transactions, "20260131", kIncrease, kDecrease));
    Type(d, 1, "20260120", "SALES", "55", "");
    Type(d, 2, "", "SALES", "7", "");
    ASSERT_EQ(d.Cat("SALES", 25), "100.00");
    ASSERT_EQ(d.Base().DeveRicalcolareTutto, 0);
    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(Run(5001));
    ASSERT_FALSE(d.Base().DataMaxBloccoRegistrazioni.HasText());
    EXPECT_EQ(d.Base().DeveRicalcolareTutto, 1);
    ASSERT_TRUE(Run(2259));
    EXPECT_EQ(d.Base().DeveRicalcolareTutto, 0);
    EXPECT_EQ(d.Cat("SALES", 25), "162.00");
}

TEST_F(Windowed, TheLockCheckReportsADatelessTransactionEvenWhenDatesAreOptional) {
    d.Base().DataRegistrazioneObbligatoria = 0;
    Type(d, 0, "20260105", "SALES", "100", "");
    Type(d, 1, "", "SALES", "5", "");
    ASSERT_EQ(d.Mark(d.transactions, 1), 0);
    // The check lists the row in the Messages pane; the lock's refusal alone comes in a box.
    ScriptedUi ui;
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    d.ForgetMessages();
    EXPECT_TRUE(d.kind->CheckAllTransactionsForLock());
    EXPECT_EQ(d.Mark(d.transactions, 1), 2);
    EXPECT_EQ(d.Mark(d.transactions, 0), 0);
    EXPECT_EQ(d.Base().DataRegistrazioneObbligatoria, 0);  // put back
    d.ForgetMessages();
    ASSERT_TRUE(Run(5000));
    const auto messages = d.Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back(), "Transaction errors: Impossible to lock");
}

class Windowed140 : public Windowed {
protected:
    Windowed140() : Windowed(140) {}
};

TEST_F(Windowed140, TheCurrency2RecomputeFollowsTheRateAndIsOneUndoStep) {
    d.Base().Divisa2_Molt = "1";
    d.Base().Divisa2_Cambio = "2";
    Type(d, 0, "20260105", "SALES", "100", "");
    Type(d, 1, "20260106", "COSTS", "", "10");
    ASSERT_EQ(d.Tr(0, kCurrency2), "200.00");
    d.Base().Divisa2_Cambio = "4";
    StoriaUndo* history = d.book.doc.GetUndoHistory();
    const int steps = history->CountUndo();
    ASSERT_TRUE(Run(6001));
    EXPECT_EQ(d.Tr(0, kCurrency2), "400.00");
    EXPECT_EQ(d.Tr(1, kCurrency2), "-40.00");
    EXPECT_EQ(d.Cat("SALES", 63), "400.00");
    ASSERT_EQ(history->CountUndo(), steps + 1);
    ASSERT_TRUE(history->Undo(d.transactions));
    EXPECT_EQ(d.Tr(0, kCurrency2), "200.00");
    EXPECT_EQ(d.Tr(1, kCurrency2), "-20.00");
    EXPECT_EQ(Enabled(6001), 1);
}

bool Run6000(CashBookDocument& d) {
    KindCommand command{6000, {}};
    if (!d.kind->Find(command)) return false;
    d.book.doc.SetModified(true);
    command.handler();
    return true;
}

TEST(ContCassaNewYear, ANegativeBalanceOpensTheYearAsOneDecreaseRow) {
    TempDir dir;
    for (const char* balanceCase : {"negative", "zero"}) {
        CashBookDocument d(100);
        const bool zero = std::string(balanceCase) == "zero";
        d.Base().DataRegistrazioneObbligatoria = 0;  // the opening row has no date
        Type(d, 0, "20260105", "SALES", "100", "");
        Type(d, 1, "20260106", "COSTS", "", zero ? "100" : "350");
        Type(d, 2, "20260107", "COSTS", "", "");
        d.kind->RecheckAccounting();
        ASSERT_EQ(d.Base().SaldoConto, zero ? "" : "-250.00");
        ASSERT_TRUE(d.book.doc.SetPath(CStringA(dir.File("old.ac2").c_str())));
        ScriptedUi ui;
        ui.host.AnswerMessageBox(pl::IDNO);  // do not save: go on with the file as last saved
        ASSERT_TRUE(Run6000(d));
        ASSERT_EQ(d.transactions->RowCount(), 1) << balanceCase;
        EXPECT_EQ(d.Tr(0, kDescription), zero ? "" : "Initial balance");
        EXPECT_EQ(d.Tr(0, kDecrease), zero ? "" : "250.00");
        EXPECT_EQ(d.Tr(0, kIncrease), "");
        EXPECT_EQ(d.Tr(0, kDate), "");
        EXPECT_EQ(d.Cat("COSTS", 27), "");  // rechecked: only the opening row counts
        CStringA path;
        d.book.doc.GetPath(path);
        EXPECT_FALSE(path.HasText());
        EXPECT_EQ(std::string(d.Base().NomeFileAnnoPrecedente.CStr()), dir.File("old.ac2"));
    }
}

TEST(ContCassaNewYear, CancelOnTheSaveQuestionChangesNothing) {
    CashBookDocument d(100);
    Type(d, 0, "20260105", "SALES", "100", "");
    d.book.doc.SetModified(true);
    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDCANCEL);
    KindCommand command{6000, {}};
    ASSERT_TRUE(d.kind->Find(command));
    command.handler();
    EXPECT_EQ(d.Tr(0, kIncrease), "100.00");
    EXPECT_EQ(d.Base().NomeFileAnnoPrecedente, "");
}

// New year empties the transactions with no step of its own: a sort made before no longer
// fits them, and undo and redo offer nothing for the table instead of passing for done.
TEST(ContCassaNewYear, ASortMadeBeforeIsNotUndoneAfterIt) {
    CashBookDocument d(100);
    d.Base().DataRegistrazioneObbligatoria = 0;  // the opening row has no date
    Type(d, 0, "20260105", "SALES", "100", "");
    Type(d, 1, "20260106", "COSTS", "", "30");
    Type(d, 2, "20260107", "SALES", "50", "");
    StoriaUndo* history = d.book.doc.GetUndoHistory();
    ASSERT_TRUE(history->Push(SortWithStep(*d.transactions, kDate, false)));
    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDNO);
    ASSERT_TRUE(Run6000(d));
    ASSERT_EQ(d.transactions->RowCount(), 1);
    const std::string opening = d.Tr(0, kIncrease);

    EXPECT_FALSE(history->CanUndo(d.transactions));
    EXPECT_FALSE(history->Undo(d.transactions));
    EXPECT_FALSE(history->Redo(d.transactions));
    ASSERT_EQ(d.transactions->RowCount(), 1);
    EXPECT_EQ(d.Tr(0, kIncrease), opening);
    EXPECT_TRUE(d.transactions->IsModified());
}

// New year makes a new year's book: an edit of a category made before it is not undone after
// it, which would put back last year's totals with the row.
TEST(ContCassaNewYear, NoStepOfLastYearIsUndoneInTheNewOne) {
    constexpr int kCatIncrease = 26, kCatBalance = 25, kCatDescription = 12;
    CashBookDocument d(100);
    d.Base().DataRegistrazioneObbligatoria = 0;
    Type(d, 0, "20260105", "SALES", "100", "");
    Type(d, 1, "20260107", "SALES", "50", "");
    d.kind->RecheckAccounting();
    ASSERT_EQ(d.Cat("SALES", kCatIncrease), "150.00");
    int sales = -1;
    ASSERT_TRUE(d.categories->GetRows().FindRow(11, CStringA("SALES"), sales));
    TipoRiga edited;
    ASSERT_TRUE(d.categories->GetRow(sales, edited));
    edited.SetFieldText(kCatDescription, "Sales of goods");
    ASSERT_TRUE(d.kind->ReplaceRow(d.categories, sales, edited));
    StoriaUndo* history = d.book.doc.GetUndoHistory();
    ASSERT_TRUE(history->CanUndo(d.categories));
    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDNO);
    ASSERT_TRUE(Run6000(d));
    ASSERT_EQ(d.Cat("SALES", kCatIncrease), "");

    EXPECT_FALSE(history->Undo(d.categories));
    EXPECT_EQ(d.Cat("SALES", kCatIncrease), "");
    EXPECT_EQ(d.Cat("SALES", kCatBalance), "");
    EXPECT_EQ(d.Cat("SALES", kCatDescription), "Sales of goods");
    EXPECT_EQ(history->CountUndo() + history->CountRedo(), 0);
}

}  // namespace

namespace {

// A window whose prints succeed until a given count, then fail.
class PrintingWindow : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    int PrintView(int, int, bool, int) override {
        printed.push_back(card != nullptr ? card->GetName().CStr() : "");
        return static_cast<int>(printed.size()) <= succeeding ? 1 : 0;
    }
    KDTabDati* card = nullptr;
    int succeeding = 100;
    std::vector<std::string> printed;
};

std::vector<std::string> PrintAll(int succeeding) {
    CashBookDocument d(100);
    PrintingWindow window(&d.book.doc);
    window.card = d.kind->GetAccountCardTable();
    window.succeeding = succeeding;
    d.winMgr->AddWindow(&window);
    d.book.doc.SetMainWindow(&window);
    Type(d, 0, "20260105", "SALES", "10", "");
    Type(d, 1, "20260106", "COSTS", "", "4");
    {
        ScriptedUi ui;
        ui.host.ScriptDialog(5002, [](pl::TDialog& sheet) { sheet.Press(pl::IDOK); });
        KindCommand command{5013, {}};
        EXPECT_TRUE(d.kind->Find(command));
        command.handler();
    }
    EXPECT_TRUE(d.kind->GetAccountCardTable()->GetNotifyViews());
    d.winMgr->RemoveWindow(&window);
    return window.printed;
}

TEST(ContCassaPrintAllCards, OnlyCardsWithLinesArePrintedAndAFailedPrintStops) {
    EXPECT_EQ(PrintAll(100), (std::vector<std::string>{"Account card: SALES Sales", "Account card: COSTS Costs"}));
    EXPECT_EQ(PrintAll(0), (std::vector<std::string>{"Account card: SALES Sales"}));
}

// The card of Sales the user had on screen is his again once every card is printed, not the
// last card printed, of Costs.
TEST(ContCassaPrintAllCards, TheUsersCardIsHisAgainAfterThePrinting) {
    CashBookDocument d(100);
    PrintingWindow window(&d.book.doc);
    KDTabDati* card = d.kind->GetAccountCardTable();
    window.card = card;
    d.winMgr->AddWindow(&window);
    d.book.doc.SetMainWindow(&window);
    Type(d, 0, "20260105", "SALES", "10", "");
    Type(d, 1, "20260106", "COSTS", "", "4");
    d.kind->OpenCategoryCard("SALES");
    const auto seen = [card] {
        std::vector<std::string> out = {card->GetName().CStr()};
        for (int r = 0; r < card->RowCount(); ++r) {
            CStringA description, balance;
            card->GetCellText(r, kDescription, description);
            card->GetCellText(r, 53, balance);
            out.push_back(std::string(description.CStr()) + " " + balance.CStr());
        }
        return out;
    };
    const std::vector<std::string> before = seen();
    ASSERT_EQ(before[0], "Account card: SALES Sales");
    {
        ScriptedUi ui;
        ui.host.ScriptDialog(5002, [](pl::TDialog& sheet) { sheet.Press(pl::IDOK); });
        KindCommand command{5013, {}};
        ASSERT_TRUE(d.kind->Find(command));
        command.handler();
    }
    d.winMgr->RemoveWindow(&window);
    EXPECT_EQ(window.printed,
              (std::vector<std::string>{"Account card: SALES Sales", "Account card: COSTS Costs"}));
    EXPECT_EQ(seen(), before);
}

// Cash1 › Print all category cards… with "Print accounts without transactions" and February:
// every card printed states the balance brought into the period, also one whose category has no
// row in it. Sales take 10.00 in January and 7.00 in March, Costs 4.00 in February.
class CardsPrinted : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    int PrintView(int, int, bool, int) override {
        std::vector<std::string>& rows = printed[card->GetName().CStr()];
        for (int r = 0; r < card->RowCount(); ++r) {
            CStringA description, balance;
            card->GetCellText(r, kDescription, description);
            card->GetCellText(r, 53, balance);
            rows.push_back(std::string(description.CStr()) + " " + balance.CStr());
        }
        return 1;
    }
    KDTabDati* card = nullptr;
    std::map<std::string, std::vector<std::string>> printed;
};

TEST(ContCassaPrintAllCards, EveryCardAskedForStatesTheBalanceBroughtIntoThePeriod) {
    Regional regional;
    CashBookDocument d(100);
    CardsPrinted window(&d.book.doc);
    window.card = d.kind->GetAccountCardTable();
    d.winMgr->AddWindow(&window);
    d.book.doc.SetMainWindow(&window);
    Type(d, 0, "20260105", "SALES", "10", "");
    Type(d, 1, "20260206", "COSTS", "", "4");
    Type(d, 2, "20260310", "SALES", "7", "");
    CStringA start("20260201"), end("20260228");
    start.FormatDateLong();
    end.FormatDateLong();
    {
        ScriptedUi ui;
        ui.host.ScriptDialog(PP_SchedaContoStampaTutte::kTemplateId, [&](pl::TDialog& dialog) {
            auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
            pl::TPropertyPage* categories = sheet.GetPage(0);
            categories->GetControl(PP_SchedaContoStampaTutte::kButtonAll)->UserClick();
            categories->CheckDlgButton(PP_SchedaContoStampaTutte::kWithoutTransactions,
                                       pl::BST_CHECKED);
            ASSERT_TRUE(sheet.SelectPage(1));
            pl::TPropertyPage* period = sheet.GetPage(1);
            period->GetControl(PP_SelezionaPeriodo::kRadioPeriod)->UserClick();
            period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText(start.CStr());
            period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText(end.CStr());
            EXPECT_TRUE(sheet.PressOk());
        });
        KindCommand command{5013, {}};
        ASSERT_TRUE(d.kind->Find(command));
        command.handler();
    }
    d.winMgr->RemoveWindow(&window);
    const std::string totals =
        "Total transactions [" + std::string(FormatPeriod("20260201", "20260228").CStr()) + "] ";
    EXPECT_EQ(window.printed["Account card: SALES Sales"],
              (std::vector<std::string>{"Initial balance 10.00", totals}));
    EXPECT_EQ(window.printed["Account card: COSTS Costs"],
              (std::vector<std::string>{" -4.00", totals}));
    // No row before the period and none in it: nothing brought forward.
    EXPECT_EQ(window.printed["Account card: VATACC VAT account"],
              (std::vector<std::string>{totals}));
}

}  // namespace
