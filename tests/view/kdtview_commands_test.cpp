/*
 * Tests how the grid view answers commands and change notices: menus, enablers, repainting, tab
 * tooltips, table and view switching, F6 and the copy mark. The fixture builds a document with one
 * table, shows it in a window inside a test frame and sends command ids through that window, as
 * the frame would. Results are read back from the view, the table, the menu bar, the message list
 * or a kind that logs the cell commands it gets. The undo history and the copy source are reached
 * through global functions, so a test's state there lasts beyond a single command, and the fixture
 * clears the copy source at the end.
 */
#include "view/kdtview.h"

#include "documents/kelaction.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "platform/accel.h"
#include "platform/input.h"
#include "platform/vkeys.h"
#include "base/msgmgr.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipovistelist.h"
#include "support/gridwindow.h"
#include "support/gridwithbar.h"
#include "support/scriptedui.h"
#include "view/cursore.h"
#include "view/finestradati.h"
#include "view/sorgentecopy.h"
#include "view/windowtestoins.h"
#include "view/zonacopia.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using grid::Col;

// A kind with a menu of its own that records the cell commands it is given.
class MenuKind : public KelAction {
public:
    using KelAction::KelAction;
    // Index 0 alone has a menu; the bar test below accordingly finds one extra title, between
    // Options and Window.
    int GetMenuId(int index) override { return index == 0 ? 7400 : 0; }
    int GetMenuTitleId(int index) override { return index == 0 ? 7410 : 0; }
    // Logs the call before doing anything else, so the log holds the text as it was handed over
    // even when the rows are then removed. The return value is whatever the test put in answer.
    bool ExecuteCellCommand(int tableId, int row, int field, CStringA command) override {
        commands.push_back({tableId, row, field, command.CStr()});
        if (removeRowsOnCommand) {
            // Shrinks the table from its end down to one row without notifying the views here, so
            // the cursor has to be brought back by whoever issued the command. The table id must
            // exist in the document, since the pointer is used unchecked.
            KDTabDati* table = GetCartella()->FindTable(tableId);
            while (table->RowCount() > 1) table->GetRows().RemoveRow(table->RowCount() - 1);
        }
        return answer;
    }
    // One logged call; field is the column's field id (10, 11 or 12 in the fixture's table), not
    // its position on screen.
    struct Command {
        int tableId, row, field;
        std::string text;
    };
    std::vector<Command> commands;
    // False by default, so a test that wants the command to count as run must set it first.
    bool answer = false;
    bool removeRowsOnCommand = false;
};

// Keeps the raw pointer to the kind beside the document that owns it, so that tests can steer its
// answers and read its log.
class GridCommandsTest : public grid::GridWithBarTest {
protected:
    // The pointer is taken before the move, because owned is empty afterwards. It stays valid only
    // while the document keeps this action.
    GridCommandsTest() {
        auto owned = std::make_unique<MenuKind>(&doc);
        kind = owned.get();
        doc.SetAction(std::move(owned));
    }
    // The copy source is a global pointer that may point into this test's view; clearing it keeps
    // it from dangling into the next test.
    ~GridCommandsTest() override { SetCopySource(nullptr); }

    // Fills the rows before the window opens, so the view starts on a complete table. The columns
    // sit at positions 0, 1 and 2 with field ids 10, 11 and 12; tests use positions for the cursor
    // and ids for cell text.
    KDTView* Show(int rows, pl::TSize size = {800, 600}) {
        table = grid::AddTable(doc, 103, "Transactions", {{"Date", 10}, {"Text", 11}, {"Amount", 12}},
                               10);
        grid::FillRows(*table, rows);
        window = gw.Open(doc, size);
        view = window->ShowTable(103, -1, -1, -1);
        return view;
    }
    bool Command(int id) { return window->RouteCommand(id); }
    // The frame's popup with that title, its enablers run as when it opens.
    pl::TMenu* Popup(const std::string& title) {
        // The bar can be null: one test below clears it on purpose.
        pl::TMenu* menus = gw.frame->GetMenu();
        if (menus == nullptr) return nullptr;
        for (int i = 0; i < menus->GetMenuItemCount(); ++i)
            if (menus->Item(i).text == title) {
                pl::TMenu* popup = menus->GetSubMenu(i);
                // Item texts, enabled states and check marks are refreshed here, so a popup
                // fetched earlier may show an outdated state. Call Popup again after each change.
                gw.frame->RunMenuEnablers(*popup);
                return popup;
            }
        // Callers use the result unchecked, so a renamed title shows up as a crash in them rather
        // than as a failed expectation.
        return nullptr;
    }
    MenuKind* kind = nullptr;
};

