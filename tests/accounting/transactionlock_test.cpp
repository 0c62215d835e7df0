// Locking transactions with chained digests, verifying the chain, unlocking, and undo.
#include "accounting/transactionlock.h"

#include "accounting/dlgbloccaregistrazioni.h"

#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "support/accountingdocument.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "base/msgmgr.h"
#include "tables/kelwinmgr.h"
#include "support/framedwindow.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using conta::Row;

namespace {

// Checks the lock on a transactions table: locking seals rows up to a date with a number, a
// running total and two digests, and verifying finds later changes. Tests add rows directly, lock
// through LockUpTo or the dialog, and read the cells back. Field 13 holds the number, 48 the total
// of the amounts in column 52, 49 the row's digest and 14 the chained digest; protection 2 marks a
// locked row. Locking also moves the lock date in the base data and adds an undo step, so these
// are checked along with the rows.
constexpr int kAmount = 52;

class TransactionLock : public ::testing::Test {
protected:
    TransactionLock() {
        table = conta::AddTransactions(d.doc);
        // The lock dialog and the unlock question need a window known to the manager; without one
        // both calls return false and ask nothing.
        windows().AddWindow(&window);
        d.doc.SetMainWindow(&window);
        d.doc.WriteBasicData();
    }
    // The window is destroyed before the manager, so it is taken out first. After tests that
    // removed it themselves this is a second removal.
    ~TransactionLock() override { windows().RemoveWindow(&window); }
    KelWinMgr& windows() { return *winMgr; }

    void Add(std::initializer_list<std::pair<int, const char*>> cells, int protection = 0) {
        TipoRiga row = Row(cells);
        row.SetProtection(protection);
        table->GetRows().AddRow(row);
    }
    bool LockUpTo(const char* date) {
        d.doc.WriteBasicData();
        return ApplyTransactionLock(base(), *table, date, kAmount, 0);
    }
    bool Verify() { return VerifyTransactionLock(base(), *table); }
    DatiBaseConta& base() { return d.kind->base; }
    std::string Cell(int row, int field) const { return conta::Cell(*table, row, field); }
    std::vector<std::string> Column(int field) const { return conta::ColumnOf(*table, field); }
    std::vector<int> Protections() const {
        std::vector<int> out;
        for (int r = 0; r < table->RowCount(); ++r) {
            TipoRiga row;
            table->GetRow(r, row);
            out.push_back(row.GetProtection());
        }
        return out;
    }
    StoriaUndo& history() { return *d.doc.GetUndoHistory(); }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelWinMgr> winMgr;
    pl::HeadlessWinHost host;
    ScriptedUi ui;
    conta::Documento d;
    KDTabDati* table = nullptr;
    FramedWindow window{&d.doc};
};

}  // namespace

TEST_F(TransactionLock, TheFirstRowDigestsItsValuesByDescendingFieldNumber) {
    Add({{10, "20050113"}, {11, "1000"}});
    ASSERT_TRUE(LockUpTo("20050131"));
    EXPECT_EQ(Cell(0, 13), "1");
    // The row has no amount, so the total stays empty and is not written as 0.00.
    EXPECT_EQ(Cell(0, 48), "");
    // The values are joined without separators, field 11 before field 10: "1000" and "20050113".
    // The lock number enters only the chained digest, which keeps all 32 hex digits, while the row
    // digest has eight.
    EXPECT_EQ(Cell(0, 49), "439e4be1");  // MD5 of "100020050113"
    EXPECT_EQ(Cell(0, 14), "769a5146.72b2e468.f66d1ffb.9ea0c812");  // ... and "1"
    EXPECT_EQ(Protections(), (std::vector<int>{2}));
    EXPECT_STREQ(base().DataMaxBloccoRegistrazioni.CStr(), "20050131");
    EXPECT_TRUE(d.doc.IsModified());
    EXPECT_TRUE(Verify());

    TipoRiga row;
    table->GetRow(0, row);
    CStringA chain, digest;
    // The row already carries its digests and still gives the same result, so those two cells do
    // not enter the calculation. An empty chain going in means that no row comes before; it comes
    // back as this row's chain.
    ComputeRowDigest(*table, row, chain, digest);
    EXPECT_STREQ(digest.CStr(), "439e4be1");
    EXPECT_STREQ(chain.CStr(), "769a5146.72b2e468.f66d1ffb.9ea0c812");
}

