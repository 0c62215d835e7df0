/*
 * Checks an undo history by changing a sample table, running the change back and forth, and
 * comparing rows, modified flags, cursor, view hints and messages. Typically a test builds an
 * OperazioneUndo while the old state still stands, saves in it what is about to change, makes the
 * change, and hands the step to StoriaUndo through Push. Undo then puts the step on the redo list
 * together with an inverse, which Redo runs. Some tests use the fixture's separate history; those
 * about the saved state use the one the document owns, because its position decides whether the
 * document reads as modified.
 */
#include "documents/storiaundo.h"

#include "base/loadresstring.h"
#include "base/lock.h"
#include "base/navigator.h"

#include "documents/kelcartella.h"
#include "documents/operazioneundo.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "tables/keldataview.h"
#include "support/recordingview.h"
#include "support/sampledocument.h"
#include "support/scriptedui.h"
#include "support/sortstep.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "documents/kelaction.h"
#include "tables/kelcursorview.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A grid: a view with a cursor cell that records where the history sends it.
class GridView : public RecordingView, public KelCursorView {
public:
    explicit GridView(KelDataUnit* unit) : RecordingView(unit, nullptr) {}
    Posizione GetCursorCell() const override { return cursor; }
    // Stores the cell without checking that it exists, and reports success, so a test sees exactly
    // the position the history asked for.
    bool GoToCell(int row, int column) override {
        cursor.Set(row, column);
        moves.push_back(cursor);
        return true;
    }
    // Row first, then column. Tests also write to it directly, to stand for a user who moves
    // between an edit and its undo.
    Posizione cursor{0, 512};
    std::vector<Posizione> moves;
};

// Logs the notifications in the order they arrive: "-103:0" before row 0 of table 103 changes,
// "+103:0" after it. One list holds both kinds, so a test can check their order against each other
// as well as their number.
class NotifyKind : public KelAction {
public:
    explicit NotifyKind(KelCartella* doc) : KelAction(doc) {}
    void NotifyRowChanging(int tableId, int row) override { calls.push_back("-" + Id(tableId, row)); }
    void NotifyRowChanged(int tableId, int row) override { calls.push_back("+" + Id(tableId, row)); }
    static std::string Id(int t, int r) { return std::to_string(t) + ":" + std::to_string(r); }
    std::vector<std::string> calls;
};

// Reads one column from top to bottom, so that a single comparison covers the number of rows,
// their order and their text.
std::vector<std::string> Column(const RigaList& rows, int field = 512) {
    std::vector<std::string> out;
    for (int i = 0; i < rows.RowCount(); ++i) {
        CStringA v;
        rows.GetCellText(i, field, v);
        out.push_back(v.CStr());
    }
    return out;
}

// Builds the expected column from row numbers: Texts({2, 0}) gives the texts of rows 2 and 0, in
// that order. The two bytes at the end lie outside ASCII, so a step that damaged such characters
// would fail the comparison.
std::vector<std::string> Texts(std::initializer_list<int> rows) {
    std::vector<std::string> out;
    for (int i : rows) out.push_back("Text " + std::to_string(i) + " \xE9\xE8");
    return out;
}

class UndoTest : public ::testing::Test {
protected:
    UndoTest() {
        doc.CreateBasicTable();
        table = sample::AddTable(doc, 103, 8, 2);
        // Cleared after the table is filled, so that a step built by a test records "not modified"
        // as the state to return to.
        table->SetModified(false);
        grid = std::make_unique<GridView>(table);
    }
    std::vector<std::string> Rows() const { return Column(table->GetRows()); }
    // Gives a hint of zeros when the grid has received none, so a comparison fails cleanly instead
    // of reading the end of an empty list.
    Hint LastHint() const { return grid->hints.empty() ? Hint{0, 0, 0} : grid->hints.back(); }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelDataViewMgr> viewMgr;
    // Members are destroyed in reverse order: the history first, then the grid, then the document,
    // then the managers. The grid must go before the document, because a table deletes the views
    // it still has and the grid would otherwise be deleted twice.
    KelCartella doc;
    KDTabDati* table = nullptr;
    std::unique_ptr<GridView> grid;
    // Separate from the history the document owns, which doc.GetUndoHistory() returns. Steps
    // pushed here do not appear there.
    StoriaUndo history{10};
};

