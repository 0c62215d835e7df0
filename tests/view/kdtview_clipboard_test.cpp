#include "support/gridops.h"

#include "platform/locale.h"
#include "support/scopedglobals.h"

#include <functional>
#include <string>

namespace {

using grid::Col;

class ClipboardOps : public grid::OpsTest {};

TEST_F(ClipboardOps, OneCellPastedOntoABlockFillsEveryCellAsOneUndoStep) {
    Show(6);
    Select(0, 0, 0, 0);
    Command(2173);  // Ctrl+C
    EXPECT_EQ(ClipboardGetText(), "r0c10");
    Select(1, 0, 5, 2);
    Command(2147);  // Ctrl+V
    for (int r = 1; r <= 5; ++r)
        for (int f : {10, 11, 12}) EXPECT_EQ(Cell(r, f), "r0c10") << r << " " << f;
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoPaste);
    EXPECT_TRUE(view->Undo());
    for (int r = 1; r <= 5; ++r) EXPECT_EQ(Cell(r, 12), "r" + std::to_string(r) + "c12");
}

TEST_F(ClipboardOps, ABlockThatDoesNotTileTheSelectionIsRefused) {
    Show(6);
    Select(0, 0, 1, 0);
    Command(2173);
    Select(2, 0, 4, 0);
    Command(2147);
    EXPECT_TRUE(LastSays(3011));
    EXPECT_EQ(Cell(2, 10), "r2c10");
    EXPECT_EQ(History().CountUndo(), 0);
}

TEST_F(ClipboardOps, APasteReadsTheCopiedCellsAsTheyStandNow) {
    Show(3);
    Select(0, 1, 0, 1);
    Command(2173);
    ASSERT_TRUE(view->SetCellTextAt(0, 1, "later"));
    Select(2, 1, 2, 1);
    Command(2147);
    EXPECT_EQ(Cell(2, 11), "later");
    EXPECT_EQ(ClipboardGetText(), "r0c11");  // the clipboard keeps what was copied
}

TEST_F(ClipboardOps, ClipboardTextFillsABlockFromTheCursor) {
    Show(5);
    clipboard.SetText("a\tb\nc\td\n");
    view->GoToCell(1, 1);
    Command(2147);
    EXPECT_EQ(Cell(1, 11), "a");
    EXPECT_EQ(Cell(1, 12), "b");
    EXPECT_EQ(Cell(2, 11), "c");
    EXPECT_EQ(Cell(2, 12), "d");
    EXPECT_EQ(Cell(3, 11), "r3c11");  // the final line feed adds no third row
    EXPECT_EQ(Cell(1, 10), "r1c10");
    EXPECT_EQ(History().CountUndo(), 1);
}

TEST_F(ClipboardOps, ClipboardTextPastTheLastRowIsRefusedAndAddsNoRow) {
    Show(3);
    clipboard.SetText("a\nb\nc");
    view->GoToCell(1, 0);
    Command(2147);
    EXPECT_TRUE(LastSays(3012));
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(Cell(1, 10), "r1c10");
}

TEST_F(ClipboardOps, DeleteOverAProtectedColumnIsRefusedAndLeavesTheClipboard) {
    Show(3, {{"Text", 10}, {"Note", 11}, {"Amount", 12}}, 11);
    clipboard.SetText("before");
    Select(0, 0, 1, 2);
    Command(2550);  // Delete
    EXPECT_TRUE(LastSays(3014));
    EXPECT_EQ(ClipboardGetText(), "before");
    EXPECT_EQ(Cell(0, 10), "r0c10");
}

TEST_F(ClipboardOps, DeleteCutsTheBlockToTheClipboardAndUndoBringsItBack) {
    Show(3);
    Select(0, 0, 1, 1);
    Command(2550);
    EXPECT_EQ(ClipboardGetText(), "r0c10\tr0c11\nr1c10\tr1c11\n");
    EXPECT_EQ(Cell(0, 10), "");
    EXPECT_EQ(Cell(1, 11), "");
    EXPECT_EQ(Cell(1, 12), "r1c12");
    EXPECT_EQ(GetCopySource(), nullptr);  // a later paste takes the clipboard's text
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoCut);
    Command(2169);
    EXPECT_EQ(Cell(0, 10), "r0c10");
    EXPECT_EQ(Cell(1, 11), "r1c11");
}

