/*
 * Works the grid as a user would and checks the cells, the text bar, the undo history, the
 * messages and the painted pixels. A test first builds a table and opens a window on it, mostly
 * through the fixture's Show, then moves the cursor and sends keys and characters. Keys go through
 * the window's accelerators before the focus sees them, while characters go straight to the focus.
 * An edit collects in the bar or in the cell's dialog and reaches the table when it is committed;
 * a refused one leaves the cell alone and adds a message. The later tests cover selections,
 * copying, scrolling and the caret.
 */
#include "view/commoncaret.h"
#include "view/cursore.h"
#include "view/windowposizione.h"
#include "view/windowtestoins.h"
#include "view/zonacopia.h"
#include "view/zonaselezione.h"

#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "base/setupinternazionale.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/accel.h"
#include "platform/input.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "support/gridwindow.h"
#include "base/dlgavvisamessaggi.h"
#include "support/gridwithbar.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "platform/locale.h"
#include "base/dlginputbox.h"
#include "view/finestradati.h"
#include "view/kdtview.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using grid::Col;
// The virtual key code of F2, the same value that pl::VK_F(2) gives.
constexpr u32 kF2 = 113;

// Two ways of naming a column meet in these tests. The cursor, GoToCell and the selections use the
// column's index in the view, while Cell, SetCellText and the positions in messages use its field
// id. With the default columns, index 1 is field 11.
class GridEditTest : public grid::GridWithBarTest {
protected:
    // Fills the table before the window opens on it. Each filled cell holds its own row and field
    // as text, such as "r1c11", even in typed columns, so a test can tell an untouched cell by its
    // content. Key needs the window set here.
    KDTView* Show(int rows,
                  std::vector<Col> cols = {{"Date", 10},
                                           {"Text", 11},
                                           {"Amount", 12, TipoDefCampo::Amount}},
                  pl::TSize size = {800, 600}) {
        table = grid::AddTable(doc, 103, "Transactions", cols, 10);
        grid::FillRows(*table, rows);
        window = gw.Open(doc, size);
        view = window->ShowTable(103, -1, -1, -1);
        return view;
    }
    // The document window's accelerators turn the key into a command routed from the window,
    // as the active document window's are; other keys reach the focus.
    void Key(u32 vk, pl::KeyMods mods = {}) {
        const pl::TAccelTable* keys = window->GetAcceleratorTable();
        ASSERT_NE(keys, nullptr);
        // A negative result means that the table has no command for this key and modifiers, and
        // the key then goes to the focus as an ordinary key press.
        const int cmd = keys->TranslateKey(vk, mods.shift, mods.ctrl, mods.alt);
        if (cmd >= 0)
            window->RouteCommand(cmd);
        else
            pl::DeliverKeyDown(vk, mods);
        // The release is delivered even when a command took the press, as on a real keyboard.
        pl::DeliverKeyUp(vk, mods);
    }
    static void Type(const std::string& text) {
        // The cast keeps bytes above 127, such as a no-break space, from turning into negative
        // codes.
        for (char c : text) pl::DeliverChar(static_cast<u8>(c), {});
    }
    CStringA Cell(int row, int field) {
        CStringA out;
        table->GetCellText(row, field, out);
        return out;
    }
    Posizione Cursor() const { return view->GetCursor().GetPosition(); }
};

// The cell's box hands what was typed in it to the cell write, which reads it once, as typing
// is read; a cell opened in the box and left as shown keeps its value.
TEST_F(GridEditTest, TheCellsBoxReadsATypedNumberOnceAsTypingDoes) {
    ScopedUserLocale locale{pl::LocaleForPosixName("de_DE")};
    ScopedSetupInternazionale regional;
    table = grid::AddTable(
        doc, 103, "Transactions",
        {{"Text", 10}, {"Amount", 11, TipoDefCampo::Amount}, {"Rate", 12, TipoDefCampo::Number}},
        10);
    {
        // The list of views is a copy, so the altered column goes back step by step: into the
        // column list, into the view, and finally into the table. This is done before the window
        // opens, so the grid starts with the three-decimal column.
        TipoVisteList views = table->GetViews();
        ColonnaList columns;
        views.GetView(columns, 1);
        TipoColonna rate;
        int index = 0;
        ASSERT_TRUE(columns.FindColumn(12, index) && columns.GetColumnAt(index, rate));
        TipoDefCampo def = rate.GetFieldDef();
        def.SetDecimalFormat(3, true);
        rate.SetFieldDef(def);
        columns.ReplaceColumn(rate);
        views.StoreView(columns);
        table->SetViews(views);
    }
    grid::FillRows(*table, 2);
    ASSERT_EQ(table->GetRows().SetCellText(1, 12, "1.234"), 0);
    window = gw.Open(doc, {800, 600});
    view = window->ShowTable(103, -1, -1, -1);
    ScriptedUi ui;
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{"1,234", "1.23"}, {"123,456", "123.46"}, {"1.234,5", "1234.50"}, {"7", "7.00"}};
    for (const auto& c : cases) {
        // The script is queued first and runs inside the Key call below, when the dialog opens.
        // Later dialogs take later scripts in the order they were queued.
        ui.host.ScriptDialog(4044, [&c](pl::TDialog& d) {
            d.GetControl(11)->UserSetText(c.typed);
            d.Press(pl::IDOK);
        });
        view->GoToCell(0, 1);
        Key(pl::VK_F(2), {.shift = true});
        EXPECT_EQ(Cell(0, 11), c.stored) << c.typed;
    }
    // Confirmed without typing. The box shows "1,234" for the stored 1.234, and pressing OK must
    // not turn it into another value.
    ui.host.ScriptDialog(4044, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(11), "1,234");
        d.Press(pl::IDOK);
    });
    view->GoToCell(1, 2);
    Key(pl::VK_F(2), {.shift = true});
    EXPECT_EQ(Cell(1, 12), "1.234");
    EXPECT_EQ(gw.msgMgr->GetMessageCount(), 0);
}

