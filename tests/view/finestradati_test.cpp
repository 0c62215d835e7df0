/*
 * Drives a document window with routed commands, command enablers and window messages, and checks
 * the effects on the document, the views and the window manager. The doubles for the document's
 * kind, the text bar and the view append a word to one shared log when they are called, so a test
 * can compare both who was reached and in which order. The fixture empties that log and builds a
 * three-row table before each test. A test then opens a window on the document and usually shows
 * table 103 in it before sending anything, since the grid's commands and mouse messages need a
 * view.
 */
#include "view/finestradati.h"

#include "base/impostazionibase.h"
#include "documents/kelaction.h"
#include "platform/accel.h"
#include "platform/scopedinstall.h"
#include "platform/vkeys.h"
#include "support/gridwindow.h"
#include "support/scriptedui.h"
#include "tables/stileriga.h"
#include "view/barratesto.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The log lives in a function-level static, so it outlives a single test and would carry entries
// over if SetUp did not clear it.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// A kind with a command of its own (5000) and an enabler that keeps 5001 disabled.
class KindWithCommands : public KelAction {
public:
    using KelAction::KelAction;
    // Fills in the command and returns true when the id is known here; other ids fall through to
    // the base class, so the commands KelAction finds itself keep working.
    bool Find(KindCommand& command) override {
        if (command.id == 5000) {
            command.handler = [] { Heard().push_back("kind 5000"); };
            return true;
        }
        if (command.id == 5001) {
            command.handler = [] { Heard().push_back("kind 5001"); };
            // The handler is set as well, yet the command must come out disabled: this shows that
            // an enabler outranks the mere presence of a handler.
            command.enabler = [](pl::TCommandEnabler& ce) { ce.Enable(false); };
            return true;
        }
        return KelAction::Find(command);
    }
};

// A text-entry bar that edits, knows command 6000 and accepts or refuses its commit.
class EditingBar : public BarraTesto {
public:
    bool IsEditing() const override { return editing; }
    // Logs the attempt before the state changes. A refusal leaves editing true, so the next
    // command meets an editing bar again and causes another commit attempt.
    bool Commit() override {
        Heard().push_back(accept ? "commit" : "commit refused");
        if (accept) editing = false;
        return accept;
    }
    // Claims nothing but command 6000. For other ids the false answer is what makes the window
    // commit the edit before it routes the command further.
    bool Find(pl::TEventInfo& ev) override {
        if (ev.kind != pl::TEventInfo::Kind::Command || ev.id != 6000) return false;
        Heard().push_back("bar 6000");
        return true;
    }
    KDTView* GetView() const override { return nullptr; }
    void Unbind(KDTView*) override {}

    bool editing = true;
    bool accept = true;
};

// A grid that says which mouse messages reach it.
class ClickView : public KDTView {
public:
    using KDTView::KDTView;
    void EvLButtonDown(u32, pl::TPoint&) override { Heard().push_back("left"); }
    void EvRButtonDown(u32, pl::TPoint&) override { Heard().push_back("right"); }
    void EvRButtonDblClk(u32, pl::TPoint&) override { Heard().push_back("right double"); }
};

// Shared setup: a document whose kind is KindWithCommands and whose table 103 has one text column
// and three rows. The document is declared after the window support, so it is destroyed first.
class DataWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Heard().clear();
        doc.SetAction(std::make_unique<KindWithCommands>(&doc));
        table = grid::AddTable(doc, 103, "Transactions", {{"A", 10}}, 1);
        grid::FillRows(*table, 3);
    }
    // Asks the window the way a menu would: a fresh enabler for the id goes through the routing,
    // and its final state is the answer.
    bool Enabled(FinestraDati& w, int id) {
        pl::TCommandEnabler ce(id);
        w.RouteCommandEnable(ce);
        return ce.IsEnabled();
    }

    grid::GridWindow gw;
    KelCartella doc;
    KDTabDati* table = nullptr;
};