// --- the menu bar -------------------------------------------------------------------------------

TEST_F(GridCommandsTest, TheActiveDocumentWindowShowsTheDocumentMenusThenTheKindsWindowAndHelp) {
    Show(3);
    pl::TMenu* menu = gw.frame->GetMenu();
    ASSERT_NE(menu, nullptr);
    std::vector<std::string> titles;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) titles.push_back(menu->Item(i).text);
    EXPECT_EQ(titles, (std::vector<std::string>{"&File", "&Edit", "&Data", "Fo&rmat", "&Options",
                                                "Exchange rate&1", "&Window", "&?"}));
    EXPECT_NE(menu->FindCommand(2240), nullptr);  // Window > New Window
    EXPECT_NE(menu->FindCommand(5000), nullptr);  // the kind's own menu
    // 0 is the answer of a view whose window is active; the next test gets 1 from one whose window
    // is not.
    EXPECT_EQ(view->SetMenuBar(), 0);
}

TEST_F(GridCommandsTest, AViewWhoseWindowIsNotTheActiveOneLeavesTheBarAlone) {
    Show(3);
    KelCartella other;
    grid::AddTable(other, 7, "Other", {{"Text", 10}}, 1);
    // Opening this window makes it the active one, which puts the first window's view in the
    // background.
    FinestraDati* second = gw.Open(other);
    second->ShowTable(7, -1, -1, -1);
    // With the bar emptied first, a view that wrongly built its menus would leave a bar that is
    // not null.
    gw.frame->SetMenu(nullptr);
    EXPECT_EQ(view->SetMenuBar(), 1);
    EXPECT_EQ(gw.frame->GetMenu(), nullptr);
}

// --- enablers -----------------------------------------------------------------------------------

TEST_F(GridCommandsTest, UndoAndRedoItemsNameTheirStepOrSayThereIsNone) {
    Show(3);
    // Holds copies of the text and state, because the menu items themselves change when the popup
    // is opened again.
    struct Item {
        std::string text;
        bool enabled;
        bool IsEnabled() const { return enabled; }
    };
    // Reads Undo and Redo by position, 0 and 1, since their texts are what changes. Each call
    // reruns the enablers and so sees the current history.
    auto items = [&] {
        pl::TMenu* edit = Popup("&Edit");
        return std::pair{Item{edit->Item(0).text, edit->Item(0).IsEnabled()},
                         Item{edit->Item(1).text, edit->Item(1).IsEnabled()}};
    };
    auto [undo, redo] = items();
    EXPECT_EQ(undo.text, "No undo");
    EXPECT_FALSE(undo.IsEnabled());
    EXPECT_EQ(redo.text, "No redo");
    EXPECT_FALSE(redo.IsEnabled());

    // A committed edit in the Text column puts one step named Edit on the undo side.
    view->GoToCell(1, 1);
    bar->BeginEditWith(CStringA("x"));
    ASSERT_TRUE(bar->Commit());
    std::tie(undo, redo) = items();
    // In a C++ literal \b is character 8, not a tab; it separates the step's name from the
    // shortcut.
    EXPECT_EQ(undo.text, "&Undo: Edit\bCtrl+Z");
    EXPECT_TRUE(undo.IsEnabled());
    EXPECT_EQ(redo.text, "No redo");
    // A tool-bar button's enabler keeps its own text; the menu bar's item takes the new one.
    gw.frame->GetMenu()->ModifyMenu(CmUndoId, pl::MF_BYCOMMAND, CmUndoId, "&Undo\bCtrl+Z");
    // The item was just reset to its plain text, so the full text expected below can only come
    // from routing this enabler, which has no menu behind it.
    pl::TCommandEnabler button(CmUndoId);
    window->RouteCommandEnable(button);
    EXPECT_FALSE(button.HasText());
    EXPECT_TRUE(button.IsEnabled());
    EXPECT_EQ(gw.frame->GetMenu()->FindCommand(CmUndoId)->text, "&Undo: Edit\bCtrl+Z");

    // Undoing the sole step moves it to the redo side: Undo has nothing left and Redo takes over
    // the name.
    ASSERT_TRUE(Command(CmUndoId));
    std::tie(undo, redo) = items();
    EXPECT_EQ(undo.text, "No undo");
    EXPECT_EQ(redo.text, "&Redo: Edit\bCtrl+Y");
    EXPECT_TRUE(redo.IsEnabled());

    // A step without a name shows the plain text, its shortcut after a character 7.
    auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::PutRowsBack, view, 0, 0);
    // The step saves row 0 as it stands and is pushed without a name, which leads to the plain
    // text.
    TipoRiga row;
    table->GetRow(0, row);
    step->SaveRow(row, 0);
    History().Push(std::move(step));
    std::tie(undo, redo) = items();
    EXPECT_EQ(undo.text, "&Undo operation\aCtrl+Z");
}

