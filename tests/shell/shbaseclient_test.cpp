/*
 * Runs the program on a simulated host and checks the client area of the main frame: opening,
 * placing, cycling and closing document windows, the splash and autosave timers, the Messages
 * pane, the menus and the services documents ask of their host. A test starts the program with
 * Start(), then acts as the user would, by menu command, window message, dropped file or elapsed
 * time, and reads the result from the document, window and message managers. Dialogs run inside
 * the call that opens them, so their answers are queued on ui.host before that call. Time moves
 * only by host.Advance(), which makes timer limits exact.
 */
#include "shell/shbaseclient.h"

#include "base/dlginputbox.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "platform/dialog.h"
#include "platform/menu.h"
#include "tables/dlgimpostazionibase.h"
#include "tables/dlginputboxlista.h"
#include "shell/msgwin.h"
#include "view/sorgentecopy.h"
#include "shell/shellapp.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using ShBaseClientTest = ShellApp;

// Gives null both for a missing window and for one whose frame is not an MDI child, so
// FrameOf(WindowOf(path)) can be nested and checked once.
pl::TMDIChild* FrameOf(KelDataWindow* w) {
    return w != nullptr ? dynamic_cast<pl::TMDIChild*>(w->GetWindow()) : nullptr;
}

// Collects the ids one level below the bar, in bar order, so two menus compare equal when they
// offer the same commands in the same order, whatever their texts. Bar items without a popup add
// nothing, the contents of a nested popup are not entered, and a null menu gives the same empty
// list as a menu without items.
std::vector<int> MenuIds(const pl::TMenu* menu) {
    std::vector<int> ids;
    if (menu == nullptr) return ids;
    for (int i = 0; i < menu->GetMenuItemCount(); ++i)
        if (const pl::TMenu* popup = menu->GetSubMenu(i))
            for (int j = 0; j < popup->GetMenuItemCount(); ++j) ids.push_back(popup->Item(j).id);
    return ids;
}

}  // namespace

TEST_F(ShBaseClientTest, TheSplashGoesAfterThreeSecondsAndAutosaveTicksOnlyWhenSwitchedOn) {
    const std::string books = WriteBooks("books.ac2");
    Start({"kelmor", books.c_str()});
    ASSERT_NE(Client()->GetSplash(), nullptr);
    EXPECT_TRUE(Client()->GetSplash()->IsWindowVisible());
    // 2999 ms leaves the splash up and one more ends it: the two steps pin the limit at exactly
    // 3000 ms.
    host.Advance(2999);
    EXPECT_NE(Client()->GetSplash(), nullptr);
    host.Advance(1);
    EXPECT_EQ(Client()->GetSplash(), nullptr);

    KelCartella* doc = GetCartMgr()->GetAt(0);
    ASSERT_NE(doc, nullptr);
    doc->SetModified(true);
    // Set first and alone, to show that leave to save without a question does not start autosaving
    // by itself. It also keeps the later save from needing an answer.
    GetSettings()->SaveWithoutAsking = true;
    host.Advance(60000);
    EXPECT_TRUE(doc->IsModified());  // SaveAutomatically is off
    // Switched on while the program runs: the next minute must pick it up without a restart.
    GetSettings()->SaveAutomatically = true;
    host.Advance(60000);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(ShBaseClientTest, ASplashClosedByTheUserIsStillEndedByItsTimer) {
    Start();
    pl::TDialog* splash = Client()->GetSplash();
    ASSERT_NE(splash, nullptr);
    // Closes the splash as its OK button would, before its time is up.
    splash->SendMessage(pl::WM_COMMAND, pl::IDOK);
    host.Flush();
    // The pointer is used after the window is destroyed, so the client must keep the dialog object
    // until the timer ends it.
    EXPECT_FALSE(splash->IsWindow());
    host.Advance(3000);
    EXPECT_EQ(Client()->GetSplash(), nullptr);
    host.Advance(3000);  // the timer went with it
}

TEST_F(ShBaseClientTest, AnOpenDocumentIsShownAgainWithoutASecondWindow) {
    const std::string books = WriteBooks("books.ac2");
    const std::string other = WriteBooks("other.ac2");
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    KelDataWindow* window = WindowOf(books);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->GetCurrentDataUnit(), nullptr);
    EXPECT_EQ(window->GetCurrentDataUnit()->GetId(), 103);  // the document's first table
    ASSERT_TRUE(Client()->OpenFile(CStringA(other.c_str())));
    // The first document has to lose the front here, or finding it in front after the third
    // opening would prove nothing.
    EXPECT_NE(Client()->GetActiveMDIChild(), FrameOf(window));
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    // Three openings of two files: the repeated one must not add a window.
    EXPECT_EQ(GetWinMgr()->Count(), 2);
    EXPECT_EQ(Client()->GetActiveMDIChild(), FrameOf(window));  // in front again
    EXPECT_NE(FrameOf(window)->GetIcon(), nullptr);
    CStringA caption;
    GetCartMgr()->FindByPath(CStringA(books.c_str()), false)->GetCaption(caption);
    EXPECT_EQ(FrameOf(window)->GetCaption(), std::string(caption.View()));
}

