/*
 * Drives the grid with simulated clicks, drags, wheel turns and popup choices, and checks the
 * cursor, selection, scrolling, widths, menus and undo steps that result. Show has to come first
 * in a test, since it builds the table, opens the view and makes the window active. Points are
 * worked out from the view's current layout, so they hold only until a scroll or a new width moves
 * things. Complete clicks go through the host, while gestures examined halfway are sent as single
 * messages, with the host's clock moved on by hand. Answers to dialogs and popups are queued
 * before the input that opens them.
 */
#include "view/kdtview.h"

#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/accel.h"
#include "platform/input.h"
#include "platform/vkeys.h"
#include "support/gridwindow.h"
#include "support/gridwithbar.h"
#include "support/scriptedui.h"
#include "tables/dlgcoldativis.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/windowtestoins.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// How far the tests move the clock for one step of drag scrolling: one such advance must give
// exactly one scroll, so it has to agree with the interval the view uses.
constexpr u32 kTick = 50;

class GridMouseTest : public grid::GridWithBarTest {
protected:
    void Show(int rows, int columns = 3) {
        std::vector<grid::Col> cols;
        // Column i shows field 10 + i: column 1 is field 11, which is why a cell's text is later
        // read with 11 and not with 1.
        for (int i = 0; i < columns; ++i) cols.push_back({"C" + std::to_string(i), 10 + i});
        table = grid::AddTable(doc, 103, "Transactions", cols, 10);
        grid::FillRows(*table, rows);
        window = gw.Open(doc);
        view = window->ShowTable(103, -1, -1, -1);
        // The first click into a window that is not active only makes it active.
        if (!window->IsActive()) gw.host.Click(*window, CellPoint(0, 0));
        // A failed ASSERT leaves only Show, not the test that called it.
        ASSERT_TRUE(window->IsActive());
    }
    // The middle of a cell on screen.
    pl::TPoint CellPoint(int row, int column) const {
        pl::TRect r;
        EXPECT_TRUE(view->GetCellRect(Posizione(row, column), r));
        return pl::TPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static pl::TPoint Inside(const pl::TRect& r) { return pl::TPoint(r.left + 2, r.top + 2); }
    // The height is fixed at the middle of the titles, so that x alone decides which column, or
    // which edge of it, is hit.
    int TitleY() const { return view->GetColumnsArea().top + view->GetTitleRowHeight() / 2; }
    // Sends one message and nothing more. The keys tell which buttons are held: a move with 0
    // means that the button was let go.
    void Mouse(u32 msg, pl::TPoint p, u32 keys) { pl::DeliverMouse(*window, msg, p, keys); }
    void Key(u32 vk, pl::KeyMods mods = {}) {
        const int cmd = window->GetAcceleratorTable()->TranslateKey(vk, mods.shift, mods.ctrl, mods.alt);
        ASSERT_GE(cmd, 0);
        window->RouteCommand(cmd);
    }
    // Where no popup was shown the list is empty, and the comparison fails instead of following a
    // null pointer.
    std::vector<int> PopupIds() const {
        std::vector<int> ids;
        const pl::TMenu* menu = gw.host.LastPopup();
        for (int i = 0; menu != nullptr && i < menu->GetMenuItemCount(); ++i)
            ids.push_back(menu->Item(i).id);
        return ids;
    }
};

TEST_F(GridMouseTest, AClickSelectsTheCellAndShiftClickExtendsFromTheAnchor) {
    Show(20);
    gw.host.Click(*window, CellPoint(2, 1));
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(2, 1));
    gw.host.Click(*window, CellPoint(5, 2), pl::MK_SHIFT);
    EXPECT_EQ(view->GetSelection().GetAnchor(), Posizione(2, 1));
    EXPECT_EQ(view->GetSelection().GetBottomRight(), Posizione(5, 2));
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(2, 1));
    // The click includes its release, which must have ended the drag that the press began.
    EXPECT_FALSE(view->IsDragging());
}

