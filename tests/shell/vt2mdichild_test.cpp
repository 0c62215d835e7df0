#include "shell/vt2mdichild.h"

#include "platform/frame.h"
#include "platform/gadgets.h"
#include "platform/menu.h"
#include "shell/infowindow.h"
#include "shell/shellapp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Vt2MdiChildTest = ShellApp;

// An accounts table whose first row is an account of group 10 and whose second names the
// group: the information pane tells about both. More rows follow up to the count.
std::string WriteAccounts(const TempDir& files, const std::string& name, int rows) {
    const std::string path = files.File(name);
    KelCartella doc;
    doc.GetBasicData().appDes = CartellaAppDes(100, 100, 100);
    doc.CreateBasicTable();
    AddDoubleEntryTables(doc);
    for (int i = 0; i < rows; ++i) {
        TipoRiga row;
        if (i == 1) {
            row.SetFieldText(10, "10");
            row.SetFieldText(12, "Liquid assets");
        } else {
            row.SetFieldText(11, CStringA(std::to_string(1000 + i).c_str()));
            row.SetFieldText(14, "10");
        }
        doc.FindTable(100)->GetRows().AddRow(row);
    }
    doc.SetFirstTableId(100);
    doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(doc, CStringA(path.c_str())));
    return path;
}

// The pane's lines, as texts.
std::vector<std::string> PaneTexts() {
    std::vector<std::string> texts;
    GetInfoWindow()->GetItems().ForEachRecord([&texts](const ContCampo& item) {
        CStringA text;
        item.GetField(InfoWindow::TagText, text);
        texts.emplace_back(text.View());
        return true;
    });
    return texts;
}

std::string RowCounter() { return GetFrame()->GetStatusBar()->GetText(); }

}  // namespace

TEST_F(Vt2MdiChildTest, TheRowCounterAndThePaneFollowTheActiveDocumentAndGoWithTheLast) {
    const std::string a = WriteAccounts(files, "a.ac2", 2), b = WriteAccounts(files, "b.ac2", 3);
    Start();
    ASSERT_TRUE(Client()->OpenFile(CStringA(a.c_str())));
    EXPECT_EQ(RowCounter(), "1/2");
    const std::vector<std::string> aboutA = PaneTexts();
    ASSERT_FALSE(aboutA.empty());
    ASSERT_TRUE(Client()->OpenFile(CStringA(b.c_str())));
    EXPECT_EQ(RowCounter(), "1/3");

    // The Messages pane in front tells of no cell; the document coming back tells again.
    ASSERT_TRUE(host.Command(2244));
    EXPECT_EQ(RowCounter(), "/");
    EXPECT_TRUE(PaneTexts().empty());
    Client()->GetMessagesPaneFrame()->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
    host.Flush();
    EXPECT_EQ(RowCounter(), "1/3");
    EXPECT_FALSE(PaneTexts().empty());

    WindowOf(b)->GetWindow()->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
    host.Flush();
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    EXPECT_EQ(RowCounter(), "1/2");
    EXPECT_EQ(PaneTexts(), aboutA);

    WindowOf(a)->GetWindow()->SendMessage(pl::WM_SYSCOMMAND, pl::SC_CLOSE);
    host.Flush();
    ASSERT_EQ(GetCartMgr()->Count(), 0);
    EXPECT_EQ(RowCounter(), "");
    EXPECT_TRUE(PaneTexts().empty());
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
    for (int i = 0; i < bar->GetMenuItemCount(); ++i)
        if (bar->Item(i).text == "&Window") window = i;
    ASSERT_GE(window, 0);
    const pl::TMenu* popup = host.OpenPopup(window);
    ASSERT_NE(popup, nullptr);
    const int n = popup->GetMenuItemCount();
    ASSERT_GE(n, 3);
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