TEST_F(ShBaseClientTest, ARecentFileThatIsGoneIsReportedAndLeavesTheList) {
    const std::string kept = WriteBooks("kept.ac2");
    Start();
    ImpostazioniBase* settings = GetSettings();
    settings->AddRecentFile(CStringA(files.File("gone.ac2").c_str()));
    settings->AddRecentFile(CStringA(kept.c_str()));
    // The list runs from the newest entry, so it now reads newest.ac2, kept.ac2, gone.ac2. Neither
    // newest.ac2 nor gone.ac2 exists on disk, but only the one that is asked for may be removed.
    settings->AddRecentFile(CStringA(files.File("newest.ac2").c_str()));
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    EXPECT_TRUE(host.Command(2166));  // the third newest
    // The message names the file that is gone.
    EXPECT_EQ(GetMsgMgr()->GetLast(),
              CStringA(("\"" + files.File("gone.ac2") + "\" ").c_str()) + LoadResString(3059));
    // With the third entry gone the two newer ones keep their places: kept.ac2 is still second and
    // the third place is empty.
    EXPECT_EQ(settings->GetRecentFile(2), CStringA(kept.c_str()));
    EXPECT_FALSE(settings->GetRecentFile(3).HasText());
    EXPECT_EQ(GetCartMgr()->Count(), 0);
    EXPECT_TRUE(host.Command(2165));  // the second newest exists: it opens
    EXPECT_EQ(GetCartMgr()->Count(), 1);
}

TEST_F(ShBaseClientTest, AnOpeningAskedForDuringAnotherAnswersFalseAndDoesNothing) {
    const std::string good = WriteBooks("good.ac2");
    // The file exists but holds 200 letters x, so the opening fails on its content and not on a
    // missing path.
    const std::string damaged = files.Write("damaged.ac2", std::string(200, 'x'));
    Start();
    // Starts as true so that the false expected below also proves that the dialog's script ran and
    // made its request.
    bool nested = true;
    // The damaged file's message runs a nested loop, in which another request arrives.
    ui.host.ScriptDialog(MsgMgr::WarningDialogId, [&](pl::TDialog& d) {
        // Runs while the outer OpenFile is still waiting for its warning to be closed. The file is
        // a good one, so only the opening in progress can be the reason for the refusal.
        nested = Client()->OpenFile(CStringA(good.c_str()));
        d.Press(pl::IDOK);
    });
    EXPECT_FALSE(Client()->OpenFile(CStringA(damaged.c_str())));
    EXPECT_FALSE(nested);
    EXPECT_EQ(GetCartMgr()->Count(), 0);
    EXPECT_TRUE(Client()->OpenFile(CStringA(good.c_str())));  // once the first is done
}

