/*
 * Checks the two ways a message reaches the windows: the warning dialog needs a parent, and going
 * to a message needs a window that shows the cell. Both start at the message manager and pass
 * through the links object, which works with the installed window manager, the document and the
 * client frame.
 */
#include "tables/tabmsglinks.h"

#include "base/dlgavvisamessaggi.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "tables/kelwinmgr.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "support/tablemsglinks.h"
#include "support/testdocument.h"

#include <gtest/gtest.h>

namespace {

class TabMsgLinksTest : public ::testing::Test {
protected:
    // links is built from *msgMgr and table from &doc, so those members have to stay declared
    // ahead of the ones that use them.
    TabMsgLinksTest() : links(*msgMgr) {
        clientFrame.Create();
        links.client = &clientFrame;
        table.SetName("Transactions");
    }
    ScriptedUi ui;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<KelWinMgr> winMgr;
    TableMsgLinks links;
    TestDocument doc;
    KelDataUnit table{&doc, 103};
    pl::TWindow clientFrame{nullptr};
};

TEST_F(TabMsgLinksTest, WarningGoesOverTheMainWindowElseAWindowOfTheDocumentElseTheClient) {
    RecordingWindow main(&doc), other(&doc);
    EXPECT_EQ(links.FindAlertParent(&table), links.client);
    EXPECT_EQ(links.FindAlertParent(nullptr), links.client);
    winMgr->AddWindow(&other);
    EXPECT_EQ(links.FindAlertParent(&table), other.GetWindow());
    // other is still registered, so this shows that the main window takes precedence over it.
    doc.mainWindow = &main;
    EXPECT_EQ(links.FindAlertParent(&table), main.GetWindow());

    // The OK press is set up beforehand because ShowMessageAt raises the dialog itself.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    msgMgr->ShowMessageAt(&table, 3021, Posizione(0, 0));
    ASSERT_EQ(ui.host.Dialogs().size(), 1u);
    EXPECT_EQ(ui.host.Dialogs()[0].parent, main.GetWindow());
}

TEST_F(TabMsgLinksTest, GoingToAMessageShowsTheCellInTheWindowOfTheTable) {
    msgMgr->SetShowDialogs(false);
    RecordingWindow window(&doc);
    winMgr->AddWindow(&window);
    links.open.insert(&table);
    // The position given here, with the table's number 103, is what GoToMessage has to hand to the
    // window.
    msgMgr->ShowMessageAt(&table, 3021, Posizione(4, 12));
    msgMgr->GoToMessage(0);
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].tableId, 103);
    EXPECT_EQ(window.shown[0].viewId, -1);
    EXPECT_EQ(window.shown[0].row, 4);
    EXPECT_EQ(window.shown[0].column, 12);
}

}  // namespace