TEST_F(TransactionLock, OnlyUnlockedDatedRowsUpToTheDateAreLocked) {
    Add({{10, "20050201"}, {kAmount, "1"}});          // after the date
    Add({{11, "no date"}, {kAmount, "2"}});           // no date
    Add({{10, "20050110"}, {kAmount, "100"}}, 1);     // protected by the user: locked too
    Add({{10, "20050131"}, {kAmount, "50.25"}});      // on the date
    Add({{10, "20050105"}, {13, "7"}, {kAmount, "3"}}, 2);  // locked already
    ASSERT_TRUE(LockUpTo("20050131"));
    // Numbering goes on from the 7 already in the table, although that row stands below the new
    // ones.
    EXPECT_EQ(Column(13), (std::vector<std::string>{"", "", "8", "9", "7"}));
    // The sum is 100, then 100 + 50.25. The 3 of the row locked earlier is not in it; that row
    // carries no total to continue.
    EXPECT_EQ(Column(48), (std::vector<std::string>{"", "", "100.00", "150.25", ""}));
    EXPECT_EQ(Protections(), (std::vector<int>{0, 0, 2, 2, 2}));
}

TEST_F(TransactionLock, ASecondLockContinuesNumberTotalAndChain) {
    Add({{10, "20050110"}, {kAmount, "100"}});
    Add({{10, "20050220"}, {kAmount, "20"}});
    Add({{10, "20050215"}, {kAmount, "5"}});
    ASSERT_TRUE(LockUpTo("20050131"));
    const std::string firstChain = Cell(0, 14);
    ASSERT_TRUE(LockUpTo("20050228"));
    // Rows are numbered in table order, not by date: 20050220 gets 2 and 20050215 gets 3. The
    // total goes on from the stored 100.00.
    EXPECT_EQ(Column(13), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(Column(48), (std::vector<std::string>{"100.00", "120.00", "125.00"}));
    EXPECT_EQ(Cell(0, 14), firstChain);
    EXPECT_TRUE(Verify());

    // The same rows locked at once give the same chain: the second lock continued it.
    conta::Documento other;
    KDTabDati* copy = conta::AddTransactions(other.doc);
    for (int r : {0, 1, 2}) {
        TipoRiga row;
        table->GetRow(r, row);
        // The fields a lock writes; without them and the protection the copied rows count as not
        // yet locked.
        for (int f : {13, 14, 48, 49}) row.RemoveField(f);
        row.SetProtection(0);
        copy->GetRows().AddRow(row);
    }
    ASSERT_TRUE(ApplyTransactionLock(other.kind->base, *copy, "20050228", kAmount, 0));
    EXPECT_EQ(conta::ColumnOf(*copy, 14), Column(14));
}

TEST_F(TransactionLock, ARunningTotalTooLongToStoreStartsAgainFromZero) {
    Add({{10, "20050101"}, {kAmount, "99999999999999999.99"}});
    Add({{10, "20050102"}, {kAmount, "1"}});
    Add({{10, "20050103"}, {kAmount, "2"}});
    ASSERT_TRUE(LockUpTo("20050131"));
    // The first amount is more than the total can hold, so its cell stays empty and the sum
    // restarts: 1.00, then 1 + 2 = 3.00. The row is locked all the same, and verification follows
    // the same rule.
    EXPECT_EQ(Column(48), (std::vector<std::string>{"", "1.00", "3.00"}));
    EXPECT_TRUE(Verify());
}

TEST_F(TransactionLock, VerificationFailsAfterAnyChangeOfALockedRow) {
    const std::vector<std::pair<const char*, std::function<void(KDTabDati&)>>> changes = {
        {"a value", [](KDTabDati& t) { t.GetRows().SetCellText(1, 11, "X"); }},
        {"a hidden column", [](KDTabDati& t) { t.GetRows().SetCellText(0, 60, "20050101"); }},
        {"the number", [](KDTabDati& t) { t.GetRows().SetCellText(1, 13, "5"); }},
        {"the total", [](KDTabDati& t) { t.GetRows().SetCellText(2, 48, "1.00"); }},
        {"the row digest", [](KDTabDati& t) { t.GetRows().SetCellText(0, 49, "00000000"); }},
        {"the order", [](KDTabDati& t) {
             // Verification follows the lock numbers, not the position in the table, so moving the
             // rows alone would still pass. Numbers 1 and 2 are therefore put back in table order,
             // and the swapped contents no longer fit the chain.
             TipoRiga a, b;
             t.GetRow(0, a);
             t.GetRow(1, b);
             EXPECT_TRUE(t.SetRow(0, b));
             EXPECT_TRUE(t.SetRow(1, a));
             CStringA one = "1", two = "2";
             t.GetRows().SetCellText(0, 13, one);
             t.GetRows().SetCellText(1, 13, two);
         }},
        {"a row removed", [](KDTabDati& t) { t.GetRows().RemoveRow(1); }},
    };
    for (const auto& [what, change] : changes) {
        table->GetRows().RemoveAll();
        Add({{10, "20050101"}, {11, "A"}, {kAmount, "1"}});
        Add({{10, "20050102"}, {11, "B"}, {kAmount, "2"}});
        Add({{10, "20050103"}, {11, "C"}, {kAmount, "3"}});
        base().DataMaxBloccoRegistrazioni.Clear();
        ASSERT_TRUE(LockUpTo("20050131"));
        // Without this check a lock that fails verification from the start would pass the test.
        ASSERT_TRUE(Verify()) << what;
        change(*table);
        EXPECT_FALSE(Verify()) << what;
    }
}

// A book made from a locked one seals its locked rows again as they now stand: in the order of
// their lock numbers, whatever the table's order, with the numbers kept and the running totals
// and chain a fresh lock of those rows would give; a row the lock left alone stays so. A lock
// with a number missing is not sealed again.
TEST_F(TransactionLock, ResealingGivesTheChainAFreshLockOfTheRowsAsTheyStandWouldGive) {
    Add({{10, "20050220"}, {kAmount, "20"}});
    Add({{10, "20050110"}, {kAmount, "100"}});
    Add({{10, "20050310"}, {kAmount, "7"}});
    // The first lock gives row 1 the number 1, the second gives row 0 the number 2, so lock order
    // and table order differ. The row of 20050310 is after both dates and stays unlocked.
    ASSERT_TRUE(LockUpTo("20050131"));
    ASSERT_TRUE(LockUpTo("20050228"));
    ASSERT_EQ(Column(13), (std::vector<std::string>{"2", "1", ""}));
    table->GetRows().SetCellText(1, kAmount, "108.00");
    ASSERT_FALSE(Verify());
    ASSERT_TRUE(ResealTransactionLock(*table, kAmount, 0));
    EXPECT_TRUE(Verify());
    EXPECT_EQ(Column(13), (std::vector<std::string>{"2", "1", ""}));
    // Number 1 has 108.00 and number 2, which stands above it, 108 + 20 = 128.00. Summing in table
    // order would have put 20.00 in the first row.
    EXPECT_EQ(Column(48), (std::vector<std::string>{"128.00", "108.00", ""}));
    EXPECT_EQ(Protections(), (std::vector<int>{2, 2, 0}));

    conta::Documento other;
    KDTabDati* fresh = conta::AddTransactions(other.doc);
    // Copied in the order of the lock numbers, because a fresh lock numbers in table order. Row 1
    // of the copy is therefore compared with row 0 here.
    for (int r : {1, 0}) {
        TipoRiga row;
        table->GetRow(r, row);
        for (int f : {13, 14, 48, 49}) row.RemoveField(f);
        row.SetProtection(0);
        fresh->GetRows().AddRow(row);
    }
    ASSERT_TRUE(ApplyTransactionLock(other.kind->base, *fresh, "20050228", kAmount, 0));
    EXPECT_EQ(conta::Cell(*fresh, 1, 14), Cell(0, 14));
    EXPECT_EQ(conta::Cell(*fresh, 0, 49), Cell(1, 49));

    // The numbers left are 2 and 3. The amount is changed too, so a reseal that went ahead would
    // show in the chain.
    table->GetRows().SetCellText(1, 13, "3");  // number 1 gone
    table->GetRows().SetCellText(0, kAmount, "21.00");
    const std::vector<std::string> chain = Column(14);
    EXPECT_FALSE(ResealTransactionLock(*table, kAmount, 0));
    EXPECT_EQ(Column(14), chain);
}

TEST_F(TransactionLock, ViewsAndFieldsWithoutColumnsDoNotEnterTheDigest) {
    Add({{10, "20050101"}, {11, "A"}, {12, "text"}});
    ASSERT_TRUE(LockUpTo("20050131"));
    // A view with the columns in another order, made current.
    ColonnaList reordered;
    // If the digest took the columns of the current view in their order, the exchange of two
    // columns would make verification fail.
    table->GetViews().GetView(reordered, 1);
    reordered.SwapColumns(0, 2);
    reordered.SetViewId(2);
    table->GetViews().StoreView(reordered);
    table->GetViews().SetCurrentView(2);
    table->GetRows().SetCellText(0, 36, "1");  // no column: not digested
    EXPECT_TRUE(Verify());
}

TEST_F(TransactionLock, NothingToLockChangesNothing) {
    Add({{10, "20050201"}});
    d.doc.SetModified(false);
    // False means that no row was taken. The lock date must then stay empty, since the dialog
    // refuses dates that are not after it.
    EXPECT_FALSE(LockUpTo("20050131"));
    EXPECT_EQ(Column(13), (std::vector<std::string>{""}));
    EXPECT_FALSE(base().DataMaxBloccoRegistrazioni.HasText());
    EXPECT_EQ(history().CountUndo(), 0);
    EXPECT_FALSE(d.doc.IsModified());
    EXPECT_TRUE(Verify());  // nothing locked: nothing to break
}

TEST_F(TransactionLock, UndoRestoresTheRowsAndTheLockDate) {
    Add({{10, "20050110"}, {kAmount, "100"}});
    Add({{10, "20050120"}, {kAmount, "7"}});
    ASSERT_TRUE(LockUpTo("20050115"));
    ASSERT_TRUE(LockUpTo("20050131"));
    ASSERT_EQ(history().GetUndoOp()->GetName(), 5225);
    ASSERT_TRUE(history().Undo(table));
    EXPECT_EQ(Column(13), (std::vector<std::string>{"1", ""}));
    EXPECT_EQ(Protections(), (std::vector<int>{2, 0}));
    // Undo has to bring back the date in the base data as well as the rows, and to the date of the
    // first lock, not to none.
    EXPECT_STREQ(base().DataMaxBloccoRegistrazioni.CStr(), "20050115");
    ASSERT_TRUE(history().Redo(table));
    EXPECT_EQ(Column(13), (std::vector<std::string>{"1", "2"}));
    EXPECT_STREQ(base().DataMaxBloccoRegistrazioni.CStr(), "20050131");
    EXPECT_TRUE(Verify());
}

TEST_F(TransactionLock, UnlockAsksWithNoAsTheDefaultAndCanBeUndone) {
    Add({{10, "20050110"}, {kAmount, "100"}});
    Add({{10, "20050210"}});
    ASSERT_TRUE(LockUpTo("20050131"));
    ui.host.AnswerMessageBox(pl::IDNO);
    EXPECT_FALSE(UnlockTransactions(base(), table));
    EXPECT_EQ(Protections(), (std::vector<int>{2, 0}));
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    const auto& box = ui.host.MessageBoxes()[0];
    EXPECT_STREQ(box.text.c_str(), "Continue to unlock account transactions?");
    // With Yes and No as the buttons, MB_DEFBUTTON2 makes No the default, so Enter alone does not
    // unlock.
    EXPECT_EQ(box.style, pl::MB_YESNO | pl::MB_DEFBUTTON2);

    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(UnlockTransactions(base(), table));
    EXPECT_EQ(Protections(), (std::vector<int>{0, 0}));
    // All four fields have to go: a number or total left behind would be continued by the next
    // lock.
    for (int f : {13, 48, 14, 49}) EXPECT_EQ(Cell(0, f), "") << f;
    EXPECT_FALSE(base().DataMaxBloccoRegistrazioni.HasText());
    ASSERT_EQ(history().GetUndoOp()->GetName(), 5226);

    ASSERT_TRUE(history().Undo(table));
    EXPECT_EQ(Protections(), (std::vector<int>{2, 0}));
    EXPECT_EQ(Cell(0, 13), "1");
    EXPECT_STREQ(base().DataMaxBloccoRegistrazioni.CStr(), "20050131");
    EXPECT_TRUE(Verify());
}

TEST_F(TransactionLock, UnlockNeedsALockDateAndAWindow) {
    ui.host.AnswerMessageBox(pl::IDYES);
    EXPECT_FALSE(UnlockTransactions(base(), table));  // asked, then nothing locked
    EXPECT_FALSE(UnlockTransactions(base(), nullptr));
    windows().RemoveWindow(&window);
    base().DataMaxBloccoRegistrazioni = "20050101";
    EXPECT_FALSE(UnlockTransactions(base(), table));  // no question without a window
    // Just the first call asked. The calls without a table and without a window returned before
    // the question, the last one although a lock date was set.
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);
}

