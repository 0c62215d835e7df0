/*
 * Checks how KDTabDati, the table unit, changes its content and whom it informs. A cell write
 * passes validation, then the hooks of the document's kind around the actual write, then the
 * modified mark and the hints to the views; calculations, row commands, extraction and sorting
 * take shorter paths. The fixture surrounds one table with a recording kind, view and document, so
 * the tests can compare which calls came, in what order and with what values. Further tests cover
 * the key index, which is rebuilt on lookup after it went stale, as well as copying, deleted
 * columns, the order of destruction and the edit count.
 */
#include "tables/kdtabdati.h"
#include "base/lock.h"
#include "base/navigator.h"
#include "tables/righe.h"

#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "tables/keldataview.h"
#include "support/recordingkind.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "support/tablemsglinks.h"
#include "support/testdocument.h"
#include "tables/colonnalist.h"
#include "tables/rigalist.h"
#include "tables/strurigheestrai.h"
#include "tables/strurighesort.h"
#include "tables/tipochiavicontainer.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// No column of the fixture has the last field number, so that writes to it meet a missing
// definition.
constexpr int KeyField = 10, NumberField = 11, TextField = 12, UndefinedField = 40;

// A table "Accounts" (id 100) with a text key column, a number column without limits and a
// text column, and a recording kind, view and document around it.
class TableTest : public ::testing::Test {
protected:
    // The initialisers follow the order of the member declarations: the links need the installed
    // message manager, the table needs its document, and the view needs the finished table.
    TableTest() : links(*msgMgr), doc(&kind), table(&doc, 100), view(new RecordingView(&table, nullptr)) {
        // With dialogs off, messages are still collected, and the tests count them and read their
        // positions.
        msgMgr->SetShowDialogs(false);
        table.SetName("Accounts");
        ColonnaList columns;
        columns.SetViewId(1);
        columns.InsertColumnAt(TipoColonna("Account", KeyField, TipoDefCampo(TipoDefCampo::Text), 10), -1);
        columns.InsertColumnAt(TipoColonna("Balance", NumberField, TipoDefCampo(TipoDefCampo::Number), 10), -1);
        columns.InsertColumnAt(TipoColonna("Description", TextField, TipoDefCampo(TipoDefCampo::Text), 10), -1);
        table.GetViews().StoreView(columns);
        table.SetKeyColumn(KeyField);
    }

    // Rows go straight into the row list, past the hooks, the modified mark and the hints, so a
    // test starts with an unmodified table and empty records.
    void AddRows(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            TipoRiga row;
            row.SetFieldText(KeyField, key);
            table.GetRows().AddRow(row);
        }
    }
    std::string Cell(int row, int field) const {
        CStringA out;
        table.GetCellText(row, field, out);
        return out.CStr();
    }
    // The entered text is kept in the row beside the stored one and is read here from a copy of
    // the row.
    std::string Entered(int row, int field) const {
        TipoRiga r;
        table.GetRow(row, r);
        CStringA out;
        r.GetEnteredText(field, out);
        return out.CStr();
    }
    // SetCellText may change the text it is given, so it needs a variable of its own. What it
    // hands back is dropped here; tests that care about it call SetCellText themselves.
    bool Write(int row, int field, const char* text) {
        CStringA t(text);
        return table.SetCellText(row, field, t);
    }

    // Destruction runs backwards, so the table goes first, while the document, the kind and both
    // managers that it and its view may use still exist.
    ScriptedUi ui;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelDataViewMgr> viewMgr;
    TableMsgLinks links;
    RecordingKind kind;
    TestDocument doc;
    KDTabDati table;
    RecordingView* view;  // deleted with the table
};

TEST_F(TableTest, NewTableHasOneViewAndEmptyRowLists) {
    KDTabDati fresh(nullptr, 103);
    EXPECT_EQ(fresh.GetViews().GetViewCount(), 1);
    EXPECT_EQ(fresh.GetViews().GetViewIdAt(0), 1);
    // The only stored view has id 1, yet none is current, which reads as 0.
    EXPECT_EQ(fresh.GetViews().GetCurrentViewId(), 0);
    EXPECT_EQ(fresh.RowCount(), 0);
    EXPECT_EQ(fresh.GetRows().GetListId(), 1);
    EXPECT_EQ(fresh.GetSecondRows().GetListId(), 2);
    EXPECT_EQ(fresh.GetKeyColumn(), 0);
}