// The first 5000 is routed before a bar is installed and so logs no commit. The six expected
// entries are that call, the bar's own 6000, an accepted commit followed by 5000, and two refused
// commits after which neither 2145 nor 5000 runs.
TEST_F(DataWindowTest, CommandsGoToTheBarWhileItEditsThenToTheViewKindAndDocument) {
    FinestraDati* w = gw.Open(doc);
    ASSERT_NE(w->ShowTable(103, -1, -1, -1), nullptr);
    EXPECT_TRUE(w->RouteCommand(5000));
    EditingBar bar;
    // The bar is declared before its guard, so the guard is released while the bar still exists.
    ScopedInstall<BarraTesto> installed(&bar);
    EXPECT_TRUE(w->RouteCommand(6000));  // the bar's own: no commit
    EXPECT_TRUE(bar.editing);
    EXPECT_TRUE(w->RouteCommand(5000));  // another: the edit is committed first
    EXPECT_FALSE(bar.editing);
    bar.editing = true;
    bar.accept = false;
    doc.SetModified(true);
    EXPECT_TRUE(w->RouteCommand(2145));  // a refused commit swallows Ctrl+S: nothing is saved
    EXPECT_TRUE(w->RouteCommand(5000));
    // Still modified, which proves that the save command did not get past the refused commit.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Heard(), (std::vector<std::string>{"kind 5000", "bar 6000", "commit", "kind 5000", "commit refused",
                                                 "commit refused"}));
}

TEST_F(DataWindowTest, EnablersAskViewKindAndDocumentThenWhoeverHandlesTheCommand) {
    FinestraDati* a = gw.Open(doc);
    a->ShowTable(103, -1, -1, -1);
    EXPECT_FALSE(Enabled(*a, 2145));  // the document's: only while modified
    doc.SetModified(true);
    EXPECT_TRUE(Enabled(*a, 2145));
    EXPECT_FALSE(Enabled(*a, 5001));  // the kind's enabler decides
    EXPECT_TRUE(Enabled(*a, 5000));   // the kind handles it
    EXPECT_FALSE(Enabled(*a, 5999));  // nobody does
    // Next Window wants two windows, Previous Window three.
    struct Caso { int windows; bool next, previous; };
    // The window counts must rise from case to case, because the loop below opens windows and
    // closes none.
    const Caso casi[] = {{1, false, false}, {2, true, false}, {3, true, true}};
    for (const Caso& k : casi) {
        while (gw.winMgr->Count() < k.windows) gw.Open(doc)->ShowTable(103, -1, -1, -1);
        EXPECT_EQ(Enabled(*a, 2247), k.next) << k.windows;
        EXPECT_EQ(Enabled(*a, 2248), k.previous) << k.windows;
    }
}

// A document opens in a frame activated before its window had a view: the window is the
// active one all the same, and its first click is the view's.
TEST_F(DataWindowTest, AWindowShownInTheActiveFrameTakesItsFirstClick) {
    FinestraDati* w = gw.Open(doc);
    auto* view = new ClickView(table, w);  // the window finds it as the table's view
    gw.viewMgr->AddView(view);
    // The frame has to be the active one before the table is shown; otherwise the test would not
    // cover a view arriving in a frame that is already active.
    ASSERT_EQ(gw.client->GetActiveMDIChild(), w->GetParent());
    ASSERT_EQ(w->ShowTable(103, -1, -1, -1), view);
    EXPECT_TRUE(w->IsActive());
    w->SendMessage(pl::WM_LBUTTONDOWN, 0, pl::MAKELPARAM(60, 60));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"left"}));
}