TEST_F(GridCommandsTest, RowStyleItemsAreCheckedForOneRowsStyleOnly) {
    Show(3);
    TipoRiga row;
    table->GetRow(0, row);
    // The first argument is the size in tenths of a point: 120 is 12 points, here bold and not
    // italic.
    row.SetStyle(MakeStyleNumber(120, true, false));
    ASSERT_TRUE(table->GetRows().SetRow(0, row));
    view->GoToCell(0, 0);
    // An item missing from the menu reads as unchecked too, so the expectations of true are the
    // ones that prove the item is there.
    auto checked = [&](int id) {
        pl::TMenu* format = Popup("Fo&rmat");
        const pl::TMenuItem* item = format->FindCommand(id);
        return item != nullptr && item->IsChecked();
    };
    // Size and bold are separate marks, so one style checks two items, while the neighbouring
    // size, italic and the default style stay clear.
    const struct {
        int id;
        bool checked;
    } cases[] = {{CmDefaultStyleId, false}, {CmSize10Id, false}, {CmSize12Id, true},
                 {CmBoldId, true},          {CmItalicId, false}};
    for (const auto& c : cases) EXPECT_EQ(checked(c.id), c.checked) << c.id;
    // Two rows selected, both bold 12 points: no check mark at all.
    table->GetRows().SetRow(1, row);
    // The cursor stands at row 0, so extending to row 1 selects two rows. Their styles are equal,
    // which shows that the number of rows decides and not a difference between them.
    view->GetSelection().SetExtent(Posizione(1, 0));
    EXPECT_FALSE(checked(CmSize12Id));
    EXPECT_FALSE(checked(CmBoldId));
}

TEST_F(GridCommandsTest, TableStateDecidesTheRowClipboardAndMemorizedLinesItems) {
    Show(2);
    // Asks through the window with an enabler tied to no menu item, so just the enabled state is
    // tested.
    const auto enabled = [&](int id) {
        pl::TCommandEnabler ce(id);
        window->RouteCommandEnable(ce);
        return ce.IsEnabled();
    };
    table->SetPersistent(true);
    EXPECT_TRUE(enabled(CmToMemorizedId));
    EXPECT_TRUE(enabled(CmMemorizedLinesId));
    // Protection turns off both memorized lines commands. Paste Rows is off here as well, but for
    // another reason, as the next step shows.
    table->SetProtected(true);
    EXPECT_FALSE(enabled(CmToMemorizedId));
    EXPECT_FALSE(enabled(CmFromMemorizedId));
    EXPECT_FALSE(enabled(CmPasteRowsId));
    // The table is still protected, yet Paste Rows becomes available once the row clipboard has a
    // unit and a row: the clipboard decides, not the protection.
    History().SetCurrentUnit(table);
    TipoRiga row;
    History().GetCopiedRows().AddRow(row);
    EXPECT_TRUE(enabled(CmPasteRowsId));
    EXPECT_FALSE(enabled(CmGoToOriginalRowId));  // not a report table
}

// --- reactions to changes -----------------------------------------------------------------------