TEST_F(ShBaseClientTest, TheFirstWindowTakesTheStoredPlaceOnlyWhenItFitsTheClientArea) {
    // One stored placement and what the new frame should make of it: placed says whether its
    // normal rectangle equals the stored one, maximized whether it opens zoomed.
    struct Caso {
        const char* name;
        StoredPlacement stored;
        bool placed, maximized;
    };
    // The first rectangle is 300 by 200 and fits. The others fail by one edge each: a right edge
    // at 5000, a left edge at -5, and left and right both 0, which leaves no width. The last case
    // has the first rectangle again with the maximized flag, so both results are true: the normal
    // rectangle is where the window goes when restored.
    const Caso casi[] = {
        {"inside.ac2", {false, {10, 20, 310, 220}}, true, false},
        {"outside.ac2", {false, {10, 20, 5000, 220}}, false, false},
        {"left.ac2", {false, {-5, 20, 300, 220}}, false, false},
        {"nothing.ac2", {false, {0, 20, 0, 220}}, false, false},
        {"maximized.ac2", {true, {10, 20, 310, 220}}, true, true},
    };
    Start();
    for (const Caso& c : casi) {
        // Each case needs a file of its own: the placement is read from the document, and a path
        // already open would only bring its window forward.
        const std::string path = WriteBooks(c.name, &c.stored);
        ASSERT_TRUE(Client()->OpenFile(CStringA(path.c_str()))) << c.name;
        pl::TMDIChild* frame = FrameOf(WindowOf(path));
        ASSERT_NE(frame, nullptr) << c.name;
        EXPECT_EQ(frame->GetNormalRect() == c.stored.rect, c.placed) << c.name;
        EXPECT_EQ(frame->IsZoomed(), c.maximized) << c.name;
        // Undoes a maximized state before the next round, since an MDI client hands the zoomed
        // state on to the next child that becomes active. This keeps the cases independent of
        // their order.
        frame->Show(pl::SW_RESTORE);
    }
}

TEST_F(ShBaseClientTest, ASecondWindowOfADocumentIgnoresTheStoredPlaceAndBothAreNumbered) {
    const StoredPlacement stored{false, {10, 20, 310, 220}};
    const std::string books = WriteBooks("books.ac2", &stored);
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    KelCartella* doc = GetCartMgr()->GetAt(0);
    KelDataWindow* first = WindowOf(books);
    KelDataWindow* second = Client()->NewDocumentWindow(doc);
    ASSERT_NE(second, nullptr);
    // At the stored place the second window would cover the first one exactly.
    EXPECT_NE(second->GetWindow()->GetNormalRect(), stored.rect);
    CStringA caption;
    doc->GetCaption(caption);
    // The document's own caption carries no number; the suffix belongs to the frames, and the
    // first window is renumbered when the second appears.
    const std::string base(caption.View());
    EXPECT_EQ(second->GetWindow()->GetCaption(), base + ":1");  // newest first
    EXPECT_EQ(FrameOf(first)->GetCaption(), base + ":2");
}

TEST_F(ShBaseClientTest, NextAndPreviousWindowWalkTheWindowsFromTheOneOnTop) {
    Start();
    std::vector<pl::TWindow*> frames;
    for (const char* name : {"a.ac2", "b.ac2", "c.ac2"}) {
        const std::string path = WriteBooks(name);
        ASSERT_TRUE(Client()->OpenFile(CStringA(path.c_str())));
        // Kept in opening order, so frames[0] is the oldest window and frames[2] the newest, which
        // is the one in front when the loop ends.
        frames.push_back(WindowOf(path)->GetWindow());
    }
    pl::TWindow* a = frames[0];
    pl::TWindow* b = frames[1];
    pl::TWindow* c = frames[2];
    ASSERT_EQ(Client()->GetActiveMDIChild(), c);
    EXPECT_TRUE(host.Command(2247));
    EXPECT_EQ(Client()->GetActiveMDIChild(), b);
    // Makes c the starting point again. Next went from c to the older b; Previous from c, the
    // newest, has to wrap round to a, the oldest.
    c->BringWindowToTop();
    EXPECT_TRUE(host.Command(2248));
    EXPECT_EQ(Client()->GetActiveMDIChild(), a);
    // With the Messages pane on top, Next gives the newest window and Previous the oldest.
    EXPECT_TRUE(host.Command(2244));
    EXPECT_EQ(Client()->GetActiveMDIChild(), Client()->GetMessagesPaneFrame());
    EXPECT_TRUE(host.Command(2247));
    EXPECT_EQ(Client()->GetActiveMDIChild(), c);
    // The last command left c in front, so the pane is raised again for Previous to start from it.
    EXPECT_TRUE(host.Command(2244));
    EXPECT_TRUE(host.Command(2248));
    EXPECT_EQ(Client()->GetActiveMDIChild(), a);
}

