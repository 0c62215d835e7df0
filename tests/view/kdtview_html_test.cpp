// HTML export of the shown table through the grid's command.
#include "view/kdtview.h"

#include "base/msgmgr.h"
#include "documents/datibasecartella.h"
#include "platform/launch.h"
#include "support/filesizelimit.h"
#include "support/gridwindow.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "view/dlgdatitabexporthtml.h"
#include "view/finestradati.h"
#include "view/kdtviewcommands.h"
#include "view/zonaselezione.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <string>
#include <vector>

namespace {

// Records the targets handed to the desktop's opener, for one test.
class RecordingLauncher : public pl::LaunchHost {
public:
    // The constructor puts this object in place of the current launch host and keeps the one it
    // replaced; the destructor puts that one back. As a local of a test it therefore covers just
    // that test, and nested recorders must go in reverse order of their making.
    RecordingLauncher() : m_previous(pl::SetLaunchHost(this)) {}
    ~RecordingLauncher() override { pl::SetLaunchHost(m_previous); }
    bool Launch(const std::string& target) override {
        targets.push_back(target);
        return false;  // a failing opener changes nothing
    }
    std::vector<std::string> targets;

private:
    pl::LaunchHost* m_previous;
};

// A test first scripts the export dialog, then routes the command, which opens the dialog and runs
// the script inside the call; the written file is read back afterwards. A script set after the
// command would come too late.
class HtmlExportTest : public ::testing::Test {
protected:
    HtmlExportTest() {
        gw.msgMgr->SetShowDialogs(false);
        doc.CreateBasicTable();
        doc.GetBasicData().Intestazione1 = "Firm";
        // The two headings are joined as they stand, so the leading space is needed: "Firm" and "
        // 2005" give the "Firm 2005" the first test expects.
        doc.GetBasicData().Intestazione2 = " 2005";
        table = grid::AddTable(doc, 103, "Transactions", {{"Text", 10}, {"Amount", 11, TipoDefCampo::Amount}}, 10);
        for (int r = 0; r < 6; ++r) {
            TipoRiga row;
            row.SetFieldText(10, ("t" + std::to_string(r)).c_str());
            // Row 2 alone has an amount, a negative one; the other five are empty, so a page shows
            // both kinds of cell.
            row.SetFieldText(11, r == 2 ? "-5.00" : "");
            table->GetRows().AddRow(row);
        }
        window = gw.Open(doc);
        view = window->ShowTable(103, -1, -1, -1);
    }

    // Answers the dialog with the file; what it showed is kept.
    void Answer(const std::string& file, bool selectedRows = false, bool open = false) {
        // The file name and flags are captured by value because the script runs later, inside
        // Command, when the arguments of this call may be gone.
        ui.host.ScriptDialog(DlgDatiTabExportHtml::kTemplateId, [=, this](pl::TDialog& d) {
            // Read before anything is entered, so that it is the heading the dialog proposed by
            // itself.
            shownHeading1 = d.GetDlgItemText(DlgDatiTabExportHtml::kHeading1);
            selectedShown = d.GetControl(DlgDatiTabExportHtml::kSelectedRows)->IsWindowVisible();
            d.GetControl(DlgDatiTabExportHtml::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExportHtml::kSelectedRows)->SetCheck(selectedRows ? pl::BST_CHECKED : pl::BST_UNCHECKED);
            d.GetControl(DlgDatiTabExportHtml::kOpenAfter)->SetCheck(open ? pl::BST_CHECKED : pl::BST_UNCHECKED);
            d.Press(pl::IDOK);
        });
    }
    bool Command(int id) { return window->RouteCommand(id); }