TEST_F(GridCommandsTest, ChangedRowsRepaintOnlyTheirBandOfTheVisibleRows) {
    Show(1000);
    const pl::TRect rows = view->GetRowsArea();
    // The cases below need rows 500 and 600 to lie under the window's bottom edge, so a window
    // showing 100 rows or more would make them meaningless.
    ASSERT_LT(view->GetLastVisibleRow(false), 100);
    // Paints what is outstanding first and checks that nothing is left, so the returned area comes
    // from this notice alone. For HintRowsChanged, a is the first row and b the count: 5 and 496
    // cover rows 5 to 500, because 5 + 496 - 1 = 500.
    auto pending = [&](int code, int a, int b) {
        window->UpdateWindow();
        EXPECT_TRUE(gw.host.PendingPaint(*window).IsEmpty());
        gw.viewMgr->NotifyViews(table, code, a, b);
        return gw.host.PendingPaint(*window);
    };
    // Rows 5 to 500 with about 30 shown: from row 5 to the bottom of the rows area.
    EXPECT_EQ(pending(HintRowsChanged, 5, 496),
              pl::TRect(rows.left, view->GetRowRect(5).top, rows.right, rows.bottom));
    // Rows 2 and 3: their own band.
    EXPECT_EQ(pending(HintRowsChanged, 2, 2),
              pl::TRect(rows.left, view->GetRowRect(2).top, rows.right, view->GetRowRect(3).bottom));
    // Wholly below the visible rows, or another view's change: nothing.
    EXPECT_TRUE(pending(HintRowsChanged, 600, 10).IsEmpty());
    // For HintViewChanged the first value is a view id; the current id plus one is a view not on
    // screen.
    EXPECT_TRUE(pending(HintViewChanged, view->GetCurrentViewId() + 1, 0).IsEmpty());
    // Scrolled down, rows wholly above repaint nothing either.
    view->ScrollToRow(400);
    // Rows 10 to 14 lie above row 400. The repaint caused by scrolling is flushed inside pending
    // before the notice is sent.
    EXPECT_TRUE(pending(HintRowsChanged, 10, 5).IsEmpty());
}

TEST_F(GridCommandsTest, RemovingTheLastRowsBringsTheFirstVisibleRowAndTheCursorBack) {
    // The scroll position and the cursor are both put past row 9, which will be the last row, so
    // both have to move.
    Show(50);
    view->ScrollToRow(45);
    view->GoToCell(49, 1);
    while (table->RowCount() > 10) table->GetRows().RemoveRow(table->RowCount() - 1);
    // The notice follows the removal, so the view corrects itself against the table's new size of
    // ten rows.
    gw.viewMgr->NotifyViews(table, HintRowsRemoved, 10, 39);
    EXPECT_EQ(view->GetFirstVisibleRow(), 0);  // the ten rows left fill the window from the top
    // The row is clamped from 49 to 9, the last one left, and the column stays 1.
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(9, 1));
}

// --- tooltips -----------------------------------------------------------------------------------

TEST_F(GridCommandsTest, TabTooltipsNameTheTableOrTheView) {
    grid::AddTable(doc, 101, "Accounts", {{"Account", 1}}, 1);
    grid::AddTable(doc, 102, "Categories", {{"Group", 1}}, 2);
    Show(2);
    // Three tables are now visible, so their tabs answer to 100, 101 and 102, and 103 is past the
    // end. View tabs count from 200 in the same way; the table has one view, so 201 gives an empty
    // text.
    doc.FindTable(101)->SetVisible(true);
    doc.FindTable(102)->SetVisible(true);
    EXPECT_EQ(view->GetToolTipText(100), "Table:Accounts");
    EXPECT_EQ(view->GetToolTipText(102), "Table:Transactions");
    EXPECT_EQ(view->GetToolTipText(103), "");
    EXPECT_EQ(view->GetToolTipText(200), "View:Base");
    EXPECT_EQ(view->GetToolTipText(201), "");
}

// --- switching tables and views -----------------------------------------------------------------

TEST_F(GridCommandsTest, NextAndPreviousTableSkipHiddenTablesAndWrap) {
    grid::AddTable(doc, 101, "Accounts", {{"Account", 1}}, 1);
    grid::AddTable(doc, 102, "Hidden", {{"Group", 1}}, 2);
    Show(2);
    // The visible tables are now 101 and 103, with the hidden 102 between them, and the window
    // starts on 103.
    doc.FindTable(101)->SetVisible(true);
    doc.FindTable(102)->SetVisible(false);
    auto current = [&] { return window->GetCurrentDataUnit()->GetId(); };
    ASSERT_TRUE(Command(CmNextTableId));  // past the last visible table: the first
    EXPECT_EQ(current(), 101);
    Command(CmNextTableId);  // the hidden one is skipped
    EXPECT_EQ(current(), 103);
    Command(CmPreviousTableId);
    EXPECT_EQ(current(), 101);
    Command(CmPreviousTableId);  // before the first: the last visible
    EXPECT_EQ(current(), 103);
    doc.FindTable(101)->SetVisible(false);
    Command(CmNextTableId);  // the only visible table shows again
    EXPECT_EQ(current(), 103);
}

