/*
 * Checks the window layer's behaviour by driving a small application through a headless host. The
 * fixture starts the application, which builds a frame around an MDI client, and tests then add
 * document children holding panes. Input goes in through the host or the window calls. Command
 * handlers at pane, frame and application level append to one shared log, so its order and wording
 * show who answered what, while other tests read recorded events, pixels, rectangles or the host's
 * transcript. The log outlives each test and is emptied in the fixture's setup, and a window must
 * be created before the host can show it or draw it.
 */
#include "platform/window.h"

#include "platform/accel.h"
#include "platform/clip.h"
#include "platform/frame.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/input.h"
#include "platform/res.h"
#include "platform/vkeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Loaded on the first call and kept until the program ends, so the menu and the accelerator tables
// of every test come from one module.
const pl::ResModule& WinModelRes() {
    static const auto module = pl::ResModule::FromFile(KEL_TEST_RES_DIR "/winmodel.res");
    return *module;
}

// One list for the whole process, because panes, frames and the application all write to it and
// the tests compare the order across them.
std::vector<std::string>& Heard() {
    static std::vector<std::string> heard;
    return heard;
}

// A window whose table answers a few commands and says what it heard.
class Pane : public pl::TWindow {
public:
    Pane(pl::TWindow* parent, std::string name) : pl::TWindow(parent), m_name(std::move(name)) {}
    // The static table is built once and shared by all panes, which is why the object itself is
    // passed to Dispatch. The base is asked only when this table has no answer.
    bool Find(pl::TEventInfo& ev) override {
        static const auto table = pl::TResponseTable<Pane>()
                                      .Command(100, &Pane::Cm100)
                                      .Enabler(101, &Pane::Ce101)
                                      .CommandRange(200, 209, &Pane::CmRange)
                                      .Message(pl::WM_USER, &Pane::EvUser);
        return table.Dispatch(*this, ev) || pl::TWindow::Find(ev);
    }
    // Read by Ce101 at each query, so a test can flip it between two queries and see the answer
    // change.
    bool enable101 = false;
    std::vector<pl::u32> timers;
    std::vector<std::string> activations;

protected:
    void EvTimer(pl::u32 id) override { timers.push_back(id); }
    // Activation names child frames, not the panes inside them, so the pane compares with its
    // parent. It logs "off" for any activation that goes to another window or to none.
    void EvMDIActivate(pl::TWindow* activated, pl::TWindow*) override {
        activations.push_back(activated == GetParent() ? "on" : "off");
    }

private:
    void Cm100() { Heard().push_back(m_name + " 100"); }
    void Ce101(pl::TCommandEnabler& ce) { ce.Enable(enable101); }
    void CmRange(int id) { Heard().push_back(m_name + " " + std::to_string(id)); }
    // Doubling the first parameter shows that it arrives intact and that the result travels back
    // to the sender: 21 gives 42.
    pl::TResult EvUser(pl::TParam1 p1, pl::TParam2) { return static_cast<pl::TResult>(p1 * 2); }
    std::string m_name;
};

// A derived class whose table comes before its base's.
class SpecialPane : public Pane {
public:
    using Pane::Pane;
    // Command 100 is in both tables and stops here, so Pane's handler does not run. Command 201 is
    // missing here and falls through to Pane's range.
    bool Find(pl::TEventInfo& ev) override {
        static const auto table = pl::TResponseTable<SpecialPane>().Command(100, &SpecialPane::Cm100);
        return table.Dispatch(*this, ev) || Pane::Find(ev);
    }

private:
    void Cm100() { Heard().push_back("special 100"); }
};

// A document child frame hands its activation to the window inside, as the program's does.
class DocChild : public pl::TMDIChild {
public:
    using pl::TMDIChild::TMDIChild;

protected:
    // The message carries the window losing activation first and the one gaining it second, the
    // reverse of this method's parameters. Swapped, the pane would log "on" and "off" for the
    // wrong windows.
    void EvMDIActivate(pl::TWindow* activated, pl::TWindow* deactivated) override {
        if (GetClientWindow() != nullptr)
            GetClientWindow()->SendMessage(pl::WM_MDIACTIVATE, reinterpret_cast<pl::TParam1>(deactivated),
                                           reinterpret_cast<pl::TParam2>(activated));
    }
};