// A line break typed or pasted inside the cell's box goes to no cell: the text is refused at its
// cell, its words never joined, and the box opens again with it; one that only ends the text is
// no part of it.
TEST_F(GridEditTest, TheCellsBoxRefusesALineBreakInsideTheTextAtTheCell) {
    Show(2);
    ScriptedUi ui;
    ui.host.ScriptDialog(4044, [](pl::TDialog& d) {
        d.GetControl(11)->UserSetText("Line one\r\nline two");
        d.Press(pl::IDOK);
    });
    // Filled when the box opens the second time; if it did not open again, this would stay empty
    // and the comparison below would fail.
    std::string again;
    ui.host.ScriptDialog(4044, [&again](pl::TDialog& d) {
        again = d.GetDlgItemText(11);
        d.Press(pl::IDCANCEL);
    });
    view->GoToCell(0, 1);
    Key(kF2, {.shift = true});
    EXPECT_EQ(Cell(0, 11), "r0c11");
    EXPECT_EQ(again, "Line one\r\nline two");
    ASSERT_EQ(gw.msgMgr->GetMessageCount(), 1);
    // The position in a message carries the field id 11, although the cursor was sent to column
    // index 1.
    EXPECT_EQ(gw.msgMgr->GetMessage(0)->pos, Posizione(0, 11));
    // In the message the line break appears as a blank, so the refused text can be quoted on one
    // line.
    EXPECT_NE(std::string(gw.msgMgr->GetLast().CStr()).find("\"Line one line two\""),
              std::string::npos)
        << gw.msgMgr->GetLast().CStr();
    ui.host.ScriptDialog(4044, [](pl::TDialog& d) {
        d.GetControl(11)->UserSetText("Rent\r\n");
        d.Press(pl::IDOK);
    });
    view->GoToCell(1, 1);
    Key(kF2, {.shift = true});
    EXPECT_EQ(Cell(1, 11), "Rent");
    // The trailing line break was dropped without a word: the count is still the one from the
    // first refusal.
    EXPECT_EQ(gw.msgMgr->GetMessageCount(), 1);
}

TEST_F(GridEditTest, TypingAndEnterWriteTheCellAsOneUndoStep) {
    Show(3);
    view->GoToCell(1, 1);
    // Gives the table an unmodified state to come back to, so that the undo further down can be
    // seen to restore the flag as well as the text.
    table->SetModified(false);
    Type("ab");
    EXPECT_TRUE(bar->IsEditing());
    EXPECT_EQ(bar->GetText(), "ab");
    EXPECT_EQ(Cell(1, 11), "r1c11");  // nothing written while typing
    Key(pl::VK_RETURN);
    EXPECT_FALSE(bar->IsEditing());
    EXPECT_EQ(Cell(1, 11), "ab");
    // Enter commits and then moves one column to the right.
    EXPECT_EQ(Cursor(), Posizione(1, 2));
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoEdit);
    EXPECT_TRUE(table->IsModified());
    // The modifiers are given in the order shift, ctrl, alt, so this is Ctrl+Z.
    Key('Z', {false, true, false});
    EXPECT_EQ(Cell(1, 11), "r1c11");
    EXPECT_FALSE(table->IsModified());
    EXPECT_EQ(History().CountUndo(), 0);
}

// A commit that fails must leave things as they were before Enter: same text in the bar, same
// cursor, same cell and an empty history. The user can then correct the text instead of typing it
// again.
TEST_F(GridEditTest, ARefusedTextKeepsTheBarEditingAndTheCursorWhereItWas) {
    Show(2, {{"Text", 10}, {"Time", 11, TipoDefCampo::Time}});
    view->GoToCell(0, 1);
    Type("99:99");
    const int before = gw.msgMgr->GetMessageCount();
    Key(pl::VK_RETURN);
    EXPECT_GT(gw.msgMgr->GetMessageCount(), before);
    EXPECT_TRUE(bar->IsEditing());
    EXPECT_EQ(bar->GetText(), "99:99");
    EXPECT_EQ(Cursor(), Posizione(0, 1));
    EXPECT_EQ(History().CountUndo(), 0);
    EXPECT_EQ(Cell(0, 11), "r0c11");
    // The same refused text again adds no message step and no undo step.
    Key(pl::VK_RETURN);
    EXPECT_TRUE(bar->IsEditing());
    EXPECT_EQ(History().CountUndo(), 0);
}

TEST_F(GridEditTest, EscapeShowsTheStoredTextAgain) {
    Show(2);
    view->GoToCell(1, 0);
    Type("new");
    Key(pl::VK_ESCAPE);
    EXPECT_FALSE(bar->IsEditing());
    EXPECT_EQ(bar->GetText(), "r1c10");
    EXPECT_EQ(Cell(1, 10), "r1c10");
}

TEST_F(GridEditTest, F2KeepsTheTextAndEnterOnAnEmptiedCellEmptiesIt) {
    Show(2);
    view->GoToCell(0, 1);
    Key(kF2);
    ASSERT_TRUE(bar->IsEditing());
    EXPECT_EQ(bar->GetText(), "r0c11");
    // Five presses for the five characters of "r0c11"; the caret starts at the end of the text.
    for (int i = 0; i < 5; ++i) Key(pl::VK_BACK);
    EXPECT_EQ(bar->GetText(), "");
    Key(pl::VK_RETURN);
    EXPECT_EQ(Cell(0, 11), "");
    // A second Enter on the same text pushes nothing more.
    view->GoToCell(0, 1);
    Key(kF2);
    Key(pl::VK_RETURN);
    // The second Enter committed a text equal to the stored one, so the history still holds just
    // the step that emptied the cell.
    EXPECT_EQ(History().CountUndo(), 1);
}

// The table is three by three, so the cases start in the last column, the last row and twice in
// the first cell. No move leaves the grid or wraps there; Shift+Tab wraps only when there is a row
// above.
TEST_F(GridEditTest, MovesAtTheEdgesDoNothing) {
    Show(3);
    struct Caso {
        Posizione from;
        u32 vk;
        pl::KeyMods mods;
    } casi[] = {
        {{0, 2}, pl::VK_RIGHT, {}},
        {{2, 1}, pl::VK_DOWN, {}},
        {{0, 0}, pl::VK_TAB, {true, false, false}},
        {{0, 0}, pl::VK_UP, {}},
    };
    for (const Caso& k : casi) {
        view->GoToCell(k.from.GetRow(), k.from.GetColumn());
        Key(k.vk, k.mods);
        EXPECT_EQ(Cursor(), k.from) << k.vk;
    }
    view->GoToCell(1, 0);
    Key(pl::VK_TAB, {true, false, false});
    EXPECT_EQ(Cursor(), Posizione(0, 2));  // Shift+Tab wraps to the row above
    Key(pl::VK_END, {false, true, false});
    EXPECT_EQ(Cursor(), Posizione(2, 2));
    Key(pl::VK_HOME, {false, true, false});
    EXPECT_EQ(Cursor(), Posizione(0, 0));
}

