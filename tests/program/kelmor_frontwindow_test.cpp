// Two documents open on the Qt host (offscreen): the status bar's row counter, the information
// pane and the text-entry bar tell about the window in front, whatever refreshes the others.
#include "platform/qt/qthost.h"

#include "base/impostazionibase.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "support/accountsbook.h"  // before any Qt header: its tables name a member "slots"
#include "platform/gadgets.h"
#include "platform/qt/qtwinhost.h"
#include "shell/appglobals.h"
#include "shell/shbaseclient.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/infopanetexts.h"
#include "support/programstrings.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/windowtestoins.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string RowCounter() { return GetFrame()->GetStatusBar()->GetText(); }

FinestraDati* WindowOf(const std::string& path) {
    KelCartella* doc = GetCartMgr()->FindByPath(CStringA(path.c_str()), false);
    return doc != nullptr ? dynamic_cast<FinestraDati*>(doc->GetMainWindow()) : nullptr;
}

// As a click on its frame brings a document window forward.
void BringForward(FinestraDati& window) {
    auto* sub = qobject_cast<QMdiSubWindow*>(pl::qt::QtWinHost::WidgetOf(*window.GetParent()));
    ASSERT_NE(sub, nullptr);
    sub->mdiArea()->setActiveSubWindow(sub);
    pl::QtHost::ProcessEvents();
    ASSERT_EQ(GetClient()->GetActiveMDIChild(), window.GetParent());
}

// What the shared bars show while a window is in front.
struct Shown {
    std::string counter;
    std::vector<std::string> pane;
    const KelDataView* barView;
};
Shown Now() { return {RowCounter(), InfoPaneTexts(), GetTextEntryBar()->GetBoundView()}; }

}  // namespace

// A larger book opened first, a one-row book in front: a new zoom from Basic setup refreshes
// both, and the bars keep telling about the book in front; the other tells its own once it
// comes forward.
TEST(KelmorFrontWindow, BasicSetupRefreshingEveryDocumentLeavesTheBarsToTheWindowInFront) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string big = files.File("big.ac2"), small = files.File("small.ac2");
    ASSERT_TRUE(WriteAccountsBook(big, 155, "Liquid assets"));
    ASSERT_TRUE(WriteAccountsBook(small, 1, ""));  // one account, its group missing
    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {big, small}));
    FinestraDati* bigWindow = WindowOf(big);
    FinestraDati* smallWindow = WindowOf(small);
    ASSERT_NE(bigWindow, nullptr);
    ASSERT_NE(smallWindow, nullptr);

    BringForward(*bigWindow);
    const Shown aboutBig = Now();
    BringForward(*smallWindow);
    const Shown aboutSmall = Now();
    ASSERT_EQ(aboutBig.counter, "1/155");
    ASSERT_EQ(aboutSmall.counter, "1/1");
    ASSERT_NE(aboutBig.pane, aboutSmall.pane);
    ASSERT_EQ(aboutSmall.barView, smallWindow->GetCurrentView());

    // As the dialog's OK applies it: a new zoom refreshes every document's views.
    ImpostazioniBase settings = *GetSettings();
    settings.Zoom += 10;
    GetCartMgr()->ApplyOptionsToAll(settings);
    pl::QtHost::ProcessEvents();
    EXPECT_EQ(RowCounter(), aboutSmall.counter);
    EXPECT_EQ(InfoPaneTexts(), aboutSmall.pane);
    EXPECT_EQ(GetTextEntryBar()->GetBoundView(), aboutSmall.barView);

    BringForward(*bigWindow);
    EXPECT_EQ(RowCounter(), aboutBig.counter);
    EXPECT_EQ(InfoPaneTexts(), aboutBig.pane);
    EXPECT_EQ(GetTextEntryBar()->GetBoundView(), aboutBig.barView);

    CloseProgram();
}