TEST_F(GridMouseTest, PressesOnTheHeadersSelectWholeRowsColumnsOrTheTable) {
    Show(20);
    const pl::TRect rows = view->GetRowsArea();
    // The x lies in the row headers and the y is borrowed from a cell of row 4, so the press falls
    // on that row's header.
    gw.host.Click(*window, pl::TPoint(rows.left + 2, CellPoint(4, 0).y));
    EXPECT_TRUE(view->GetSelection().IsRowSelection());
    EXPECT_EQ(view->GetSelection().GetTopLeft(), Posizione(4, 0));
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(4, 0));
    gw.host.Click(*window, pl::TPoint(view->GetColumnRect(1).left + 5, TitleY()));
    EXPECT_TRUE(view->GetSelection().IsColumnSelection());
    EXPECT_EQ(view->GetSelection().GetBottomRight(), Posizione(19, 1));
    const pl::TRect corner = view->GetCornerRect();
    gw.host.Click(*window, pl::TPoint(corner.left + 2, corner.top + 2));
    // The whole table counts as a selection of rows and of columns at once.
    EXPECT_TRUE(view->GetSelection().IsRowSelection() && view->GetSelection().IsColumnSelection());
    // The row buttons keep the column.
    gw.host.Click(*window, CellPoint(3, 2));
    gw.host.Click(*window, Inside(view->GetLastRowButtonRect()));
    // Only the row changes, to 19 as the last of 20; column 2 is still that of the click before.
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(19, 2));
    gw.host.Click(*window, Inside(view->GetFirstRowButtonRect()));
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(0, 2));
}

TEST_F(GridMouseTest, HoldingThePointerBelowTheGridScrollsBySquareOfTitleRowsEachTick) {
    Show(500);
    const pl::TRect rows = view->GetRowsArea();
    const int title = view->GetTitleRowHeight();
    ASSERT_GT(title, 0);
    const pl::TPoint start = CellPoint(1, 1);
    // A bare press, since a full click would release the button and end the drag under test.
    Mouse(pl::WM_LBUTTONDOWN, start, pl::MK_LBUTTON);
    ASSERT_TRUE(view->IsDragging());
    // Just below the grid: nothing, however long it is held.
    Mouse(pl::WM_MOUSEMOVE, pl::TPoint(start.x, rows.bottom + 1), pl::MK_LBUTTON);
    gw.host.Advance(3 * kTick);
    EXPECT_EQ(view->GetFirstVisibleRow(), 0);
    // Three title rows below: nine rows with the move and nine more at each tick.
    Mouse(pl::WM_MOUSEMOVE, pl::TPoint(start.x, rows.bottom + 3 * title), pl::MK_LBUTTON);
    // The rows scrolled are the square of the title heights below the grid: three give 3 * 3 = 9.
    // The move scrolls at once, from 0 to 9, and the first tick goes on to 18. One pixel below is
    // no full title height and gives 0.
    EXPECT_EQ(view->GetFirstVisibleRow(), 9);
    gw.host.Advance(kTick);
    EXPECT_EQ(view->GetFirstVisibleRow(), 18);
    EXPECT_EQ(view->GetSelection().GetAnchor(), Posizione(1, 1));
    // The moving end of the selection follows the last row in sight, while the anchor stays at row
    // 1 although that has scrolled away.
    EXPECT_EQ(view->GetSelection().GetExtent().GetRow(), view->GetLastVisibleRow(false));
    // A move without the button ends the drag: the ticks stop scrolling.
    Mouse(pl::WM_MOUSEMOVE, pl::TPoint(start.x, rows.bottom + 3 * title), 0);
    EXPECT_FALSE(view->IsDragging());
    // The mouse capture must go with the drag, or the window would keep getting input meant for
    // others.
    EXPECT_EQ(pl::TWindow::GetCapture(), nullptr);
    gw.host.Advance(3 * kTick);
    EXPECT_EQ(view->GetFirstVisibleRow(), 18);
}

TEST_F(GridMouseTest, AboveTheGridScrollingStartsAtTheTitlesTopEdge) {
    Show(500);
    view->ScrollToRow(100);
    const pl::TPoint start = CellPoint(102, 0);
    Mouse(pl::WM_LBUTTONDOWN, start, pl::MK_LBUTTON);
    // The titles' top edge is one title height above the first row, and one squared is one row:
    // 100 becomes 99.
    Mouse(pl::WM_MOUSEMOVE, pl::TPoint(start.x, view->GetGridArea().top), pl::MK_LBUTTON);
    EXPECT_EQ(view->GetFirstVisibleRow(), 99);
    Mouse(pl::WM_LBUTTONUP, pl::TPoint(start.x, view->GetGridArea().top), 0);
    // The release came while the pointer was still above the rows, so only an ended drag keeps the
    // view at 99 through these ticks.
    gw.host.Advance(2 * kTick);
    EXPECT_EQ(view->GetFirstVisibleRow(), 99);
}