TEST_F(TransactionLock, WithoutUndoLevelsLockAndUnlockStillWork) {
    // With zero levels no step can be kept, but the rows must change all the same.
    history().SetMaxLevels(0);
    Add({{10, "20050110"}});
    ASSERT_TRUE(LockUpTo("20050131"));
    EXPECT_EQ(Protections(), (std::vector<int>{2}));
    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(UnlockTransactions(base(), table));
    EXPECT_EQ(Protections(), (std::vector<int>{0}));
    EXPECT_EQ(history().CountUndo(), 0);
}

TEST_F(TransactionLock, TheDialogStaysOpenUntilADateAfterTheActualLock) {
    Add({{10, "20050110"}});
    Add({{10, "20050120"}});
    // Set by hand, with no row locked. The row of 20050110 is still taken later, because the lock
    // goes by the row's protection and not by the old date.
    base().DataMaxBloccoRegistrazioni = "20050110";
    std::string actualShown;
    ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [&](pl::TDialog& dlg) {
        actualShown = dlg.GetDlgItemText(DlgBloccaRegistrazioni::kActualDate);
        // Empty, not a date, and the actual lock date itself: each keeps the dialog open; the
        // date that is none is said.
        for (const char* refused : {"", "31.02.2005", "10.01.2005"}) {
            dlg.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText(refused);
            dlg.Press(pl::IDOK);
            EXPECT_FALSE(dlg.HasEnded()) << refused;
            EXPECT_EQ(dlg.GetDlgItemText(DlgBloccaRegistrazioni::kNewDate), refused);
        }
        dlg.GetControl(DlgBloccaRegistrazioni::kNewDate)->UserSetText("15.01.2005");
        dlg.Press(pl::IDOK);
    });
    // One answer is enough: of the three refusals only 31.02.2005 shows a message.
    ui.host.AnswerMessageBox(pl::IDOK);
    ASSERT_TRUE(LockTransactions(base(), table, kAmount, 0));
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, "\"31.02.2005\" Invalid date ");
    CStringA shown = "20050110";
    shown.FormatDateLong();
    EXPECT_EQ(actualShown, shown.CStr());
    EXPECT_STREQ(base().DataMaxBloccoRegistrazioni.CStr(), "20050115");
    EXPECT_EQ(Column(13), (std::vector<std::string>{"1", ""}));
    EXPECT_TRUE(ui.host.Beeps().empty());
}