class Frame : public pl::TMDIFrame {
public:
    explicit Frame(pl::TMDIClient& client) : pl::TMDIFrame("Kelmor", 0, client) {}
    // Quit has both a handler and an enabler here. The enabler decides its state, so Quit shows as
    // disabled although a handler exists.
    bool Find(pl::TEventInfo& ev) override {
        static const auto table = pl::TResponseTable<Frame>()
                                      .Command(2141, &Frame::CmNew)
                                      .Command(2145, &Frame::CmSave)
                                      .Command(24310, &Frame::CmQuit)
                                      .Enabler(24310, &Frame::CeQuit);
        return table.Dispatch(*this, ev) || pl::TMDIFrame::Find(ev);
    }

private:
    // As the program's recent-file list does: items go in front of Quit as the popup opens.
    void CeQuit(pl::TCommandEnabler& ce) {
        // The enabler must belong to a menu item, since the code needs its menu and position.
        // Querying 24310 with a plain command enabler fails the test at the next line.
        auto* item = dynamic_cast<pl::TMenuItemEnabler*>(&ce);
        ASSERT_NE(item, nullptr);
        pl::TMenu& menu = item->GetMenu();
        // A negative position means the item is absent. Without this check each opening of the
        // popup would insert the pair again.
        if (menu.PositionOf(2164) < 0) {
            // With Quit at position 3, the file goes in at 3 and the separator at 4, leaving Quit
            // at 5. This relies on GetPosition() still giving 3 at the second insertion; if it
            // followed Quit to 4, the separator would land behind Quit.
            menu.InsertMenu(item->GetPosition(), pl::MF_BYPOSITION, 2164, "&1 a.ac2");
            menu.InsertMenu(item->GetPosition() + 1, pl::MF_BYPOSITION | pl::MF_SEPARATOR, 0, "");
        }
        ce.Enable(false);
    }
    void CmNew() { Heard().push_back("frame 2141"); }
    void CmSave() { Heard().push_back("frame 2145"); }
    void CmQuit() { Heard().push_back("frame 24310"); }
};

class App : public pl::TApplication {
public:
    App() : pl::TApplication("test") {}
    // Reached after the focused window and the frame have declined a command, which is how 2000 is
    // answered from inside a document.
    bool Find(pl::TEventInfo& ev) override {
        static const auto table = pl::TResponseTable<App>().Command(2000, &App::CmAbout);
        return table.Dispatch(*this, ev) || pl::TApplication::Find(ev);
    }
    pl::TMDIClient* client = nullptr;

protected:
    void InitMainWindow() override {
        auto c = std::make_unique<pl::TMDIClient>();
        // Taken before release() below, which empties the smart pointer. This plain pointer only
        // lets the tests reach the client and does not own it.
        client = c.get();
        auto frame = std::make_unique<Frame>(*c.release());
        // Menu and accelerators are attached before the frame becomes the main window, so the
        // frame already has them when it is handed over.
        frame->SetMenu(pl::TMenu::Load(10, &WinModelRes()));
        frame->SetAcceleratorTable(pl::TAccelTable::Load(20, &WinModelRes()));
        SetMainWindow(std::move(frame));
    }

private:
    void CmAbout() { Heard().push_back("app 2000"); }
};

class WindowModel : public ::testing::Test {
protected:
    void SetUp() override {
        Heard().clear();
        // Starting the application builds the main window, so the client pointer and the frame are
        // valid only after this. The cast below holds because InitMainWindow installs a Frame.
        ASSERT_TRUE(app.Start());
        frame = static_cast<Frame*>(app.GetMainWindow());
    }
    void TearDown() override {
        // Anything the host noted as unexpected fails the test, even when all of the test's own
        // checks passed.
        for (const std::string& u : host.Unexpected()) ADD_FAILURE() << u;
    }
    // A document child with a pane as its client window, made and shown.
    Pane* NewChild(const char* name, pl::TMDIChild** childOut = nullptr) {
        auto* pane = new Pane(nullptr, name);  // the child frame adopts it
        auto* child = new DocChild(*app.client, name, pane);  // the client owns it
        // An EXPECT, because the ASSERT macros return without a value and cannot be used in a
        // function that returns a pointer.
        EXPECT_TRUE(child->Create());
        if (childOut != nullptr) *childOut = child;
        return pane;
    }