TEST_F(ClipboardOps, EscapeDropsTheMarkSoPasteTakesTheClipboardText) {
    Show(4);
    Select(0, 0, 0, 0);
    Command(2173);
    ASSERT_NE(GetCopySource(), nullptr);
    clipboard.SetText("typed");
    Command(2549);  // Esc
    EXPECT_EQ(GetCopySource(), nullptr);
    view->GoToCell(3, 0);
    Command(2147);
    EXPECT_EQ(Cell(3, 10), "typed");
}

TEST_F(ClipboardOps, WithoutUndoLevelsCommandsRunAndRecordNothing) {
    Show(3);
    History().SetMaxLevels(0);
    Select(0, 0, 0, 0);
    Command(2173);
    Select(1, 0, 1, 0);
    Command(2147);
    EXPECT_EQ(Cell(1, 10), "r0c10");
    Select(2, 0, 2, 0);
    Command(2550);
    EXPECT_EQ(Cell(2, 10), "");
    EXPECT_EQ(History().CountUndo(), 0);
}

}  // namespace

// Pasted text is read as typed text is: an amount is taken only when all of it is a number, and a
// refused one is told at its cell, which keeps its value.
TEST_F(ClipboardOps, APastedAmountIsTakenOnlyWhenAllOfItIsANumber) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    Show(3, {{"Text", 10}, {"Note", 11}, {"Amount", 12, TipoDefCampo::Amount}});
    clipboard.SetText("1,234.50\n12abc\n");
    view->GoToCell(0, 2);
    Command(2147);
    EXPECT_EQ(Cell(0, 12), "1234.50");
    EXPECT_EQ(Cell(1, 12), "r1c12");
    const TipoMessaggio* told = gw.msgMgr->GetMessage(0);
    ASSERT_NE(told, nullptr);
    EXPECT_EQ(told->pos, Posizione(1, 12));
    EXPECT_NE(std::string(told->text.View()).find("\"12abc\" Must be a numeric value"),
              std::string::npos)
        << told->text.View();
}

namespace {

// A cell at its maximum length, all of it selected in the text-entry bar: what is typed or
// pasted over the selection takes its place when the result fits, and is refused whole when
// it does not. The pasted text arrives as it was copied.
TEST_F(ClipboardOps, TypingOrPastingOverTheWholeOfACellAtItsMaximumReplacesIt) {
    Show(2, {{"Description", 10}});
    const std::string full(100, 'x');  // the column's maximum
    const struct {
        const char* how;
        std::function<void()> replace;
        std::string kept;
    } cases[] = {
        {"typed",
         [] {
             for (char c : std::string("Short")) pl::DeliverChar(static_cast<u8>(c), {});
         },
         "Short"},
        {"pasted",
         [&] {
             clipboard.SetText("Short address");
             Key('V', {false, true, false});
         },
         "Short address"},
        {"pasted, too long",
         [&] {
             clipboard.SetText(full + "y");
             Key('V', {false, true, false});
         },
         full},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(table->GetRows().SetCellText(0, 10, CStringA(full.c_str())), 0);
        view->GoToCell(0, 0);
        window->SetFocus();
        pl::DeliverMouse(*bar, pl::WM_LBUTTONDOWN, pl::TPoint(4, 4), 0);
        pl::DeliverMouse(*bar, pl::WM_LBUTTONUP, pl::TPoint(4, 4), 0);
        Key(pl::VK_END);
        Key(pl::VK_HOME, {true, false, false});
        c.replace();
        Key(pl::VK_RETURN);
        EXPECT_EQ(std::string(Cell(0, 10).View()), c.kept) << c.how;
    }
}

}  // namespace