TEST_F(TableTest, CellWriteRunsTheKindsHooksAroundTheWriteThenMarksAndTells) {
    AddRows({"1000", "1010"});
    TipoRiga typed;
    table.GetRow(1, typed);
    typed.SetEnteredText(TextField, "bank as typed");
    // SetRow puts the row in without hooks, mark or hint, as the checks inside the after-hook
    // confirm. The entered text placed here must be gone after the write, since it belonged to the
    // old value.
    ASSERT_TRUE(table.SetRow(1, typed));
    kind.adjust = [](CStringA& text) { text = text + CStringA(" (adjusted)"); };
    kind.onChanging = [&] {
        EXPECT_EQ(Cell(1, TextField), "");  // not yet written
    };
    kind.onChanged = [&] {
        EXPECT_EQ(Cell(1, TextField), "Bank (adjusted)");  // written before the after-hook
        // The mark and the hint come last, so an after-hook still finds the table unmodified and
        // the views not yet told.
        EXPECT_FALSE(table.IsModified());
        EXPECT_TRUE(view->hints.empty());
    };
    CStringA text("Bank");
    EXPECT_TRUE(table.SetCellText(1, TextField, text));
    EXPECT_STREQ(text.CStr(), "Bank (adjusted)");  // the caller sees the final text
    EXPECT_EQ(kind.Hooks(), (std::vector<std::string>{"adjust", "changing", "changed"}));
    for (const auto& c : kind.calls) EXPECT_EQ(c.tableId, 100);
    // Index 1 is the call made just before the write, as the hooks are recorded in the order
    // adjust, changing, changed.
    EXPECT_EQ(kind.calls[1].row, 1);
    EXPECT_EQ(kind.calls[1].field, TextField);
    EXPECT_EQ(Entered(1, TextField), "");
    EXPECT_TRUE(table.IsModified());
    EXPECT_EQ(doc.stamps, 1);
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintCellChanged, 1, TextField}}));

    // Both functions check row 1 and would fail for the write to row 0 that follows. The adjusting
    // one stays.
    kind.onChanging = kind.onChanged = nullptr;
    EXPECT_TRUE(Write(0, TextField, "Cash"));
    EXPECT_EQ(doc.stamps, 1);  // only the first change is stamped
    EXPECT_EQ(view->hints.back(), (Hint{HintCellChanged, 0, TextField}));
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
}

TEST_F(TableTest, ValidationRunsBeforeTheKindSeesTheText) {
    AddRows({"1000"});
    TipoRiga r;
    table.GetRow(0, r);
    // The cell gets a value and an entered text that do not agree, so the next write has to clear
    // both to pass.
    r.SetFieldText(NumberField, "5");
    r.SetEnteredText(NumberField, "abc");
    ASSERT_TRUE(table.SetRow(0, r));
    // A zero in a Number column without limits stores nothing, and the kind sees it so.
    EXPECT_TRUE(Write(0, NumberField, "0.00"));
    // Three calls are one full round of hooks. The first already receives the empty text, so
    // validation had turned "0.00" into nothing before the kind was asked.
    ASSERT_EQ(kind.calls.size(), 3u);
    EXPECT_EQ(kind.calls[0].text, "");
    EXPECT_EQ(Cell(0, NumberField), "");
    EXPECT_EQ(Entered(0, NumberField), "");
    EXPECT_TRUE(table.IsModified());
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintCellChanged, 0, NumberField}}));
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);

    // A text that is not wholly a number never reaches the kind: the cell keeps its value and
    // the refusal is told at it.
    ASSERT_TRUE(Write(0, NumberField, "5"));
    // Cleared so that the list shows only what the refused write does, which must be nothing.
    kind.calls.clear();
    EXPECT_FALSE(Write(0, NumberField, "12abc"));
    EXPECT_TRUE(kind.calls.empty());
    EXPECT_EQ(Cell(0, NumberField), "5");
    ASSERT_EQ(msgMgr->GetMessageCount(), 1);
    EXPECT_EQ(msgMgr->GetMessage(0)->pos, Posizione(0, NumberField));
}