TEST_F(ShBaseClientTest, TileHorizontallyStacksFullWidthWindows) {
    Start();
    for (const char* name : {"a.ac2", "b.ac2"}) {
        const std::string path = WriteBooks(name);
        ASSERT_TRUE(Client()->OpenFile(CStringA(path.c_str())));
    }
    EXPECT_TRUE(host.Command(24362));
    const pl::TRect area = Client()->GetClientRect();
    std::vector<pl::TRect> shown;
    // The Messages pane is a child of the client too, but hidden at this point. Only shown
    // children are counted, which leaves the two documents.
    for (pl::TMDIChild* child : Client()->Children())
        if (child->IsShown()) shown.push_back(child->GetWindowRect());
    ASSERT_EQ(shown.size(), 2u);
    for (const pl::TRect& r : shown) {
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.Width(), area.Width());
        EXPECT_EQ(r.Height(), area.Height() / 2);
    }
    // Equal sizes alone would also fit two windows lying on top of each other.
    EXPECT_NE(shown[0].top, shown[1].top);
}

TEST_F(ShBaseClientTest, TheMessagesPaneShowsTheProgramMenuAndItsCloseBoxOnlyHidesIt) {
    const std::string books = WriteBooks("books.ac2");
    Start();
    vt2MDIChild* pane = Client()->GetMessagesPaneFrame();
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->IsWindowVisible());
    EXPECT_EQ(pane->GetCaption(), "Messages");
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    Frame()->SetMenu(std::make_unique<pl::TMenu>());  // as the document's view would set its own
    // Without its dialog the message goes to the pane's list and waits for no answer.
    GetMsgMgr()->SetShowDialogs(false);
    GetMsgMgr()->ShowMessage(3059);
    EXPECT_TRUE(host.Command(2244));
    EXPECT_TRUE(pane->IsWindowVisible());
    EXPECT_EQ(Client()->GetActiveMDIChild(), pane);
    // The expected commands come from the menu resource itself, so a change to that menu needs no
    // change here.
    const std::vector<int> program = MenuIds(pl::TMenu::Load(3050, pl::ProgramModule()).get());
    EXPECT_EQ(MenuIds(Frame()->GetMenu()), program);
    auto* list = dynamic_cast<MsgWin*>(pane->GetClientWindow());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetList().GetCount(), 1);

    // An empty menu again, so that the menu found after the pane closes must have been set by the
    // closing.
    Frame()->SetMenu(std::make_unique<pl::TMenu>());
    pane->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
    host.Flush();
    EXPECT_FALSE(pane->IsWindowVisible());
    // The same frame object, hidden and not destroyed: the list pointer taken above stays valid
    // and is used again below.
    EXPECT_EQ(Client()->GetMessagesPaneFrame(), pane);
    // The document window comes to the front again and shows the document's menus.
    EXPECT_NE(Client()->GetActiveMDIChild(), pane);
    ASSERT_NE(Frame()->GetMenu(), nullptr);
    EXPECT_NE(MenuIds(Frame()->GetMenu()), program);
    // The empty menu set above would also differ from the program's menu; finding a command in it
    // shows that a real document menu was put back.
    EXPECT_NE(Frame()->GetMenu()->FindCommand(2240), nullptr);
    EXPECT_TRUE(host.Command(2244));
    EXPECT_EQ(list->GetList().GetCount(), 1);  // the messages stayed
    EXPECT_TRUE(host.Command(2245));
    EXPECT_EQ(list->GetList().GetCount(), 0);
}

TEST_F(ShBaseClientTest, ClosingTheLastDocumentWindowLeavesTheProgramMenu) {
    const std::string books = WriteBooks("books.ac2");
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    // Takes the current menu away, so the program menu expected below can only come from closing
    // the last window.
    Frame()->SetMenu(std::make_unique<pl::TMenu>());
    FrameOf(WindowOf(books))->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
    host.Flush();
    EXPECT_EQ(MenuIds(Frame()->GetMenu()),
              MenuIds(pl::TMenu::Load(3050, pl::ProgramModule()).get()));
}