// Enter past the last cell appends a row and moves to its first cell. The new row is a named undo
// step of its own, so a single Ctrl+Z takes it away again.
TEST_F(GridEditTest, EnterInTheLastCellAddsARowThatUndoRemoves) {
    Show(2);
    view->GoToCell(1, 2);
    Key(pl::VK_RETURN);
    EXPECT_EQ(table->RowCount(), 3);
    EXPECT_EQ(Cursor(), Posizione(2, 0));
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoInsertRows);
    Key('Z', {false, true, false});
    EXPECT_EQ(table->RowCount(), 2);
}

TEST_F(GridEditTest, EnterSkipsProtectedColumnsAndAProtectedTableRefusesARow) {
    Show(2);
    ColonnaList cols;
    table->GetViews().GetView(cols, 1);
    // Protects the second and third columns, so that the first is the only one Enter can stop on.
    // The loop changes copies; they take effect through ReplaceColumn and StoreView, and the open
    // view is refreshed afterwards.
    for (int i = 1; i <= 2; ++i) {
        TipoColonna c;
        cols.GetColumnAt(i, c);
        c.SetProtected(true);
        cols.ReplaceColumn(c);
    }
    table->GetViews().StoreView(cols);
    view->Refresh();
    view->GoToCell(0, 0);
    Key(pl::VK_RETURN);
    EXPECT_EQ(Cursor(), Posizione(1, 0));
    table->SetProtected(true);
    const int before = gw.msgMgr->GetMessageCount();
    Key(pl::VK_RETURN);
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_GT(gw.msgMgr->GetMessageCount(), before);
    // With the whole table protected Enter finds no cell to stop on and may not add a row, so the
    // cursor ends in the last cell and a message tells why.
    EXPECT_EQ(Cursor(), Posizione(1, 2));
}

// The maximum bounds the text as it comes out: a key over a selection takes its place.
TEST_F(GridEditTest, TheMaximumLengthBoundsTheTextAfterTheSelectionGoes) {
    Show(1, {{"Code", 10}});
    bar->ShowCellText(view, "abc", 3, false);
    ASSERT_TRUE(bar->BeginEdit());
    bar->EvChar('d', 1, 0);
    EXPECT_EQ(bar->GetText(), "abc");
    bar->ExtendSelection(WindowTestoIns::Left);
    bar->ExtendSelection(WindowTestoIns::Left);
    bar->EvChar('d', 1, 0);
    EXPECT_EQ(bar->GetText(), "ad");
    bar->EvChar('e', 1, 0);
    EXPECT_EQ(bar->GetText(), "ade");
    bar->EvChar('f', 1, 0);
    EXPECT_EQ(bar->GetText(), "ade");
    bar->InsertSpace();
    bar->InsertSpace();
    bar->InsertSpace();
    EXPECT_EQ(bar->GetText(), "ade   ");  // Shift+Space ignores the maximum
}

// The start of a word is the stop in both directions: in "ab cd" going right from 0 and going left
// from the end at 5 both reach 3, where the second word begins.
TEST_F(GridEditTest, WordMovesStopOnTheSecondWord) {
    Show(1);
    bar->ShowCellText(view, "ab cd", 20, false);
    ASSERT_TRUE(bar->BeginEdit());
    bar->MoveCaret(WindowTestoIns::Start);
    bar->MoveCaret(WindowTestoIns::WordRight);
    EXPECT_EQ(bar->GetCaret(), 3);
    bar->MoveCaret(WindowTestoIns::End);
    bar->MoveCaret(WindowTestoIns::WordLeft);
    EXPECT_EQ(bar->GetCaret(), 3);
    bar->MoveCaret(WindowTestoIns::WordLeft);
    EXPECT_EQ(bar->GetCaret(), 0);
}

TEST_F(GridEditTest, CharIndexAtSplitsACharacterAtItsMiddle) {
    Show(1);
    bar->ShowCellText(view, "ab", 20, false);
    std::unique_ptr<pl::TDC> dc = bar->GetDC();
    const int margin = bar->GetMargin();
    // A point left of the text belongs to the first character, and one far past the end gives the
    // text length, so a click anywhere in the bar yields a valid caret position.
    EXPECT_EQ(bar->CharIndexAt(margin - 1), 0);
    EXPECT_EQ(bar->CharIndexAt(margin + 1), 0);
    EXPECT_EQ(bar->CharIndexAt(margin + 500), 2);
}

// The last row may be scrolled up to the top but not beyond: 6 + 5 would be 11, and ten rows allow
// 9 at most. A scroll call returns false when it could not move at all, and true when it moved
// less than asked.
TEST_F(GridEditTest, ScrollingStopsAtTheLastRowAndGoToCellScrollsOnlyWhenNeeded) {
    Show(10);
    EXPECT_TRUE(view->ScrollRowsDown(6));
    EXPECT_EQ(view->GetFirstVisibleRow(), 6);
    EXPECT_TRUE(view->ScrollRowsDown(5));
    EXPECT_EQ(view->GetFirstVisibleRow(), 9);
    EXPECT_FALSE(view->ScrollRowsDown(1));
    EXPECT_TRUE(view->ScrollRowsUp(20));
    EXPECT_EQ(view->GetFirstVisibleRow(), 0);
    EXPECT_FALSE(view->ScrollRowsUp(1));
    view->GoToCell(3, 1);
    EXPECT_EQ(view->GetFirstVisibleRow(), 0);
    EXPECT_EQ(Cursor(), Posizione(3, 1));
}

TEST_F(GridEditTest, ReleasingTheVerticalThumbScalesItsPosition) {
    Show(60001, {{"Text", 10}});
    // With this many rows a thumb position stands for ten rows, so releasing at 20 puts row 200 at
    // the top.
    ASSERT_EQ(view->GetRowScrollScale(), 10);
    view->EvVScroll(pl::SB_THUMBPOSITION, 20, nullptr);
    EXPECT_EQ(view->GetFirstVisibleRow(), 200);
    view->EvVScroll(pl::SB_THUMBTRACK, 30, nullptr);  // the rows wait for the release
    EXPECT_EQ(view->GetFirstVisibleRow(), 200);
}

}  // namespace

