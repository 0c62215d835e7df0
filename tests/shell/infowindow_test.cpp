/*
 * Drives the running shell through a scripted host and checks the info pane together with the
 * text-entry bar. The fixture starts the program and borrows both windows. One helper puts the
 * pane in list mode with an edit open in the bar, and another reads back the pixels the pane
 * painted on a line. The first tests feed the pane directly and check its items, colours and keys.
 * The last two save a small accounts file, open it and follow real cursor moves and keystrokes
 * until text reaches the pane or the cell.
 */
#include "shell/infowindow.h"

#include "accounting/rowinfopane.h"
#include "accounting/smartfill.h"
#include "platform/vkeys.h"
#include "shell/shellapp.h"
#include "view/infolist.h"
#include "view/kdtview.h"
#include "view/windowtestoins.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr u32 kF6 = 117;

class InfoWindowTest : public ShellApp {
protected:
    // A fatal failure here makes gtest skip the test body, so the tests use pane and bar without
    // checking them for null again.
    void SetUp() override {
        Start();
        pane = GetInfoWindow();
        bar = GetTextEntryBar();
        ASSERT_NE(pane, nullptr);
        ASSERT_NE(bar, nullptr);
    }

    // List mode with these (shown, value) lines, filled as smart fill fills it, and the bar
    // editing a cell.
    void ShowList(const std::vector<std::pair<const char*, const char*>>& lines) {
        pane->SetMode(RowInfoPane::ModeList);
        pane->Clear();
        ListaContCampo items;
        for (const auto& [shown, value] : lines) {
            ContCampo item;
            // The shown text and the value to insert are kept under separate tags, so the list can
            // display "Cash" while choosing it writes "1000".
            item.SetField(kTagItemShown, shown);
            item.SetField(kTagItemInsert, value);
            items.Add(item);
        }
        pane->SetListItems(items);
        pane->FillListBox();
        // An edit still open from an earlier call is kept with its text. After a commit the bar is
        // idle, so the next call starts a new edit holding "x".
        if (!bar->IsEditing()) {
            ASSERT_TRUE(bar->BeginEditWith("x"));
        }
    }

    // The colours drawn on one line of the pane between two x positions, and where ink was.
    struct Ink {
        std::set<std::pair<int, int>> colours;  // as (red, blue) with green 0 only
        // Both stay -1 when every pixel on the line has the background colour.
        int left = -1, right = -1;
        bool plain = false;  // the window-text colour
    };
    Ink InkOnLine(int line) {
        pane->UpdateWindow();
        std::unique_ptr<pl::TDC> dc = pane->GetDC();
        const pl::TColor background = pl::GetSysColor(pl::COLOR_WINDOW);
        const pl::TColor text = pl::GetSysColor(pl::COLOR_WINDOWTEXT);
        Ink ink;
        const int top = line * pane->GetLineHeight();
        for (int y = top; y < top + pane->GetLineHeight(); ++y)
            for (int x = 0; x < pane->GetClientRect().right; ++x) {
                const pl::TColor c = dc->GetPixel(x, y);
                if (c == background) continue;
                if (ink.left < 0 || x < ink.left) ink.left = x;
                ink.right = std::max(ink.right, x);
                // The text colour must be tested before the green check. Black window text also
                // has green 0 and would otherwise enter the set as {0, 0}, which would break the
                // tests that expect a single colour or none.
                if (c == text) ink.plain = true;
                else if (c.Green() == 0) ink.colours.insert({c.Red(), c.Blue()});
            }
        return ink;
    }

    // Both pointers are borrowed from the running program; the fixture never deletes them.
    InfoWindow* pane = nullptr;
    WindowTestoIns* bar = nullptr;
};

TEST_F(InfoWindowTest, ThePaneServesRowInformationSmartFillAndTheBar) {
    EXPECT_EQ(GetRowInfoPane(), pane);
    EXPECT_EQ(GetSmartFillPane(), pane);
    EXPECT_EQ(GetInfoList(), pane);
    EXPECT_EQ(pane->GetListBox()->GetId(), ListBoxInfoWindow::kId);
    EXPECT_EQ(pane->GetMode(), RowInfoPane::ModeText);
}