    // Declared before the application, so it is constructed first and destroyed last; the
    // application never exists without a host.
    pl::HeadlessWinHost host;
    App app;
    Frame* frame = nullptr;
};

TEST_F(WindowModel, CommandsClimbFromTheFocusToTheApplication) {
    Pane* pane = NewChild("doc");
    pane->SetFocus();
    EXPECT_TRUE(host.Command(100));   // the pane itself
    EXPECT_TRUE(host.Command(205));   // a range, told its id
    EXPECT_TRUE(host.Command(2141));  // the frame, past child and client
    EXPECT_TRUE(host.Command(2000));  // the application, last
    // An id nobody handles must be reported as such and must leave no trace in the log compared
    // below.
    EXPECT_FALSE(frame->DispatchCommand(4242));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"doc 100", "doc 205", "frame 2141", "app 2000"}));
    EXPECT_EQ(pane->SendMessage(pl::WM_USER, 21), 42);
}

TEST_F(WindowModel, DerivedTablesComeBeforeTheirBase) {
    auto* pane = new SpecialPane(nullptr, "doc");
    auto* child = new pl::TMDIChild(*app.client, "doc", pane);
    ASSERT_TRUE(child->Create());
    pane->SetFocus();
    EXPECT_TRUE(host.Command(100));
    EXPECT_TRUE(host.Command(201));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"special 100", "doc 201"}));
}

TEST_F(WindowModel, EnablersDecideAndWithoutOneAHandlerEnables) {
    Pane* pane = NewChild("doc");
    pane->SetFocus();
    // Each call uses a fresh enabler, so no state is carried over from the query before. The query
    // enters at the frame, yet finds the pane's table because the pane has the focus.
    auto state = [&](int id) {
        pl::TCommandEnabler ce(id);
        frame->QueryCommand(ce);
        return ce.IsEnabled();
    };
    EXPECT_TRUE(state(100));    // no enabler, a handler
    EXPECT_FALSE(state(4242));  // neither
    EXPECT_FALSE(state(101));   // the enabler says no
    pane->enable101 = true;
    EXPECT_TRUE(state(101));
    EXPECT_TRUE(state(2000));  // the application's handler counts too
    // The id is 3101, which none of the tables above answers.
    EXPECT_FALSE(host.Command(101 + 3000));
}

TEST_F(WindowModel, PopupEnablersSetStatesAndMayAddItemsBeforeTheirOwn) {
    // 2142 has no handler anywhere: grayed; 2141 has one. Quit's enabler adds a recent file
    // and a separator in front of itself and then says no.
    pl::TMenu* file = host.OpenPopup(0);
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->FindCommand(2141)->IsEnabled());
    EXPECT_FALSE(file->FindCommand(2142)->IsEnabled());
    // Quit began at 3, so the recent file takes its place and the separator at 4 pushes Quit to 5.
    EXPECT_EQ(file->PositionOf(2164), 3);
    EXPECT_EQ(file->PositionOf(24310), 5);
    EXPECT_FALSE(file->FindCommand(24310)->IsEnabled());
    EXPECT_TRUE(file->FindCommand(2164)->IsEnabled());
    ASSERT_NE(host.OpenPopup(0), nullptr);  // once only
    // Four items from the resource plus the two inserted; a second insertion would have made
    // eight.
    EXPECT_EQ(file->GetMenuItemCount(), 6);
    EXPECT_EQ(host.Transcript().back(), "popup: &File");
}