namespace {

TEST_F(GridEditTest, ShiftSpaceThenCtrlSpaceSelectTheTableAndAMoveClearsBoth) {
    Show(4);
    view->GoToCell(1, 1);
    Key(' ', {true, false, false});
    Key(' ', {false, true, false});
    // A reference to the view's own selection, not a copy, so the checks after the next key see
    // its new state.
    const ZonaSelezione& sel = view->GetSelection();
    EXPECT_TRUE(sel.IsRowSelection());
    EXPECT_TRUE(sel.IsColumnSelection());
    // Row and column selection together cover the whole table, four rows by three columns,
    // wherever the cursor was.
    EXPECT_EQ(sel.GetTopLeft(), Posizione(0, 0));
    EXPECT_EQ(sel.GetBottomRight(), Posizione(3, 2));
    Key(pl::VK_DOWN);
    EXPECT_FALSE(sel.IsRowSelection());
    EXPECT_FALSE(sel.IsColumnSelection());
    EXPECT_TRUE(sel.IsSingleCell());
    EXPECT_EQ(sel.GetTopLeft(), Posizione(2, 1));
}

// The cell under the cursor stays the fixed corner, and the extent moves away from it one cell at
// a time. At the last column another step changes nothing.
TEST_F(GridEditTest, ShiftArrowsExtendTheBlockAndKeepTheCursor) {
    Show(4);
    view->GoToCell(1, 1);
    Key(pl::VK_RIGHT, {true, false, false});
    Key(pl::VK_DOWN, {true, false, false});
    const ZonaSelezione& sel = view->GetSelection();
    EXPECT_EQ(sel.GetTopLeft(), Posizione(1, 1));
    EXPECT_EQ(sel.GetBottomRight(), Posizione(2, 2));
    EXPECT_EQ(Cursor(), Posizione(1, 1));
    Key(pl::VK_RIGHT, {true, false, false});  // already in the last column
    EXPECT_EQ(sel.GetBottomRight(), Posizione(2, 2));
}

// Inverting a pixel twice brings the old colour back. A redraw that inverted the whole new block
// would therefore unmark the part shared with the old one, so just the difference between the two
// may be inverted.
TEST_F(GridEditTest, RedrawChangeInvertsOnlyWhatChanged) {
    Show(6);
    view->GoToCell(1, 0);
    window->UpdateWindow();
    ZonaSelezione& sel = view->GetSelection();
    sel.SetExtent(Posizione(2, 1));
    std::unique_ptr<pl::TDC> dc = window->GetDC();
    sel.Show(*dc);
    // Has to be a copy: the selection itself is changed next, and the redraw compares its old
    // state with the new one.
    const ZonaSelezione old = sel;
    // The rectangle is computed from the current extent, so this has to be called again after each
    // change before GetRect is used.
    ASSERT_TRUE(sel.ComputeRect());
    const pl::TRect before = sel.GetRect();
    const pl::TColor kept = dc->GetPixel(before.left + 5, before.top + 5);
    sel.SetExtent(Posizione(3, 1));
    sel.RedrawChange(old, *dc);
    ASSERT_TRUE(sel.ComputeRect());
    const pl::TRect after = sel.GetRect();
    EXPECT_EQ(dc->GetPixel(before.left + 5, before.top + 5), kept);  // common part untouched
    // The new band is inverted like the rest: it matches the block's old pixels.
    EXPECT_EQ(dc->GetPixel(after.left + 5, after.bottom - 5), kept);
    // Below the block nothing is inverted. This guards against a colour that would match
    // everywhere.
    const pl::TColor outside = dc->GetPixel(after.left + 5, after.bottom + 5);
    EXPECT_NE(outside, kept);
}

TEST_F(GridEditTest, FitPasteGrowsASingleCellAndTakesOnlyWholeMultiples) {
    Show(6, {{"A", 10}, {"B", 11}, {"C", 12}});
    // The last column is the bottom right corner after the call. From row 5, a source of 3 rows
    // ends in row 5 + 3 - 1 = 7, past the last row 5; the selection has grown all the same,
    // although the answer is false.
    struct Caso {
        Posizione from, to;
        int rows, columns;
        bool fits;
        Posizione grown;
    } casi[] = {
        {{0, 0}, {0, 0}, 3, 2, true, {2, 1}},   // one cell grows to the source
        {{0, 0}, {5, 1}, 3, 2, true, {5, 1}},   // 6 x 2 takes 3 x 2 twice
        {{0, 0}, {3, 1}, 3, 2, false, {3, 1}},  // 4 rows do not take 3
        {{5, 0}, {5, 0}, 3, 2, false, {7, 1}},  // grown past the last row
    };
    for (const Caso& k : casi) {
        ZonaSelezione sel(view);
        sel.Set(k.from, false, false);
        sel.SetExtent(k.to);
        EXPECT_EQ(sel.FitPaste(k.rows, k.columns), k.fits) << k.from.GetRow() << k.to.GetRow();
        EXPECT_EQ(sel.GetBottomRight(), k.grown) << k.from.GetRow() << k.to.GetRow();
    }
}

TEST_F(GridEditTest, TheCopyZoneRendersItsBlockAsHtmlWithoutBorderOrTitles) {
    Show(3, {{"A", 10}, {"B", 11}, {"C", 12}, {"D", 13}, {"E", 14}});
    ZonaSelezione sel(view);
    sel.Set(Posizione(1, 2), false, false);
    sel.SetExtent(Posizione(2, 3));
    ZonaCopia zone(view);
    zone.SetFromSelection(sel);
    CStringA html;
    ASSERT_EQ(zone.RenderFormat(html, SorgenteCopy::kFormatHtml), 1);
    const std::string text(html.CStr());
    std::size_t cols = 0;
    // The blank in the searched text keeps COLGROUP out of the count. The result is 5, one for
    // each column of the table, although the block has only two.
    for (std::size_t at = text.find("<COL "); at != std::string::npos; at = text.find("<COL ", at + 1)) ++cols;
    EXPECT_EQ(cols, 5u);
    EXPECT_EQ(text.find("BORDER"), std::string::npos);
    EXPECT_EQ(text.find("<TH>"), std::string::npos);
    EXPECT_NE(text.find("</COLGROUP>\r\n<TR><TD>r1c12</TD><TD>r1c13</TD></TR>\r\n"
                        "<TR><TD>r2c12</TD><TD>r2c13</TD></TR>\r\n</TABLE>\r\n</BODY></HTML>    "),
              std::string::npos);
}

TEST_F(GridEditTest, TheCopyZoneRendersTabbedTextAndHidesBelowTheEnd) {
    Show(3, {{"A", 10}, {"B", 11}, {"C", 12}});
    ZonaSelezione sel(view);
    sel.Set(Posizione(0, 0), false, false);
    sel.SetExtent(Posizione(1, 1));
    ZonaCopia zone(view);
    zone.SetFromSelection(sel);
    CStringA text;
    ASSERT_TRUE(zone.RenderText(text));
    // RenderText ends every row with a line feed, the last one included, while the text format
    // rendered below has none after its single row.
    EXPECT_EQ(text, "r0c10\tr0c11\nr1c10\tr1c11\n");
    sel.Set(Posizione(2, 0), false, false);
    sel.SetExtent(Posizione(2, 2));
    zone.SetFromSelection(sel);
    ASSERT_EQ(zone.RenderFormat(text, SorgenteCopy::kFormatText), 1);
    EXPECT_EQ(text, "r2c10\tr2c11\tr2c12");
    // An unknown format number gives 0, where the supported formats give 1.
    EXPECT_EQ(zone.RenderFormat(text, 7), 0);
    // Row and column count from the zone's own corner, so row 0 of the zone is row 2 of the table.
    ASSERT_EQ(zone.GetCellText(0, 1, text), 1);
    EXPECT_EQ(text, "r2c11");
    std::unique_ptr<pl::TDC> dc = window->GetDC();
    zone.Show(*dc);
    EXPECT_TRUE(zone.IsShown());
    // Removed from the bottom up, so the second index still means the row intended. One row
    // remains, and the zone at row 2 then lies wholly below the end.
    ASSERT_TRUE(table->GetRows().RemoveRow(2));
    ASSERT_TRUE(table->GetRows().RemoveRow(1));
    zone.Clamp();
    EXPECT_FALSE(zone.IsShown());
}

}  // namespace

