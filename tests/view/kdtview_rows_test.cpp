#include "support/boundedrun.h"
#include "support/gridops.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"

#include <functional>

namespace {

class RowOps : public grid::OpsTest {
protected:
    void Protect(int row, int protection) {
        table->GetRows().RowAt(row)->SetProtection(protection);
    }
    int Protection(int row) { return table->GetRows().RowAt(row)->GetProtection(); }
};

// The empty row a table keeps belongs to the deletion: its undo takes it away again.
TEST_F(RowOps, DeletingEveryRowLeavesOneEmptyRowAndUndoBringsThemBack) {
    Show(3);
    SelectRows(0, 2);
    Command(2180);  // whole rows selected: no count box
    ASSERT_EQ(table->RowCount(), 1);
    EXPECT_EQ(Cell(0, 10), "");
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoRemoveRows);
    for (int round = 0; round < 2; ++round) {
        Command(2169);
        ASSERT_EQ(table->RowCount(), 3) << round;
        EXPECT_EQ(Cell(0, 10), "r0c10");
        EXPECT_EQ(Cell(2, 10), "r2c10");
        Command(2170);
        ASSERT_EQ(table->RowCount(), 1) << round;
        EXPECT_EQ(Cell(0, 10), "");
    }
}

// Back at the saved state by undo, the table holds the rows the file holds, no more.
TEST_F(RowOps, UndoingADeletionOfEveryRowBackToTheSavePointLeavesTheRowsSaved) {
    Show(4);
    table->SetModified(false);
    History().MarkSavePoint();
    SelectRows(0, 3);
    Command(2180);
    ASSERT_EQ(table->RowCount(), 1);
    ASSERT_TRUE(table->IsModified());
    Command(2169);
    EXPECT_EQ(table->RowCount(), 4);
    EXPECT_EQ(Cell(3, 10), "r3c10");
    EXPECT_FALSE(table->IsModified());
}

TEST_F(RowOps, ALockedRowRefusesDeleteAndUnprotectAndIsSkippedByProtect) {
    Show(4);
    Protect(2, 2);
    SelectRows(1, 3);
    Command(2180);
    EXPECT_TRUE(LastSays(3015));
    EXPECT_EQ(table->RowCount(), 4);
    Command(2183);
    EXPECT_TRUE(LastSays(3016));
    EXPECT_EQ(History().CountUndo(), 0);
    Command(2182);
    EXPECT_EQ(Protection(1), 1);
    EXPECT_EQ(Protection(2), 2);
    EXPECT_EQ(Protection(3), 1);
    EXPECT_EQ(Protection(0), 0);
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoProtectRows);
    Command(2169);
    EXPECT_EQ(Protection(1), 0);
    EXPECT_EQ(Protection(2), 2);
}

TEST_F(RowOps, TheCountBoxDecidesHowManyRowsAndZeroCancels) {
    Show(5);
    ScriptedUi ui;
    view->GoToCell(1, 0);
    AnswerCount(ui, 2);
    Command(2180);
    ASSERT_EQ(table->RowCount(), 3);
    EXPECT_EQ(Cell(1, 10), "r3c10");
    AnswerCount(ui, 0);
    Command(2180);
    EXPECT_EQ(table->RowCount(), 3);
    // The box offers at most the rows from the selection's top to the end.
    ui.host.ScriptDialog(4020, [](pl::TDialog& d) {
        d.GetControl(11)->UserSetText("9");
        d.Press(pl::IDOK);  // refused: beyond the range
        EXPECT_FALSE(d.HasEnded());
        d.Press(pl::IDCANCEL);
    });
    Command(2180);
    EXPECT_EQ(table->RowCount(), 3);
}

