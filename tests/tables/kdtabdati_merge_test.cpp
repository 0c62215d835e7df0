/*
 * Checks how MergeFrom brings the rows and columns of one table into another. The two tables
 * belong to different documents, and only that of the receiving table has a kind, whose MergeRow
 * may change or drop incoming rows. The tests fill both tables directly, merge, and then look at
 * which rows arrived, under which field numbers their values lie and which columns the receiving
 * table has afterwards.
 */
#include "tables/kdtabdati.h"

#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "support/scriptedui.h"
#include "support/testdocument.h"
#include "tables/colonnalist.h"
#include "tables/azionitabella.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "righe.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAccount = 10, kLocked = 13, kTaken = 30, kUser = 600;

// Drops incoming rows whose account is "drop" and marks the others it takes.
class MergeKind : public AzioniTabella {
public:
    bool MergeRow(KDTabDati*, TipoRiga* row) override {
        CStringA account;
        row->GetFieldText(kAccount, account);
        // The mark is set before the decision, so a dropped row is marked as well. The row is
        // changed in place, which lets a test see whether MergeFrom handed over a copy or the row
        // of the other table itself.
        row->SetFieldText(kTaken, CStringA("1"));
        return !(account == "drop");
    }
};

// The columns all go into view 1, and position -1 puts each one behind those already there, so the
// list order is the column order.
ColonnaList Columns(std::initializer_list<TipoColonna> list) {
    ColonnaList columns;
    columns.SetViewId(1);
    for (const TipoColonna& c : list) columns.InsertColumnAt(c, -1);
    return columns;
}

TipoColonna Col(const char* name, int field, u32 type = TipoDefCampo::Text) {
    return TipoColonna(name, field, TipoDefCampo(type), 10);
}

class TableMerge : public ::testing::Test {
protected:
    // Only the first document is given the kind, so rows taken by "mine" pass through MergeRow.
    // The documents are declared before the tables because the tables are built with their
    // addresses.
    TableMerge() : doc(&kind), mine(&doc, 100), theirs(&otherDoc, 100) {
        mine.GetViews().StoreView(Columns({Col("Account", kAccount), Col("Locked", kLocked)}));
        theirs.GetViews().StoreView(Columns({Col("Account", kAccount), Col("Locked", kLocked)}));
    }
    ScriptedUi ui;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    MergeKind kind;
    TestDocument doc, otherDoc;
    KDTabDati mine, theirs;
};

}  // namespace

TEST_F(TableMerge, AppendsTheRowsTheKindTakesAfterALoneEmptyRowGoes) {
    // This row holds no value, so the merge takes it out before appending. If it stayed, the
    // account column would start with an empty text.
    mine.GetRows().AddRow(TipoRiga());
    FillRows(theirs.GetRows(), {kAccount, kLocked}, {{"1000", "x"}, {"drop", ""}, {"2000", "y"}});
    // The second row list is merged as well, and into the second list of the receiving table, not
    // among its ordinary rows.
    FillRows(theirs.GetSecondRows(), {kAccount}, {{"memo"}});
    EXPECT_TRUE(mine.MergeFrom(theirs, 0));
    EXPECT_EQ(Column(mine.GetRows(), kAccount), (std::vector<std::string>{"1000", "2000"}));
    EXPECT_EQ(Column(mine.GetRows(), kLocked), (std::vector<std::string>{"x", "y"}));
    EXPECT_EQ(Column(mine.GetRows(), kTaken), (std::vector<std::string>{"1", "1"}));  // the kind's change
    EXPECT_EQ(Column(mine.GetSecondRows(), kAccount), (std::vector<std::string>{"memo"}));
    EXPECT_TRUE(mine.IsModified());
    EXPECT_EQ(theirs.RowCount(), 3);  // the other table is left as it was
    // The kind's mark shows in the merged rows but not here, so MergeRow worked on a copy.
    EXPECT_EQ(Cell(theirs.GetRows(), 0, kTaken), "");
}