TEST_F(TableTest, AFieldWithoutDefinitionIsReportedWithTextAndPosition) {
    AddRows({"1000", "1010"});
    EXPECT_FALSE(Write(1, UndefinedField, "x1"));
    ASSERT_EQ(msgMgr->GetMessageCount(), 1);
    // The message counts rows and columns from 1, while the code counts from 0: row 1 is told as
    // Row 2 and field 40 as Column 41.
    EXPECT_STREQ(msgMgr->GetLast().CStr(),
                 "[Accounts : Row 2,Column 41] \"x1\" Data field not found: probably relates to a "
                 "previously filed version");
    EXPECT_EQ(msgMgr->GetMessage(0)->unit, &table);
    EXPECT_TRUE(kind.calls.empty());
    EXPECT_FALSE(table.IsModified());
    EXPECT_TRUE(view->hints.empty());
}

TEST_F(TableTest, TheKindCanRefuseBeforeTheWriteSilently) {
    AddRows({"1000"});
    // The first hook refuses, so the second is not called. In the next round the first agrees and
    // the second refuses, still ahead of the write. The recorded list runs on over both writes,
    // hence two "adjust" entries before "changing".
    kind.acceptAdjust = false;
    EXPECT_FALSE(Write(0, TextField, "a"));
    EXPECT_EQ(kind.Hooks(), (std::vector<std::string>{"adjust"}));
    kind.acceptAdjust = true;
    kind.acceptChanging = false;
    EXPECT_FALSE(Write(0, TextField, "b"));
    EXPECT_EQ(kind.Hooks(), (std::vector<std::string>{"adjust", "adjust", "changing"}));
    EXPECT_EQ(Cell(0, TextField), "");
    EXPECT_FALSE(table.IsModified());
    EXPECT_TRUE(view->hints.empty());
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
}

TEST_F(TableTest, ARefusalAfterTheWriteKeepsTheValueAndStillMarksAndTells) {
    AddRows({"1000"});
    kind.acceptChanged = false;
    // False does not mean that nothing happened here: the value is in the cell and the table is
    // modified. A caller must not take the result as proof that the old value still stands.
    EXPECT_FALSE(Write(0, TextField, "kept"));
    EXPECT_EQ(Cell(0, TextField), "kept");
    EXPECT_TRUE(table.IsModified());
    EXPECT_EQ(doc.stamps, 1);
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintCellChanged, 0, TextField}}));
}

TEST_F(TableTest, AMissingRowFailsWithoutMessageOrMark) {
    AddRows({"1000"});
    // The table has one row, so index 5 does not exist. Unlike a missing definition, this is told
    // by the return value alone.
    EXPECT_FALSE(Write(5, TextField, "x"));
    EXPECT_FALSE(table.IsModified());
    EXPECT_TRUE(view->hints.empty());
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
}

TEST_F(TableTest, NotificationsSwitchedOffReachNoView) {
    AddRows({"1000"});
    // Only the hints are silenced; the write itself and the modified mark go on as usual.
    table.SetNotifyViews(false);
    EXPECT_TRUE(Write(0, TextField, "quiet"));
    EXPECT_TRUE(view->hints.empty());
    EXPECT_TRUE(table.IsModified());
}

TEST_F(TableTest, RowObjectWriteValidatesAndReportsAtTheColumnOnly) {
    // This row belongs to no table, so validation and the adjusting hook run, but not the hooks
    // around a write. For the same reason the message names no row, and the table gets neither
    // mark nor hint.
    TipoRiga row;
    CStringA text("Cash");
    EXPECT_TRUE(table.SetRowFieldChecked(row, TextField, text));
    CStringA out;
    row.GetFieldText(TextField, out);
    EXPECT_STREQ(out.CStr(), "Cash");
    EXPECT_EQ(kind.Hooks(), (std::vector<std::string>{"adjust"}));

    CStringA bad("y");
    EXPECT_FALSE(table.SetRowFieldChecked(row, UndefinedField, bad));
    EXPECT_STREQ(msgMgr->GetLast().CStr(),
                 "[Accounts : Column 41] \"y\" Data field not found: probably relates to a "
                 "previously filed version");
    EXPECT_EQ(table.RowCount(), 0);
    EXPECT_FALSE(table.IsModified());
    EXPECT_TRUE(view->hints.empty());
}

