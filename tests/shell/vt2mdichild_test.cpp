/*
 * Drives the program's shell through a scripted host and checks that the status bar, the
 * information pane, the Window menu and the keyboard follow the document window in front. Each
 * test writes its files first, starts the program, opens them through the client window and then
 * acts by system commands, menu commands or keys. The last file opened is the one in front, and
 * the checks build on that order. After closing a window or applying settings, the tests flush the
 * host before they read the result.
 */
#include "shell/vt2mdichild.h"

#include "base/impostazionibase.h"
#include "platform/frame.h"
#include "platform/gadgets.h"
#include "platform/menu.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "support/accountsbook.h"
#include "support/infopanetexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vt2MdiChildTest = ShellApp;

// Accounts whose first row is an account of group 10 and whose second names the group: the
// information pane tells about both.
std::string WriteAccounts(const TempDir& files, const std::string& name, int rows) {
    const std::string path = files.File(name);
    // EXPECT rather than ASSERT, since gtest's fatal assertions need a function that returns void.
    EXPECT_TRUE(WriteAccountsBook(path, rows, "Liquid assets"));
    return path;
}

// Current row and row count, as in "1/3"; "/" while a window without cells is in front, and ""
// once no document is open.
std::string RowCounter() { return GetFrame()->GetStatusBar()->GetText(); }

}  // namespace

TEST_F(Vt2MdiChildTest, TheRowCounterAndThePaneFollowTheActiveDocumentAndGoWithTheLast) {
    // Different row counts let the counter alone tell which document it follows: "1/2" is a, "1/3"
    // is b.
    const std::string a = WriteAccounts(files, "a.ac2", 2), b = WriteAccounts(files, "b.ac2", 3);
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(a.c_str())));
    EXPECT_EQ(RowCounter(), "1/2");
    const std::vector<std::string> aboutA = InfoPaneTexts();
    // Without this, the later comparison with aboutA could pass on two empty lists.
    ASSERT_FALSE(aboutA.empty());
    ASSERT_TRUE(Client()->OpenFile(CStringA(b.c_str())));
    EXPECT_EQ(RowCounter(), "1/3");

    // The Messages pane in front tells of no cell; the document coming back tells again.
    ASSERT_TRUE(host.Command(2244));
    EXPECT_EQ(RowCounter(), "/");
    EXPECT_TRUE(InfoPaneTexts().empty());
    Client()->GetMessagesPaneFrame()->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
    host.Flush();
    EXPECT_EQ(RowCounter(), "1/3");
    EXPECT_FALSE(InfoPaneTexts().empty());

    WindowOf(b)->GetWindow()->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
    host.Flush();
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    EXPECT_EQ(RowCounter(), "1/2");
    EXPECT_EQ(InfoPaneTexts(), aboutA);

    WindowOf(a)->GetWindow()->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
    host.Flush();
    ASSERT_EQ(GetCartMgr()->Count(), 0);
    EXPECT_EQ(RowCounter(), "");
    EXPECT_TRUE(InfoPaneTexts().empty());
}

// The document windows' Window menu lists them; choosing one brings it forward.
TEST_F(Vt2MdiChildTest, TheDocumentsWindowMenuListsTheWindowsAndChoosingOneBringsItForward) {
    const std::string a = WriteAccounts(files, "a.ac2", 2), b = WriteAccounts(files, "b.ac2", 2);
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(a.c_str())));
    ASSERT_TRUE(Client()->OpenFile(CStringA(b.c_str())));
    const pl::TMenu* bar = Frame()->GetMenu();
    ASSERT_NE(bar, nullptr);
    int window = -1;
    // The menu is found by its text, so its position on the bar may change; -1 remains when there
    // is none.
    for (int i = 0; i < bar->GetMenuItemCount(); ++i)
        if (bar->Item(i).text == "&Window") window = i;
    ASSERT_GE(window, 0);
    const pl::TMenu* popup = host.OpenPopup(window);
    ASSERT_NE(popup, nullptr);
    const int n = popup->GetMenuItemCount();
    ASSERT_GE(n, 3);
    // Counted from the end, so that commands added higher up don't matter: with 12 items, 8 is the
    // command, 9 the separator, 10 and 11 the windows in opening order.
    EXPECT_EQ(popup->Item(n - 4).id, 2248);  // Previous Window stays where it was
    EXPECT_TRUE(popup->Item(n - 3).IsSeparator());
    EXPECT_EQ(popup->Item(n - 2).text, "&1 " + WindowOf(a)->GetWindow()->GetCaption());
    EXPECT_EQ(popup->Item(n - 1).text, "&2 " + WindowOf(b)->GetWindow()->GetCaption());
    EXPECT_FALSE(popup->Item(n - 2).IsChecked());
    EXPECT_TRUE(popup->Item(n - 1).IsChecked());
    EXPECT_TRUE(popup->Item(n - 2).IsEnabled());

    ASSERT_TRUE(host.Command(popup->Item(n - 2).id));
    EXPECT_EQ(Client()->GetActiveMDIChild(), WindowOf(a)->GetWindow());
    EXPECT_EQ(RowCounter(), "1/2");
}

// A new zoom refreshes every document, the one behind last: typing then still goes into the
// cell of the document in front, and the row counter keeps telling its rows.
TEST_F(Vt2MdiChildTest, AfterEveryDocumentIsRefreshedTypingGoesIntoTheDocumentInFront) {
    // Each row's text is the name plus its index, so row 0 of "behind" holds "behind0".
    auto write = [this](const std::string& name, int rows) {
        const std::string path = files.File(name);
        std::vector<TipoRiga> filled(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            filled[static_cast<std::size_t>(i)].SetFieldText(
                10, CStringA((name + std::to_string(i)).c_str()));
        EXPECT_TRUE(WriteBooksWithData(path, {TextColumn("Value", 10, 400)}, filled, true));
        return path;
    };
    const std::string behind = write("behind", 40), front = write("front", 1);
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(behind.c_str())));
    ASSERT_TRUE(Client()->OpenFile(CStringA(front.c_str())));
    ASSERT_EQ(RowCounter(), "1/1");

    // A changed copy, so that the new zoom reaches the documents through ApplyOptionsToAll.
    ImpostazioniBase settings = *GetSettings();
    settings.Zoom += 10;
    GetCartMgr()->ApplyOptionsToAll(settings);
    host.Flush();
    EXPECT_EQ(RowCounter(), "1/1");
    host.TypeText("typed");
    // Return ends the entry, so that the text is in the table when it is read below.
    host.PressKey(pl::VK_RETURN);

    // Reads the open document's table, not the file, so nothing has to be saved first.
    auto cell = [](const std::string& path) {
        CStringA text;
        GetCartMgr()
            ->FindByPath(CStringA(path.c_str()), false)
            ->FindTable(200)
            ->GetCellText(0, 10, text);
        return std::string(text.View());
    };
    EXPECT_EQ(cell(front), "typed");
    // The untouched first cell shows that being refreshed last didn't draw the typing here.
    EXPECT_EQ(cell(behind), "behind0");
}