// The click that activates is swallowed, so the log holds the later left, right and right double
// click and not the first left one. A single right click on an inactive window is dropped without
// activating it, while a right double click does activate.
TEST_F(DataWindowTest, TheFirstClickIntoAnInactiveWindowOnlyActivatesIt) {
    FinestraDati* w = gw.Open(doc);
    auto* view = new ClickView(table, w);  // the window finds it as the table's view
    gw.viewMgr->AddView(view);
    ASSERT_EQ(w->ShowTable(103, -1, -1, -1), view);
    // The second parameter names the frame being activated. Zero is not this window's frame, so
    // the window takes the message as its own deactivation.
    w->SendMessage(pl::WM_MDIACTIVATE, 0, 0);  // another frame's activation
    EXPECT_FALSE(w->IsActive());
    const pl::TParam2 at = pl::MAKELPARAM(60, 60);
    w->SendMessage(pl::WM_RBUTTONDOWN, 0, at);  // dropped, and still inactive
    EXPECT_FALSE(w->IsActive());
    w->SendMessage(pl::WM_LBUTTONDOWN, 0, at);
    EXPECT_TRUE(w->IsActive());
    w->SendMessage(pl::WM_LBUTTONDOWN, 0, at);
    w->SendMessage(pl::WM_RBUTTONDOWN, 0, at);
    w->SendMessage(pl::WM_RBUTTONDBLCLK, 0, at);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"left", "right", "right double"}));
    // Another frame's activation makes it inactive again; a right double click only activates.
    w->SendMessage(pl::WM_MDIACTIVATE, 0, 0);
    EXPECT_FALSE(w->IsActive());
    w->SendMessage(pl::WM_RBUTTONDBLCLK, 0, at);
    EXPECT_TRUE(w->IsActive());
    // Still the three earlier entries: the double click that activated the window did not reach
    // the view.
    EXPECT_EQ(Heard().size(), 3u);
    // Its own frame's activation makes it active and the document's main window.
    w->SendMessage(pl::WM_MDIACTIVATE, 0, 0);
    w->SendMessage(pl::WM_MDIACTIVATE, 0, reinterpret_cast<pl::TParam2>(w->GetParent()));
    EXPECT_TRUE(w->IsActive());
    EXPECT_EQ(doc.GetMainWindow(), w);
}

// A wheel notch is 120 units and changes the zoom by 5 against the sign of the delta: 240 from 100
// gives 100 - 10 = 90. The result is then held within the limits, so 32 - 5 = 27 becomes 30.
TEST(ZoomAfterWheel, FivePointsANotchBetween30And300) {
    struct Caso { int zoom, delta, result; };
    const Caso casi[] = {
        {100, -120, 105},  // towards the user: larger
        {100, 120, 95},
        {100, 240, 90},
        {32, 120, 30},     // not below 30
        {30, 120, 30},
        {300, -120, 300},  // not above 300
    };
    for (const Caso& k : casi) EXPECT_EQ(ZoomAfterWheel(k.zoom, k.delta), k.result) << k.zoom << " " << k.delta;
}

TEST_F(DataWindowTest, CtrlWheelChangesTheZoomAndRebuildsTheStylesOnlyWhenItChanges) {
    // Changes go to scoped settings, so the zoom set here does not leak into other tests.
    ScopedSettings zoomed(*GetSettings());
    zoomed->Zoom = 32;
    FinestraDati* w = gw.Open(doc);
    w->ShowTable(103, -1, -1, -1);
    // The low word carries the key state and the high word the wheel delta, so this is one notch
    // with Ctrl held.
    const pl::TParam1 away = pl::MAKEWPARAM(pl::MK_CONTROL, 120);
    w->SendMessage(pl::WM_MOUSEWHEEL, away, 0);
    EXPECT_EQ(GetSettings()->Zoom, 30);
    // Called for its side effect: it puts a style in the cache, so that the count can show whether
    // the next wheel message empties it. That message leaves the zoom at 30.
    GetRowStyle(0);
    ASSERT_GT(gw.styles.Count(), 0);
    w->SendMessage(pl::WM_MOUSEWHEEL, away, 0);
    EXPECT_EQ(GetSettings()->Zoom, 30);
    EXPECT_GT(gw.styles.Count(), 0);  // unchanged zoom: the styles stay
}