// An index built over the old key column must not answer for the new one.
TEST_F(TableTest, ChangingTheKeyColumnRebuildsTheIndexBeforeTheNextLookup) {
    AddRows({"A", "B"});
    // The text column now holds B and X against the keys A and B. An index left over from the key
    // column would put "B" at row 1, whereas the text column has it at row 0.
    ASSERT_TRUE(Write(0, TextField, "B"));
    ASSERT_TRUE(Write(1, TextField, "X"));
    ASSERT_TRUE(table.UpdateKeyIndex(true));
    table.SetKeyColumn(TextField);
    int row = 99;
    ASSERT_TRUE(table.FindRowByKey(TextField, "B", row));
    EXPECT_EQ(row, 0);
    ASSERT_TRUE(table.FindRowByKey(TextField, "X", row));
    EXPECT_EQ(row, 1);
    // "A" occurs only in the former key column, so finding it would mean that the old index still
    // answered.
    EXPECT_FALSE(table.FindRowByKey(TextField, "A", row));
    // Setting the same column again keeps the index as it is.
    table.SetKeyColumn(TextField);
    EXPECT_FALSE(table.IsKeyIndexDirty());
}

TEST_F(TableTest, WritingTheKeyFieldSpoilsTheIndexAndTheNextLookupRebuildsIt) {
    AddRows({"A", "B", "A"});
    ASSERT_TRUE(table.UpdateKeyIndex(true));
    int row = 99;
    ASSERT_TRUE(table.FindRowByKey(KeyField, "A", row));
    EXPECT_EQ(row, 0);  // the first row wins, without a message
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);

    EXPECT_TRUE(Write(1, TextField, "not the key"));
    // Only a write to the key field makes the index stale; other fields leave it usable.
    EXPECT_FALSE(table.IsKeyIndexDirty());
    EXPECT_TRUE(Write(1, KeyField, "C"));
    EXPECT_TRUE(table.IsKeyIndexDirty());
    ASSERT_TRUE(table.FindRowByKey(KeyField, "C", row));
    EXPECT_EQ(row, 1);
    EXPECT_FALSE(table.IsKeyIndexDirty());
    EXPECT_FALSE(table.FindRowByKey(KeyField, "B", row));
    // A key that is looked for and not found sets the row to -1.
    EXPECT_EQ(row, -1);

    row = 42;
    // An empty key is turned away before any search, and the row variable keeps what it had, here
    // 42. A caller must go by the return value and not by the row.
    EXPECT_FALSE(table.FindRowByKey(KeyField, "", row));
    EXPECT_EQ(row, 42);
    // Another field is searched row by row.
    EXPECT_TRUE(Write(2, TextField, "third"));
    ASSERT_TRUE(table.FindRowByKey(TextField, "third", row));
    EXPECT_EQ(row, 2);
    // Filled beforehand to show that a failed lookup empties the text instead of leaving the
    // earlier one.
    CStringA out("stale");
    EXPECT_TRUE(table.GetCellTextByKey(KeyField, "C", TextField, out));
    EXPECT_STREQ(out.CStr(), "not the key");
    EXPECT_FALSE(table.GetCellTextByKey(KeyField, "Z", TextField, out));
    EXPECT_STREQ(out.CStr(), "");
}