TEST_F(TableMerge, ARowWithAValueIsKept) {
    // The account is empty but the other field is not, so the row does not count as empty and
    // stays in front of the appended one.
    FillRows(mine.GetRows(), {kLocked}, {{"only"}});
    FillRows(theirs.GetRows(), {kAccount}, {{"1000"}});
    mine.MergeFrom(theirs, 0);
    EXPECT_EQ(Column(mine.GetRows(), kAccount), (std::vector<std::string>{"", "1000"}));
}

// A user column of theirs comes under ours of its number and type; of another type, ours keeps
// its definition and none of their values, which come under the first free user number.
TEST_F(TableMerge, UserColumnsMergeByNumberAndTypeOrComeAtAFreeNumber) {
    struct Caso {
        u32 theirType;
        int field;  // where their value comes
        int columns;
    };
    // With the same type, field 600 matches and the value stays under 600, with 2 columns in all.
    // With Number against our Text, a third column is made and "42" goes to 512.
    for (const Caso c : {Caso{TipoDefCampo::Text, kUser, 2}, Caso{TipoDefCampo::Number, 512, 3}}) {
        KDTabDati a(&doc, 100), b(&otherDoc, 100);
        a.GetViews().StoreView(Columns({Col("Account", kAccount), Col("Note", kUser)}));
        b.GetViews().StoreView(Columns({Col("Account", kAccount), Col("Other", kUser, c.theirType)}));
        FillRows(b.GetRows(), {kAccount, kUser}, {{"1000", "42"}});
        a.MergeFrom(b, 1);
        TipoColonna col;
        ASSERT_TRUE(a.GetColumnList().GetColumn(kUser, col));
        EXPECT_EQ(col.GetFieldDef().GetType(), TipoDefCampo::Text);
        // Our name wins over their "Other", and it is read back in upper case although it was
        // given as "Note".
        EXPECT_EQ(col.GetName(), "NOTE");
        EXPECT_EQ(a.GetColumnList().GetColumnCount(), c.columns);
        EXPECT_EQ(Cell(a.GetRows(), 0, c.field), "42");
        ASSERT_TRUE(a.GetColumnList().GetColumn(c.field, col));
        EXPECT_EQ(col.GetFieldDef().GetType(), c.theirType);
        // When the value moved to 512, our own column 600 must be empty in the merged row, or a
        // number would stand in two places.
        if (c.field != kUser) { EXPECT_EQ(Cell(a.GetRows(), 0, kUser), ""); }
    }
}

TEST_F(TableMerge, ColumnsMatchByNameOrAreAddedWhenAsked) {
    // Their "Locked" sits under 14 and their "Extra" (a system column) has no counterpart.
    theirs.GetViews().StoreView(Columns({Col("Account", kAccount), Col("Locked", 14), Col("Extra", 20),
                                         Col("Mine", 700)}));
    FillRows(theirs.GetRows(), {kAccount, 14, 20, 700}, {{"1000", "L", "E", "U"}});
    // Copied before "mine" is touched, so that both merges start from the same columns and differ
    // only in the second argument: 0 adds no column, 1 adds the unmatched ones.
    KDTabDati without(mine);
    without.MergeFrom(theirs, 0);
    EXPECT_EQ(Cell(without.GetRows(), 0, 20), "E");  // left under its own number
    TipoColonna col;
    EXPECT_FALSE(without.GetColumnList().GetColumn(20, col));

    mine.MergeFrom(theirs, 1);
    EXPECT_EQ(Cell(mine.GetRows(), 0, kLocked), "L");  // matched by name, renumbered to ours
    EXPECT_EQ(Cell(mine.GetRows(), 0, 14), "");
    EXPECT_EQ(Cell(mine.GetRows(), 0, 512), "E");     // the first free user number
    ASSERT_TRUE(mine.GetColumnList().GetColumn(512, col));
    EXPECT_EQ(col.GetName(), "EXTRA");
    // A system column that is added becomes a user column, which is why it leaves its number 20
    // for one in the user range.
    EXPECT_FALSE(col.IsSystem());
    ASSERT_TRUE(mine.GetColumnList().GetColumn(700, col));
    // User number 700 was not in use here, so the column and its value keep it.
    EXPECT_EQ(Cell(mine.GetRows(), 0, 700), "U");
}