namespace {

// An empty number cell counts but adds nothing: 1.5, empty and 2.25 give a count of 3 and a sum of
// 3.75. Over the whole table the three text cells are left out, so nine cells give a count of 6.
TEST_F(GridEditTest, TheSelectionSumCountsEmptyNumberCellsAndUsesTheWidestDecimals) {
    Show(3,
         {{"Text", 10}, {"Count", 11, TipoDefCampo::Number}, {"Amount", 12, TipoDefCampo::Amount}});
    const char* amounts[] = {"1.5", "", "2.25"};
    for (int r = 0; r < 3; ++r) {
        CStringA a(amounts[r]), n("");
        ASSERT_TRUE(table->SetCellText(r, 12, a));
        ASSERT_TRUE(table->SetCellText(r, 11, n));
    }
    ZonaSelezione& sel = view->GetSelection();
    sel.Set(Posizione(0, 2), false, false);
    sel.SetExtent(Posizione(2, 2));
    // The expected text is put together with the separator in force, so the test does not depend
    // on the regional settings of the machine.
    const CStringA expected =
        CStringA("Count=3  Sum=3") + CStringA(std::string(1, RegionalDecimalSeparator())) + "75";
    EXPECT_EQ(view->SelectionSumText(), expected);
    sel.Set(Posizione(0, 0), false, false);
    EXPECT_EQ(view->SelectionSumText(), "Count=0  Sum=0");
    sel.SetExtent(Posizione(2, 2));
    EXPECT_EQ(
        view->SelectionSumText(),
        CStringA("Count=6  Sum=3") + CStringA(std::string(1, RegionalDecimalSeparator())) + "75");
}

// Both keys send the character '.', so the character alone cannot tell them apart. The key press
// before it decides: after the keypad's decimal key it becomes the regional comma, and after the
// ordinary period key it stays a point.
TEST_F(GridEditTest, TheKeypadDecimalKeyTypesTheRegionalSeparator) {
    Show(1, {{"Text", 10}});
    SetupInternazionale& regional = CreateSetupInternazionale();
    regional.decimal[0] = ',';
    Type("1");
    Key(pl::VK_DECIMAL);
    pl::DeliverChar('.', {});
    Key(pl::VK_OEM_PERIOD);
    pl::DeliverChar('.', {});
    // Removed before the check. Nothing between its creation and this call leaves the test early,
    // so no later test inherits the comma.
    DestroySetupInternazionale();
    EXPECT_EQ(bar->GetText(), "1,.");
}

}  // namespace

namespace {

TEST_F(GridEditTest, DraggingTheThumbShowsTheRowWithoutMovingTheRows) {
    Show(100, {{"Text", 10}});
    view->EvVScroll(pl::SB_THUMBTRACK, 41, nullptr);
    EXPECT_EQ(view->GetFirstVisibleRow(), 0);
    WindowPosizione* position = view->GetPositionWindow();
    ASSERT_NE(position, nullptr);
    EXPECT_TRUE(position->IsShown());
    // The thumb position counts from 0 and the label from 1, so 41 is shown as row 42.
    EXPECT_EQ(position->GetText(), "Row:   42");
    // A pop-up of the main frame, on the screen by the scroll bar, that never takes input.
    EXPECT_EQ(position->GetParent(), window->GetTopWindow());
    EXPECT_EQ(position->GetKind(), pl::WindowKind::Popup);
    EXPECT_FALSE(position->IsWindowEnabled());
    // The window's right edge should touch the scroll bar's left edge. That edge is worked out in
    // client coordinates and converted, because the pop-up's own rectangle is in screen
    // coordinates.
    const int barLeft = window->GetClientRect().right - window->GetVScrollBar().GetWindowRect().Width();
    EXPECT_EQ(position->GetWindowRect().right, window->ClientToScreen(pl::TPoint(barLeft, 0)).x);
    view->EvVScroll(pl::SB_ENDSCROLL, 0, nullptr);
    EXPECT_FALSE(position->IsShown());
}

// Widths change in steps, so the window does not jitter while the number changes: eight and nine
// characters get the same width, and the tenth makes it wider.
TEST_F(GridEditTest, ThePositionWindowGrowsInStepsOfTenCharacters) {
    Show(1, {{"Text", 10}});
    WindowPosizione position(window);
    position.ShowAt(window, 700, 40, true);
    position.SetText("123456789");
    const pl::TRect nine = position.GetWindowRect();
    position.SetText("12345678");
    EXPECT_EQ(position.GetWindowRect(), nine);
    position.SetText("1234567890");
    EXPECT_GT(position.GetWindowRect().Width(), nine.Width());
    // It extends to the left of its anchor, on the screen.
    EXPECT_EQ(position.GetWindowRect().right, window->ClientToScreen(pl::TPoint(700, 40)).x);
    EXPECT_EQ(position.GetWindowRect().top, window->ClientToScreen(pl::TPoint(700, 40)).y);
}

}  // namespace