TEST_F(WindowModel, MdiActivationTellsBothChildrenAndTheNextOneWhenOneCloses) {
    pl::TMDIChild *first = nullptr, *second = nullptr;
    Pane* a = NewChild("a", &first);
    Pane* b = NewChild("b", &second);
    EXPECT_EQ(app.client->GetActiveMDIChild(), second);
    EXPECT_EQ(pl::TWindow::GetFocus(), b);
    // The first pane heard "on" when its own child was made and "off" when the second child took
    // over.
    EXPECT_EQ(a->activations, (std::vector<std::string>{"on", "off"}));
    // A click in the first child activates it.
    host.Click(*a, {5, 5});
    EXPECT_EQ(app.client->GetActiveMDIChild(), first);
    EXPECT_EQ(b->activations, (std::vector<std::string>{"on", "off"}));
    // Closing it hands activation to the other, then closing that leaves none.
    first->CloseWindow();
    // The outcome is checked only after the flush, so nothing here depends on the close finishing
    // inside CloseWindow(). The closed child's pointer is not used again.
    host.Flush();
    EXPECT_EQ(app.client->GetActiveMDIChild(), second);
    EXPECT_EQ(app.client->Children().size(), 1u);
    second->CloseWindow();
    host.Flush();
    EXPECT_EQ(app.client->GetActiveMDIChild(), nullptr);
    EXPECT_TRUE(app.client->Children().empty());
}

TEST_F(WindowModel, HidingTheActiveChildActivatesTheNextAndTileHorizontallyStacks) {
    pl::TMDIChild *first = nullptr, *second = nullptr;
    NewChild("a", &first);
    NewChild("b", &second);
    second->Show(pl::SW_HIDE);
    EXPECT_EQ(app.client->GetActiveMDIChild(), first);
    second->Show(pl::SW_SHOWNORMAL);
    EXPECT_EQ(app.client->GetActiveMDIChild(), second);
    ASSERT_TRUE(host.Command(pl::CM_TILECHILDRENHORIZ));
    const pl::TRect area = app.client->GetClientRect();
    // The active child gets the upper half and the other the rest. For an area 301 high the halves
    // are 0 to 150 and 150 to 301, so the lower one takes the odd row.
    EXPECT_EQ(second->GetWindowRect(), pl::TRect(0, 0, area.Width(), area.Height() / 2));
    EXPECT_EQ(first->GetWindowRect(), pl::TRect(0, area.Height() / 2, area.Width(), area.Height()));
}

TEST_F(WindowModel, AcceleratorsOfTheDocumentWindowComeBeforeTheFramesWhereverTheFocusIs) {
    Pane* pane = NewChild("doc");
    pane->SetAcceleratorTable(pl::TAccelTable::Load(21, &WinModelRes()));
    frame->SetFocus();  // the focus lands in the active document window...
    // The bar is a Pane too, so it would log "bar 205" if the shortcut's command went to the
    // focused window. The expected "doc 205" shows that it goes to the document's pane.
    auto* bar = new Pane(frame, "bar");  // ...so put it on a frame decoration instead
    ASSERT_TRUE(bar->Create());
    bar->SetFocus();
    EXPECT_TRUE(host.PressKey('S', {false, true, false}));  // the document's Ctrl+S wins
    EXPECT_TRUE(host.PressKey('N', {false, true, false}));  // only the frame has Ctrl+N
    // Without Ctrl the key matches no accelerator and is reported as unused.
    EXPECT_FALSE(host.PressKey('N', {false, false, false}));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"doc 205", "frame 2141"}));
}

TEST_F(WindowModel, TimersFireInTimeOrderOnlyAsTheClockMoves) {
    Pane* pane = NewChild("doc");
    ASSERT_TRUE(pane->SetTimer(1, 300));
    ASSERT_TRUE(pane->SetTimer(2, 200));
    // One tick short of the earliest timer, due at 200, so nothing may have fired yet.
    host.Advance(199);
    EXPECT_TRUE(pane->timers.empty());
    host.Advance(401);  // 200: 2, 300: 1, 400: 2, 600: 1 and 2 (ties in the order set)
    EXPECT_EQ(pane->timers, (std::vector<pl::u32>{2, 1, 2, 1, 2}));
    EXPECT_EQ(pl::GetTickCount(), 600u);
    EXPECT_TRUE(pane->KillTimer(2));
    pane->timers.clear();
    // Timer 1 last fired at 600 and is due again at 900, exactly where this ends; timer 2 would
    // have fired at 800 had it survived.
    host.Advance(300);
    EXPECT_EQ(pane->timers, (std::vector<pl::u32>{1}));
    // The timer is already gone, so removing it a second time reports failure.
    EXPECT_FALSE(pane->KillTimer(2));
}