TEST_F(GridCommandsTest, AltPageKeysCycleTheFirstViewsOfTheTable) {
    Show(2);
    // The views are built up in a separate list, which reaches the table with SetViews below.
    TipoVisteList views = table->GetViews();
    for (int id = 2; id <= 12; ++id) {
        ColonnaList v(CStringA(("V" + std::to_string(id)).c_str()));
        // GetView fills v from view 1, so the new id and name must be set after it; otherwise they
        // would be overwritten by those of view 1.
        views.GetView(v, 1);
        v.SetViewId(id);
        v.SetName(CStringA(("V" + std::to_string(id)).c_str()), false);
        views.StoreView(v);
    }
    table->SetViews(views);
    // There are twelve views, one more than the keys reach: cycling covers positions 0 to 10. Next
    // from position 10 therefore returns to 0 and never gets to the view with id 12.
    ASSERT_EQ(table->GetViews().GetNthViewId(11, false), 12);
    const int atTen = table->GetViews().GetNthViewId(10, false);
    // Shows the starting view afresh each time, so no case depends on where the previous one
    // ended.
    auto from = [&](int viewId, int command) {
        window->ShowTable(103, viewId, -1, -1);
        Command(command);
        return view->GetCurrentViewId();
    };
    EXPECT_EQ(from(atTen, CmNextViewId), table->GetViews().GetNthViewId(0, false));
    EXPECT_EQ(from(atTen, CmPreviousViewId), table->GetViews().GetNthViewId(9, false));
    EXPECT_EQ(from(1, CmNextViewId), table->GetViews().GetNthViewId(1, false));
    EXPECT_EQ(from(1, CmPreviousViewId), atTen);  // Alt+PageUp starts at the eleventh
    // The table's own record of its current view follows the switch, not just the window.
    EXPECT_EQ(table->GetViews().GetCurrentViewId(), atTen);
}

// --- F6 and the copy marquee --------------------------------------------------------------------

TEST_F(GridCommandsTest, F6HandsTheCellsTextToTheKindAndClampsTheCursorWhenItRan) {
    Show(5);
    // An empty cell is still handed to the kind, as an empty text.
    CStringA empty;
    ASSERT_TRUE(table->SetCellText(2, 11, empty));
    view->GoToCell(2, 1);
    // The kind's answer is still false here, yet the command counts as handled.
    ASSERT_TRUE(Command(CmExecuteId));
    ASSERT_EQ(kind->commands.size(), 1u);
    EXPECT_EQ(kind->commands[0].text, "");
    EXPECT_EQ(kind->commands[0].row, 2);
    EXPECT_EQ(kind->commands[0].field, 11);
    // The cursor starts on the last of five rows and the kind cuts the table to one, so row 4 must
    // become row 0. The logged text r4c10, row 4 and field 10, was read before the rows went.
    view->GoToCell(4, 0);
    kind->answer = true;
    kind->removeRowsOnCommand = true;
    Command(CmExecuteId);
    EXPECT_EQ(kind->commands.back().text, "r4c10");
    EXPECT_EQ(view->GetCursor().GetPosition(), Posizione(0, 0));
}