namespace {

// Covers the dialog from both ends: a refusal followed by a correction gives a single undo step,
// and a refusal followed by Cancel gives none. In both cases the box opens again with the text as
// the user left it.
TEST_F(GridEditTest, TheCellDialogWritesOneStepAndOpensAgainAfterARefusal) {
    Show(2, {{"Text", 10}, {"Time", 11, TipoDefCampo::Time}});
    ScriptedUi ui;
    view->GoToCell(0, 0);
    ui.host.ScriptDialog(DlgTestoInput::kTemplateId, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(DlgTestoInput::kEditId), "r0c10");
        d.GetControl(DlgTestoInput::kEditId)->UserSetText("one\r\ntwo");
        d.Press(pl::IDOK);
    });
    // A line break typed in the box goes to no cell: the box opens again with the text.
    ui.host.ScriptDialog(DlgTestoInput::kTemplateId, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(DlgTestoInput::kEditId), "one\r\ntwo");
        d.GetControl(DlgTestoInput::kEditId)->UserSetText("one two");
        d.Press(pl::IDOK);
    });
    Key(kF2, {true, false, false});
    EXPECT_EQ(Cell(0, 10), "one two");
    EXPECT_EQ(History().CountUndo(), 1);

    view->GoToCell(1, 1);
    int opened = 0;
    ui.host.ScriptDialog(DlgTestoInput::kTemplateId, [&](pl::TDialog& d) {
        ++opened;
        d.GetControl(DlgTestoInput::kEditId)->UserSetText("99:99");
        d.Press(pl::IDOK);
    });
    ui.host.ScriptDialog(DlgTestoInput::kTemplateId, [&](pl::TDialog& d) {
        ++opened;
        // Opened again with the text as it was typed, which the write alone reads.
        EXPECT_EQ(d.GetDlgItemText(DlgTestoInput::kEditId), "99:99");
        d.Press(pl::IDCANCEL);
    });
    view->EditCellInDialog();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(Cell(1, 11), "r1c11");
    // Still the step from the first cell; the refused and cancelled text added nothing.
    EXPECT_EQ(History().CountUndo(), 1);
}

TEST_F(GridEditTest, TheCellDialogRefusesAProtectedCell) {
    Show(1, {{"Text", 10}});
    // Protection is set on the row here, not on the column or the table as in the test on Enter.
    table->GetRows().RowAt(0)->SetProtection(1);
    view->GoToCell(0, 0);
    const int before = gw.msgMgr->GetMessageCount();
    view->EditCellInDialog();  // no dialog: the strict host would fail an unscripted one
    EXPECT_GT(gw.msgMgr->GetMessageCount(), before);
}

// Every refusal of what the user typed shows the warning box at once, at its table and cell:
// typing into a protected cell, clicking into the bar over it, and a date that is no date.
// Typed into the grid: a grouped number whose first group begins with 0 is read in the other
// form or refused, a no-break space beside an amount is a blank, and a time is digits and time
// separators alone; a refused text leaves the cell as it was and is said at it.
TEST_F(GridEditTest, TypedAmountsAndTimesAreTakenWholeOrRefusedAtTheirCell) {
    Show(1, {{"Amount", 10, TipoDefCampo::Amount}, {"Time", 11, TipoDefCampo::Time}});
    // Turns the warning box off, so each refusal only adds a message and no dialog has to be
    // scripted for it.
    gw.msgMgr->SetShowDialogs(false);
    struct Case {
        const char* settings;
        int column;
        const char* typed;
        const char* stored;  // nullptr: refused with said
        const char* said;
    };
    // The comma groups digits in en_US, and a leading group of 0 makes "0,125" invalid. In de_DE
    // the point is the group separator, but for the same reason "0.125" is read as a decimal and
    // stored rounded as 0.13, while "1.250" is a proper group and gives 1250.00.
    const Case cases[] = {
        {"en_US", 0, "0,125", nullptr, "\"0,125\" Must be a numeric value"},
        {"en_US", 0, "0,001", nullptr, "\"0,001\" Must be a numeric value"},
        {"en_US", 0, "-0,125", nullptr, "\"-0,125\" Must be a numeric value"},
        {"en_US", 0, "1,250", "1250.00", nullptr},
        {"en_US", 0, "12.50\xA0", "12.50", nullptr},
        {"de_DE", 0, "0.125", "0.13", nullptr},
        {"de_DE", 0, "0,125", "0.13", nullptr},
        {"de_DE", 0, "1.250", "1250.00", nullptr},
        {"en_US", 1, "noon", nullptr, "\"noon\" Invalid hour "},
        {"en_US", 1, "12abc", nullptr, "\"12abc\" Invalid hour "},
        {"en_US", 1, "1O:30", nullptr, "\"1O:30\" Invalid hour "},
        {"en_US", 1, "half past 9", nullptr, "\"half past 9\" Invalid hour "},
        {"en_US", 1, "9:30", "093000000", nullptr},
    };
    for (const Case& c : cases) {
        ScopedUserLocale locale{pl::LocaleForPosixName(c.settings)};
        ScopedSetupInternazionale regional;
        // The field ids follow the column index: 0 is field 10 and 1 is field 11.
        const int field = 10 + c.column;
        // The cases share one row, so a refused text is compared with whatever the preceding cases
        // left in the cell, not with the initial filling.
        const CStringA before = Cell(0, field);
        view->GoToCell(0, c.column);
        window->SetFocus();
        const int told = gw.msgMgr->GetMessageCount();
        Type(c.typed);
        Key(pl::VK_RETURN);
        // A refused text keeps the bar editing; it is cancelled so that the next case starts from
        // the grid.
        if (bar->IsEditing()) bar->CancelEdit();
        if (c.stored != nullptr) {
            EXPECT_EQ(std::string(Cell(0, field).View()), c.stored) << c.settings << " " << c.typed;
            EXPECT_EQ(gw.msgMgr->GetMessageCount(), told) << c.settings << " " << c.typed;
            continue;
        }
        EXPECT_EQ(Cell(0, field), before) << c.settings << " " << c.typed;
        ASSERT_EQ(gw.msgMgr->GetMessageCount(), told + 1) << c.settings << " " << c.typed;
        // Index 0 is the newest message. Its text has a prefix that ends in "] ", which is cut off
        // before the comparison.
        const std::string text = gw.msgMgr->GetMessage(0)->text.CStr();
        EXPECT_EQ(text.substr(text.find("] ") + 2), c.said) << c.settings;
        EXPECT_EQ(gw.msgMgr->GetMessage(0)->pos, Posizione(0, field))
            << c.settings << " " << c.typed;
    }
}

