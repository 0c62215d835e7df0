// Group totals and the column helpers over a table's rows.
#include "accounting/rowhelpers.h"

#include "base/dlgavvisamessaggi.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "platform/res.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "support/recordingkind.h"
#include "support/scriptedui.h"
#include "support/testdocument.h"
#include "support/textprint.h"
#include "base/contcampo.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int kGroup = 10;   // the row's own group key
constexpr int kSumIn = 11;   // the group it is added into
constexpr int kAmount = 20;
constexpr int kMark = 30;

// One table row as text: its own group key, the group it is added into (a leading minus subtracts
// it) and the amount. An empty string leaves that role unused.
struct Riga {
    const char* group;
    const char* sumIn;
    const char* amount;
};

// Each test starts with an empty table that has no document, and with a message manager installed
// so that whatever the totalling code reports can be counted in messages. The manager is declared
// before its installer, so it is built first and destroyed last, and the installed pointer stays
// valid for the whole life of the installer.
class Totali : public ::testing::Test {
protected:

    void Fill(std::vector<Riga> rows) { Fill(table, rows); }
    // The static form takes the table as a parameter, so a test can fill one other than the
    // fixture's, such as the refusing table below.
    static void Fill(KDTabDati& into, std::vector<Riga> rows) {
        for (const Riga& r : rows) {
            TipoRiga row;
            row.SetFieldText(kGroup, r.group);
            row.SetFieldText(kSumIn, r.sumIn);
            row.SetFieldText(kAmount, r.amount);
            into.GetRows().AddRow(row);
        }
    }
    CStringA Cell(int row, int field) {
        CStringA t;
        table.GetRows().GetCellText(row, field, t);
        return t;
    }
    // Fills only entry 3 of the column array and leaves the others as constructed, so a single
    // column is totalled, with two decimals. A mark of 0 means that no column is marked.
    void Totalize(bool reportMissing = false, int mark = 0) {
        TotalizeColumn cols[kTotalizeColumns];
        cols[3] = {kAmount, DecimalFormat(2, true)};
        TotalizeGroups(&table, kGroup, kSumIn, cols, true, reportMissing, mark);
    }

    KDTabDati table{nullptr, 100};
    MsgMgr messages;
    ScopedInstall<MsgMgr> installed{&messages};
    ProgramStrings strings;
};

}  // namespace

// The group row may stand after or before the rows that feed it: both orders must give 10.00 -
// 3.00 = 7.00.
TEST_F(Totali, MinusInTheGroupKeySubtractsInEitherOrder) {
    const std::vector<std::vector<Riga>> orders = {
        {{"", "G", "10.00"}, {"", "-G", "3.00"}, {"G", "", ""}},
        {{"G", "", ""}, {"", "-G", "3.00"}, {"", "G", "10.00"}},
    };
    for (const auto& rows : orders) {
        // The fixture's table serves both orders; without emptying it the rows of the first would
        // be added into G again in the second.
        table.GetRows().RemoveAll();
        Fill(rows);
        Totalize();
        // The row of G is searched for because its index differs, 2 in the first order and 0 in
        // the second. The loop has no upper bound, so each order must contain a G row.
        int g = 0;
        while (!(Cell(g, kGroup) == "G")) ++g;
        EXPECT_EQ(Cell(g, kAmount), CStringA("7.00"));
        for (int r = 0; r < table.GetRows().RowCount(); ++r)
            EXPECT_FALSE(Cell(r, kFieldTotalizeLevel).HasText()) << "the level field goes";
    }
}

TEST_F(Totali, NestedGroupsReceiveCompleteTotals) {
    // G adds into H, so G must be finished before H takes it: 10.00 - 3.00 = 7.00 reaches G and
    // then H. Taken in row order, H would read G while it is still empty.
    Fill({{"H", "", "1.00"}, {"G", "H", ""}, {"", "G", "10.00"}, {"", "-G", "3.00"}});
    Totalize(false, kMark);
    // Old totals of group rows are cleared first: H's own 1.00 is gone.
    EXPECT_EQ(Cell(1, kAmount), CStringA("7.00"));
    EXPECT_EQ(Cell(0, kAmount), CStringA("7.00"));
    // The mark column gets a 1 on a row that received a group total, while a plain row that only
    // feeds a group stays unmarked.
    EXPECT_EQ(Cell(0, kMark), CStringA("1"));
    EXPECT_FALSE(Cell(2, kMark).HasText());
    // Running it again gives the same totals, not doubled ones.
    Totalize();
    EXPECT_EQ(Cell(0, kAmount), CStringA("7.00"));
}