TEST_F(GridMouseTest, ATitlesLastFourPixelsDragTheWidthAsOneEditViewStep) {
    Show(5);
    // Kept for the whole test. It serves again after the undo because the column then has its
    // first width back.
    const pl::TRect col = view->GetColumnRect(0);
    const int before = view->GetColumnWidth(0);
    // Five pixels from the edge selects the column; three starts a width drag.
    gw.host.Click(*window, pl::TPoint(col.right - 5, TitleY()));
    EXPECT_TRUE(view->GetSelection().IsColumnSelection());
    Mouse(pl::WM_MOUSEMOVE, pl::TPoint(col.right - 3, TitleY()), 0);
    EXPECT_EQ(window->GetPointerId(), 3008);
    Mouse(pl::WM_LBUTTONDOWN, pl::TPoint(col.right - 3, TitleY()), pl::MK_LBUTTON);
    EXPECT_TRUE(view->IsResizingColumn());
    // The width is the release point less the column's left edge, 40 pixels here. No move comes
    // between press and release, so the release alone must set it.
    Mouse(pl::WM_LBUTTONUP, pl::TPoint(col.left + 40, TitleY()), 0);
    EXPECT_FALSE(view->IsResizingColumn());
    EXPECT_EQ(window->GetPointerId(), pl::TWindow::kArrowPointer);
    // The width is kept in tenths of a millimetre (96 dpi here) and shown from them again.
    const int tenths = static_cast<int>(40 / (96.0L / 254));
    ColonnaList stored;
    table->GetViews().GetView(stored, view->GetCurrentViewId());
    TipoColonna first;
    ASSERT_TRUE(stored.GetColumnAt(0, first));
    EXPECT_EQ(first.GetDefinedWidth(), tenths);
    // Both conversions cut off the fraction: 40 pixels are 105.8 tenths, kept as 105, and these
    // come back as 39.7 pixels, shown as 39. Comparing with 40 would fail.
    EXPECT_EQ(view->GetColumnWidth(0), static_cast<int>(tenths * (96.0L / 254)));
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoEditView);
    EXPECT_TRUE(table->IsModified());
    window->RouteCommand(CmUndoId);
    EXPECT_EQ(view->GetColumnWidth(0), before);
    // Released left of the column: nothing changes and no step is taken.
    Mouse(pl::WM_LBUTTONDOWN, pl::TPoint(col.right - 1, TitleY()), pl::MK_LBUTTON);
    // Left of the column the width would be negative, so the drag is dropped.
    Mouse(pl::WM_LBUTTONUP, pl::TPoint(col.left - 3, TitleY()), 0);
    EXPECT_EQ(view->GetColumnWidth(0), before);
    // The undo above took the only step away; a count of 1 would mean that the dropped drag had
    // recorded one.
    EXPECT_EQ(History().CountUndo(), 0);
    Mouse(pl::WM_MOUSEMOVE, CellPoint(1, 1), 0);
    EXPECT_EQ(window->GetPointerId(), pl::TWindow::kArrowPointer);
}

TEST_F(GridMouseTest, AWheelNotchAwayFromTheUserBringsThreeEarlierRows) {
    Show(100);
    view->ScrollToRow(10);
    // A notch is 120: one away from the user goes from row 10 to 7, and two towards the user go
    // six rows on, to 13.
    gw.host.Wheel(120);
    EXPECT_EQ(view->GetFirstVisibleRow(), 7);
    gw.host.Wheel(-240);
    EXPECT_EQ(view->GetFirstVisibleRow(), 13);
}