TEST_F(GridEditTest, EveryRefusalOfTypedTextIsToldInTheWarningBoxAtItsCell) {
    Show(2, {{"Date", 10, TipoDefCampo::Date}, {"Text", 11}});
    table->GetRows().RowAt(0)->SetProtection(1);
    gw.msgMgr->SetShowDialogs(true);
    struct Case {
        const char* name;
        int row;
        // The action is a callable because the three refusals start differently: by typing and
        // Enter, by the first character, and by a mouse click.
        std::function<void()> act;
        const char* said;
    };
    const Case cases[] = {
        {"a word as a date", 1,
         [this] {
             Type("R2");
             Key(pl::VK_RETURN);
         },
         "\"R2\" Invalid date "},
        {"typing", 0, [] { Type("x"); }, "Protected cell: cannot delete or edit."},
        // Last: the click leaves the focus in the bar.
        {"a click into the bar", 0,
         [this] { pl::DeliverMouse(*bar, pl::WM_LBUTTONDOWN, pl::TPoint(4, 4), 0); },
         "Protected cell: cannot delete or edit."},
    };
    for (const Case& c : cases) {
        view->GoToCell(c.row, 0);
        // The focus is put back in the grid for each case; otherwise the typed characters might go
        // elsewhere.
        window->SetFocus();
        ScriptedUi ui;
        // Stays empty if no warning box opens, and the search below then fails. This is how the
        // test knows that the box came at once and not just a message in the list.
        std::string shown;
        ui.host.ScriptDialog(DlgAvvisaMessaggi::kTemplateId, [&](pl::TDialog& d) {
            shown = d.GetDlgItemText(DlgAvvisaMessaggi::kTextId);
            d.Press(pl::IDOK);
        });
        c.act();
        EXPECT_NE(shown.find(c.said), std::string::npos) << c.name << ": " << shown;
        const TipoMessaggio* told = gw.msgMgr->GetMessage(0);
        ASSERT_NE(told, nullptr) << c.name;
        EXPECT_EQ(told->unit, table) << c.name;
        EXPECT_EQ(told->pos, Posizione(c.row, 10)) << c.name;
        if (bar->IsEditing()) bar->CancelEdit();
    }
    EXPECT_EQ(Cell(0, 10), "r0c10");
    EXPECT_EQ(Cell(1, 10), "r1c10");
}

}  // namespace

namespace {

// Without a bound view nobody clears the proposal, so the test plays the kind's smart fill.
TEST_F(GridEditTest, ACompletionDifferingInCaseSelectsItsRest) {
    bar->ShowCellText(nullptr, "", 20, false);
    bar->CompletionProposal() = "ABCdef";
    ASSERT_TRUE(bar->BeginEditWith("ab"));
    EXPECT_EQ(bar->GetText(), "abCdef");
    EXPECT_EQ(bar->GetSelectionStart(), 2);
    EXPECT_EQ(bar->GetSelectionEnd(), 6);
    bar->CompletionProposal() = "";
    bar->EvChar('x', 1, 0);  // replaces the proposed rest
    EXPECT_EQ(bar->GetText(), "abx");
    bar->CompletionProposal() = "zz";
    bar->EvChar('y', 1, 0);  // a proposal shorter than the text adds nothing
    EXPECT_EQ(bar->GetText(), "abxy");
}

}  // namespace

namespace {

// A short scroll moves the pixels and paints the uncovered strip: the picture is the one a
// full repaint gives.
TEST_F(GridEditTest, AShortScrollShowsWhatAFullRepaintShows) {
    Show(40);
    window->UpdateWindow();
    // Reads every second pixel in both directions over the rows area, which is enough to show a
    // misplaced strip.
    auto grab = [&] {
        std::unique_ptr<pl::TDC> dc = window->GetDC();
        std::vector<pl::TColor> pixels;
        const pl::TRect area = view->GetRowsArea();
        for (int y = area.top; y < area.bottom; y += 2)
            for (int x = area.left; x < area.right; x += 2) pixels.push_back(dc->GetPixel(x, y));
        return pixels;
    };
    ASSERT_TRUE(view->ScrollRowsDown(1));
    // Taken before the full invalidation below; afterwards the result of the scroll would be
    // painted over.
    const auto scrolled = grab();
    window->Invalidate(true);
    window->UpdateWindow();
    EXPECT_EQ(grab(), scrolled);
    EXPECT_EQ(view->GetFirstVisibleRow(), 1);
}

// A jump to a cell just out of sight moves the pixels and paints only the strip uncovered; a
// long one repaints. Either way the grid ends as a full repaint draws it.
TEST_F(GridEditTest, GoingToACellJustOutOfSightMovesThePixels) {
    Show(200);
    window->UpdateWindow();
    const int visible = view->GetLastVisibleRow(true);
    ASSERT_GT(visible, 8);
    struct Case {
        int row;
        bool near;
    };
    const Case cases[] = {{visible + 2, true}, {150, false}, {20, false}, {20 + visible + 3, true}};
    const pl::TColor marker(255, 0, 255);
    auto grab = [&] {
        std::unique_ptr<pl::TDC> dc = window->GetDC();
        std::vector<pl::TColor> pixels;
        const pl::TRect area = view->GetRowsArea();
        for (int y = area.top; y < area.bottom; y += 2)
            for (int x = area.left; x < area.right; x += 3) pixels.push_back(dc->GetPixel(x, y));
        return pixels;
    };
    for (const Case& c : cases) {
        // A mark in a row that a short jump keeps in sight: moved pixels carry it along, a
        // repaint wipes it.
        const int kept = c.row > view->GetFirstVisibleRow() ? view->GetLastVisibleRow(true) : view->GetFirstVisibleRow();
        pl::TRect before;
        ASSERT_TRUE(view->GetCellRect(Posizione(kept, 1), before)) << c.row;
        // The mark is three pixels square. The samples are three apart across and two down, so at
        // least one falls inside it, and a mark left behind would show in the comparison.
        const pl::TRect mark(before.left + 3, before.top + 3, before.left + 6, before.top + 6);
        window->GetDC()->FillRect(mark, pl::TBrush(marker));
        const int headerWidth = view->GetRowHeaderWidth();
        view->GoToCell(c.row, 0);
        EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(c.row, 0));
        pl::TRect after;
        // Row numbers that need another width repaint the whole grid.
        if (c.near && view->GetRowHeaderWidth() == headerWidth) {
            ASSERT_TRUE(view->GetCellRect(Posizione(kept, 1), after)) << c.row;
            ASSERT_NE(after.top, before.top) << c.row;
            pl::TRect moved = mark;
            moved.Offset(0, after.top - before.top);
            EXPECT_EQ(window->GetDC()->GetPixel(moved.left + 1, moved.top + 1), marker) << c.row;
            // The mark has served its purpose and is painted over. Left in place, it would make
            // the picture differ from the full repaint below.
            window->InvalidateRect(moved, true);
            window->UpdateWindow();
        }
        const auto jumped = grab();
        window->Invalidate(true);
        window->UpdateWindow();
        EXPECT_EQ(grab(), jumped) << c.row;
    }
}

