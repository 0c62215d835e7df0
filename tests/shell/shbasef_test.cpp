/*
 * Drives the main window on the headless host and checks its tool bar, hints, layout, saved
 * placement, activation and menu. Most tests call Start(), which also flushes the host so that the
 * idle turn has run; the first takes the start apart to see the buttons before that turn. The
 * tests then send window messages or change desktop state, such as colours and key toggles, and
 * read the outcome from the frame, its bars and the settings.
 */
#include "shell/shbasef.h"

#include "base/impostazionibase.h"
#include "platform/dib.h"
#include "platform/dialog.h"
#include "platform/vkeys.h"
#include "tables/stileriga.h"
#include "shell/infowindow.h"
#include "shell/shellapp.h"
#include "view/windowtestoins.h"

#include <gtest/gtest.h>

namespace {

class ShBaseFrameTest : public ShellApp {
protected:
    // Runs before the base destructor destroys the program, so colours and key toggles are put
    // back while the frame still exists. Without it one test's changes could reach the next.
    ~ShBaseFrameTest() override {
        pl::ResetSysColors();
        pl::ResetKeyboardState();
    }
    // A gadget of another kind, such as a separator, gives null through the cast; the tests
    // dereference the result, so the id must be a button's.
    pl::TButtonGadget* Button(int id) const {
        return dynamic_cast<pl::TButtonGadget*>(Frame()->GetToolBar()->GadgetWithId(id));
    }
    // The point is in the bar's own coordinates, as the mouse messages sent to the bar need. The
    // id must be on the bar, since the gadget is not checked for null.
    pl::TPoint CentreOf(int id) const {
        const pl::TRect& r = Frame()->GetToolBar()->GadgetWithId(id)->GetBounds();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

}  // namespace

TEST_F(ShBaseFrameTest, TheToolBarHoldsItsButtonsInOrderDisabledUntilTheirEnablersRun) {
    // Start() is not used here because it flushes the host, and the buttons must be seen before
    // their enablers run.
    app = std::make_unique<Vt2App>();
    const char* argv[] = {"kelmor"};
    app->SetArguments(1, argv);
    ASSERT_TRUE(app->Start());
    pl::TControlBar* bar = Frame()->GetToolBar();
    ASSERT_NE(bar, nullptr);
    std::vector<int> ids;
    int buttons = 0, separators = 0;
    // A separator goes into the list as 0, the same mark kButtons uses, so one comparison below
    // covers both the order and the places of the gaps: 21 buttons and 6 separators make 27
    // entries.
    for (int i = 0; i < bar->NumGadgets(); ++i) {
        pl::TGadget* g = bar->GadgetAt(i);
        if (auto* b = dynamic_cast<pl::TButtonGadget*>(g)) {
            ++buttons;
            ids.push_back(b->GetId());
            EXPECT_EQ(b->GetGlyphId(), b->GetId());
            EXPECT_FALSE(b->GetEnabled()) << b->GetId();
        } else {
            ++separators;
            ids.push_back(0);
            EXPECT_EQ(g->GetBounds().Width(), ShBaseFrame::kSeparatorSize);
        }
    }
    EXPECT_EQ(buttons, 21);
    EXPECT_EQ(separators, 6);
    EXPECT_EQ(ids,
              std::vector<int>(std::begin(ShBaseFrame::kButtons), std::end(ShBaseFrame::kButtons)));

    host.Flush();                              // the idle turn asks the enablers
    EXPECT_TRUE(Button(2141)->GetEnabled());   // New: the client answers it
    EXPECT_TRUE(Button(2142)->GetEnabled());   // Open
    EXPECT_TRUE(Button(2244)->GetEnabled());   // Message window
    EXPECT_FALSE(Button(2145)->GetEnabled());  // Save: no document
    EXPECT_FALSE(Button(2172)->GetEnabled());  // Delete: no grid
}

TEST_F(ShBaseFrameTest, GlyphsComeInTheDesktopsButtonColoursAndFollowAChange) {
    Start();
    const pl::TDib* glyph = Button(2141)->Glyph();
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->Width(), 16);
    // The corner of the page glyph is drawn in the face colour.
    EXPECT_EQ(glyph->Pixel(0, 0), pl::GetSysColor(pl::COLOR_BTNFACE));
    const pl::TColor face(200, 210, 220);
    pl::SetSysColor(pl::COLOR_BTNFACE, face);
    // A row style is made only to be lost: the count going from 1 to 0 shows that the colour
    // message also empties the row styles.
    GetRowStyles()->CreateStyle(*pl::CreateScreenDC(), 0, "Arial", 100);
    ASSERT_EQ(GetRowStyles()->Count(), 1);
    Frame()->SendMessage(pl::WM_SYSCOLORCHANGE);
    EXPECT_EQ(GetRowStyles()->Count(), 0);
    // The glyph is fetched again, as the pointer taken before the change may no longer be the one
    // in use.
    ASSERT_NE(Button(2141)->Glyph(), nullptr);
    EXPECT_EQ(Button(2141)->Glyph()->Pixel(0, 0), face);
}

TEST_F(ShBaseFrameTest, APointerRestingOnAButtonShowsItsHintAndAClickSendsItsCommand) {
    Start();
    pl::TControlBar* bar = Frame()->GetToolBar();
    struct Caso {
        int id;
        const char* tip;
    };
    const Caso casi[] = {
        {2141, "New"},   // the menu's text, without its shortcut, dots and '&'
        {2145, "Save"},  // not in the menu: the string with its id
        {2244, "Message Window"},
    };
    for (const Caso& c : casi) {
        const pl::TPoint p = CentreOf(c.id);
        bar->SendMessage(pl::WM_MOUSEMOVE, 0, pl::MAKELPARAM(p.x, p.y));
        EXPECT_EQ(bar->GetToolTipText(), c.tip);
    }
    // One pixel inside the right edge there is no button, so the last hint must go.
    bar->SendMessage(pl::WM_MOUSEMOVE, 0, pl::MAKELPARAM(bar->GetClientRect().right - 1, 1));
    EXPECT_EQ(bar->GetToolTipText(), "");

    // The cancel is set up before the click, so the dialog ends without a file; the count of
    // dialogs tells whether the command arrived.
    ui.host.AnswerFileDialog(pl::IDCANCEL);
    host.Click(*bar, CentreOf(2142));  // Open asks for the file
    EXPECT_EQ(ui.host.FileDialogs().size(), 1u);
    host.Click(*bar, CentreOf(2145));  // disabled: nothing
    EXPECT_EQ(ui.host.FileDialogs().size(), 1u);
}

TEST_F(ShBaseFrameTest, TheBarsTakeTheEdgesAndTheIndicatorsShowTheDesktopsLocks) {
    Start();
    pl::TControlBar* tools = Frame()->GetToolBar();
    pl::TStatusBar* status = Frame()->GetStatusBar();
    ASSERT_NE(status, nullptr);
    const pl::TRect area = Frame()->GetClientRect();
    EXPECT_EQ(tools->GetWindowRect().top, 0);
    EXPECT_EQ(tools->GetWindowRect().Width(), area.Width());
    EXPECT_EQ(status->GetWindowRect().bottom, area.bottom);
    // The text-entry bar lies between the tool bar and the documents.
    WindowTestoIns* bar = GetTextEntryBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->GetWindowRect().top, tools->GetWindowRect().bottom);
    // A bar of no height would still satisfy the edge checks around it, so its height is tested
    // separately.
    EXPECT_GT(bar->GetWindowRect().Height(), 0);
    EXPECT_EQ(Client()->GetWindowRect().top, bar->GetWindowRect().bottom);
    // The information pane lies between the documents and the status bar, six lines high.
    InfoWindow* pane = GetInfoWindow();
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(Client()->GetWindowRect().bottom, pane->GetWindowRect().top);
    EXPECT_EQ(pane->GetWindowRect().bottom, status->GetWindowRect().top);
    EXPECT_EQ(pane->GetWindowRect().Height(), 6 * pane->GetLineHeight());
    // With a line height of 0 the six-line check above would hold for an empty pane.
    EXPECT_GT(pane->GetLineHeight(), 0);
    ASSERT_NE(status->GadgetWithId(30000), nullptr);
    status->SetText("Row 3/10");
    EXPECT_EQ(status->GetText(), "Row 3/10");