TEST_F(Totali, AMissingGroupIsReportedOnlyWhenAsked) {
    // No row has X as its own key, so this amount has nowhere to go. With reporting off the run
    // passes over it silently.
    Fill({{"", "X", "5.00"}});
    Totalize(false);
    EXPECT_EQ(messages.GetMessageCount(), 0);
    ScriptedUi ui;
    // The answer has to be prepared before the call, because the dialog with the messages opens
    // while the totals are still running.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    Totalize(true);
    ASSERT_EQ(messages.GetMessageCount(), 1);
    EXPECT_NE(std::string(messages.GetMessage(0)->text.CStr()).find("\"X\""), std::string::npos);
    // The message carries the position of the row that names the missing group, here the only row.
    EXPECT_EQ(messages.GetMessage(0)->pos.GetRow(), 0);
}

TEST_F(Totali, ALoopOfGroupsIsReportedAndLeftWithoutTotals) {
    // G1 adds into G2 and G2 into G1, so neither can be finished first. Both lose their old
    // amounts and get no total, and the level field is still emptied on all three rows.
    Fill({{"G1", "G2", "4.00"}, {"G2", "G1", "5.00"}, {"", "G1", "3021"}});
    ScriptedUi ui;
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    Totalize();
    ASSERT_GE(messages.GetMessageCount(), 1);
    EXPECT_NE(std::string(messages.GetMessage(0)->text.CStr())
                  .find("Infinite recurrence: impossible to continue"),
              std::string::npos);
    EXPECT_FALSE(Cell(0, kAmount).HasText());
    EXPECT_FALSE(Cell(1, kAmount).HasText());
    // The amount of a plain row is input and not a result: it keeps its very text and is not even
    // rewritten with two decimals.
    EXPECT_EQ(Cell(2, kAmount), CStringA("3021"));
    for (int r = 0; r < 3; ++r) EXPECT_FALSE(Cell(r, kFieldTotalizeLevel).HasText());
}

TEST_F(Totali, AGroupLevelTheKindRefusesLeavesTheGroupWithoutTotals) {
    // The kind comes before the document and the document before the table, so each outlives the
    // one that holds a pointer to it.
    RecordingKind kind;
    kind.acceptChanging = false;  // refuses every cell write, as a locked document would
    TestDocument doc(&kind);
    KDTabDati refusing(&doc, 100);
    Fill(refusing, {{"G", "", "1.00"}, {"", "G", "10.00"}});
    TotalizeColumn cols[kTotalizeColumns];
    cols[3] = {kAmount, DecimalFormat(2, true)};
    TotalizeGroups(&refusing, kGroup, kSumIn, cols, true, false, 0);
    // Without its level the group would be summed at the wrong depth: no totals instead.
    CStringA amount;
    refusing.GetRows().GetCellText(0, kAmount, amount);
    EXPECT_FALSE(amount.HasText()) << amount.CStr();  // cleared, as before every run
    CStringA level;
    refusing.GetRows().GetCellText(0, kFieldTotalizeLevel, level);
    EXPECT_FALSE(level.HasText());
}

TEST_F(Totali, ColumnScans) {
    // The sum-in column serves here as an ordinary column of dates. The empty cells in the second
    // and third rows are there for the minimum scans.
    Fill({{"B", "20260105", "-4"}, {"A", "", "2.5"}, {"C", "20251231", ""}});
    EXPECT_EQ(GetColumnMaximum(&table, kGroup), CStringA("C"));
    // The cells are compared as numbers, -4 against 2.5, and the result is a number too.
    EXPECT_EQ(GetColumnMaxNumber(&table, kAmount), 2.5L);
    // A row with values but an empty cell counts as the smallest text.
    EXPECT_EQ(GetColumnMinimum(&table, kSumIn), CStringA(""));
    EXPECT_EQ(GetColumnMinimum(&table, kGroup), CStringA(""));  // letters sort above 999999999
    EXPECT_EQ(GetColumnMinimum(&table, kAmount), CStringA(""));
    // With no rows at all the minimum is an empty text and the maximum is 0.
    KDTabDati empty(nullptr, 1);
    EXPECT_EQ(GetColumnMinimum(&empty, kGroup), CStringA(""));
    EXPECT_EQ(GetColumnMaxNumber(&empty, kGroup), 0.0L);
}