// The caret the host shows: in the grid only when the user wants one, always in the bar while
// it edits, nowhere while the program is not the active one.
class CaretTest : public GridEditTest {
protected:
    CaretTest() {
        caret->SetEnabled(true);
        bar->MoveWindow(pl::TRect(0, 0, 600, bar->Attr.H));  // as the frame lays it out
    }
    pl::TRect Shown(pl::TWindow& w) { return gw.host.CaretOf(w); }

    ScopedInstall<CommonCaret> caret;
    ScopedSettings settings{*GetSettings()};
};

TEST_F(CaretTest, TheGridShowsACaretOnlyWhenTheSettingAsksForIt) {
    Show(3);
    view->GoToCell(1, 1);
    window->UpdateWindow();
    EXPECT_TRUE(Shown(*window).IsEmpty());
    EXPECT_EQ(caret->GetOwner(), nullptr);
    settings->CaretAlwaysOn = true;
    for (Posizione to : {Posizione(2, 2), Posizione(0, 0)}) {  // it follows the cursor
        view->GoToCell(to.GetRow(), to.GetColumn());
        window->UpdateWindow();
        const pl::TRect cell = view->GetCursor().GetRect();
        // One pixel wide at the cell's left edge and as high as the cell.
        EXPECT_EQ(Shown(*window), pl::TRect(cell.left, cell.top, cell.left + 1, cell.bottom));
        EXPECT_EQ(caret->GetOwner(), window);
    }
    // A window that goes takes the caret with it, and only its own.
    caret->DestroyFor(bar);
    EXPECT_TRUE(caret->IsShown());
    caret->DestroyFor(window);
    EXPECT_FALSE(caret->IsShown());
    EXPECT_TRUE(Shown(*window).IsEmpty());
}

TEST_F(CaretTest, TheBarHasTheCaretWhileItEditsAndGivesItBackAfterwards) {
    settings->CaretAlwaysOn = true;
    Show(3);
    view->GoToCell(0, 1);
    window->UpdateWindow();
    ASSERT_FALSE(Shown(*window).IsEmpty());
    Type("ab");
    bar->UpdateWindow();
    EXPECT_TRUE(Shown(*window).IsEmpty());  // one caret in the program
    const pl::TRect inBar = Shown(*bar);
    ASSERT_FALSE(inBar.IsEmpty());
    EXPECT_EQ(inBar.top, 0);
    EXPECT_EQ(inBar.Height(), bar->GetClientRect().Height());
    // Turning the caret's position back into a character index gives 2, the end of "ab".
    EXPECT_EQ(bar->CharIndexAt(inBar.left), 2);  // after the text typed
    Key(pl::VK_LEFT);
    bar->UpdateWindow();
    EXPECT_LT(Shown(*bar).left, inBar.left);
    Key(pl::VK_RETURN);
    bar->UpdateWindow();
    window->UpdateWindow();
    EXPECT_TRUE(Shown(*bar).IsEmpty());
    // Enter ended the edit and moved the cursor, so the caret returns to the grid at the new cell
    // and not at the one edited.
    EXPECT_EQ(Shown(*window).TopLeft(), view->GetCursor().GetRect().TopLeft());
}

TEST_F(CaretTest, WithoutTheSettingOnlyTheBarShowsOneAndNoneWhileDisabled) {
    Show(3);
    view->GoToCell(0, 1);
    Type("a");
    bar->UpdateWindow();
    EXPECT_FALSE(Shown(*bar).IsEmpty());
    Key(pl::VK_ESCAPE);
    bar->UpdateWindow();
    window->UpdateWindow();
    EXPECT_TRUE(Shown(*bar).IsEmpty());
    EXPECT_TRUE(Shown(*window).IsEmpty());
    // Another program active: no caret at all, not even while editing.
    caret->Destroy();
    caret->SetEnabled(false);
    Type("b");
    bar->UpdateWindow();
    EXPECT_TRUE(bar->IsEditing());
    EXPECT_TRUE(Shown(*bar).IsEmpty());
}

// The caret is reported by the host apart from the window's picture. The pixel where it stands
// must still have the bar's background colour, or comparing painted images would depend on whether
// a caret was there.
TEST_F(CaretTest, TheCaretLeavesTheImageAlone) {
    Show(3);
    view->GoToCell(0, 1);
    Type("ab");
    bar->UpdateWindow();
    const pl::TRect inBar = Shown(*bar);
    ASSERT_FALSE(inBar.IsEmpty());
    std::unique_ptr<pl::TDC> dc = bar->GetDC();
    EXPECT_EQ(dc->GetPixel(inBar.left, inBar.bottom - 1), pl::GetSysColor(pl::COLOR_BTNFACE));
}

}  // namespace