TEST_F(WindowModel, ADcOutsidePaintingDrawsAtOnceAndXorTwiceRestores) {
    Pane* pane = NewChild("doc");
    ASSERT_NE(host.ImageOf(*pane), nullptr);  // shown, so its first painting is done
    {
        auto dc = pane->GetDC();
        dc->FillRect(pl::TRect(0, 0, 20, 20), pl::TBrush(pl::TColor(10, 20, 30)));
    }
    const pl::PixelImage* image = host.ImageOf(*pane);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->At(5, 5), pl::TColor(10, 20, 30));
    // A copy, not a reference, because the window's image changes in the next block and the old
    // pixels are needed for the comparison.
    const pl::PixelImage before = *image;
    {
        auto dc = pane->GetDC();
        dc->InvertRect(pl::TRect(2, 2, 30, 30));
        // Each channel becomes 255 minus itself: 10, 20, 30 turn into 245, 235, 225.
        EXPECT_EQ(dc->GetPixel(5, 5), pl::TColor(245, 235, 225));
        // The rectangle reaches past the 20 by 20 fill, so both filled and untouched pixels must
        // come back.
        dc->InvertRect(pl::TRect(2, 2, 30, 30));
    }
    EXPECT_EQ(host.ImageOf(*pane)->pixels, before.pixels);
}

// The window menu ends with the shown children in the order they were made, numbered, the
// active one checked; choosing one brings it forward, out of its icon.
TEST_F(WindowModel, TheWindowMenuListsTheShownChildrenAndChoosingOneActivatesIt) {
    // Each call opens the popup anew, which brings the list of children up to date. A missing
    // popup gives an empty list, so the comparison fails instead of the loop crashing.
    auto entries = [this] {
        const pl::TMenu* popup = host.OpenPopup(1);
        std::vector<std::string> out;
        for (int i = 0; popup != nullptr && i < popup->GetMenuItemCount(); ++i) {
            const pl::TMenuItem& item = popup->Item(i);
            out.push_back(item.IsSeparator() ? "-" : item.text + (item.IsChecked() ? " *" : ""));
        }
        return out;
    };
    const std::vector<std::string> own = {"&Cascade", "Tile &horizontally", "&More"};
    EXPECT_EQ(entries(), own);
    pl::TMDIChild *a = nullptr, *b = nullptr, *c = nullptr;
    NewChild("a.ac2", &a);
    NewChild("R&D.ac2", &b);
    NewChild("c.ac2", &c);
    std::vector<std::string> expected = own;
    // A single ampersand in a menu text marks the shortcut letter, so the one in the title R&D.ac2
    // is doubled to show as itself. The last child made is the active one.
    expected.insert(expected.end(), {"-", "&1 a.ac2", "&2 R&&D.ac2", "&3 c.ac2 *"});
    EXPECT_EQ(entries(), expected);
    EXPECT_EQ(entries(), expected);  // opened again, the list is not repeated

    b->Show(pl::SW_HIDE);
    a->Show(pl::SW_SHOWMINIMIZED);
    c->BringWindowToTop();
    expected = own;
    // The hidden child drops out and the numbers close up, so c.ac2 moves from 3 to 2. The
    // minimized child is still listed.
    expected.insert(expected.end(), {"-", "&1 a.ac2", "&2 c.ac2 *"});
    EXPECT_EQ(entries(), expected);
    ASSERT_TRUE(host.Command(pl::CM_FIRSTMDICHILD));
    EXPECT_EQ(app.client->GetActiveMDIChild(), a);
    EXPECT_FALSE(a->IsIconic());
    EXPECT_EQ(entries().back(), "&2 c.ac2");

    for (pl::TMDIChild* child : {a, b, c}) child->CloseWindow();
    host.Flush();
    // With no children left the separator must go as well as the entries.
    EXPECT_EQ(entries(), own);
}

// Fills its whole client area in the colour of the moment, with the clip set to that area
// first, as the grid clips each of its regions.
class Canvas : public Pane {
public:
    using Pane::Pane;
    // The clip covers the whole client area, which is wider than the update tested below. Pixels
    // outside the update stay as they were only if the DC limits this clip to it.
    void Paint(pl::TDC& dc, bool, pl::TRect&) override {
        pl::ScopedClip clip(dc, GetClientRect());
        dc.FillRect(GetClientRect(), pl::TBrush(colour));
    }
    // White at first, so the initial painting leaves a background that a later colour stands out
    // against.
    pl::TColor colour = pl::TColor::White;
};