TEST_F(InfoWindowTest, ColumnsAndMessagesTakeTheirPlaces) {
    struct Case {
        const char* first;
        std::vector<std::pair<int, int>> places;  // left, width
    };
    // With a first text, it takes 15 characters from position 1 and the message 80 from position
    // 16. Without one, no empty item is left behind: the message starts at 1 and takes both
    // widths, 15 + 80 = 95.
    const Case cases[] = {{"1000", {{1, 15}, {16, 80}}}, {"", {{1, 95}}}};
    for (const Case& c : cases) {
        pane->Clear();
        pane->AddRedMessage(2, c.first, 3059);
        const ListaContCampo& items = pane->GetItems();
        // Must stop the test on a mismatch, because the loop below indexes places by item number.
        ASSERT_EQ(static_cast<int>(items.Count()), static_cast<int>(c.places.size())) << c.first;
        for (int i = 0; i < static_cast<int>(items.Count()); ++i) {
            ContCampo item;
            items.GetAt(i, item);
            EXPECT_EQ(item.GetFieldInt(InfoWindow::TagLeft), c.places[static_cast<std::size_t>(i)].first);
            EXPECT_EQ(item.GetFieldInt(InfoWindow::TagWidth), c.places[static_cast<std::size_t>(i)].second);
            EXPECT_EQ(item.GetFieldInt(InfoWindow::TagLine), 2);
            CStringA colour;
            item.GetField(InfoWindow::TagColour, colour);
            EXPECT_EQ(colour, "red");
        }
        CStringA last;
        ContCampo message;
        // The message is the last item in both cases, whether or not a first text precedes it.
        items.GetAt(static_cast<int>(items.Count()) - 1, message);
        message.GetField(InfoWindow::TagText, last);
        EXPECT_EQ(last, LoadResString(3059));
    }
}

TEST_F(InfoWindowTest, NumbersAlignRightAndNegativesAreRedUnlessBlue) {
    pane->Clear();
    pane->AddText(0, 1, 30, "-1234.50", true, "");
    pane->AddText(1, 1, 30, "-5", true, "blue");
    pane->AddText(2, 1, 30, "7", true, "");
    pane->AddText(3, 1, 30, "note", false, "red");
    pane->Repaint();
    const int cw = pane->GetCharWidth();
    // The column starts at character 1 and is 30 wide, so it ends at character 31. With 8-pixel
    // characters that is x = 248, and right-aligned ink must reach beyond x = 239.
    const int columnRight = 31 * cw;
    const Ink negative = InkOnLine(0), blue = InkOnLine(1), plain = InkOnLine(2), note = InkOnLine(3);
    EXPECT_EQ(negative.colours, (std::set<std::pair<int, int>>{{255, 0}}));
    EXPECT_FALSE(negative.plain);
    EXPECT_GT(negative.right, columnRight - cw - 1);  // against the right edge
    EXPECT_GT(negative.left, cw + 10 * cw);           // not from the left
    EXPECT_EQ(blue.colours, (std::set<std::pair<int, int>>{{0, 255}}));
    EXPECT_TRUE(plain.plain);
    // A positive number with no colour given is drawn in the window-text colour alone, so nothing
    // is collected here.
    EXPECT_TRUE(plain.colours.empty());
    EXPECT_GT(plain.right, columnRight - cw - 1);
    EXPECT_EQ(note.colours, (std::set<std::pair<int, int>>{{255, 0}}));
    EXPECT_LT(note.left, 2 * cw);  // text starts at its left
}