    grid::GridWindow gw;
    KelCartella doc;
    ScriptedUi ui;
    TempDir dir;
    KDTabDati* table = nullptr;
    FinestraDati* window = nullptr;
    KDTView* view = nullptr;
    std::string shownHeading1;
    bool selectedShown = false;
};

TEST_F(HtmlExportTest, FirstExportTakesTheHeadingsAndWritesTheWholeDocument) {
    RecordingLauncher launcher;
    const std::string path = dir.File("t.html");
    Answer(path, false, true);
    ASSERT_TRUE(Command(CmExportHtmlId));
    EXPECT_EQ(shownHeading1, "Firm 2005");
    EXPECT_FALSE(selectedShown);
    const std::string html = ReadFileBytes(path);
    // A backward search from position 0 can match only at 0, so this asks whether the page starts
    // with the text.
    EXPECT_EQ(html.rfind("<!DOCTYPE HTML >\r\n<HTML>\r\n<HEAD>\r\n<TITLE>Firm 2005 : ", 0), 0u) << html;
    EXPECT_NE(html.find("<FONT SIZE=6>Firm 2005</FONT><BR>"), std::string::npos);
    EXPECT_NE(html.find("<TR><TD>t2</TD><TD><FONT  COLOR=\"RED\">-5.00</FONT></TD></TR>"), std::string::npos);
    EXPECT_NE(html.find("<TR><TD>t5</TD><td>&nbsp;</td></TR>"), std::string::npos);
    // The ending is 14 characters of tags, four spaces and a line end of two, 20 in all. A page
    // shorter than that makes substr throw, which also fails the test.
    EXPECT_EQ(html.substr(html.size() - 20), "</BODY></HTML>    \r\n");
    EXPECT_EQ(launcher.targets, std::vector<std::string>{path});
    // The options are kept for the table: the next export starts from them.
    CStringA stored;
    // The options are looked up in the basic table's rows, under a name that carries the exported
    // table's id, 103, and not in the exported table itself.
    ASSERT_TRUE(doc.GetBasicTable()->GetRows().GetParameter(stored, "TABELLA_103", "ExportHtml", "FileName"));
    EXPECT_EQ(std::string(stored.CStr()), path);
}

// The title is written as the headings are: a typed text is text, never markup.
TEST_F(HtmlExportTest, TheTitleIsEscapedAsEveryOtherText) {
    struct Case {
        const char* heading1;
        const char* title;
    };
    // The second heading already looks escaped. Its ampersand must be escaped once more, or the
    // browser would show "&" where the user typed "&amp;".
    const Case cases[] = {
        {"T </TITLE><SCRIPT>alert(1)</SCRIPT>",
         "<TITLE>T &lt;/TITLE&gt;&lt;SCRIPT&gt;alert(1)&lt;/SCRIPT&gt; : Base</TITLE>"},
        {"Fish &amp; chips", "<TITLE>Fish &amp;amp; chips : Base</TITLE>"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("title.html");
        // Both rounds use one path: without the removal the second export would meet an existing
        // file, and a failed one could be judged by the page of the first.
        std::filesystem::remove(path);
        ui.host.ScriptDialog(DlgDatiTabExportHtml::kTemplateId, [&](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExportHtml::kFileName)->UserSetText(path);
            d.GetControl(DlgDatiTabExportHtml::kHeading1)->UserSetText(c.heading1);
            d.GetControl(DlgDatiTabExportHtml::kOpenAfter)->SetCheck(pl::BST_UNCHECKED);
            d.Press(pl::IDOK);
        });
        ASSERT_TRUE(Command(CmExportHtmlId));
        const std::string html = ReadFileBytes(path);
        EXPECT_NE(html.find(c.title), std::string::npos) << html;
        EXPECT_EQ(html.find("<SCRIPT>"), std::string::npos) << html;
        // The first and the last match are the same one, so the heading added no second closing
        // tag.
        EXPECT_EQ(html.find("</TITLE>"), html.rfind("</TITLE>")) << html;
    }
}

// A browser that reads the page as UTF-8 shows a lone byte beyond ASCII as a replacement mark:
// every such character of a cell or a heading goes as an entity, and the page is all ASCII.
TEST_F(HtmlExportTest, CharactersBeyondAsciiAreEntitiesAndThePageIsAllAscii) {
    TipoRiga row;
    // In Windows-1252 these bytes are the euro sign, one half, the en dash and u with umlaut. The
    // euro must go out as its Unicode number, 8364, and not as its byte value, 128.
    row.SetFieldText(10, "\x80 5 \xBD \x96 Z\xFCrich");
    table->GetRows().AddRow(row);
    const std::string path = dir.File("euro.html");
    ui.host.ScriptDialog(DlgDatiTabExportHtml::kTemplateId, [&](pl::TDialog& d) {
        d.GetControl(DlgDatiTabExportHtml::kFileName)->UserSetText(path);
        d.GetControl(DlgDatiTabExportHtml::kHeading1)->UserSetText("Prices \x80");
        d.GetControl(DlgDatiTabExportHtml::kOpenAfter)->SetCheck(pl::BST_UNCHECKED);
        d.Press(pl::IDOK);
    });
    ASSERT_TRUE(Command(CmExportHtmlId));
    const std::string html = ReadFileBytes(path);
    EXPECT_NE(html.find("<TD>&#8364; 5 &#189; &#8211; Z&uuml;rich</TD>"), std::string::npos)
        << html;
    EXPECT_NE(html.find("Prices &#8364;"), std::string::npos) << html;
    // Where plain char is signed, byte 0xFC is negative and would pass as less than 0x80; the cast
    // prevents that.
    for (char ch : html) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << html;
}

TEST_F(HtmlExportTest, WholeSelectedRowsOfferTheBoxAndLimitTheRows) {
    view->GetSelection().Set(Posizione(3, 0), true, false);
    view->GetSelection().SetExtent(Posizione(4, 0));
    // Both ends name column 0 only, yet the selection must count as whole rows, since the box is
    // offered for those alone.
    ASSERT_TRUE(view->GetSelection().IsRowSelection());
    const std::string path = dir.File("s.html");
    Answer(path, true);
    ASSERT_TRUE(Command(CmExportHtmlId));
    EXPECT_TRUE(selectedShown);
    const std::string html = ReadFileBytes(path);
    // t2 and t5 are the rows next to the selection, where a limit wrong by one at either end would
    // show.
    EXPECT_EQ(html.find("t2"), std::string::npos);
    EXPECT_NE(html.find("<TD>t3</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>t4</TD>"), std::string::npos);
    EXPECT_EQ(html.find("t5"), std::string::npos);
}

TEST_F(HtmlExportTest, AFullDiskKeepsTheOldFileAndSaysSo) {
    const std::string path = dir.Write("old.html", "old");
    Answer(path);
    ui.host.AnswerMessageBox(pl::IDYES);
    ui.host.AnswerDialog(4015, pl::IDOK);  // shown even with message dialogs off
    {
        // The page's fixed opening is already longer than 40, so the write must fail. The block
        // ends the limit before the checks that follow.
        FileSizeLimit limit(40);
        ASSERT_TRUE(Command(CmExportHtmlId));
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_NE(std::string(gw.msgMgr->GetLast().CStr()).find(path), std::string::npos);
    // The folder holds the old file alone: the failed export leaves no partial or temporary file
    // beside it.
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, (std::vector<std::string>{"old.html"}));
}

}  // namespace