TEST_F(WindowModel, APaintDrawsOnlyItsUpdateWhateverClipItSelects) {
    auto* canvas = new Canvas(nullptr, "canvas");
    ASSERT_TRUE((new DocChild(*app.client, "canvas", canvas))->Create());
    ASSERT_NE(host.ImageOf(*canvas), nullptr);
    canvas->colour = pl::TColor(200, 30, 30);
    // Changing the colour draws nothing by itself. The invalid rectangle sets what may be
    // repainted, and UpdateWindow() then has it painted before the pixels are read.
    canvas->InvalidateRect(pl::TRect(10, 10, 20, 20), true);
    canvas->UpdateWindow();
    const pl::PixelImage& image = *host.ImageOf(*canvas);
    // The right and bottom edges are exclusive, so 10 and 19 are the outermost painted pixels. The
    // four points below lie just outside, one on each side.
    EXPECT_EQ(image.At(10, 10), canvas->colour);
    EXPECT_EQ(image.At(19, 19), canvas->colour);
    for (const pl::TPoint p :
         {pl::TPoint(9, 15), pl::TPoint(20, 15), pl::TPoint(15, 9), pl::TPoint(15, 20)})
        EXPECT_EQ(image.At(p.x, p.y), pl::TColor::White) << p.x << "," << p.y;
}

TEST_F(WindowModel, CaptureTakesTheMouseInItsOwnCoordinates) {
    Pane* pane = NewChild("doc");
    auto* other = new Pane(frame, "other");
    // Position and size are set before Create(), which places the window by them.
    other->Attr.X = 500;
    other->Attr.Y = 10;
    other->Attr.W = other->Attr.H = 50;
    ASSERT_TRUE(other->Create());
    struct Tracker : pl::TWindow {
        using pl::TWindow::TWindow;
        std::vector<pl::TPoint> moves;
        void EvMouseMove(pl::u32, pl::TPoint p) override { moves.push_back(p); }
    };
    auto* tracker = new Tracker(frame);
    tracker->Attr.X = 100;
    tracker->Attr.Y = 100;
    tracker->Attr.W = tracker->Attr.H = 50;
    ASSERT_TRUE(tracker->Create());
    tracker->SetCapture();
    pl::DeliverMouse(*other, pl::WM_MOUSEMOVE, {0, 0}, 0);
    ASSERT_EQ(tracker->moves.size(), 1u);
    // The point 0,0 in the other window is 500,10 in the frame. Less the tracker's origin at
    // 100,100 that is 400,-90, so captured positions may be negative or beyond the window's size.
    EXPECT_EQ(tracker->moves[0], pl::TPoint(400, -90));
    pl::TWindow::ReleaseCapture();
    EXPECT_EQ(pl::TWindow::GetCapture(), nullptr);
    (void)pane;
}

TEST_F(WindowModel, TheContextKeyAsksForTheMenuAtNoPoint) {
    struct Menus : pl::TWindow {
        using pl::TWindow::TWindow;
        std::vector<pl::TPoint> asked;
        void EvContextMenu(pl::TWindow*, pl::TPoint p) override { asked.push_back(p); }
    };
    auto* w = new Menus(frame);
    ASSERT_TRUE(w->Create());
    w->SetFocus();
    host.PressKey(pl::VK_APPS);
    host.PressKey(pl::VK_F(10), {true, false, false});
    host.PressKey(pl::VK_F(10));
    // The menu key and Shift+F10 each ask once, with -1,-1 in place of a mouse position. Plain F10
    // adds no third entry.
    EXPECT_EQ(w->asked, (std::vector<pl::TPoint>{{-1, -1}, {-1, -1}}));
    EXPECT_EQ(pl::VK_APPS, 93u);
}