TEST_F(TableTest, RowChangesSendTheirHints) {
    AddRows({"1", "2", "3", "4"});
    EXPECT_TRUE(table.AddEmptyRow());
    EXPECT_TRUE(table.InsertEmptyRows(2, 3));
    // Inserting no rows succeeds and still sends a hint, with a count of 0.
    EXPECT_TRUE(table.InsertEmptyRows(1, 0));
    TipoRiga r;
    r.SetFieldText(KeyField, "new");
    EXPECT_TRUE(table.InsertRow(0, r));
    // Each hint carries the first new row and the number of rows. The appended row is at index 4,
    // behind the four that were there.
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintRowsInserted, 4, 1},
                                              {HintRowsInserted, 2, 3},
                                              {HintRowsInserted, 1, 0},
                                              {HintRowsInserted, 0, 1}}));
    // 4 rows, then 1 appended, 3 inserted at index 2, none, and 1 at the front make 9. The final
    // insertion moves the others down by one, so the three empty rows lie at 3 to 5 and "3" at 6.
    ASSERT_EQ(table.RowCount(), 9);
    EXPECT_EQ(Cell(0, KeyField), "new");
    EXPECT_EQ(Cell(1, KeyField), "1");
    EXPECT_EQ(Cell(2, KeyField), "2");
    EXPECT_EQ(Cell(3, KeyField), "");
    EXPECT_EQ(Cell(6, KeyField), "3");
    EXPECT_TRUE(table.IsModified());
    EXPECT_TRUE(table.IsKeyIndexDirty());
}

TEST_F(TableTest, MarksAndProtection) {
    AddRows({"1", "2", "3"});
    view->hints.clear();
    EXPECT_TRUE(table.SetRowMark(1, 2));
    // True means that the mark changed. Setting the same one again returns false and sends no
    // second hint, and a row mark does not count as a modification of the table.
    EXPECT_FALSE(table.SetRowMark(1, 2));
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintRowsChanged, 1, 0}}));
    EXPECT_FALSE(table.IsModified());

    TipoRiga r;
    table.GetRow(2, r);
    r.SetProtection(2);
    ASSERT_TRUE(table.SetRow(2, r));
    // Both ends of the range belong to it: row 2 is protected, so 0 to 1 is free and 1 to 2 is
    // not. An end past the last row does no harm, and a range wholly beyond the rows holds nothing
    // protected.
    EXPECT_FALSE(table.HasProtectedRows(0, 1));
    EXPECT_TRUE(table.HasProtectedRows(1, 2));
    EXPECT_TRUE(table.HasProtectedRows(2, 50));
    EXPECT_FALSE(table.HasProtectedRows(3, 50));
}

TEST_F(TableTest, ExtractionThatNoRowMeetsEmptiesTheTable) {
    AddRows({"1", "2", "3"});
    StruRigheEstrai none;
    none.field = KeyField;
    none.op = StruRigheEstrai::Uguale;
    none.text = "9";
    table.ExtractRows(none);
    EXPECT_EQ(table.RowCount(), 0);
    // One hint for the whole table stands for all removed rows, and the kind's hooks are not asked
    // about them.
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintTableChanged, 0, 0}}));
    EXPECT_TRUE(table.IsModified());
    EXPECT_TRUE(kind.calls.empty());
}

TEST_F(TableTest, AnExtractionHandsTheRowsAsTheyWereToTheListGivenAndKeepsCopies) {
    AddRows({"1", "2", "3", "2"});
    table.GetRows().SetOrderSaved(true);
    // The address is kept to see which list ends up with the row object itself and which with a
    // copy.
    const TipoRiga* second = table.GetRows().RowAt(1);
    StruRigheEstrai twos;
    twos.field = KeyField;
    twos.op = StruRigheEstrai::Uguale;
    twos.text = "2";
    RigaList before;
    table.ExtractRows(twos, &before);
    EXPECT_EQ(Column(table.GetRows(), KeyField), (std::vector<std::string>{"2", "2"}));
    EXPECT_EQ(Column(before, KeyField), (std::vector<std::string>{"1", "2", "3", "2"}));
    // Whoever held a pointer to a row before the extraction will find that row in the list given,
    // not in the table, even if the row met the condition.
    EXPECT_EQ(before.RowAt(1), second);  // the row itself went to the list
    EXPECT_NE(table.GetRows().RowAt(0), second);
    // Both lists carry the saved-order flag: the one that took the rows over and the one left with
    // copies.
    EXPECT_TRUE(table.GetRows().IsOrderSaved());
    EXPECT_TRUE(before.IsOrderSaved());
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintTableChanged, 0, 0}}));
    EXPECT_TRUE(table.IsModified());
    EXPECT_TRUE(kind.calls.empty());
}