// A lone window bears the plain caption. Once there are two, both are numbered, and the newest
// gets 1: opening the second turns the first one's caption into ":2".
TEST_F(DataWindowTest, CaptionsNumberTheWindowsOfADocument) {
    ASSERT_TRUE(doc.SetPath("/tmp/books.ac2"));
    FinestraDati* first = gw.Open(doc);
    CStringA caption;
    doc.GetCaption(caption);
    const std::string plain(caption.View());
    ASSERT_NE(plain.find("books"), std::string::npos);
    EXPECT_EQ(first->GetParent()->GetCaption(), plain);
    FinestraDati* second = gw.Open(doc);
    EXPECT_EQ(second->GetParent()->GetCaption(), plain + ":1");
    EXPECT_EQ(first->GetParent()->GetCaption(), plain + ":2");
    // The frame's caption is overwritten by hand so that the refresh has something to restore;
    // without this the check below would pass even if the refresh did nothing.
    second->GetParent()->SetCaption("changed");
    second->Refresh(KelWinMgr::RefreshCaptionOnly);
    EXPECT_EQ(second->GetParent()->GetCaption(), plain + ":1");
    EXPECT_EQ(gw.winMgr->FindByFrame(second->GetParent()), second);
}

TEST_F(DataWindowTest, OnlyTheLastWindowOfAModifiedDocumentAsksBeforeClosing) {
    FinestraDati* first = gw.Open(doc);
    FinestraDati* second = gw.Open(doc);
    doc.SetModified(true);
    // No answer is scripted at this point: with another window still open on the document, closing
    // must not ask.
    EXPECT_TRUE(first->CanClose());
    gw.winMgr->RemoveWindow(second);
    ScriptedUi ui;
    ui.host.AnswerMessageBox(pl::IDCANCEL);
    EXPECT_FALSE(first->CanClose());
    // After this the document is still modified and the window is still its last, but closing asks
    // no more; the one scripted answer was used up above.
    first->ForgetDocument();
    EXPECT_TRUE(first->CanClose());
    // The second window goes back into the manager before the fixture is torn down.
    gw.winMgr->AddWindow(second);
}

TEST_F(DataWindowTest, TheGridsKeysArriveAsCommands) {
    FinestraDati* w = gw.Open(doc);
    const pl::TAccelTable* keys = w->GetAcceleratorTable();
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->Entries().size(), 72u);
    struct Caso { u32 vk; bool shift, ctrl, alt; int command; };
    // Modifiers must match exactly: Ctrl+Shift+Right has a command, while Ctrl+Alt+Right has none
    // and gives -1.
    const Caso casi[] = {
        {pl::VK_F(2), false, false, false, 2546}, {pl::VK_F(2), true, false, false, 2547},
        {'C', true, true, false, 2179},             {pl::VK_INSERT, false, true, false, 2173},
        {pl::VK_RIGHT, false, true, true, -1},      {pl::VK_RIGHT, true, true, false, 2561},
        {pl::VK_NEXT, false, false, true, 2583},    {pl::VK_SPACE, false, true, false, 2577},
        {pl::VK_RETURN, true, true, false, 2575},   {pl::VK_TAB, true, false, false, 2538},
        {pl::VK_APPS, false, false, false, 2554},   {pl::VK_F(9), true, false, false, 2259},
    };
    for (const Caso& k : casi)
        EXPECT_EQ(keys->TranslateKey(k.vk, k.shift, k.ctrl, k.alt), k.command) << k.vk;
    // Backspace with Alt is looked up as a character, code 8, and not as a virtual key, so it
    // needs the other lookup.
    EXPECT_EQ(keys->TranslateChar(8, true), 2169);  // Alt+Backspace undoes
}

TEST_F(DataWindowTest, ATabsTooltipNamesItsTable) {
    FinestraDati* w = gw.Open(doc);
    KDTView* view = w->ShowTable(103, -1, -1, -1);
    // The tab areas are known only after painting; a mouse move before it would find no tab to
    // name.
    gw.host.ImageOf(*w);  // painted, so the tabs are registered
    const pl::TRect tab = view->GetTableTabArea();
    w->SendMessage(pl::WM_MOUSEMOVE, 0, pl::MAKELPARAM(tab.left + 4, tab.top + 4));
    EXPECT_EQ(w->GetToolTipText(), "Table:Transactions");
    const pl::TRect cells = view->GetCellArea();
    w->SendMessage(pl::WM_MOUSEMOVE, 0, pl::MAKELPARAM(cells.left + 4, cells.top + 4));
    EXPECT_EQ(w->GetToolTipText(), "");
}

}  // namespace