// A window system may size the frame through a cramped moment (while it maximizes it at the
// start); the bars along its edges must come out of it at their own heights.
TEST_F(WindowModel, DecorationsKeepTheirHeightsThroughASizeTooSmallForThem) {
    auto* top = new pl::TWindow(nullptr, "entry bar");  // the frame's tree owns both
    auto* bottom = new pl::TWindow(nullptr, "pane");
    top->Attr.Style = bottom->Attr.Style = pl::WS_CHILD | pl::WS_VISIBLE;
    top->Attr.H = 20;
    bottom->Attr.H = 30;
    frame->Insert(*top, pl::TFrameWindow::Location::Top);
    frame->Insert(*bottom, pl::TFrameWindow::Location::Bottom);
    // All of these are less than the 50 the two bars need together: 25 has room for the upper bar
    // but not for both, and 45 is 5 short. A layout that stored the squeezed heights would fail
    // after the frame grows back.
    for (int cramped : {0, 4, 25, 45}) {
        frame->MoveWindow(pl::TRect(0, 0, 400, cramped));
        frame->MoveWindow(pl::TRect(0, 0, 400, 300));
        EXPECT_EQ(top->GetWindowRect().Height(), 20) << "after a frame " << cramped << " high";
        EXPECT_EQ(bottom->GetWindowRect().Height(), 30) << "after a frame " << cramped << " high";
        // The client takes what the bars leave, and 50 is their 20 and 30 together.
        EXPECT_EQ(app.client->GetWindowRect().Height(), frame->GetClientRect().Height() - 50);
    }
}

TEST_F(WindowModel, TheFramesMenuBarIsInTheTranscript) {
    // Searched for anywhere in the transcript, so other entries may come before or after it.
    EXPECT_NE(std::find(host.Transcript().begin(), host.Transcript().end(),
                        "menu: &File | &Window | &Help"),
              host.Transcript().end());
    EXPECT_NE(std::find(host.Transcript().begin(), host.Transcript().end(), "caption: Kelmor"),
              host.Transcript().end());
}

}  // namespace

// Runs without the fixture: the rectangle here comes from the attributes alone, with no host and
// no call to Create().
TEST(WindowRect, AWindowNotPlacedYetHasAnEmptyRectangleAtTheOrigin) {
    pl::TWindow top(nullptr, "top");  // position and size left to the host
    EXPECT_EQ(top.GetWindowRect(), pl::TRect(0, 0, 0, 0));
    top.Attr.X = 10;
    top.Attr.Y = 20;
    // A size left to the host counts as zero, so the right and bottom edges equal the position.
    EXPECT_EQ(top.GetWindowRect(), pl::TRect(10, 20, 10, 20));  // placed, size still the host's
    top.Attr.W = 300;
    top.Attr.H = 200;
    EXPECT_EQ(top.GetWindowRect(), pl::TRect(10, 20, 310, 220));
}

// A window that counts the news of losing the clipboard.
class ClipboardOwner : public pl::TWindow {
public:
    ClipboardOwner() : pl::TWindow(nullptr) {}
    bool Find(pl::TEventInfo& ev) override {
        static const auto table =
            pl::TResponseTable<ClipboardOwner>().Message(pl::WM_DESTROYCLIPBOARD, &ClipboardOwner::Lost);
        return table.Dispatch(*this, ev) || pl::TWindow::Find(ev);
    }
    int lost = 0;

private:
    pl::TResult Lost(pl::TParam1, pl::TParam2) {
        ++lost;
        return 0;
    }
};

TEST_F(WindowModel, TheClipboardsOwnerHearsOfATakeoverAndAWindowThatGoesOwnsItNoLonger) {
    ClipboardOwner first;
    // The earlier owner is kept so that it can be put back at the end; otherwise the clipboard
    // would still point at a local window after the test returns.
    pl::TWindow* previous = pl::SetClipboardOwnerWindow(&first);
    pl::ClipboardTakenByAnother();
    EXPECT_EQ(first.lost, 1);
    {
        ClipboardOwner second;
        pl::SetClipboardOwnerWindow(&second);
        pl::ClipboardTakenByAnother();
        EXPECT_EQ(second.lost, 1);
        // Still 1: the first window heard neither of being replaced as owner nor of the takeover
        // that followed.
        EXPECT_EQ(first.lost, 1);
    }
    // Destroying the second window cleared the ownership, and it did not fall back to the first.
    EXPECT_EQ(pl::GetClipboardOwnerWindow(), nullptr);
    pl::ClipboardTakenByAnother();  // no owner: nobody to tell
    EXPECT_EQ(first.lost, 1);
    pl::SetClipboardOwnerWindow(previous);
}