// The count is read whole: a text that is not all a number inserts nothing and is told at the
// box, which stays open.
TEST_F(RowOps, ACountThatIsNotWhollyANumberInsertsNothing) {
    Show(5);
    ScriptedUi ui;
    view->GoToCell(1, 0);
    struct Caso {
        const char* typed;
        int rows;  // after the command; 5: refused
    };
    const Caso casi[] = {{"2abc", 5}, {"1O", 5}, {"3 rows", 5}, {" 2 ", 7}};
    int rows = 5;
    for (const Caso& c : casi) {
        bool closed = true;
        const size_t before = ui.host.MessageBoxes().size();
        ui.host.ScriptDialog(4020, [&](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(c.typed);
            if (c.rows == rows) ui.host.AnswerMessageBox(pl::IDOK);
            d.Press(pl::IDOK);
            closed = d.HasEnded();
            if (!closed) d.Press(pl::IDCANCEL);
        });
        Command(CmInsertRowsId);
        EXPECT_EQ(table->RowCount(), c.rows) << c.typed;
        EXPECT_EQ(closed, c.rows != rows) << c.typed;
        if (c.rows == rows) {
            ASSERT_EQ(ui.host.MessageBoxes().size(), before + 1) << c.typed;
            EXPECT_EQ(ui.host.MessageBoxes().back().text, "Rows to insert: Not a number");
        }
        rows = table->RowCount();
    }
}

TEST_F(RowOps, PastedRowsArriveUnprotectedAndTheClipboardKeepsThem) {
    Show(3);
    Protect(0, 1);
    SelectRows(0, 1);
    Command(2179);  // Copy rows
    view->GoToCell(2, 0);
    Command(2178);  // Paste rows before row 2
    ASSERT_EQ(table->RowCount(), 5);
    EXPECT_EQ(Cell(2, 10), "r0c10");
    EXPECT_EQ(Cell(3, 10), "r1c10");
    EXPECT_EQ(Protection(2), 0);
    EXPECT_EQ(History().GetCopiedRows().RowAt(0)->GetProtection(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoPasteRows);
    Command(2169);
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(Cell(2, 10), "r2c10");
}

TEST_F(RowOps, ACellCopyMarkEmptiesTheRowClipboardForPasteRows) {
    Show(3);
    SelectRows(0, 0);
    Command(2179);
    Select(1, 0, 1, 0);
    Command(2173);  // a cell copy leaves the marquee
    Command(2178);  // drops it first, and with it the copied rows
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(History().GetCopiedRows().RowCount(), 0);
}

TEST_F(RowOps, DuplicateInsertsTheCopiesBelowAsOneNamedStep) {
    Show(3);
    Select(0, 0, 1, 0);
    Command(2181);
    ASSERT_EQ(table->RowCount(), 5);
    EXPECT_EQ(Cell(2, 10), "r0c10");
    EXPECT_EQ(Cell(3, 10), "r1c10");
    EXPECT_EQ(Cell(4, 10), "r2c10");
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoDuplicate);
    Command(2169);
    EXPECT_EQ(table->RowCount(), 3);
}

TEST_F(RowOps, AProtectedTableRefusesRowChanges) {
    Show(2);
    table->SetProtected(true);
    for (int id : {2177, 2180, 2181}) {
        const int before = Messages();
        Command(id);
        EXPECT_GT(Messages(), before) << id;
        EXPECT_TRUE(LastSays(3019)) << id;
    }
    EXPECT_EQ(table->RowCount(), 2);
}

TEST_F(RowOps, CtrlEnterAddsOneRowBelowAndMovesToItsFirstColumn) {
    Show(3);
    view->GoToCell(0, 2);
    Command(2177);
    ASSERT_EQ(table->RowCount(), 4);
    EXPECT_EQ(Cell(1, 10), "");
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(1, 0));
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoInsertRows);
    SelectRows(2, 3);
    Command(2177);  // as many rows as the whole rows selected
    EXPECT_EQ(table->RowCount(), 6);
    EXPECT_EQ(Cell(4, 10), "");
    EXPECT_EQ(Cell(5, 10), "");
}