// The kind's command would write into the row or insert lines at it: on a cell typing may not
// change, the kind is never asked and the user is told as typing tells.
TEST_F(GridCommandsTest, F6OnAProtectedOrLockedRowOrAProtectedColumnIsRefusedAndTold) {
    Show(5);
    // With dialogs off, the refusals are read back from the message manager.
    gw.msgMgr->SetShowDialogs(false);
    kind->answer = true;
    table->GetRows().RowAt(1)->SetProtection(1);
    table->GetRows().RowAt(2)->SetProtection(2);
    // The column is changed in local copies, so it has to go back step by step: into the column
    // list, into the table's views, and then to the screen with Refresh.
    ColonnaList columns;
    table->GetViews().GetView(columns, 1);
    TipoColonna amount;
    ASSERT_TRUE(columns.GetColumnAt(2, amount));
    amount.SetProtected(true);
    columns.ReplaceColumn(amount);
    table->GetViews().StoreView(columns);
    view->Refresh();
    // The last case is the counterpart: an unprotected row and column, where the kind must be
    // asked and no message may appear. Case 3/2 shares its row, so there the column alone causes
    // the refusal.
    const struct {
        int row, column, field;
        bool refused;
    } cases[] = {{1, 1, 11, true}, {2, 1, 11, true}, {3, 2, 12, true}, {3, 1, 11, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.column));
        kind->commands.clear();
        view->GoToCell(c.row, c.column);
        // Messages pile up over the cases, so the count is compared with its value just before the
        // command.
        const int told = gw.msgMgr->GetMessageCount();
        Command(CmExecuteId);
        EXPECT_EQ(kind->commands.size(), c.refused ? 0u : 1u);
        if (!c.refused) {
            EXPECT_EQ(gw.msgMgr->GetMessageCount(), told);
            continue;
        }
        ASSERT_EQ(gw.msgMgr->GetMessageCount(), told + 1);
        // Index 0 is the newest message: from the second refusal on, older ones are in the list
        // too.
        const TipoMessaggio* said = gw.msgMgr->GetMessage(0);
        EXPECT_NE(std::string(said->text.CStr()).find("Protected cell: cannot delete or edit."),
                  std::string::npos)
            << said->text.CStr();
        // The message's position pairs the row with the field id, for example 3 and 12 for column
        // 2.
        EXPECT_EQ(said->pos, Posizione(c.row, c.field));
    }
}

TEST_F(GridCommandsTest, MarkedCommandsDropTheMarqueeFirstAndEscapeOnlyDropsIt) {
    Show(5);
    TipoRiga copied;
    // Sets up what a copy leaves behind: the marked zone, the global source pointing at it, and a
    // row clipboard with its unit. The tests below check how much of this a command clears.
    auto mark = [&] {
        view->GetCopyZone().SetFromSelection(view->GetSelection());
        SetCopySource(&view->GetCopyZone());
        History().SetCurrentUnit(table);
        History().GetCopiedRows().AddRow(copied);
    };
    mark();
    Command(CmNextViewId);  // table and view switching keep the marquee
    EXPECT_EQ(GetCopySource(), &view->GetCopyZone());
    Command(CmEscapeId);
    // Dropping the marquee with Esc empties the row clipboard and forgets its unit as well.
    EXPECT_EQ(GetCopySource(), nullptr);
    EXPECT_EQ(History().GetCopiedRows().RowCount(), 0);
    EXPECT_EQ(History().GetCurrentUnit(), nullptr);
    // Without a marquee Esc leaves the row clipboard alone.
    History().SetCurrentUnit(table);
    History().GetCopiedRows().AddRow(copied);
    Command(CmEscapeId);
    EXPECT_EQ(History().GetCopiedRows().RowCount(), 1);
    // Undo is marked: the marquee goes even though there is nothing to undo.
    mark();
    Command(CmUndoId);
    EXPECT_EQ(GetCopySource(), nullptr);
}