TEST_F(UndoTest, CellEditGoesBackAndForthWithFlagAndCursor) {
    grid->cursor.Set(1, 512);
    // Built before the edit, because the step takes the cursor and the modified flag as they are
    // now: cell (1, 512), not modified. The row to put back is not given here but by SaveRow
    // below.
    auto* step = new OperazioneUndo(OperazioneUndo::PutRowsBack, grid.get(), -1, 0);
    TipoRiga before;
    table->GetRow(1, before);
    step->SaveRow(before, 1);
    step->SetName(kUndoEdit);
    ASSERT_TRUE(history.Push(step));
    CStringA text("changed");
    ASSERT_TRUE(table->SetCellText(1, 512, text));
    // Moves away from the edited cell, so that undo has to bring the cursor back to (1, 512), and
    // redo has a different place to return to.
    grid->cursor.Set(6, 513);

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(table->IsModified());
    EXPECT_EQ(grid->cursor, Posizione(1, 512));
    EXPECT_EQ(LastHint(), (Hint{HintTableChanged, 0, 0}));
    EXPECT_EQ(history.CountUndo(), 0);
    ASSERT_EQ(history.CountRedo(), 1);
    EXPECT_EQ(history.GetRedoOp()->GetName(), kUndoEdit);

    // This move must have no effect on the redo: the inverse took the cursor when undo ran, so
    // redo goes to (6, 513) and not to (3, 512).
    grid->cursor.Set(3, 512);
    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows()[1], "CHANGED");  // the column takes capitals
    EXPECT_TRUE(table->IsModified());
    EXPECT_EQ(grid->cursor, Posizione(6, 513));

    ASSERT_TRUE(history.Undo(table));
    // The saved row returns exactly as it was, small letters included, although text entered in
    // this column turns into capitals.
    EXPECT_EQ(Rows()[1], Texts({1})[0]);
    EXPECT_FALSE(table->IsModified());
    EXPECT_EQ(grid->cursor, Posizione(1, 512));
}

TEST_F(UndoTest, InsertedRowsAreRemovedAndPutBackInTheirOrder) {
    // For RemoveRows the last two arguments are the first row and the number of rows after it: 4
    // and 2 cover the three rows 4, 5 and 6. The hint for removed rows counts in the same way.
    auto* step = new OperazioneUndo(OperazioneUndo::RemoveRows, grid.get(), 4, 2);
    for (int i = 0; i < 3; ++i) table->InsertRow(4 + i, sample::Row(100 + i, 1));
    history.Push(step);

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(LastHint(), (Hint{HintRowsRemoved, 4, 2}));
    EXPECT_FALSE(table->IsModified());

    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 100, 101, 102, 4, 5, 6, 7}));
    EXPECT_TRUE(table->IsModified());
    EXPECT_EQ(LastHint(), (Hint{HintTableChanged, 0, 0}));

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows().size(), 8u);
}

TEST_F(UndoTest, RemovedRowsComeBackAndGoAgain) {
    // Takes only the place of the first row; how many rows come back follows from the rows saved.
    // The step is built before the flag is set further down, so undo returns to "not modified"
    // even though Push comes after the change.
    auto* step = new OperazioneUndo(OperazioneUndo::InsertSavedRows, grid.get(), 2, 0);
    for (int i = 2; i <= 3; ++i) {
        TipoRiga row;
        table->GetRow(i, row);
        step->SaveRow(row, i);
    }
    table->GetRows().RemoveRow(2);
    // Row 2 again, because the former row 3 has moved up into its place.
    table->GetRows().RemoveRow(2);
    table->SetModified(true);
    history.Push(step);

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(table->IsModified());
    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 4, 5, 6, 7}));
    // Two rows went, starting at row 2, hence 2 and 1: the second number is one less than the
    // count.
    EXPECT_EQ(LastHint(), (Hint{HintRowsRemoved, 2, 1}));
    EXPECT_TRUE(table->IsModified());
}

TEST_F(UndoTest, AReplacedRowListIsRestoredWholeAndTheKeyIndexFollows) {
    // With a key column set, a lookup by key must follow each exchange of the row list. An index
    // left from the earlier order would still find "Text 0" at row 7 after the undo, where it
    // stands at row 0.
    table->SetKeyColumn(512);
    auto* step = new OperazioneUndo(OperazioneUndo::ReplaceRows, grid.get(), -1, 0);
    step->GetSavedRows().Assign(table->GetRows());
    step->SetName(kUndoSortRows);
    RigaList reversed;
    for (int i = 7; i >= 0; --i) reversed.AddRow(sample::Row(i, 2));
    table->GetRows().Assign(reversed);
    table->SetModified(true);
    history.Push(step);
    int row = -1;
    ASSERT_TRUE(table->FindRowByKey(512, Texts({0})[0].c_str(), row));
    EXPECT_EQ(row, 7);

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(table->IsModified());
    ASSERT_TRUE(table->FindRowByKey(512, Texts({0})[0].c_str(), row));
    EXPECT_EQ(row, 0);
    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows(), Texts({7, 6, 5, 4, 3, 2, 1, 0}));
}