TEST_F(ShBaseClientTest, WarningMessagesTogglesTheDialogsAndShowsTheirState) {
    Start();
    // Read and not assumed: the check mark and the toggle are compared with whatever state the
    // program started in.
    const bool before = GetMsgMgr()->GetShowDialogs();
    // Asks for the command's state the way a menu does before it is shown; the frame passes back
    // enabling and check mark in this object.
    pl::TCommandEnabler ce(2243);
    Frame()->QueryCommand(ce);
    EXPECT_TRUE(ce.IsEnabled());
    EXPECT_EQ(ce.GetCheck(),
              before ? pl::TCommandEnabler::Checked : pl::TCommandEnabler::Unchecked);
    EXPECT_TRUE(host.Command(2243));
    EXPECT_EQ(GetMsgMgr()->GetShowDialogs(), !before);
}

TEST_F(ShBaseClientTest, FilesDroppedOnTheDocumentAreaAreOpened) {
    const std::string books = WriteBooks("books.ac2");
    Start();
    EXPECT_TRUE(Client()->AcceptsDroppedFiles());
    EXPECT_TRUE(Frame()->AcceptsDroppedFiles());
    host.DropFiles(*Client(), {books});
    EXPECT_EQ(GetCartMgr()->Count(), 1);
    EXPECT_NE(WindowOf(books), nullptr);
}

// At shutdown the window tree goes before the application's objects, which must then hold no
// pointer to the client.
TEST_F(ShBaseClientTest, TheClientStopsBeingTheDocumentsHostWhenItGoes) {
    const std::string books = WriteBooks("books.ac2");
    Start({"kelmor", books.c_str()});
    ASSERT_EQ(GetCartellaHost(), Client());
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    ASSERT_TRUE(app->CloseMainWindow(true));
    host.Flush();
    // The application's objects must still be there, or an empty host below would say nothing
    // about the client having withdrawn itself.
    ASSERT_NE(GetAppGlobals(), nullptr);
    EXPECT_EQ(GetCartellaHost(), nullptr);
}

TEST_F(ShBaseClientTest, LosingTheClipboardDropsTheMarqueeOfTheLastCopy) {
    // Stands for a view with a marquee round its copied cells and counts how often it is told to
    // remove it.
    struct Marked : SorgenteCopy {
        void ClearMark() override { ++cleared; }
        int cleared = 0;
    } source;
    Start();
    SetCopySource(&source);
    // Windows sends this to the clipboard's owner when the clipboard is emptied, as happens when
    // another program copies something.
    Client()->SendMessage(pl::WM_DESTROYCLIPBOARD);
    EXPECT_EQ(source.cleared, 1);
    // The source is a local of this test, so a pointer kept after the message would outlive it.
    EXPECT_EQ(GetCopySource(), nullptr);
}

TEST_F(ShBaseClientTest, DocumentsAskTheClientForTheirParentAndNewWindows) {
    Start();
    EXPECT_EQ(GetCartellaHost(), Client());
    KelCartella* doc = Client()->CreateDocument(CartellaAppDes(100, 100, 100));
    ASSERT_NE(doc, nullptr);
    Client()->AddDocument(doc);
    EXPECT_EQ(GetCartMgr()->GetAt(0), doc);
    EXPECT_EQ(doc->GetParentWindow(), Client());
    // The string is both the proposal shown and the place for the result. Cancel must leave it as
    // it was, and the second dialog must open with it.
    CStringA answer("kept");
    ui.host.PressInDialog(DlgInputBox::kTemplateId, pl::IDCANCEL);
    EXPECT_FALSE(Client()->AskInputValue(Client(), "Value?", 77, answer));
    EXPECT_EQ(answer, CStringA("kept"));
    ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(DlgInputBox::kPromptId), "Value?");
        EXPECT_EQ(d.GetDlgItemText(DlgInputBox::kEditId), "kept");
        d.SetDlgItemText(DlgInputBox::kEditId, "typed");
        d.Press(pl::IDOK);
    });
    // A null parent is accepted as well as the client itself.
    EXPECT_TRUE(Client()->AskInputValue(nullptr, "Value?", 77, answer));
    EXPECT_EQ(answer, CStringA("typed"));
}