// Enter resolves the choice by its shown text, so the second "Cash" yields the first one's value.
// F6 goes by the selected position and yields 1001. Duplicate labels are what make the two differ.
TEST_F(InfoWindowTest, EnterTakesTheFirstEqualItemsValueAndF6TheSelectedOnes) {
    ShowList({{"Bank", "1020"}, {"Cash", "1000"}, {"Cash", "1001"}});
    pl::TListBox* list = pane->GetListBox();
    ASSERT_EQ(list->Items(), (std::vector<std::string>{"Bank", "Cash", "Cash"}));  // sorted
    // The first entry is reported as the value to insert, not as the label "Bank".
    EXPECT_EQ(pane->GetFirstEntry(), "1020");
    ASSERT_TRUE(pane->FocusList());
    EXPECT_EQ(list->GetSelIndex(), 0);
    list->UserSelect(2);
    host.PressKey(pl::VK_RETURN);
    EXPECT_EQ(bar->GetText(), "1000");  // the first "Cash"
    EXPECT_FALSE(bar->IsEditing());     // committed

    // Enter committed the edit, so this call opens a new one as well as refilling the list.
    ShowList({{"Bank", "1020"}, {"Cash", "1000"}, {"Cash", "1001"}});
    ASSERT_TRUE(pane->FocusList());
    list->UserSelect(2);
    EXPECT_TRUE(host.PressKey(kF6));  // the pane's own key
    EXPECT_EQ(bar->GetText(), "1001");
    EXPECT_FALSE(bar->IsEditing());

    ShowList({{"Bank", "1020"}, {"Cash", "1000"}});
    list->UserSelect(1);
    // The double click commits the selected line without FocusList having been called.
    list->UserDoubleClick();
    EXPECT_EQ(bar->GetText(), "1000");
}

TEST_F(InfoWindowTest, F6DoesNothingInTextModeOrWithAnEmptyList) {
    ShowList({});
    pane->GetListBox()->SetFocus();
    host.PressKey(kF6);
    EXPECT_TRUE(bar->IsEditing());
    EXPECT_EQ(bar->GetText(), "x");
    // The edit from the first call is still open, so the bar is not restarted and its "x" carries
    // over.
    ShowList({{"Cash", "1000"}});
    pane->GetListBox()->UserSelect(0);
    // A line was selected before the switch, so only the text mode can keep F6 from writing
    // "1000".
    pane->SetMode(RowInfoPane::ModeText);
    pane->SetFocus();
    host.PressKey(kF6);
    EXPECT_TRUE(bar->IsEditing());
    EXPECT_EQ(bar->GetText(), "x");
}

TEST_F(InfoWindowTest, TheBarMovesIntoTheListAndEscapeBringsItBack) {
    ShowList({{"Cash", "1000"}});
    bar->FocusInfoList();
    EXPECT_TRUE(bar->HasListFocus());
    EXPECT_EQ(pl::TWindow::GetFocus(), pane->GetListBox());
    // Moving in selects the first line; leaving with Escape clears the selection to -1 again.
    EXPECT_EQ(pane->GetListBox()->GetSelIndex(), 0);
    host.PressKey(pl::VK_ESCAPE);
    EXPECT_FALSE(bar->HasListFocus());
    EXPECT_EQ(pane->GetListBox()->GetSelIndex(), -1);
    EXPECT_TRUE(bar->IsEditing());  // the document's Escape did not cancel the edit
    EXPECT_EQ(bar->GetText(), "x");

    // The edit is still open here, so the mode alone decides that the bar cannot move into the
    // pane.
    pane->SetMode(RowInfoPane::ModeText);
    bar->FocusInfoList();
    EXPECT_FALSE(bar->HasListFocus());  // no list to move into
}

}  // namespace