// A million rows are not copied twice: each undo and redo hands the rows themselves over.
TEST_F(UndoTest, AWholeRowListChangesHandsBackAndForthWithoutACopy) {
    auto* step = new OperazioneUndo(OperazioneUndo::ReplaceRows, grid.get(), -1, 0);
    step->GetSavedRows().Assign(table->GetRows());
    step->GetSavedRows().SetOrderSaved(true);
    // The addresses of the first rows are kept to tell a handover from a copy: equal texts would
    // pass in both cases, equal addresses only when the row objects themselves changed lists.
    const TipoRiga* saved = step->GetSavedRows().RowAt(0);
    RigaList reversed;
    for (int i = 7; i >= 0; --i) reversed.AddRow(sample::Row(i, 2));
    table->GetRows().Assign(reversed);
    history.Push(step);
    const TipoRiga* sorted = table->GetRows().RowAt(0);

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(table->GetRows().RowAt(0), saved);
    // The order-saved mark belongs to the list and travels with it: set on the saved list, it
    // shows in the table after undo and is gone again after redo.
    EXPECT_TRUE(table->GetRows().IsOrderSaved());
    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows(), Texts({7, 6, 5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(table->GetRows().RowAt(0), sorted);
    EXPECT_FALSE(table->GetRows().IsOrderSaved());
    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(table->GetRows().RowAt(0), saved);
    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows(), Texts({7, 6, 5, 4, 3, 2, 1, 0}));
}

// A row in use keeps its place: the lists are copied then, with the same outcome.
TEST_F(UndoTest, AWholeRowListIsCopiedWhileARowIsInUse) {
    auto* step = new OperazioneUndo(OperazioneUndo::ReplaceRows, grid.get(), -1, 0);
    step->GetSavedRows().Assign(table->GetRows());
    RigaList two;
    for (int i : {20, 21}) two.AddRow(sample::Row(i, 2));
    table->GetRows().Assign(two);
    history.Push(step);
    {
        // The lock holds the first saved row during the undo, so its list cannot be handed over.
        // The table then gets a row object of its own, which is why the addresses must differ. The
        // block ends before the redo, so the lock is released by then.
        Ring walk(step->GetSavedRows());
        ASSERT_TRUE(walk.First());
        TipoRigaLock pinned(walk);
        ASSERT_TRUE(history.Undo(table));
        EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_NE(table->GetRows().RowAt(0), pinned.Get());
    }
    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows(), Texts({20, 21}));
    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
}

// ReplaceRowsTold exchanges the rows like ReplaceRows but also tells the document's action. The
// two rows present before the undo are announced as changing, then the eight rows present after it
// as changed, which makes ten calls.
TEST_F(UndoTest, UndoingAnExtractionTellsTheKindOfEveryRow) {
    auto kind = std::make_unique<NotifyKind>(&doc);
    // Kept because the document takes over the object in the next line; the pointer is valid as
    // long as the document keeps this action.
    NotifyKind* calls = kind.get();
    doc.SetAction(std::move(kind));
    auto* step = new OperazioneUndo(OperazioneUndo::ReplaceRowsTold, grid.get(), -1, 0);
    step->GetSavedRows().Assign(table->GetRows());
    while (table->RowCount() > 2) table->GetRows().RemoveRow(2);
    history.Push(step);

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7}));
    const std::vector<std::string> expected = {"-103:0", "-103:1", "+103:0", "+103:1", "+103:2", "+103:3",
                                               "+103:4", "+103:5", "+103:6", "+103:7"};
    EXPECT_EQ(calls->calls, expected);
    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows(), Texts({0, 1}));
}

// Memorized lines exist twice here: in the table's second row list and in the separate unit that
// shows them. Undo and redo must bring both to the same content and tell the views of the shown
// unit. That unit is created only after the step was pushed, so the step cannot have recorded it.
TEST_F(UndoTest, MemorizedLinesComeBackInTheTableAndInTheLinesShown) {
    RigaList before;
    before.AddRow(sample::Row(70, 1));
    table->SetMemorizedLines(before);
    table->SetModified(false);
    auto* step = new OperazioneUndo(OperazioneUndo::ReplaceMemorized, grid.get(), -1, 0);
    step->GetSavedRows().Assign(table->GetSecondRows());
    step->SetName(kUndoCopyToMemorized);
    history.Push(step);
    RigaList after;
    after.AddRow(sample::Row(80, 1));
    after.AddRow(sample::Row(81, 1));
    table->SetMemorizedLines(after);
    KDTabDati* shown = doc.CreateMemorizedLines(103);
    ASSERT_NE(shown, nullptr);
    RecordingView linesView(shown, nullptr);

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Column(table->GetSecondRows()), Texts({70}));
    EXPECT_EQ(Column(shown->GetRows()), Texts({70}));
    // Restoring the shown lines is not an edit of them, so their unit must not end up marked as
    // modified.
    EXPECT_FALSE(shown->IsModified());
    EXPECT_FALSE(table->IsModified());
    ASSERT_FALSE(linesView.hints.empty());
    EXPECT_EQ(linesView.hints.back(), (Hint{HintTableChanged, 0, 0}));

    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Column(table->GetSecondRows()), Texts({80, 81}));
    EXPECT_EQ(Column(shown->GetRows()), Texts({80, 81}));
}