// Converting into a new file is answered by the accounting kinds; the user reaches it from the
// document's File menu.
TEST_F(ShBaseClientTest, TheFileMenuOffersConvertingADoubleEntryDocument) {
    const std::string books = WriteBooks("books.ac2");
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    host.Flush();
    pl::TMenu* file = host.OpenPopup(0);
    ASSERT_NE(file, nullptr);
    const pl::TMenuItem* item = file->FindCommand(2235);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->text, "C&onvert to new file...");
    EXPECT_TRUE(item->IsEnabled());
    // The list of kinds is cancelled: one dialog shown and still one document prove that the
    // command got as far as asking and made nothing.
    ui.host.PressInDialog(DlgInputBoxLista::kTemplateId, pl::IDCANCEL);
    EXPECT_TRUE(host.Command(2235));
    ASSERT_EQ(ui.host.Dialogs().size(), 1u);
    EXPECT_EQ(ui.host.Dialogs()[0].templateId, DlgInputBoxLista::kTemplateId);
    EXPECT_EQ(GetCartMgr()->Count(), 1);
}

// The kind's menus stand on the bar between Options and Window with their commands directly in
// them: no popup of the bar holds another popup.
TEST_F(ShBaseClientTest, TheDoubleEntryMenusHoldTheirCommandsDirectly) {
    const std::string books = WriteBooks("books.ac2");
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    host.Flush();
    const pl::TMenu* bar = Frame()->GetMenu();
    ASSERT_NE(bar, nullptr);
    for (int i = 0; i < bar->GetMenuItemCount(); ++i) {
        const pl::TMenu* popup = bar->GetSubMenu(i);
        // Every item on the bar must open a popup; a command standing on the bar itself stops the
        // test here.
        ASSERT_NE(popup, nullptr) << bar->Item(i).text;
        for (int j = 0; j < popup->GetMenuItemCount(); ++j)
            EXPECT_FALSE(popup->Item(j).IsPopup()) << bar->Item(i).text << " " << popup->Item(j).text;
    }
    struct Case {
        int position;
        const char* title;
        int firstCommand;
    };
    // Positions count from 0, so these are the sixth and seventh menus of the bar.
    for (const Case& c : {Case{5, "Account&1", 5012}, Case{6, "Account&2", 5002}}) {
        // Keeps the lookups below within the bar when it has fewer menus than expected.
        ASSERT_GT(bar->GetMenuItemCount(), c.position);
        EXPECT_EQ(bar->Item(c.position).text, c.title);
        EXPECT_EQ(bar->GetSubMenu(c.position)->GetMenuItemID(0), c.firstCommand) << c.title;
    }
}