TEST_F(Totali, RowsOutsideADateRangeGo) {
    Fill({{"a", "20260105", ""}, {"b", "", ""}, {"c", "20251231", ""}, {"d", "20260301", ""}});
    // Dates written as year, month, day sort as text in date order. The empty upper bound sets no
    // limit, so c goes for being too early, b for having no date, and d stays although it is the
    // latest.
    DeleteRowsOutsideRange(&table.GetRows(), "20260101", "", kSumIn);
    ASSERT_EQ(table.GetRows().RowCount(), 2);
    EXPECT_EQ(Cell(0, kGroup), CStringA("a"));
    EXPECT_EQ(Cell(1, kGroup), CStringA("d"));
    EXPECT_EQ(GetColumnMinimum(&table, kSumIn), CStringA("20260105"));
    table.GetRows().AddRow(TipoRiga());  // a row without any value is not looked at
    EXPECT_EQ(GetColumnMinimum(&table, kSumIn), CStringA("20260105"));
    // The valueless row is taken out again so that the next count concerns only a and d.
    table.GetRows().RemoveRow(2);
    // Now the lower bound is the open one, and d goes because 20260301 lies after 20260201.
    DeleteRowsOutsideRange(&table.GetRows(), "", "20260201", kSumIn);
    ASSERT_EQ(table.GetRows().RowCount(), 1);
    EXPECT_EQ(Cell(0, kGroup), CStringA("a"));
}

TEST_F(Totali, ColumnDifference) {
    Fill({{"a", "", "10"}, {"b", "", "4"}});
    // An old value in the result column shows that it is cleared even when there is nothing to
    // compute.
    table.GetRows().SetCellText(0, 40, "stale");
    ComputeColumnDifference(&table, kAmount, kSumIn, 40, DecimalFormat(2, true));
    EXPECT_FALSE(Cell(0, 40).HasText());  // no budget anywhere: only cleared
    table.GetRows().SetCellText(0, kSumIn, "3");
    table.GetRows().SetCellText(1, kSumIn, "4");
    // The result is the first column minus the second: 10 - 3 gives 7.00, while 4 - 4 leaves the
    // cell empty instead of writing a zero.
    ComputeColumnDifference(&table, kAmount, kSumIn, 40, DecimalFormat(2, true));
    EXPECT_EQ(Cell(0, 40), CStringA("7.00"));
    EXPECT_FALSE(Cell(1, 40).HasText());
}

// A difference worked out on its own says what it does; within a recalculation that says so,
// the recalculation's label stays.
TEST_F(Totali, TheBarOfAColumnDifferenceSaysItIsARecalculation) {
    for (int i = 0; i < 40; ++i) Fill({{"a", "3", "10"}});
    // Job 0 gives the outer access no label of its own, so the one of the column difference
    // appears; job 3130 brings its own label, which must be the only one drawn.
    for (int job : {0, 3130}) {
        RecordingProgress progress;
        {
            // The inner block ends the outer access before the labels are read, while the
            // recorder, declared outside it, is still there.
            WaitToolAccess outer(0, job);
            ComputeColumnDifference(&table, kAmount, kSumIn, 40, DecimalFormat(2, true));
        }
        ASSERT_FALSE(progress.Drawings().empty()) << job;
        EXPECT_EQ(progress.Labels(), std::vector<std::string>{job == 0 ? "Recalculation in progress"
                                                                       : "Data preparation"});
    }
}

TEST_F(Totali, ColumnChoicesAreSortedByName) {
    ColonnaList& cols = table.GetColumnList();
    // The columns go in as Date, then Amount, so the sorted list has to reverse them.
    cols.InsertColumnAt(TipoColonna("Date", 19, TipoDefCampo(), 100), -1);
    cols.InsertColumnAt(TipoColonna("Amount", 20, TipoDefCampo(), 100), -1);
    ListaContCampo out;
    out.Add(ContCampo());
    // With true the list opens with an empty choice, then come the two columns: three entries.
    // Field 1 of an entry holds the column's number and field 2 its name in upper case.
    ListTableColumns(&table, &out, true);
    ASSERT_EQ(out.Count(), 3u);
    ContCampo first, second, third;
    out.GetAt(0, first);
    out.GetAt(1, second);
    out.GetAt(2, third);
    EXPECT_FALSE(first.HasText());
    EXPECT_EQ(second.GetFieldInt(1), 20);
    CStringA name;
    second.GetField(2, name);
    EXPECT_EQ(name, CStringA("AMOUNT"));
    EXPECT_EQ(third.GetFieldInt(1), 19);
    // With false the empty choice is absent, and the count of 2 shows that the earlier entries
    // were replaced, not added to.
    ListTableColumns(&table, &out, false);
    EXPECT_EQ(out.Count(), 2u);
}