TEST_F(GridMouseTest, TheRightButtonOffersWhatSuitsThePlaceUnderIt) {
    Show(5);
    gw.host.RightClick(*window, CellPoint(1, 1));
    EXPECT_EQ(PopupIds(), (std::vector<int>{2173, 2172, 2147, 0, 2551, 2177}));
    const pl::TMenu* menu = gw.host.LastPopup();
    EXPECT_EQ(menu->Item(0).text, "Copy");
    EXPECT_EQ(menu->Item(5).text, "Add row");
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(0, 0));  // the cursor stays

    gw.host.RightClick(*window, pl::TPoint(view->GetColumnRect(1).left + 5, TitleY()));
    EXPECT_EQ(PopupIds(), (std::vector<int>{220, 2201}));

    // With a step to undo, Undo comes first; picking it undoes.
    view->GoToCell(2, 1);
    // An edit through the bar gives the history a step, without which the next popup would not
    // offer Undo.
    bar->BeginEditWith(CStringA("x"));
    ASSERT_TRUE(bar->Commit());
    table->SetPersistent(true);
    // Queued beforehand because the popup is shown and answered within the right click.
    gw.host.AnswerPopup(CmUndoId);
    gw.host.RightClick(*window, pl::TPoint(view->GetRowsArea().left + 2, CellPoint(1, 0).y));
    EXPECT_EQ(PopupIds(), (std::vector<int>{2169, 0, 2175, 2176, 2178, 2179, 2180, 0, 2182, 2183,
                                           0, 2186}));
    CStringA text;
    table->GetCellText(2, 11, text);
    // Row 2 of field 11 has its filled-in text again and not the typed "x", so the choice from the
    // popup was carried out.
    EXPECT_EQ(text, "r2c11");
}

TEST_F(GridMouseTest, TheContextKeyShowsTheMenuBarsTextsAtTheWindowsCorner) {
    Show(5);
    // The menu has the same entries as a right click on a cell, but here the texts keep their
    // ampersand and shortcut. With no pointer position to go by, it opens at the corner of the
    // client area.
    window->RouteCommand(CmContextMenuId);
    EXPECT_EQ(PopupIds(), (std::vector<int>{2173, 2172, 2147, 0, 2551, 2177}));
    EXPECT_EQ(gw.host.LastPopup()->Item(0).text, "&Copy\bCtrl+C");
    EXPECT_EQ(gw.host.LastPopupPoint(), pl::ClientToScreen(*window, pl::TPoint(0, 0)));
}

TEST_F(GridMouseTest, DoubleClickOnTheCornerTogglesTwoLineTitlesKeptInTheViews) {
    Show(5);
    const int oneLine = view->GetTitleRowHeight();
    const pl::TRect corner = view->GetCornerRect();
    gw.host.DoubleClick(*window, pl::TPoint(corner.left + 2, corner.top + 2));
    // The count stored in the table's views and the height on screen are checked separately, since
    // either could change without the other.
    EXPECT_EQ(table->GetViews().GetHeaderLines(), 2);
    EXPECT_EQ(view->GetTitleRowHeight(), 2 * oneLine);
    gw.host.DoubleClick(*window, pl::TPoint(corner.left + 2, corner.top + 2));
    EXPECT_EQ(table->GetViews().GetHeaderLines(), 1);
    EXPECT_EQ(view->GetTitleRowHeight(), oneLine);
}

TEST_F(GridMouseTest, DoubleClickOnATitleEditsItsColumnAsOneEditViewStep) {
    Show(5);
    ScriptedUi ui;
    // Works out the point at each call, because the edits below change the widths and so move the
    // titles.
    auto titleOf = [this](int c) {
        const pl::TRect r = view->GetColumnRect(c);
        return pl::TPoint((r.left + r.right) / 2, TitleY());
    };
    // Fetches the view afresh each time, so the same call sees the column before and after an
    // undo.
    auto stored = [this](int index) {
        ColonnaList list;
        table->GetViews().GetView(list, view->GetCurrentViewId());
        TipoColonna column;
        EXPECT_TRUE(list.GetColumnAt(index, column));
        return column;
    };
    const int before = view->GetColumnWidth(1);
    // Cleared so that the mark found later comes from this edit alone, and so that the undo has an
    // unmodified state to return to.
    table->SetModified(false);
    std::string name;
    ui.host.ScriptDialog(DlgColDatiVis::kTemplateId, [&name](pl::TDialog& d) {
        name = d.GetControl(DlgColDatiVis::kNameId)->GetText();
        d.GetControl(DlgColDatiVis::kHeaderId)->UserSetText("Renamed");
        d.GetControl(DlgColDatiVis::kWidthId)->UserSetText("5");
        d.Press(pl::IDOK);
    });
    gw.host.DoubleClick(*window, titleOf(1));
    EXPECT_EQ(name, "C1");
    EXPECT_EQ(stored(1).GetHeader(), "Renamed");
    // The dialog takes centimetres and the column keeps tenths of a millimetre, so 5 becomes 500.
    // On screen that is 188.98 pixels, cut to 188.
    EXPECT_EQ(stored(1).GetDefinedWidth(), 500);
    EXPECT_EQ(view->GetColumnWidth(1), static_cast<int>(500 * (96.0L / 254)));  // shown at once
    EXPECT_EQ(view->GetCursorCell(), Posizione(view->GetFirstVisibleRow(), 1));
    EXPECT_TRUE(table->IsModified());
    ASSERT_EQ(History().CountUndo(), 1);
    EXPECT_EQ(History().GetUndoOp()->GetName(), kUndoEditView);
    EXPECT_EQ(History().GetUndoOp()->GetKind(), static_cast<u32>(OperazioneUndo::StateOnly));
    window->RouteCommand(CmUndoId);
    EXPECT_EQ(stored(1).GetHeader(), "C1");
    EXPECT_EQ(view->GetColumnWidth(1), before);
    EXPECT_FALSE(table->IsModified());
    // Cancelled: no step, but the cursor still goes to the column.
    ui.host.AnswerDialog(DlgColDatiVis::kTemplateId, pl::IDCANCEL);
    // Moves the cursor away from column 2 and the first visible row, so that finding it there
    // shows the double click moved it even though the dialog was cancelled.
    view->GoToCell(3, 0);
    gw.host.DoubleClick(*window, titleOf(2));
    EXPECT_EQ(History().CountUndo(), 0);
    EXPECT_EQ(view->GetCursorCell(), Posizione(view->GetFirstVisibleRow(), 2));
    EXPECT_EQ(stored(2).GetHeader(), "C2");
}