// Every command of the grid with what it does to the copy mark: dropped before the operation
// runs, kept, or, for Copy, taken over by the new copy. Whatever a command asks is cancelled,
// and the selection lies on protected rows, so that Cut refuses before touching the mark itself.
TEST_F(GridCommandsTest, EachCommandDropsOrKeepsTheCopyMarkAsItsTableSays) {
    // The three outcomes are told apart by the global pointer alone: still the test's own mark,
    // null, or the view's copy zone.
    enum Mark { Kept, Dropped, Renewed };
    struct Case {
        int id;
        Mark mark;
    };
    // clang-format off
    std::vector<Case> cases = {
        {CmUndoId, Dropped},           {CmRedoId, Dropped},           {CmPrintId, Kept},
        {CmPreviewId, Kept},           {CmPageSetupId, Dropped},      {CmCopyId, Renewed},
        {CmCutId, Dropped},            {CmDeleteId, Dropped},         {CmPasteId, Kept},
        {CmNothingId, Kept},           {CmInsertRowsId, Dropped},     {CmAddRowsId, Dropped},
        {CmAddRowId, Dropped},         {CmPasteRowsId, Dropped},      {CmCopyRowsId, Dropped},
        {CmDeleteRowsId, Dropped},     {CmDuplicateRowsId, Dropped},  {CmProtectRowsId, Dropped},
        {CmUnprotectRowsId, Dropped},  {CmFromMemorizedId, Dropped},  {CmToMemorizedId, Dropped},
        {CmSearchId, Kept},            {CmSearchNextId, Kept},        {CmReplaceId, Kept},
        {CmGoToId, Kept},              {CmGoToOriginalRowId, Kept},   {CmExtractRowsId, Dropped},
        {CmCopyToSelectionsId, Dropped}, {CmMemorizedLinesId, Kept},  {CmSortRowsId, Dropped},
        {CmRestoreSortId, Dropped},    {CmMergeFileId, Dropped},      {CmExportDataId, Dropped},
        {CmExportHtmlId, Kept},        {CmImportDataId, Dropped},     {CmSetUpFieldsId, Dropped},
        {CmSelectViewId, Dropped},     {CmDefaultStyleId, Dropped},   {CmSize8Id, Dropped},
        {CmSize10Id, Dropped},         {CmSize12Id, Dropped},         {CmSize14Id, Dropped},
        {CmSize12BoldId, Dropped},     {CmSize14BoldId, Dropped},     {CmBoldId, Dropped},
        {CmItalicId, Dropped},         {CmStyleAsDefaultId, Kept},    {CmRowHeightId, Dropped},
        {CmAllRowHeightsId, Dropped},  {CmPageBreakId, Dropped},      {CmIgnoredId, Kept},
        {CmNextTableId, Kept},         {CmPreviousTableId, Kept},     {CmNextViewId, Kept},
        {CmPreviousViewId, Kept},      {CmContextMenuId, Kept},       {CmEditCellId, Kept},
        {CmEditInDialogId, Kept},      {CmEscapeId, Dropped},         {CmCopyFromAboveId, Kept},
        {CmCopyFromAboveNextId, Kept}, {CmExecuteId, Kept},
    };
    // clang-format on
    for (const int id :
         {2523, 2525, 2527, 2528, 2529, 2530, 2531, 2532, 2533, 2534, 2535, 2536, 2537, 2538, 2560,
          2562, 2564, 2565, 2566, 2567, 2568, 2569, 2570, 2571, 2572, 2573, 2574, 2575, 2576, 2577})
        cases.push_back({id, Kept});

    // ClearMark does nothing, so dropping this mark has no side effects and its address serves
    // purely as identity.
    struct Marked : SorgenteCopy {
        void ClearMark() override {}
    } mark;
    ScriptedUi ui;
    Show(5);
    for (const Case& c : cases) {
        // An earlier command may have switched the view or table, so every round goes back to
        // table 103 and takes the view anew.
        view = window->ShowTable(103, -1, -1, -1);
        // Repeated for each command, because earlier ones may have added rows or lifted the
        // protection. Rows are changed through a copy and written back with SetRow.
        for (int r = 0; r < table->RowCount(); ++r) {
            TipoRiga row;
            ASSERT_TRUE(table->GetRow(r, row));
            row.SetProtection(1);
            ASSERT_TRUE(table->SetRow(r, row));
        }
        view->GoToCell(1, 1);
        // Set last, right before the command, so nothing in the preparation can drop the mark.
        SetCopySource(&mark);
        Command(c.id);
        ui.host.TakeUnexpected();
        // Commands such as Edit Cell leave an open edit, which would otherwise run into the next
        // round.
        if (bar->IsEditing()) bar->CancelEdit();
        const SorgenteCopy* after = GetCopySource();
        switch (c.mark) {
        case Kept: EXPECT_EQ(after, &mark) << c.id; break;
        case Dropped: EXPECT_EQ(after, nullptr) << c.id; break;
        case Renewed: EXPECT_EQ(after, &view->GetCopyZone()) << c.id; break;
        }
        // The mark is a local variable, destroyed before the fixture's destructor runs, so the
        // global pointer must be cleared while it still exists.
        SetCopySource(nullptr);
    }
}

TEST_F(GridCommandsTest, CtrlLeftAndRightAreNotTheGridsCommands) {
    Show(2);
    // These four ids are exactly the gaps in the plain id list of the previous test, 2523 to 2538
    // and 2560 to 2577.
    for (const int id : {2524, 2526, 2561, 2563}) {
        pl::TEventInfo probe = pl::TEventInfo::ForCommand(id);
        probe.probe = true;
        EXPECT_FALSE(view->Find(probe)) << id;
    }
    // The counterpart: a neighbouring id that the view does know, which shows that the probe can
    // succeed.
    pl::TEventInfo probe = pl::TEventInfo::ForCommand(2523);
    probe.probe = true;
    EXPECT_TRUE(view->Find(probe));
}

}  // namespace