TEST_F(TableTest, AnExtractionCopiesTheRowsWhenOneIsInUse) {
    AddRows({"1", "2", "3"});
    StruRigheEstrai notTwo;
    notTwo.field = KeyField;
    notTwo.op = StruRigheEstrai::Diverso;
    notTwo.text = "2";
    RigaList before;
    Ring walk(table.GetRows());
    ASSERT_TRUE(walk.First());
    // The lock keeps the first row in use during the extraction. Moving its object to the other
    // list would pull it away from its holder, so here the list given receives the copies.
    TipoRigaLock pinned(walk);
    table.ExtractRows(notTwo, &before);
    EXPECT_EQ(Column(table.GetRows(), KeyField), (std::vector<std::string>{"1", "3"}));
    EXPECT_EQ(Column(before, KeyField), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(table.GetRows().RowAt(0), pinned.Get());  // it stayed where it is
}

TEST_F(TableTest, SortTakesTheKeyTypeFromTheColumn) {
    AddRows({"a", "b", "c"});
    // These values sort differently by type: as numbers 9, 10, 100, which gives b, a, c, but as
    // text 10, 100, 9, which would give a, c, b.
    const char* balances[] = {"10", "9", "100"};
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Write(i, NumberField, balances[i]));
    // The three writes sent hints of their own; without this the single hint of the sort could not
    // be compared.
    view->hints.clear();
    StruRigheSort order;
    order.keyField[0] = NumberField;
    order.keyKind[0] = 0;  // the column says Number
    table.SortRows(order);
    EXPECT_EQ(Cell(0, KeyField), "b");
    EXPECT_EQ(Cell(1, KeyField), "a");
    EXPECT_EQ(Cell(2, KeyField), "c");
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintTableChanged, 0, 0}}));
}

// A table filled anew without an undo step says so to its document, whose history then drops
// the steps recorded for the rows it had.
TEST_F(TableTest, FillingAnewTellsTheDocument) {
    AddRows({"1", "2"});
    table.RemoveAllRows();
    EXPECT_EQ(table.RowCount(), 0);
    RigaList rows;
    rows.AddRow(TipoRiga());
    table.ReplaceAllRows(rows);
    EXPECT_EQ(table.RowCount(), 1);
    // Emptying and replacing each tell the document once, which makes two entries for the same
    // table.
    EXPECT_EQ(doc.refilled, (std::vector<const KelDataUnit*>{&table, &table}));
    KDTabDati alone(nullptr, 7);
    alone.RemoveAllRows();  // no document to tell
    EXPECT_EQ(alone.RowCount(), 0);
}

TEST_F(TableTest, CopyAndAssignTakeContentButNoIndex) {
    AddRows({"A", "B"});
    table.SetProtected(true);
    table.UpdateKeyIndex(true);
    KDTabDati copy(table);
    EXPECT_EQ(copy.RowCount(), 2);
    EXPECT_EQ(copy.GetKeyColumn(), KeyField);
    EXPECT_TRUE(copy.IsProtected());
    // The copy starts without an index even though the source had one; a lookup by key builds it
    // when needed.
    EXPECT_EQ(copy.GetKeyIndex(), nullptr);
    TipoDefCampo def;
    EXPECT_TRUE(copy.GetFieldDef(NumberField, def));

    KDTabDati other(nullptr, 7);
    // An index is built over the still empty table first, to show that Assign does not leave it in
    // use for the rows taken over. The id is not content, so it stays 7.
    other.UpdateKeyIndex(true);
    EXPECT_TRUE(other.Assign(table));
    EXPECT_EQ(other.RowCount(), 2);
    EXPECT_EQ(other.GetId(), 7);
    int row = -1;
    EXPECT_TRUE(other.FindRowByKey(KeyField, "B", row));
    EXPECT_EQ(row, 1);
}