    EXPECT_FALSE(status->IsModeShown(pl::TStatusBar::CapsLock));
    pl::SetKeyToggled(pl::VK_CAPITAL, true);
    pl::SetKeyToggled(pl::VK_INSERT, true);
    // The indicators follow the toggles at the idle turn, so the flush must come between setting
    // the keys and looking. NumLock was not touched and stays off.
    host.Flush();
    EXPECT_TRUE(status->IsModeShown(pl::TStatusBar::CapsLock));
    EXPECT_TRUE(status->IsModeShown(pl::TStatusBar::Overtype));
    EXPECT_FALSE(status->IsModeShown(pl::TStatusBar::NumLock));
    EXPECT_NE(Frame()->GetIcon(), nullptr);
}

TEST_F(ShBaseFrameTest, QuittingMinimizedKeepsThePreviousPlaceAndIsNotMaximized) {
    pl::SettingsStore store(config.SettingsFile());
    // Saved before Start(), so that the program finds this placement when it comes up. The leading
    // 1 is gone after quitting minimized, while the four numbers stay.
    store.SetText("Software\\Dravel\\Kelmor\\4.0\\General", "MainWindow", "1,100,50,700,550");
    ASSERT_TRUE(store.Save());
    Start();
    Frame()->Show(pl::SW_SHOWMINIMIZED);
    Frame()->CloseWindow();
    // The program is destroyed before the settings are read back, so what it writes on its way out
    // is included.
    app.reset();
    std::string place;
    EXPECT_TRUE(
        config.Read().GetText("Software\\Dravel\\Kelmor\\4.0\\General", "MainWindow", place));
    EXPECT_EQ(place, ",100,50,700,550");
}

TEST_F(ShBaseFrameTest, ActivationIsKeptAndTheLanguageReloadPutsTheProgramMenuBack) {
    Start();
    Frame()->SendMessage(pl::WM_ACTIVATE, pl::WA_ACTIVE);
    EXPECT_TRUE(Frame()->IsActive());
    Frame()->SendMessage(pl::WM_ACTIVATE, pl::WA_INACTIVE);
    EXPECT_FALSE(Frame()->IsActive());
    // An empty menu goes in first, so the item count afterwards tells a menu put back from one
    // never changed.
    Frame()->SetMenu(std::make_unique<pl::TMenu>());
    Frame()->ReloadLanguageResources();
    ASSERT_NE(Frame()->GetMenu(), nullptr);
    EXPECT_EQ(Frame()->GetMenu()->GetMenuItemCount(),
              pl::TMenu::Load(3050, pl::ProgramModule())->GetMenuItemCount());
}