namespace {

// The accounts of a double-entry file as the program shows them: moving onto a row fills the
// pane with what the kind knows of it.
TEST_F(InfoWindowTest, ADoubleEntryRowsInformationReachesThePane) {
    const std::string path = files.File("accounts.ac2");
    {
        // The document lives only in this block, so what the pane shows later comes from the saved
        // file.
        KelCartella doc;
        doc.GetBasicData().appDes = CartellaAppDes(100, 100, 100);
        doc.CreateBasicTable();
        AddDoubleEntryTables(doc);
        TipoRiga account, group;
        account.SetFieldText(11, "1000");  // the account, in group 10
        account.SetFieldText(14, "10");
        group.SetFieldText(10, "10");
        group.SetFieldText(12, "Liquid assets");
        // The account becomes row 0 and its group row 1. The texts expected below describe the
        // account, with group 10 and its description taken from the other row.
        doc.FindTable(100)->GetRows().AddRow(account);
        doc.FindTable(100)->GetRows().AddRow(group);
        doc.SetFirstTableId(100);
        doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(doc, CStringA(path.c_str())));
    }
    ASSERT_TRUE(Client()->OpenFile(CStringA(path.c_str())));
    host.Flush();
    EXPECT_EQ(pane->GetMode(), RowInfoPane::ModeText);
    std::vector<std::string> texts;
    for (int i = 0; i < static_cast<int>(pane->GetItems().Count()); ++i) {
        ContCampo item;
        pane->GetItems().GetAt(i, item);
        CStringA text;
        item.GetField(InfoWindow::TagText, text);
        texts.push_back(text.CStr());
    }
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0], "10");  // the group with its description
    EXPECT_EQ(texts[1], "Liquid assets");
    EXPECT_NE(texts[2].find("'1000'"), std::string::npos);  // the note, in blue
    EXPECT_EQ(InkOnLine(1).colours, (std::set<std::pair<int, int>>{{0, 255}}));
}

}  // namespace

namespace {

// Smart fill in the running program: typing a group into an account's group cell lists the
// groups in the pane, Right moves into the list and Enter writes the chosen group.
TEST_F(InfoWindowTest, AChoiceFromTheListIsWrittenIntoTheCellBeingTyped) {
    const std::string path = files.File("groups.ac2");
    {
        KelCartella doc;
        doc.GetBasicData().appDes = CartellaAppDes(100, 100, 100);
        doc.CreateBasicTable();
        auto* accounts = new KDTabDati(&doc, 100);
        ColonnaList columns;
        columns.SetViewId(1);
        // The view gets just these two columns in this order, so column 0 shows field 11 and
        // column 1 shows field 14. The cursor move and the final check both depend on that.
        for (int field : {11, 14}) {
            TipoColonna col("Text", field, TipoDefCampo(TipoDefCampo::Text), 100);
            col.SetXmlName(("F" + std::to_string(field)).c_str());
            columns.InsertColumnAt(col, -1);
        }
        accounts->GetViews().StoreView(columns);
        accounts->SetPersistent(true);
        doc.AddDataUnit(accounts);
        AddDoubleEntryTables(doc);
        TipoRiga account, group;
        account.SetFieldText(11, "1000");
        group.SetFieldText(10, "10");
        group.SetFieldText(12, "Liquid assets");
        accounts->GetRows().AddRow(account);
        accounts->GetRows().AddRow(group);
        doc.SetFirstTableId(100);
        doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(doc, CStringA(path.c_str())));
    }
    ASSERT_TRUE(Client()->OpenFile(CStringA(path.c_str())));
    host.Flush();
    KelDataWindow* window = WindowOf(path);
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<KDTView*>(window->GetCurrentView());
    ASSERT_NE(view, nullptr);
    // Row 0 is the account and column 1 its still empty group field, 14.
    ASSERT_TRUE(view->GoToCell(0, 1));
    host.TypeChar('1');
    ASSERT_TRUE(bar->IsEditing());
    EXPECT_EQ(pane->GetMode(), RowInfoPane::ModeList);
    // Account 1000 also begins with the typed "1", but it has no group in field 10, so only group
    // 10 is listed.
    ASSERT_EQ(pane->GetListBox()->GetCount(), 1);
    EXPECT_EQ(pane->GetFirstEntry(), "10");
    host.PressKey(pl::VK_RIGHT);
    EXPECT_TRUE(bar->HasListFocus());
    host.PressKey(pl::VK_RETURN);
    EXPECT_FALSE(bar->IsEditing());
    CStringA written;
    // Reads the cell from the open document rather than from the bar, which shows that the choice
    // reached the table. The typed "1" alone would not satisfy the comparison.
    GetCartMgr()->GetAt(0)->FindTable(100)->GetCellText(0, 14, written);
    EXPECT_EQ(written, "10");
}

}  // namespace