TEST_F(TableTest, CalculationRunsTheHooksWithoutValidation) {
    AddRows({"1000"});
    DecimalFormat twoDecimals(2, true);
    // The empty cell counts as nought: 0 plus 5 gives 5, and 5 less 2.5 is written with two
    // decimals as 2.50.
    EXPECT_TRUE(table.CalcCell(0, NumberField, "5", twoDecimals, kCalcAdd));
    EXPECT_TRUE(table.CalcCell(0, NumberField, "2.5", twoDecimals, kCalcSubtract));
    EXPECT_EQ(Cell(0, NumberField), "2.50");
    // The adjusting hook is missing from the list, as a calculated value skips it together with
    // the validation; the two hooks around the write still run and can refuse.
    EXPECT_EQ(kind.Hooks(), (std::vector<std::string>{"changing", "changed", "changing", "changed"}));
    EXPECT_EQ(view->hints, (std::vector<Hint>{{HintCellChanged, 0, NumberField},
                                              {HintCellChanged, 0, NumberField}}));
    kind.acceptChanging = false;
    EXPECT_FALSE(table.CalcCell(0, NumberField, "1", twoDecimals, kCalcAdd));
    EXPECT_EQ(Cell(0, NumberField), "2.50");
    // No definition is asked for: a calculation may reach a field no column shows.
    kind.acceptChanging = true;
    // SetCellText refuses this same field with a message, so the two ways of writing are not
    // interchangeable.
    EXPECT_TRUE(table.CalcCell(0, UndefinedField, "3", twoDecimals, kCalcSet));
    EXPECT_EQ(msgMgr->GetMessageCount(), 0);
}

TEST_F(TableTest, ViewsGoWhileTheTableIsStillWhole) {
    struct ReadingView : RecordingView {
        ReadingView(KDTabDati* t, int* rowsSeen) : RecordingView(t, nullptr), table(t), seen(rowsSeen) {}
        // Reads the table from within the view's destructor. The count goes out through a pointer
        // because the view no longer exists when the test looks at it.
        ~ReadingView() override { *seen = table->RowCount(); }
        KDTabDati* table;
        int* seen;
    };
    int first = -1, second = -1;
    {
        KDTabDati shown(&doc, 110);
        shown.AddEmptyRow();
        shown.AddEmptyRow();
        // Not deleted here, since the table owns its views and deletes them at the end of the
        // block. Had it dropped its rows first, the views would not have seen 2.
        new ReadingView(&shown, &first);
        new ReadingView(&shown, &second);
    }
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(viewMgr->CountViews(), 1);  // the fixture's view of its own table
}

TEST_F(TableTest, DeletedColumnsLeaveEveryRowAndMemorizedLine) {
    AddRows({"1000"});
    ASSERT_TRUE(Write(0, TextField, "gone"));
    RigaList memo;
    TipoRiga line;
    line.SetFieldText(TextField, "gone too");
    line.SetFieldText(KeyField, "stays");
    memo.AddRow(line);
    // The memorized lines are kept in the second row list, which is where the test looks for them
    // afterwards.
    table.SetMemorizedLines(memo);
    ColonnaList defs;
    TipoColonna deleted("Description", TextField, TipoDefCampo(TipoDefCampo::Text), 10);
    // The definition list names just the deleted column. The key column is not in it and keeps its
    // values, so leaving a column out does not delete it.
    deleted.SetDeleted(true);
    defs.InsertColumnAt(deleted, -1);
    table.ApplyFieldDefinitions(defs);
    EXPECT_EQ(Cell(0, TextField), "");
    EXPECT_EQ(Cell(0, KeyField), "1000");
    CStringA out;
    table.GetSecondRows().GetCellText(0, TextField, out);
    EXPECT_STREQ(out.CStr(), "");
    table.GetSecondRows().GetCellText(0, KeyField, out);
    EXPECT_STREQ(out.CStr(), "stays");
    TipoDefCampo def;
    EXPECT_FALSE(table.GetFieldDef(TextField, def));
}

