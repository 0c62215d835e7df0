/*
 * Drives the messages pane inside a started shell application. Text enters either directly as
 * lines or through the message manager, and the checks read the pane's list, the status bar, the
 * recorded beeps and the state of commands. The tests on the status bar and the window commands
 * first send command 2244, after which the pane's frame is the active child.
 */
#include "shell/msgwin.h"

#include "base/msgmgr.h"
#include "platform/gadgets.h"
#include "shell/shellapp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class MsgWinTest : public ShellApp {
protected:
    void SetUp() override {
        Start();
        GetMsgMgr()->SetShowDialogs(false);
        pane = dynamic_cast<MsgWin*>(Client()->GetMessagesPane());
        ASSERT_NE(pane, nullptr);
    }
    std::string Status() const { return Frame()->GetStatusBar()->GetText(); }
    // Asks the frame the way a menu would: the enabler carries the id through QueryCommand and
    // brings the answer back.
    bool Enabled(int id) const {
        pl::TCommandEnabler ce(id);
        Frame()->QueryCommand(ce);
        return ce.IsEnabled();
    }

    MsgWin* pane = nullptr;
};

TEST_F(MsgWinTest, LinesComeNewestFirstAndAnEmptyOneIsABlank) {
    pane->InsertLine("first");
    pane->InsertLine("");
    pane->InsertLine("third");
    EXPECT_EQ(pane->GetList().Items(), (std::vector<std::string>{"third", " ", "first"}));
    // Indexes follow the displayed order, so 2 is the oldest line, "first".
    pane->DeleteLine(2);
    EXPECT_EQ(pane->GetList().Items(), (std::vector<std::string>{"third", " "}));
    pane->Clear();
    EXPECT_EQ(pane->GetList().GetCount(), 0);
}

TEST_F(MsgWinTest, TheStatusBarTellsTheSelectedLineOfHowMany) {
    EXPECT_TRUE(host.Command(2244));
    EXPECT_EQ(Status(), "/");  // an empty pane
    for (const char* text : {"a", "b", "c", "d", "e"}) pane->InsertLine(text);
    // The index counts from zero, the status from one: 2 of five lines reads "3/5".
    pane->GetList().UserSelect(2);
    EXPECT_EQ(Status(), "3/5");
    // With no selection the part before the slash is empty and the total stays.
    pane->GetList().SetSelIndex(-1);
    EXPECT_EQ(pane->StatusText(), "/5");
}

TEST_F(MsgWinTest, DoubleClickingAMessageOfAClosedDocumentBeepsAndMovesNothing) {
    KelCartella gone;  // no longer among the open documents
    auto* table = new KDTabDati(&gone, 200);
    gone.AddDataUnit(table);
    GetMsgMgr()->AddMessage(table, "Row 2: no account", Posizione(1, 0));
    ASSERT_EQ(pane->GetList().GetCount(), 1);
    // Counted just before the click, so that earlier beeps don't matter.
    const std::size_t beeps = ui.host.Beeps().size();
    pane->GetList().UserSelect(0);
    pane->GetList().UserDoubleClick();
    EXPECT_EQ(ui.host.Beeps().size(), beeps + 1);
    EXPECT_EQ(GetCartMgr()->Count(), 0);
    GetMsgMgr()->ClearMessages();  // before the table goes
}

TEST_F(MsgWinTest, WindowCommandsFollowTheNumberOfDocumentWindows) {
    const std::string books = WriteBooks("books.ac2");
    ASSERT_TRUE(Client()->OpenFile(CStringA(books.c_str())));
    EXPECT_TRUE(host.Command(2244));
    ASSERT_EQ(Client()->GetActiveMDIChild(), Client()->GetMessagesPaneFrame());
    EXPECT_TRUE(Enabled(2244));
    EXPECT_TRUE(Enabled(2247));
    EXPECT_FALSE(Enabled(2248));
}

}  // namespace