TEST_F(UndoTest, ViewsAndDocumentSettingsAreRestored) {
    doc.SetBasicValue("before", "K1", "K2", "K3");
    // Built on the table instead of the grid, so the step names no view. The grid still receives
    // the layout hint, since it is a view of that table.
    auto* step = new OperazioneUndo(OperazioneUndo::StateOnly, static_cast<KelDataUnit*>(table), -1, 0);
    step->SetSavedViews(table->GetViews());
    RigaList parameters;
    // Copies only the settings under these three keys out of the basic table, so the step restores
    // this value and not the whole table of settings.
    parameters.CopyParameters(doc.GetBasicTable()->GetRows(), "K1", "K2", "K3");
    step->SetSavedParameters(parameters);
    step->SetName(kUndoEditView);
    history.Push(step);
    table->GetViews().DeleteView(1000);
    table->GetViews().SetHeaderLines(1);
    doc.SetBasicValue("after", "K1", "K2", "K3");
    CStringA value;

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(table->GetViews().GetViewCount(), 2);
    EXPECT_EQ(table->GetViews().GetHeaderLines(), 2);
    ASSERT_TRUE(doc.GetBasicValue(value, "K1", "K2", "K3"));
    EXPECT_STREQ(value.CStr(), "before");
    EXPECT_EQ(LastHint(), (Hint{HintLayoutRestored, 0, 0}));

    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(table->GetViews().GetViewCount(), 1);
    EXPECT_EQ(table->GetViews().GetHeaderLines(), 1);
    ASSERT_TRUE(doc.GetBasicValue(value, "K1", "K2", "K3"));
    EXPECT_STREQ(value.CStr(), "after");
}

// CanUndo asks whether the newest step concerns the given table. That holds when the step was
// built on it, when the step is marked as one of the document, or when an operation chained to it
// was built on that table. Without a table the answer is no.
TEST_F(UndoTest, AStepOfTheDocumentRunsFromAnyTableOfIt) {
    KDTabDati* other = sample::AddTable(doc, 100, 1, 1);
    auto* step = new OperazioneUndo(OperazioneUndo::StateOnly, static_cast<KelDataUnit*>(table), -1, 0);
    history.Push(step);
    EXPECT_TRUE(history.CanUndo(table));
    EXPECT_FALSE(history.CanUndo(other));
    EXPECT_FALSE(history.CanUndo(nullptr));
    step->SetDocument(&doc);
    EXPECT_TRUE(history.CanUndo(other));
    // A chain reaches every table in it.
    step->SetDocument(nullptr);
    step->SetNext(new OperazioneUndo(OperazioneUndo::StateOnly, static_cast<KelDataUnit*>(other), -1, 0));
    EXPECT_TRUE(history.CanUndo(other));
}

// A cell edit recorded in the document's own history, as the grid records it.
void EditCell(KelCartella& doc, KDTabDati* table, int row, const char* text) {
    // The step has to hold the old row before SetCellText runs. The ASSERT macros leave only this
    // helper when they fail; the calling test goes on, with the failure recorded.
    auto* step = new OperazioneUndo(OperazioneUndo::PutRowsBack, static_cast<KelDataUnit*>(table), -1, 0);
    TipoRiga before;
    table->GetRow(row, before);
    step->SaveRow(before, row);
    step->SetName(kUndoEdit);
    ASSERT_TRUE(doc.GetUndoHistory()->Push(step));
    CStringA value(text);
    ASSERT_TRUE(table->SetCellText(row, 512, value));
}

// Follows the number of steps on the undo list while the saved state lies at one step: undo to 0
// is modified, redo to 1 is not, a second edit to 2 is, undo to 1 is not, undo to 0 is again.
// Saving moved the mark, so the state first loaded no longer counts as the saved one.
TEST_F(UndoTest, OnlyTheSavedStateReadsAsNotModified) {
    ScriptedUi ui;
    TempDir dir;
    StoriaUndo& own = *doc.GetUndoHistory();
    doc.SetModified(false);  // as a load leaves it
    EditCell(doc, table, 1, "first");
    ASSERT_TRUE(doc.SaveToFile(dir.File("saved.ac2").c_str()));
    EXPECT_FALSE(doc.IsModified());

    // Below the save point: modified, and closing asks.
    ASSERT_TRUE(own.Undo(table));
    EXPECT_TRUE(doc.IsModified());
    ui.host.AnswerMessageBox(pl::IDCANCEL);
    // Cancel in the message box makes QuerySave return false, which tells the caller not to close.
    EXPECT_FALSE(doc.QuerySave());
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);

    // Back at it: not modified, nothing asked.
    ASSERT_TRUE(own.Redo(table));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.QuerySave());

    EditCell(doc, table, 2, "second");
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(own.Undo(table));
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(own.Undo(table));
    EXPECT_TRUE(doc.IsModified());
    // Still the one box from the cancelled close: QuerySave asked nothing when the document stood
    // at its saved state.
    EXPECT_EQ(ui.host.MessageBoxes().size(), 1u);
}