// An extraction no row meets leaves a table without rows; a row added to it lands at 0, and
// its undo takes it away, back at the saved state.
struct AddedToNoRows {
    int command;
    int count;  // the count box's answer; 0: no box
};

class RowOpsOnNoRows : public RowOps, public ::testing::WithParamInterface<AddedToNoRows> {};

TEST_P(RowOpsOnNoRows, ARowAddedToATableWithoutRowsIsTakenAwayByItsUndo) {
    const AddedToNoRows c = GetParam();
    const int added = c.count > 0 ? c.count : 1;
    Show(3);
    ScriptedUi ui;
    view->GoToCell(0, 0);
    ui.host.ScriptDialog(4037, [](pl::TDialog& d) {
        d.GetControl(11)->UserSelect(7);  // "$": contains
        d.GetControl(12)->UserSetText("none");
        d.Press(pl::IDOK);
    });
    ui.host.AnswerMessageBox(pl::IDYES);  // every row out
    Command(2199);
    ASSERT_EQ(table->RowCount(), 0);
    table->SetModified(false);
    History().MarkSavePoint();  // as a save does
    if (c.count > 0) AnswerCount(ui, c.count);
    Command(c.command);
    ASSERT_EQ(table->RowCount(), added);
    ASSERT_TRUE(table->IsModified());
    Command(CmUndoId);
    EXPECT_EQ(table->RowCount(), 0);
    EXPECT_FALSE(table->IsModified());
    EXPECT_EQ(History().CountRedo(), 1);
    Command(CmRedoId);
    EXPECT_EQ(table->RowCount(), added);
    EXPECT_TRUE(table->IsModified());
}

INSTANTIATE_TEST_SUITE_P(AddRowAddRowsInsertRows, RowOpsOnNoRows,
                         ::testing::Values(AddedToNoRows{CmAddRowId, 0},
                                           AddedToNoRows{CmAddRowsId, 2},
                                           AddedToNoRows{CmInsertRowsId, 2}));

// The bar of an undo says it restores; that of a redo says what it does again, never
// "Restore", which names the undo.
TEST_F(RowOps, EachRedoBarSaysWhatItDoesAgain) {
    ProgramStrings strings;
    Show(40);
    const struct {
        const char* what;
        std::function<void()> make;
        const char* redone;
    } cases[] = {
        {"delete",
         [&] {
             SelectRows(2, 30);
             Command(2180);
         },
         "Redoing the deletion"},
        {"add rows",
         [&] {
             SelectRows(0, 5);
             Command(CmAddRowId);
         },
         "Redoing the insertion"},
        {"protect",
         [&] {
             SelectRows(1, 8);
             Command(2182);
         },
         "Redoing the change"},
    };
    for (const auto& c : cases) {
        c.make();
        RecordingProgress progress;
        Command(CmUndoId);
        EXPECT_EQ(progress.Labels(), std::vector<std::string>{"Restore"}) << c.what;
        progress.shown.clear();
        Command(CmRedoId);
        EXPECT_EQ(progress.Labels(), std::vector<std::string>{c.redone}) << c.what;
    }
}

TEST_F(RowOps, RowsFromTheMemorizedLinesGoToTheSourceEndAndUndoRemovesExactlyThem) {
    Show(2);
    SelectRows(0, 1);
    EXPECT_TRUE(view->CopyRowsToMemorized());
    EXPECT_EQ(table->GetSecondRows().RowCount(), 2);
    ASSERT_TRUE(view->ShowMemorizedLines());
    auto* lines = dynamic_cast<KDTView*>(window->GetCurrentView());
    ASSERT_NE(lines, nullptr);
    ASSERT_EQ(lines->GetTabDati()->GetId(), kIdMemorizedLines);
    lines->GoToCell(1, 0);
    lines->GetSelection().Set(Posizione(1, 0), true, false);
    EXPECT_TRUE(lines->CopyRowsFromMemorized());
    ASSERT_EQ(table->RowCount(), 3);
    EXPECT_EQ(Cell(2, 10), "r1c10");
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoCopyRows);
    EXPECT_TRUE(lines->Undo());
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_EQ(Cell(1, 10), "r1c10");
}