TEST_F(TableTest, DeletingTheKeyColumnLeavesNoKeyToFind) {
    AddRows({"A", "B"});
    // The index is built on purpose before the column goes, since a leftover one would still find
    // "A" at row 0.
    ASSERT_TRUE(table.UpdateKeyIndex(true));
    ColonnaList defs;
    TipoColonna deleted("Account", KeyField, TipoDefCampo(TipoDefCampo::Text), 10);
    deleted.SetDeleted(true);
    defs.InsertColumnAt(deleted, -1);
    table.ApplyFieldDefinitions(defs);
    int row = 99;
    EXPECT_FALSE(table.FindRowByKey(KeyField, "A", row));
    EXPECT_EQ(row, -1);
}

TEST_F(TableTest, PageTextsGoToEveryStoredView) {
    ColonnaList second;
    second.SetViewId(2);
    // A second view is stored next to the fixture's view 1, so that setting the texts in one view
    // alone would fail the loop below.
    table.GetViews().StoreView(second);
    table.SetPageTexts("Year 2026", "Draft");
    for (int id : {1, 2}) {
        ColonnaList stored;
        table.GetViews().GetView(stored, id);
        EXPECT_STREQ(stored.GetPageSetup().text5.CStr(), "Year 2026") << id;
        EXPECT_STREQ(stored.GetPageSetup().text6.CStr(), "Draft") << id;
    }
}

TEST_F(TableTest, ModifiedMarksStampOnlyOnTheFirstChange) {
    table.SetModified(true);
    table.SetModified(true);
    EXPECT_EQ(doc.stamps, 1);
    table.SetModified(false);
    EXPECT_FALSE(table.IsModified());
    RigaList memo;
    table.SetMemorizedLines(memo);
    EXPECT_TRUE(table.IsModified());
    // Taking the mark off does not earn a new stamp: the table becomes modified a second time
    // here, and the count stays at 1.
    EXPECT_EQ(doc.stamps, 1);
}

// What a pass counts on to learn whether someone else changed the rows meanwhile: every
// change a user or a command makes, but not the cells the hooks calculate, as the pass's own.
TEST_F(TableTest, EditsCountEveryChangeOfTheRowsButTheCalculatedCells) {
    AddRows({"1000", "2000"});
    const DecimalFormat twoDecimals(2, true);
    struct Case {
        const char* what;
        std::function<void()> change;
        u64 counted;
    };
    // The cases run in this order on one table and build on each other: the row inserted at index
    // 1 is the one removed later. Cases that make the kind refuse set it back, or the following
    // ones would fail.
    const Case cases[] = {
        {"a validated write", [this] { EXPECT_TRUE(Write(0, TextField, "a")); }, 1},
        {"a write the kind refused after it was made",
         [this] {
             kind.acceptChanged = false;
             EXPECT_FALSE(Write(0, TextField, "kept"));
             kind.acceptChanged = true;
         },
         1},
        {"a write the kind refused before",
         [this] {
             kind.acceptChanging = false;
             EXPECT_FALSE(Write(0, TextField, "b"));
             kind.acceptChanging = true;
         },
         0},
        {"a write of no row", [this] { EXPECT_FALSE(Write(9, TextField, "c")); }, 0},
        {"a calculated cell",
         [&] { EXPECT_TRUE(table.CalcCell(1, NumberField, "5", twoDecimals, kCalcAdd)); }, 0},
        {"a row mark", [this] { EXPECT_TRUE(table.SetRowMark(1, 2)); }, 0},
        {"a row inserted", [this] { EXPECT_TRUE(table.InsertEmptyRows(1, 1)); }, 1},
        {"rows changed behind the table's back, then marked",
         [this] {
             EXPECT_TRUE(table.GetRows().RemoveRow(1));
             // Removing a row directly from the list is not seen by the table, so the caller has
             // to mark it. The table was already modified by then, and the edit still counts,
             // unlike the document's stamp.
             table.SetModified(true);
         },
         1},
        {"the modified mark taken off", [this] { table.SetModified(false); }, 0},
    };
    for (const Case& c : cases) {
        // The count runs on through all cases, so each is measured by the difference it makes.
        const u64 before = table.GetEditCount();
        c.change();
        EXPECT_EQ(table.GetEditCount() - before, c.counted) << c.what;
    }
}

}  // namespace