// The flag must follow the step as a whole. Redo runs two operations one after the other, and the
// state between them must not decide whether the document reads as modified at the end.
TEST_F(UndoTest, RedoingAStepOfTwoOperationsLeavesTheDocumentModified) {
    StoriaUndo& own = *doc.GetUndoHistory();
    doc.SetModified(false);
    // Setting up a table's fields: its rows and its views in one step.
    auto* step = new OperazioneUndo(OperazioneUndo::ReplaceRows, grid.get(), -1, 0);
    step->GetSavedRows().Assign(table->GetRows());
    auto* views = new OperazioneUndo(OperazioneUndo::StateOnly, grid.get(), -1, 0);
    views->SetSavedViews(table->GetViews());
    step->SetNext(views);
    step->SetName(kUndoEditView);
    table->GetRows().RemoveRow(0);
    table->GetViews().DeleteView(1000);
    table->SetModified(true);
    ASSERT_TRUE(own.Push(step));

    ASSERT_TRUE(own.Undo(table));
    EXPECT_FALSE(doc.IsModified());
    ASSERT_TRUE(own.Redo(table));
    EXPECT_EQ(Rows().size(), 7u);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(UndoTest, AStateNoUndoCanReachNeverReadsAsSaved) {
    StoriaUndo& own = *doc.GetUndoHistory();
    // With two levels, the third edit pushes the first one off the list. Two undos then take back
    // "c" and "b" while "a" stays in the table, so the bottom of the list is not the saved state.
    own.SetMaxLevels(2);
    doc.SetModified(false);
    EditCell(doc, table, 1, "a");
    EditCell(doc, table, 2, "b");
    EditCell(doc, table, 3, "c");  // the first edit leaves the list, and the saved state with it
    ASSERT_TRUE(own.Undo(table));
    ASSERT_TRUE(own.Undo(table));
    EXPECT_FALSE(own.Undo(table));
    EXPECT_TRUE(doc.IsModified());

    // Saved after a step that then leaves the list: the state after it is the list's bottom.
    ASSERT_TRUE(own.Redo(table));
    // Marks the state after "b" as saved. Redoing "c" and adding "d" drops the step of "b", but
    // two undos still arrive at the state after it, so the document reads as not modified although
    // a third undo is refused.
    doc.SetModified(false);
    ASSERT_TRUE(own.Redo(table));
    EditCell(doc, table, 4, "d");
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(own.Undo(table));
    ASSERT_TRUE(own.Undo(table));
    EXPECT_FALSE(own.Undo(table));
    EXPECT_FALSE(doc.IsModified());

    // Cleared before a change no step records (a merge): the saved state is out of reach.
    own.Clear();
    EditCell(doc, table, 5, "e");
    ASSERT_TRUE(own.Undo(table));
    EXPECT_TRUE(doc.IsModified());
}

// Steps of the document with names 1, 2, ... that change nothing.
OperazioneUndo* NamedStep(KDTabDati* table, int name) {
    auto* step = new OperazioneUndo(OperazioneUndo::StateOnly, static_cast<KelDataUnit*>(table), -1, 0);
    step->SetName(name);
    return step;
}

// Lists the steps from newest to oldest and uses them up: the undo list is empty afterwards, so a
// test calls this after its other checks on that list.
std::vector<int> UndoNames(StoriaUndo& h) {
    std::vector<int> names;
    while (h.GetUndoOp() != nullptr) {
        names.push_back(h.GetUndoOp()->GetName());
        h.MoveUndoToRedo();  // not executed: no inverse, so the step goes
    }
    return names;
}

TEST_F(UndoTest, LevelsDropTheOldestStep) {
    StoriaUndo three(3);
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(three.Push(NamedStep(table, i)));
    EXPECT_EQ(UndoNames(three), (std::vector<int>{4, 3, 2}));

    // Zero levels turn the history off: Push reports false and nothing is kept.
    StoriaUndo off(0);
    EXPECT_FALSE(off.IsEnabled());
    EXPECT_FALSE(off.Push(NamedStep(table, 1)));
    EXPECT_EQ(off.CountUndo(), 0);
    EXPECT_FALSE(off.Push(nullptr));

    StoriaUndo five(10);
    for (int i = 1; i <= 5; ++i) five.Push(NamedStep(table, i));
    // Both 31 and -1 are out of range and leave the limit at 10. A valid lower limit takes effect
    // at once: with 2, steps 1 to 3 go and 5 and 4 stay.
    five.SetMaxLevels(31);
    five.SetMaxLevels(-1);
    EXPECT_EQ(five.GetMaxLevels(), 10);
    five.SetMaxLevels(2);
    EXPECT_EQ(UndoNames(five), (std::vector<int>{5, 4}));
    five.Push(NamedStep(table, 6));
    five.SetMaxLevels(0);
    EXPECT_EQ(five.CountUndo(), 0);
    EXPECT_FALSE(five.IsEnabled());
}

// After three undos, steps 1 and 2 wait for undo and 3 to 5 for redo. A limit of 2 drops neither
// group, and redoing may go beyond it, up to five steps. Only the next Push trims the list, to 6
// and 5.
TEST_F(UndoTest, RedoingPastTheLevelsKeepsEveryStepUntilTheNextPush) {
    for (int i = 1; i <= 5; ++i) history.Push(NamedStep(table, i));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Undo(table));
    history.SetMaxLevels(2);
    EXPECT_EQ(history.CountUndo(), 2);
    EXPECT_EQ(history.CountRedo(), 3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(history.CountUndo(), 5);
    history.Push(NamedStep(table, 6));
    EXPECT_EQ(history.CountRedo(), 0);
    EXPECT_EQ(UndoNames(history), (std::vector<int>{6, 5}));
}

// A new change starts from the state after the undo. The undone step would no longer fit what
// follows, so it is dropped and Redo has nothing to run.
TEST_F(UndoTest, PushingAfterAnUndoEmptiesTheRedoList) {
    history.Push(NamedStep(table, 1));
    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(history.CountRedo(), 1);
    history.Push(NamedStep(table, 2));
    EXPECT_EQ(history.CountRedo(), 0);
    EXPECT_FALSE(history.Redo(table));
}

TEST_F(UndoTest, ADestroyedViewIsForgottenAndItsCursorNotRestored) {
    auto* step = new OperazioneUndo(OperazioneUndo::PutRowsBack, grid.get(), -1, 0);
    TipoRiga row;
    table->GetRow(0, row);
    step->SaveRow(row, 0);
    history.Push(step);
    CStringA text("new");
    ASSERT_TRUE(table->SetCellText(0, 512, text));
    // Destroys the view while the step still points to it. The step must lose that pointer but
    // keep its table, so undo and redo still restore the row and merely leave the cursor out; the
    // inverse made by the undo has no view either.
    grid.reset();
    EXPECT_EQ(history.GetUndoOp()->GetView(), nullptr);

    ASSERT_TRUE(history.Undo(table));
    EXPECT_EQ(Rows()[0], Texts({0})[0]);
    ASSERT_NE(history.GetRedoOp()->GetInverse(), nullptr);
    EXPECT_EQ(history.GetRedoOp()->GetInverse()->GetView(), nullptr);
    ASSERT_TRUE(history.Redo(table));
    EXPECT_EQ(Rows()[0], "NEW");
}

// Steps 1 of the table, 2 of the other, 3 of both (its chain goes on with 4, of the other)
// and 5 of the table, which then waits for a redo with its inverse.
void PushStepsOfTwoTables(StoriaUndo& history, KDTabDati* table, KDTabDati* other) {
    history.Push(NamedStep(table, 1));
    history.Push(NamedStep(other, 2));
    OperazioneUndo* both = NamedStep(table, 3);
    both->SetNext(NamedStep(other, 4));
    history.Push(both);
    history.Push(NamedStep(table, 5));
    // Leaves steps 1, 2 and 3 for undo and step 5 for redo.
    ASSERT_TRUE(history.Undo(table));
}

TEST_F(UndoTest, ADestroyedTableTakesItsStepsAlong) {
    KDTabDati* other = sample::AddTable(doc, 100, 2, 1);
    PushStepsOfTwoTables(history, table, other);
    history.SetCurrentUnit(other);
    // Step 2 goes, and so does step 3, because one operation in its chain belongs to the deleted
    // table and a step is not run in part. Steps 1 and 5 concern only table 103 and stay. The
    // current unit is cleared as well, since it pointed to the deleted table.
    doc.DeleteDataUnits(100);
    EXPECT_EQ(history.GetCurrentUnit(), nullptr);
    EXPECT_EQ(history.CountRedo(), 1);
    EXPECT_EQ(UndoNames(history), (std::vector<int>{1}));

    ASSERT_TRUE(history.Redo(table));
    (void)grid.release();  // the table deletes its views
    doc.DeleteDataUnits(103);
    EXPECT_EQ(history.CountUndo(), 0);
    EXPECT_EQ(history.CountRedo(), 0);
}

// The newest message says that string.
bool LastSays(const MsgMgr& messages, int id) {
    // Index 0 is the newest message, and the result is null when there is none. The string is
    // searched for inside the text, so a message may contain more than it.
    const TipoMessaggio* last = messages.GetMessage(0);
    return last != nullptr &&
           std::string(last->text.View()).find(LoadResString(id).View()) != std::string::npos;
}

// A row added where no step records it: the sort's record no longer fits the table. Neither
// its undo nor its redo passes for done, and the step leaves the history.
TEST_F(UndoTest, ASortThatNoLongerFitsItsTableIsNeitherUndoneNorRedone) {
    msgMgr->SetShowDialogs(false);
    for (const bool redo : {false, true}) {
        StoriaUndo own(10);
        ASSERT_TRUE(own.Push(SortWithStep(*table, 512, false)));
        if (redo) { ASSERT_TRUE(own.Undo(table)); }
        // The extra row makes nine where the sort recorded eight, so its order cannot be applied
        // in either direction.
        table->InsertRow(0, sample::Row(50, 2));
        table->SetModified(true);
        const std::vector<std::string> before = Rows();
        const int messages = msgMgr->GetMessageCount();

        EXPECT_FALSE(redo ? own.Redo(table) : own.Undo(table)) << redo;
        EXPECT_EQ(Rows(), before) << redo;
        // A refused step must not restore its recorded flag either: the added row is still an
        // unsaved change.
        EXPECT_TRUE(table->IsModified()) << redo;
        EXPECT_EQ(own.CountUndo() + own.CountRedo(), 0) << redo;
        EXPECT_EQ(msgMgr->GetMessageCount(), messages + 1) << redo;
        EXPECT_TRUE(LastSays(*msgMgr, redo ? kMsgNothingRedone : kMsgNothingUndone)) << redo;
        EXPECT_FALSE(own.Undo(table));
        EXPECT_FALSE(own.Redo(table));
        // Takes the extra row out again, so the second round also starts with eight rows.
        table->GetRows().RemoveRow(0);
    }
}

// A step is carried out whole or not at all: when its rows are gone, the views chained in
// front of them stay as they are too.
TEST_F(UndoTest, AStepWhoseRowIsGoneRunsNoPartOfIt) {
    msgMgr->SetShowDialogs(false);
    auto* step = new OperazioneUndo(OperazioneUndo::StateOnly, grid.get(), -1, 0);
    step->SetSavedViews(table->GetViews());
    auto* edit = new OperazioneUndo(OperazioneUndo::PutRowsBack, grid.get(), -1, 0);
    TipoRiga row;
    table->GetRow(7, row);
    edit->SaveRow(row, 7);
    // The views come first in the chain and could be restored, while the edit behind them needs
    // row 7, which is removed below. Whether every part can run must therefore be settled before
    // the first one does.
    step->SetNext(edit);
    history.Push(step);
    table->GetViews().DeleteView(1000);
    table->GetRows().RemoveRow(7);
    table->SetModified(true);

    EXPECT_FALSE(history.Undo(table));
    EXPECT_EQ(table->GetViews().GetViewCount(), 1);
    EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(table->IsModified());
    EXPECT_EQ(history.CountUndo() + history.CountRedo(), 0);
    EXPECT_TRUE(LastSays(*msgMgr, kMsgNothingUndone));
}

// After a step could not run, the states on the lists are not those the document went
// through: none of them reads as the one saved.
TEST_F(UndoTest, AStepThatCouldNotRunLeavesTheSavedStateOutOfReach) {
    msgMgr->SetShowDialogs(false);
    StoriaUndo& own = *doc.GetUndoHistory();
    KDTabDati* other = sample::AddTable(doc, 100, 2, 1);
    EditCell(doc, other, 0, "first");
    // The saved state lies at one step, the edit of the other table. Once the sort has been
    // refused and dropped, undo and redo lead back to one step, yet the row added to the first
    // table is still there. The position alone would wrongly read as saved.
    doc.SetModified(false);
    ASSERT_TRUE(own.Push(SortWithStep(*table, 512, false)));
    table->InsertRow(0, sample::Row(50, 2));
    EXPECT_FALSE(own.Undo(table));
    ASSERT_TRUE(own.Undo(other));
    ASSERT_TRUE(own.Redo(other));
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(UndoTest, ATableFilledAnewTakesItsStepsAlong) {
    StoriaUndo& own = *doc.GetUndoHistory();
    KDTabDati* other = sample::AddTable(doc, 100, 2, 1);
    PushStepsOfTwoTables(own, table, other);
    // Emptying the table makes its recorded rows useless, so steps 1, 3 and 5 go: 3 because part
    // of its chain concerns this table, 5 from the redo list. Step 2 belongs to the other table
    // alone and stays.
    table->RemoveAllRows();
    EXPECT_EQ(own.CountRedo(), 0);
    EXPECT_EQ(UndoNames(own), (std::vector<int>{2}));

    own.Push(NamedStep(other, 7));
    ASSERT_TRUE(own.Undo(other));
    RigaList rows;
    rows.AddRow(sample::Row(9, 1));
    other->ReplaceAllRows(rows);
    EXPECT_EQ(own.CountRedo(), 0);
    EXPECT_EQ(Column(other->GetRows()), Texts({9}));
}

// A table whose rows the file keeps, filled anew without a step, is a change no undo takes
// back: the saved state is then out of reach. A table the file keeps no rows of leaves it.
TEST_F(UndoTest, ATableFilledAnewLeavesTheSavedStateOnlyWhenTheFileKeepsItsRows) {
    for (const bool persistent : {true, false}) {
        // A new document for each round, so that the saved state lost in the first does not affect
        // the second.
        KelCartella own;
        own.CreateBasicTable();
        KDTabDati* refilled = sample::AddTable(own, 120, 3, 1);
        refilled->SetPersistent(persistent);
        KDTabDati* edited = sample::AddTable(own, 100, 2, 1);
        own.SetModified(false);
        EditCell(own, edited, 0, "first");
        refilled->RemoveAllRows();
        refilled->AddEmptyRow();
        // Undoing the edit leads back to the position that was saved. Only the refilled table
        // still differs, and that counts when its rows go into the file.
        ASSERT_TRUE(own.GetUndoHistory()->Undo(edited));
        EXPECT_EQ(own.IsModified(), persistent) << persistent;
        EXPECT_EQ(edited->IsModified(), persistent) << persistent;
    }
}

// Rows added by a road that records no step: the head step cannot be carried out, and the
// steps behind it on the same list that concern the table go with it, those of another table
// stay. On the redo list alike.
TEST_F(UndoTest, AStepThatCannotBeCarriedOutTakesTheStepsBehindItOfItsTableAlong) {
    msgMgr->SetShowDialogs(false);
    StoriaUndo& own = *doc.GetUndoHistory();
    KDTabDati* other = sample::AddTable(doc, 100, 2, 1);
    for (const bool redo : {false, true}) {
        EditCell(doc, other, 0, "other");
        EditCell(doc, table, 1, "first");
        EditCell(doc, table, 2, "second");
        // For redo, the two edits of the table are undone first, so "first" is the head of the
        // redo list and "second" lies behind it. The step of the other table stays on the undo
        // list, from where it is undone below.
        if (redo) {
            ASSERT_TRUE(own.Undo(table));
            ASSERT_TRUE(own.Undo(table));
        }
        table->InsertRow(0, sample::Row(50, 2));
        const std::vector<std::string> now = Rows();

        EXPECT_FALSE(redo ? own.Redo(table) : own.Undo(table)) << redo;
        EXPECT_EQ(Rows(), now) << redo;
        EXPECT_FALSE(own.CanUndo(table)) << redo;
        EXPECT_FALSE(own.CanRedo(table)) << redo;
        EXPECT_TRUE(LastSays(*msgMgr, redo ? kMsgNothingRedone : kMsgNothingUndone)) << redo;
        ASSERT_TRUE(own.Undo(other)) << redo;
        EXPECT_EQ(Column(other->GetRows())[0], Texts({0})[0]) << redo;
        // Clears the step of the other table, which the undo has just moved to the redo list, so
        // the next round starts with empty lists.
        own.Clear();
        table->GetRows().RemoveRow(0);
    }
}

// The marks of the rows go back and forth with undo and redo: the steps on either side of
// one that changed the rows' number or order still fit after it moves.
TEST_F(UndoTest, StepsAroundOneThatChangesTheRowsRunBackAndForth) {
    StoriaUndo& own = *doc.GetUndoHistory();
    EditCell(doc, table, 1, "first");
    ASSERT_TRUE(own.Push(SortWithStep(*table, 512, false)));
    // Made after the sort, so row 0 means the first row in sorted order. This step fits only while
    // the sort is in effect, and the first edit only while it is not.
    EditCell(doc, table, 0, "second");
    const std::vector<std::string> last = Rows();
    // The second round runs the steps after they have already moved both ways, which shows that an
    // undo and a redo leave them fit for use again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(own.Undo(table)) << round;
        ASSERT_TRUE(own.Undo(table)) << round;
        ASSERT_TRUE(own.Undo(table)) << round;
        EXPECT_EQ(Rows(), Texts({0, 1, 2, 3, 4, 5, 6, 7})) << round;
        ASSERT_TRUE(own.Redo(table)) << round;
        ASSERT_TRUE(own.Redo(table)) << round;
        ASSERT_TRUE(own.Redo(table)) << round;
        EXPECT_EQ(Rows(), last) << round;
    }
}

}  // namespace

namespace {

TEST(DocumentUndo, ADocumentGoesWithItsHistoryWhateverTheStepsPointTo) {
    // The managers are declared before the document and so outlive it; the view manager is still
    // asked for its count after the document is gone.
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelDataViewMgr> viewMgr;
    auto doc = std::make_unique<KelCartella>();
    StoriaUndo* history = doc->GetUndoHistory();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(history->IsEnabled());
    KDTabDati* table = sample::AddTable(*doc, 103, 3, 1);
    auto* grid = new GridView(table);  // deleted with its table
    auto* step = new OperazioneUndo(OperazioneUndo::PutRowsBack, grid, -1, 0);
    TipoRiga row;
    table->GetRow(0, row);
    step->SaveRow(row, 0);
    ASSERT_TRUE(history->Push(step));
    // Puts the step on the redo list with an inverse. The next Push empties that list, which
    // leaves the new step as the one pointing to the grid when the document is destroyed.
    ASSERT_TRUE(history->Undo(table));
    history->Push(new OperazioneUndo(OperazioneUndo::StateOnly, grid, -1, 0));
    doc.reset();  // views, tables and history in one go, with nothing left dangling
    EXPECT_EQ(viewMgr->CountViews(), 0);
}

}  // namespace