// The column hidden from its own title leaves the cursor on the column that took its place, or
// on the last one still shown: never on a column the view no longer has.
TEST_F(GridMouseTest, HidingTheLastColumnFromItsTitleLeavesTheCursorOnAShownColumn) {
    Show(5);
    ScriptedUi ui;
    ui.host.ScriptDialog(DlgColDatiVis::kTemplateId, [](pl::TDialog& d) {
        // The click turns the box over and does not set it: the column is shown at first, so one
        // click hides it.
        d.GetControl(DlgColDatiVis::kVisibleId)->UserClick();
        d.Press(pl::IDOK);
    });
    const pl::TRect last = view->GetColumnRect(2);
    gw.host.DoubleClick(*window, pl::TPoint((last.left + last.right) / 2, TitleY()));
    ASSERT_EQ(view->GetColumnCount(), 2);
    // With two columns left the last index is 1. The cursor cell, the cursor itself and the
    // selection are each checked, as any of them could still point at column 2.
    EXPECT_EQ(view->GetCursorCell(), Posizione(view->GetFirstVisibleRow(), 1));
    EXPECT_EQ(view->GetCursor().GetColumn(), 1);
    EXPECT_EQ(view->GetSelection().GetBottomRight().GetColumn(), 1);
}

TEST_F(GridMouseTest, TabClicksShowTheTableOrViewUnderThem) {
    // Made visible to have a tab of its own; the last click of the test needs a second table to go
    // to.
    grid::AddTable(doc, 101, "Accounts", {{"Account", 1}}, 1)->SetVisible(true);
    Show(5);
    TipoVisteList views = table->GetViews();
    ColonnaList second(CStringA("Second"));
    views.GetView(second, 1);
    // The id and name are set after view 1 has been copied in, so that the copy is stored as view
    // 2 beside the first and does not take its place.
    second.SetViewId(2);
    second.SetName(CStringA("Second"), false);
    views.StoreView(second);
    table->SetViews(views);
    view->Refresh();
    gw.host.ImageOf(*window);  // painted: the tabs have their widths
    const pl::TRect viewTabs = view->GetViewTabArea();
    // One tab width and three pixels from the left edge lies just inside the second tab.
    gw.host.Click(*window, pl::TPoint(viewTabs.left + view->GetViewTabWidth() + 3, viewTabs.top + 3));
    EXPECT_EQ(view->GetCurrentViewId(), 2);
    const pl::TRect tableTabs = view->GetTableTabArea();
    // Accounts has the first table tab, so a point near the left edge leads from table 103 to 101.
    gw.host.Click(*window, pl::TPoint(tableTabs.left + 3, tableTabs.top + 3));
    EXPECT_EQ(window->GetCurrentDataUnit()->GetId(), 101);
}

}  // namespace