TEST_F(TransactionLock, TheDialogProposesTheEarliestDateAndCancelLocksNothing) {
    Add({{10, "20050120"}});
    Add({{10, "20050105"}});
    std::string proposed;
    ui.host.ScriptDialog(DlgBloccaRegistrazioni::kTemplateId, [&](pl::TDialog& dlg) {
        // With no lock date yet, the dialog offers the earliest date in the table, here from the
        // second row, so taking the first row's date would fail.
        proposed = dlg.GetDlgItemText(DlgBloccaRegistrazioni::kNewDate);
        dlg.Press(pl::IDCANCEL);
    });
    EXPECT_FALSE(LockTransactions(base(), table, kAmount, 0));
    CStringA earliest = "20050105";
    earliest.FormatDateLong();
    EXPECT_EQ(proposed, earliest.CStr());
    EXPECT_EQ(Protections(), (std::vector<int>{0, 0}));
    windows().RemoveWindow(&window);
    EXPECT_FALSE(LockTransactions(base(), table, kAmount, 0));  // no window: no dialog
}

// Locking and verifying many rows each show a bar that says what it is about.
TEST_F(TransactionLock, TheBarsOfLockingAndVerifyingSayWhatTheyDo) {
    for (int i = 0; i < 40; ++i) Add({{10, "20050110"}, {11, "A"}, {kAmount, "1"}});
    struct Job {
        const char* label;
        std::function<bool()> run;
    };
    // The order matters: the second job verifies the rows that the first one has locked.
    const std::vector<Job> jobs = {
        {"Lock transactions", [this] { return LockUpTo("20050131"); }},
        {"Checking the transactions lock", [this] { return Verify(); }},
    };
    for (const Job& job : jobs) {
        // A new recorder for each job keeps the labels apart, and the one-element list below fails
        // if a second label appears.
        RecordingProgress progress;
        ASSERT_TRUE(job.run()) << job.label;
        ASSERT_FALSE(progress.Drawings().empty()) << job.label;
        EXPECT_EQ(progress.Labels(), std::vector<std::string>{job.label});
    }
}