TEST_F(RowOps, MemorizedLinesOfATableThatIsNotSavedDoNothing) {
    Show(2);
    table->SetPersistent(false);
    SelectRows(0, 0);
    const int before = Messages();
    EXPECT_FALSE(view->CopyRowsToMemorized());
    EXPECT_EQ(Messages(), before);
    EXPECT_EQ(table->GetSecondRows().RowCount(), 0);
}

// An extraction no row meets leaves the table without rows; the cursor sent to the end then
// stays on row 0, and a row command touches no row that does not exist.
struct ToTheEnd {
    const char* how;
    std::function<void(ScriptedUi&)> go;
};

TEST_F(RowOps, RowCommandsInATableEmptiedByAnExtractionTouchOnlyRowsThatExist) {
    const ToTheEnd ways[] = {
        {"Ctrl+End", [this](ScriptedUi&) { Key(pl::VK_END, {false, true, false}); }},
        {"Go to 1",
         [this](ScriptedUi& ui) {
             ui.host.ScriptDialog(4020, [](pl::TDialog& d) {
                 d.GetControl(11)->UserSetText("1");
                 d.Press(pl::IDOK);
             });
             Command(CmGoToId);
         }},
    };
    for (const ToTheEnd& way : ways)
        for (int command : {CmProtectRowsId, CmUnprotectRowsId}) {
            const std::string outcome = bounded::Run([&] {
                Show(3);
                ScriptedUi ui;
                view->GoToCell(0, 0);
                Extract(ui, -1, 7, "zzz", false, pl::IDYES);
                ASSERT_EQ(table->RowCount(), 0);
                way.go(ui);
                EXPECT_EQ(view->GetCursor().GetRow(), 0) << way.how;
                EXPECT_GE(view->GetSelection().GetTopLeft().GetRow(), 0) << way.how;
                AnswerCount(ui, 1);
                Command(command);
                EXPECT_EQ(table->RowCount(), 0);
                EXPECT_EQ(view->GetCursor().GetRow(), 0);
                // The table still takes a row where the cursor stands.
                Command(CmAddRowId);
                EXPECT_EQ(table->RowCount(), 1);
            });
            EXPECT_EQ(outcome, "") << way.how << ", command " << command;
        }
}

// A count the table cannot take is refused at the box's field, whose range line shows the
// bound as Go to shows its own; the edit made before stays, the table as it was.
TEST_F(RowOps, AddAndInsertRowsRefuseACountTheTableCannotTake) {
    for (int command : {CmAddRowsId, CmInsertRowsId}) {
        const std::string outcome = bounded::Run([&] {
            Show(3);
            ScriptedUi ui;
            view->GoToCell(1, 0);
            ASSERT_EQ(table->GetRows().SetCellText(1, 10, CStringA("edited")), 0);
            const std::string max = "Max :" + std::to_string(KDTabDati::kMaxRows - 3);
            ui.host.ScriptDialog(4020, [&](pl::TDialog& d) {
                EXPECT_EQ(std::string(d.GetControl(12)->GetText()), max);
                // A box that took the count would add its rows: within the bounds of the run.
                for (const std::string& refused :
                     {std::string("2000000000"), std::to_string(KDTabDati::kMaxRows - 2)}) {
                    d.GetControl(11)->UserSetText(refused);
                    d.Press(pl::IDOK);
                    if (d.HasEnded()) return;
                }
                d.GetControl(11)->UserSetText("2");
                d.Press(pl::IDOK);
                EXPECT_TRUE(d.HasEnded());
            });
            Command(command);
            EXPECT_EQ(table->RowCount(), 5);
            EXPECT_EQ(Cell(command == CmAddRowsId ? 1 : 3, 10), "edited");
        });
        EXPECT_EQ(outcome, "") << command;
    }
}

}  // namespace