// The file dialogs hand over names as the user typed them. One the code page cannot hold
// (Łódź.ac2) is refused with a message naming it, and the dialog stays open for another:
// Save As saves under the next name, Open opens nothing until a name it can use is given.
TEST_F(ShBaseClientTest, AFileNameTheCodePageCannotHoldIsToldAndTheDialogStaysOpen) {
    const std::string books = WriteBooks("books.ac2");
    // The name in UTF-8, as the file dialog hands it over. The literal is split before the d
    // because d is a hex digit and would be read as part of the escape in front of it.
    const std::string odd = files.File(
        "\xC5\x81\xC3\xB3"
        "d\xC5\xBA.ac2");
    // The message shows the name in the code page: the first and last letters of the word have no
    // place there and become question marks, while the o with its accent is the single byte F3.
    const std::string shown = "\"" +
                              files.File(
                                  "?\xF3"
                                  "d?.ac2") +
                              "\" " + std::string(LoadResString(9760).View());
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));

    // The answers are used in order: the odd name, OK on the message that refuses it, then a name
    // that can be stored.
    ui.host.AnswerFileDialog(pl::IDOK, odd);
    ui.host.AnswerMessageBox(pl::IDOK);
    ui.host.AnswerFileDialog(pl::IDOK, files.File("lodz.ac2"));
    EXPECT_TRUE(host.Command(2146));  // File > Save As
    // Two names were given but one dialog was counted: it stayed open and was not shown a second
    // time.
    EXPECT_EQ(ui.host.FileDialogs().size(), 1u);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, shown);
    CStringA path;
    GetCartMgr()->GetAt(0)->GetPath(path);
    EXPECT_EQ(std::string(path.View()), files.File("lodz.ac2"));
    EXPECT_FALSE(std::filesystem::exists(odd));

    // The file now exists under the odd name, so Open can refuse it only for the name and not
    // because nothing is there.
    std::filesystem::copy_file(books, odd);
    ui.host.AnswerFileDialog(pl::IDOK, odd);
    ui.host.AnswerMessageBox(pl::IDOK);
    ui.host.AnswerFileDialog(pl::IDCANCEL);
    host.Command(2142);  // File > Open
    // The counts run on from Save As: each command added one file dialog and one message.
    EXPECT_EQ(ui.host.FileDialogs().size(), 2u);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.host.MessageBoxes()[1].text, shown);
    EXPECT_EQ(GetCartMgr()->Count(), 1);
    // No answer is left over, so the dialogs asked exactly as often as was scripted.
    EXPECT_EQ(ui.host.PendingAnswers(), 0);
}

// What Basic setup accepts is in the settings file while the program still runs, with the
// recent files known by then: a crash later loses none of it. Cancel writes nothing.
TEST_F(ShBaseClientTest, BasicSetupEndedWithOkIsInTheSettingsFileAtOnce) {
    const std::string books = WriteBooks("books.ac2");
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    EXPECT_TRUE(host.Command(2144));  // Close all: the book becomes a recent file
    // A copy taken before Basic setup runs, to compare with what the file holds at the end.
    const CStringA recent = GetSettings()->GetRecentFile(1);
    ASSERT_TRUE(recent.HasText());
    const std::string general = "Software\\Dravel\\Kelmor\\4.0\\General";
    const std::string recentList = "Software\\Dravel\\Kelmor\\4.0\\Recent File List";
    // Builds the script for either button. The button is captured by value because the inner
    // function runs after this one has returned.
    auto autosaveEveryMinute = [](int button) {
        return [button](pl::TDialog& d) {
            // Pressing flips the check box, so the script relies on autosave being off. That holds
            // for the second run too, because Cancel discards the first flip.
            d.Press(DlgImpostazioniBase::kAutosaveId);
            d.GetControl(DlgImpostazioniBase::kIntervalId)->UserSetText("1");
            d.Press(button);
        };
    };
    pl::u32 number = 0;
    ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, autosaveEveryMinute(pl::IDCANCEL));
    EXPECT_TRUE(host.Command(2233));
    EXPECT_FALSE(config.Read().GetNumber(general, "SaveAutomatically", number));
    // The recent file is known to the program by now but not yet in the file, so finding it there
    // after OK is the work of that OK.
    EXPECT_EQ(config.Read().FindKey(recentList), nullptr);

    ui.host.ScriptDialog(DlgImpostazioniBase::kTemplateId, autosaveEveryMinute(pl::IDOK));
    EXPECT_TRUE(host.Command(2233));
    // Read again from disk: the values checked below come from the file and not from the running
    // program's settings.
    const pl::SettingsStore stored = config.Read();
    EXPECT_TRUE(stored.GetNumber(general, "SaveAutomatically", number));
    EXPECT_EQ(number, 1u);
    EXPECT_TRUE(stored.GetNumber(general, "SaveInterval", number));
    EXPECT_EQ(number, 1u);
    std::string first;
    EXPECT_TRUE(stored.GetText(recentList, "File1", first));
    EXPECT_EQ(first, std::string(recent.View()));
    // Written by a rename: nothing but the settings file is left beside it.
    const std::filesystem::path folder = std::filesystem::path(config.SettingsFile()).parent_path();
    // A temporary file left behind by the writing would appear here as a second name.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"settings.ini"});
}
