// The HTML archive of a cash book and of a double-entry accounting: the written file, its
// index, anchors and links, the parts chosen in its dialog, the stored options and the
// failures of the write.
#include "reports/zr_archiviahtml.h"

#include "accounting/selectionpages.h"
#include "accounting/transactionlock.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "platform/dialog.h"
#include "platform/headless/headlesswinhost.h"
#include "platform/scopedinstall.h"
#include "reports/reportcontdoppia.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/filesizelimit.h"
#include "support/programstrings.h"
#include "support/recordingview.h"
#include "support/scopedglobals.h"
#include "support/scriptedui.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Cells = std::initializer_list<std::pair<int, const char*>>;

// Repeats three of the dialog's control ids under short names. The enum is based on int, so they
// pass straight to the control lookups.
enum : int {
    kFileName = DlgCD_ArchiviaHtml::kFileName,
    kOpenAfter = DlgCD_ArchiviaHtml::kOpenAfter,
    kStatistics = DlgCD_ArchiviaHtml::kStatistics,
};

// Each inner list is one row and each pair in it a field number with its text; a field that is not
// listed stays unset. The rows go straight into the table's row list, so a caller rechecks the
// book afterwards.
void SetRows(KDTabDati* table, std::initializer_list<Cells> rows) {
    // Rows that the new document already had would otherwise appear in the archive and upset the
    // exact counts of tables and cards.
    table->GetRows().RemoveAll();
    for (Cells cells : rows) {
        TipoRiga row;
        for (const auto& [field, value] : cells) row.SetFieldText(field, value);
        table->GetRows().AddRow(row);
    }
    // The rows were added to the list behind the table's back, so its index of keys is rebuilt
    // here, once they are all in place.
    table->UpdateKeyIndex(true);
}

// The expected file, as the program must write it byte for byte.
std::string Golden(const std::string& name) {
    // The golden files are found from the source directory, not the working directory, so the
    // tests can be started from anywhere.
    return ReadFileBytes(std::string(KEL_SOURCE_DIR) + "/../tests/reports/golden/" + name);
}

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa". The markup searched for here does not overlap itself.
size_t Count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// Gives each test a scripted user interface, a fixed locale and the managers and report services
// the program expects to find installed. A test fills a book, calls Show once, queues the answers
// to the dialogs with Confirm or directly on ui.host, and only then runs ArchiveAsHtml, which uses
// them up. The kinds of book come from derived fixtures or from the test itself, so they are built
// after all of this and destroyed before it.
class Archive : public ::testing::Test {
protected:
    // The body runs before the members are destroyed, so the window manager still exists and lets
    // go of the window while it is alive. A book held by a derived fixture is already gone here,
    // so only the window may be touched.
    ~Archive() override {
        if (window != nullptr) winMgr->RemoveWindow(window.get());
    }

    // The document shown in a window, as the command finds it.
    void Show(KelCartella& doc) {
        // Call this once per test: a second call would destroy the first window while the manager
        // still lists it.
        window = std::make_unique<RecordingWindow>(&doc);
        winMgr->AddWindow(window.get());
        doc.SetMainWindow(window.get());
    }
    // The dialog confirmed with the file name, the file not opened, after the script's changes.
    void Confirm(const std::string& path, std::function<void(pl::TDialog&)> more = {}) {
        // This only queues the script; the dialog appears later, inside ArchiveAsHtml. The path
        // and the extra step are therefore captured by value, since the caller's temporaries are
        // gone by then.
        ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [path, more](pl::TDialog& dlg) {
            dlg.GetControl(kFileName)->UserSetText(path);
            dlg.CheckDlgButton(kOpenAfter, pl::BST_UNCHECKED);
            dlg.CheckDlgButton(kStatistics, pl::BST_UNCHECKED);
            // The extra step comes after the defaults and before OK, so it can overrule any of
            // them, for instance check the opening of the file again.
            if (more) more(dlg);
            dlg.Press(pl::IDOK);
        });
    }

    // Static because it is called while the members are still being initialised. The dates typed
    // into dialogs and those expected in the files, such as 31.12.2025, rely on this pattern
    // whatever the machine's own settings are.
    static pl::LocaleValues DottedDates() {
        pl::LocaleValues values;
        values.shortDate = "dd.MM.yyyy";
        return values;
    }

    // The members are built from top to bottom and destroyed in reverse, so a new one belongs
    // below everything it needs.
    ScopedSettings freshSettings;
    ScopedUserLocale locale{DottedDates()};
    ScopedSetupInternazionale regional;
    ProgramStrings strings;
    ScriptedUi ui;
    // Not the same host as ui.host: dialogs and message boxes are scripted on that one, while the
    // launch of the written file is read from this one's transcript.
    pl::HeadlessWinHost host;
    ScopedInstall<MsgMgr> messages;
    ScopedInstall<StackNotifyChange> guard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    // The report services for both kinds of accounting are installed, so cash books and
    // double-entry ledgers can share this fixture.
    ScopedInstall<ServiziReportContCassa> cashReports{std::make_unique<ReportContCassa>()};
    ScopedInstall<ServiziReportContDoppia> reports{std::make_unique<ReportContDoppia>()};
    TempDir dir;
    std::unique_ptr<RecordingWindow> window;
};

// A cash book without VAT or currencies: three categories and a cost centre, two movements.
class CashArchive : public Archive {
protected:
    CashArchive() {
        messages->SetShowDialogs(false);
        book.doc.GetBasicData().Intestazione1 = "Shop";
        book.doc.GetBasicData().Intestazione2 = "2026";
        // Four of the five rows have a code in field 11 and so get a card each; the group has its
        // code in field 10 and gets none. The ampersands in A&B and R&D make the plain file
        // exercise the escaping too.
        SetRows(book.kind->GetCategoriesTable(), {{{11, "1000"}, {12, "Cash"}},
                                                  {{11, "200"}, {12, "Fees"}},
                                                  {{10, "G"}, {12, "Group"}},
                                                  {{11, ".A"}, {12, "Project"}},
                                                  {{11, "A&B"}, {12, "R&D"}}});
        // Field 50 names the category, 51 holds the income and 52 the expense. The A in field 20
        // stands for the category .A, without its dot.
        SetRows(book.kind->GetTransactionsTable(),
                {{{10, "20260105"}, {12, "Sale"}, {50, "1000"}, {51, "10.00"}},
                 {{10, "20260106"}, {12, "Fee"}, {50, "200"}, {52, "4.00"}, {20, "A"}}});
        book.kind->RecheckAll();
        Show(book.doc);
    }
    // Initialised before the constructor's body, which fills it, and after the base fixture, whose
    // managers are installed by then.
    NewCashBook book{100};
};

TEST_F(CashArchive, TheWholeFileWithIndexTablesAndCardsInAccountOrder) {
    const std::string path = dir.File("shop.html");
    Confirm(path);
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    const std::string html = ReadFileBytes(path);
    // If every line feed belongs to a CR LF pair the two counts are equal; a single bare line feed
    // makes the first one larger.
    EXPECT_EQ(Count(html, "\n"), Count(html, "\r\n"));  // every line ends with CR LF
    // A comparison byte for byte means that nothing varying from run to run, such as the temporary
    // path or the time, may enter the file.
    EXPECT_EQ(html, Golden("cashbook_archive.html"));
}

TEST_F(CashArchive, EveryTableHasTheHeadingsBlockAndNoneWithoutHeadings) {
    const std::string path = dir.File("shop.html");
    Confirm(path);
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    std::string html = ReadFileBytes(path);
    EXPECT_EQ(Count(html, "<TABLE "), 6u);  // two tables, four cards
    // The block must stand directly before each of the six tables. The book has no third heading,
    // and an empty heading leaves no blank line in the block.
    EXPECT_EQ(Count(html, "<P><FONT SIZE=6>Shop</FONT><BR>\r\n<FONT SIZE=4>2026</FONT><BR>\r\n</P>\r\n<TABLE "), 6u);

    Confirm(path, [](pl::TDialog& dlg) {
        // With all three headings empty the whole paragraph has to disappear, not just its lines.
        for (int id : {DlgCD_ArchiviaHtml::kHeading1, DlgCD_ArchiviaHtml::kHeading2, DlgCD_ArchiviaHtml::kHeading3})
            dlg.GetControl(id)->UserSetText("");
    });
    ui.host.AnswerMessageBox(pl::IDYES);  // the file of the first run is replaced
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    html = ReadFileBytes(path);
    EXPECT_EQ(Count(html, "<TABLE "), 6u);
    EXPECT_EQ(Count(html, "<P>"), 0u);
    // The title at the top of the file is written even when it is empty; only the blocks before
    // the tables are dropped.
    EXPECT_NE(html.find("<H1></H1><H2>Index</H2>"), std::string::npos);
}

// A browser that reads the archive as UTF-8 shows lone bytes beyond ASCII as replacement marks:
// the euro and the half in a heading, a category and a card go as entities, the file all ASCII.
TEST_F(CashArchive, CharactersBeyondAsciiAreEntitiesAndTheFileIsAllAscii) {
    // In Windows-1252 the byte 80 is the euro, U+20AC or 8364 in decimal, and BD is the half,
    // U+00BD or 189. The entities carry these Unicode numbers, not the byte values: 80 must not
    // come out as 128.
    CStringA description("Fees \x80 \xBD");
    // Rows count from 0, so this is the category 200, whose description was Fees.
    ASSERT_TRUE(book.kind->GetCategoriesTable()->SetCellText(1, 12, description));
    const std::string path = dir.File("shop.html");
    Confirm(path, [](pl::TDialog& dlg) {
        dlg.GetControl(DlgCD_ArchiviaHtml::kHeading1)->UserSetText("Shop \x80");
    });
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    const std::string html = ReadFileBytes(path);
    EXPECT_NE(html.find("Shop &#8364;"), std::string::npos) << html;
    EXPECT_GE(Count(html, "Fees &#8364; &#189;"), 2u) << html;  // the table and the index of cards
    std::size_t high = 0;
    // The cast is needed because char may be signed: a byte such as 80 would then be negative and
    // never compare as 0x80 or more.
    for (char ch : html) high += static_cast<unsigned char>(ch) >= 0x80 ? 1 : 0;
    EXPECT_EQ(high, 0u);
}

TEST_F(CashArchive, TheFirstHeadingIsEscapedAsEveryOtherText) {
    const std::string path = dir.File("shop.html");
    Confirm(path, [](pl::TDialog& dlg) {
        dlg.GetControl(DlgCD_ArchiviaHtml::kHeading1)->UserSetText("Firm <X> & \"Y\"");
    });
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    const std::string html = ReadFileBytes(path);
    // The quotes stay as they are because this is text between tags, where a quote ends nothing;
    // only the angle brackets and the ampersand need entities.
    EXPECT_NE(html.find("<H1>Firm &lt;X&gt; &amp; \"Y\"</H1>"), std::string::npos) << html;
    EXPECT_EQ(html.find("<X>"), std::string::npos);
}

// Every value of an attribute named as given, as a browser reads it: up to its closing quote,
// its entities decoded.
std::vector<std::string> AttributeValues(const std::string& html, const std::string& name) {
    // The entities are decoded in a single pass from left to right, so the result of one is never
    // read again as part of another: "&amp;lt;" gives "&lt;" and not "<".
    const std::pair<const char*, char> entities[] = {
        {"&quot;", '"'}, {"&#39;", '\''}, {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}};
    std::vector<std::string> values;
    const std::string open = name + "=\"";
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const size_t from = at + open.size();
        // The value ends at the first raw quote, as in a browser. A quote that the archive failed
        // to encode would thus cut the value short, and the comparison with the full code would
        // fail.
        const std::string raw = html.substr(from, html.find('"', from) - from);
        std::string value;
        for (size_t i = 0; i < raw.size();) {
            bool decoded = false;
            for (const auto& [entity, c] : entities) {
                if (raw.compare(i, std::strlen(entity), entity) == 0) {
                    value += c;
                    i += std::strlen(entity);
                    decoded = true;
                    break;
                }
            }
            if (!decoded) value += raw[i++];
        }
        values.push_back(value);
    }
    return values;
}

// What the tags hold outside their quoted values: the names of their attributes, as a
// browser reads them.
std::string TagsOutsideValues(const std::string& html) {
    // Goes through the text with two flags, inside a tag and inside a quoted value, and keeps only
    // what is in a tag but not in a value. For example, <A NAME="x">Hi</A> gives "A NAME=>/A>".
    std::string out;
    bool inTag = false, inValue = false;
    for (char c : html) {
        if (!inTag) {
            // Quotes in the text between tags never reach the branch below, so they cannot start a
            // value by mistake.
            inTag = c == '<';
        } else if (c == '"') {
            inValue = !inValue;
        } else if (!inValue) {
            // Reached only outside a value, so a ">" within quotes does not end the tag.
            inTag = c != '>';
            out += c;
        }
    }
    return out;
}

// A code takes any character: written into the archive's links and anchors, a quote in it
// ends no attribute value, and each link still leads to its card.
TEST_F(CashArchive, ACodeWithQuotesStaysInsideItsAttributesAndItsLinkFindsItsAnchor) {
    // Written raw, the first code would close its attribute after the 7 and leave onmouseover as
    // an attribute of its own. The second code does the same test for an apostrophe.
    SetRows(book.kind->GetCategoriesTable(), {{{11, "7\" onmouseover=\"k8()"}, {12, "Quoted"}},
                                              {{11, "8'x"}, {12, "Apostrophe"}},
                                              {{11, "1000"}, {12, "Cash"}},
                                              {{11, "200"}, {12, "Fees"}},
                                              {{11, ".A"}, {12, "Project"}}});
    book.kind->RecheckAll();
    const std::string path = dir.File("shop.html");
    Confirm(path);
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    const std::string html = ReadFileBytes(path);
    EXPECT_EQ(TagsOutsideValues(html).find("onmouseover"), std::string::npos) << html;
    std::vector<std::string> targets;
    // Drops the leading # of the link, so that the target can be compared with the names of the
    // anchors.
    for (const std::string& href : AttributeValues(html, "HREF")) targets.push_back(href.substr(1));
    const std::vector<std::string> names = AttributeValues(html, "NAME");
    for (const char* code : {"7\" onmouseover=\"k8()", "8'x", "1000"}) {
        const std::string anchor = std::string("LINKCONTO_") + code;
        // Exactly one link and one anchor: 0 would mean that the code was cut or altered, 2 that
        // the link is ambiguous.
        EXPECT_EQ(std::count(targets.begin(), targets.end(), anchor), 1) << anchor;
        EXPECT_EQ(std::count(names.begin(), names.end(), anchor), 1) << anchor;
    }
    // Covers all the links, including those to the tables, not just the codes listed above.
    for (const std::string& target : targets)
        EXPECT_EQ(std::count(names.begin(), names.end(), target), 1) << target;
}

TEST_F(CashArchive, ANeverSavedDocumentProposesNoFileAndItsHeadersAndCancelWritesNothing) {
    std::string name, heading1, heading2;
    // These start as the opposite of what is expected, so a dialog that never ran cannot pass for
    // one with hidden boxes.
    bool totalsShown = true, ratesShown = true, vatShown = true;
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [&](pl::TDialog& dlg) {
        name = dlg.GetDlgItemText(kFileName);
        heading1 = dlg.GetDlgItemText(DlgCD_ArchiviaHtml::kHeading1);
        heading2 = dlg.GetDlgItemText(DlgCD_ArchiviaHtml::kHeading2);
        totalsShown = dlg.GetControl(DlgCD_ArchiviaHtml::kTotals)->IsShown();
        ratesShown = dlg.GetControl(DlgCD_ArchiviaHtml::kExchangeRates)->IsShown();
        vatShown = dlg.GetControl(DlgCD_ArchiviaHtml::kVatReport)->IsShown();
        dlg.Press(pl::IDCANCEL);
    });
    // Filling the book may have marked it as modified; cleared here, the flag checked below can
    // only come from the archive command.
    book.doc.SetModified(false);
    EXPECT_FALSE(book.kind->ArchiveAsHtml());
    EXPECT_EQ(name, "");
    EXPECT_EQ(heading1, "Shop");
    EXPECT_EQ(heading2, "2026");
    EXPECT_FALSE(totalsShown);
    EXPECT_FALSE(ratesShown);
    EXPECT_FALSE(vatShown);
    EXPECT_FALSE(book.doc.IsModified());
    RigaList& rows = book.doc.GetBasicTable()->GetRows();
    // Cancel must not even store the proposed values, or the next dialog would show choices that
    // nobody confirmed.
    EXPECT_FALSE(rows.HasParameter("CONTA", "ArchiviaHtml", "FileName"));
}

TEST_F(CashArchive, TheChoicesAreKeptAndTheSameChoicesLeaveTheDocumentUnmodified) {
    const std::string path = dir.File("shop.html");
    // Without the cards, whose table each run rebuilds, the run changes nothing but the choices.
    Confirm(path, [](pl::TDialog& dlg) {
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kAccounts, pl::BST_UNCHECKED);
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kAccountCards, pl::BST_UNCHECKED);
    });
    book.doc.SetModified(false);
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    EXPECT_TRUE(book.doc.IsModified());
    RigaList& rows = book.doc.GetBasicTable()->GetRows();
    // A choice that is off is stored as an empty text, not as "0". The row still exists, which is
    // why GetParameter must succeed for each key as well as return the right text.
    const std::pair<const char*, const char*> stored[] = {
        {"FileName", path.c_str()}, {"Intestazione1", "Shop"}, {"ShellExecute", ""},
        {"IncludiStat", ""}, {"IncludiConti", ""}, {"IncludiMov", "1"}, {"IncludiTotali", ""},
        {"IncludiSchede", ""}, {"IncludiIva", ""}, {"IncludiCambi", ""}};
    for (const auto& [key, value] : stored) {
        CStringA text;
        EXPECT_TRUE(rows.GetParameter(text, "CONTA", "ArchiviaHtml", key)) << key;
        EXPECT_EQ(std::string(text.CStr()), value) << key;
    }
    EXPECT_EQ(ReadFileBytes(path).find("LINKTAB_Categories"), std::string::npos);

    // The second run proposes what was kept; confirmed unchanged, nothing is modified.
    book.doc.SetModified(false);
    std::string proposed;
    // Neither of the two check states, so the test notices if the script did not run.
    int accounts = -1;
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [&](pl::TDialog& dlg) {
        proposed = dlg.GetDlgItemText(kFileName);
        accounts = dlg.IsDlgButtonChecked(DlgCD_ArchiviaHtml::kAccounts);
        dlg.Press(pl::IDOK);
    });
    // The file of the first run is still there, so the second one asks before replacing it.
    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    EXPECT_EQ(proposed, path);
    EXPECT_EQ(accounts, pl::BST_UNCHECKED);
    EXPECT_FALSE(book.doc.IsModified());
}

TEST_F(CashArchive, NoToReplacingAnExistingFileWritesNothing) {
    const std::string path = dir.Write("shop.html", "older");
    Confirm(path);
    ui.host.AnswerMessageBox(pl::IDNO);
    EXPECT_FALSE(book.kind->ArchiveAsHtml());
    ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.host.MessageBoxes()[0].text, path + "\n\r  File already exists: Rewrite?");
    EXPECT_EQ(ui.host.MessageBoxes()[0].caption, "Kelmor");
    EXPECT_EQ(ReadFileBytes(path), "older");
}

TEST_F(CashArchive, AWriteThatFailsIsReportedAndLeavesTheOlderArchive) {
    const std::string path = dir.Write("shop.html", "older");
    Confirm(path);
    // The user agreed to the replacement before the write failed, so the older archive has to
    // survive even a granted replacement.
    ui.host.AnswerMessageBox(pl::IDYES);
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    {
        // The limit applies only within this block; it is lifted before the files are read back
        // and the directory is cleaned up.
        FileSizeLimit full(600);  // the head and the index fit, the first table does not
        EXPECT_FALSE(book.kind->ArchiveAsHtml());
    }
    EXPECT_EQ(ReadFileBytes(path), "older");
    EXPECT_EQ(std::string(messages->GetLast().CStr()), "\"" + path + "\" Error: saving to disk not possible");
    EXPECT_EQ(std::filesystem::directory_iterator(dir.Path())->path().filename(), "shop.html");
}

TEST_F(CashArchive, AnEmptyFileNameCannotBeSaved) {
    Confirm("");
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
    EXPECT_FALSE(book.kind->ArchiveAsHtml());
    // Without a name the message has no quoted path in front, unlike that of a write that failed
    // on a named file.
    EXPECT_EQ(std::string(messages->GetLast().CStr()), "Error: saving to disk not possible");
}

TEST_F(CashArchive, TheWrittenFileIsOpenedWithItsPathAsOneArgument) {
    // The space and the semicolon would split the name if it were pasted unquoted into a command
    // line; the transcript has to show it whole.
    const std::string path = dir.File("my archive;1.html");
    Confirm(path, [](pl::TDialog& dlg) { dlg.CheckDlgButton(kOpenAfter, pl::BST_CHECKED); });
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    // Stops the test here if nothing was launched, since back() on an empty list is undefined.
    ASSERT_FALSE(host.Transcript().empty());
    EXPECT_EQ(host.Transcript().back(), "launch: " + path);
    // The two closing tags have 7 characters each and four spaces follow them: 14 + 4 = 18, the
    // very end of the file.
    EXPECT_EQ(ReadFileBytes(path).substr(ReadFileBytes(path).size() - 18), "</BODY></HTML>    ");
}

TEST_F(CashArchive, BrowseChoosesANewFileToSave) {
    const std::string chosen = dir.File("new.html");
    std::string name;
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [&](pl::TDialog& dlg) {
        // The file dialog opens within this press, while the archive dialog is still running. Its
        // answer is queued further down but before ArchiveAsHtml runs, so it is ready in time.
        dlg.Press(DlgCD_ArchiviaHtml::kBrowse);
        name = dlg.GetDlgItemText(kFileName);
        dlg.Press(pl::IDCANCEL);
    });
    ui.host.AnswerFileDialog(pl::IDOK, chosen);
    EXPECT_FALSE(book.kind->ArchiveAsHtml());
    EXPECT_EQ(name, chosen);
    ASSERT_EQ(ui.host.FileDialogs().size(), 1u);
    const pl::FileDialogData& asked = ui.host.FileDialogs()[0];
    EXPECT_TRUE(asked.save);
    // The archive usually does not exist yet, so a file dialog that insists on an existing file
    // would refuse the new name.
    EXPECT_EQ(asked.flags & pl::OFN_FILEMUSTEXIST, 0u);
    EXPECT_EQ(asked.filter, "Html (*.html)|*.html|All files (*.*)|*.*|");
    EXPECT_EQ(asked.defaultExt, "html");
}

TEST_F(CashArchive, WithoutAWindowNothingIsAsked) {
    // No dialog is scripted here: the command has to give up by itself before it shows one.
    book.doc.SetMainWindow(nullptr);
    EXPECT_FALSE(book.kind->ArchiveAsHtml());
}

// LoadSave works in two directions: with false it reads the choices and returns whether the row
// IncludiStat was stored, with true it writes them and returns whether any row changed.
TEST(ArchiveParts, MissingRowsReadAsOffAndTheStatisticsRowTellsWhetherAnyWereStored) {
    RigaList rows;
    DlgCD_ArchiviaHtml_parametri parts;
    EXPECT_FALSE(parts.LoadSave(false, rows, "CONTA", "ArchiviaHtml"));
    EXPECT_EQ(parts.accountCards, 0);
    rows.SetParameter("1", "CONTA", "ArchiviaHtml", "IncludiStat");
    rows.SetParameter("1", "CONTA", "ArchiviaHtml", "IncludiSchede");
    // Stored under another section, so it must not leak into the choices of CONTA:
    // transactionsTable stays 0 below.
    rows.SetParameter("1", "OTHER", "ArchiviaHtml", "IncludiMov");
    EXPECT_TRUE(parts.LoadSave(false, rows, "CONTA", "ArchiviaHtml"));
    EXPECT_EQ(parts.statistics, 1);
    EXPECT_EQ(parts.accountCards, 1);
    EXPECT_EQ(parts.transactionsTable, 0);
    EXPECT_EQ(parts.vatReport, 0);
    // There are seven choices, and IncludiStat and IncludiSchede already have rows with the same
    // values, so five are new and the save reports a change. Repeated at once, it finds all seven
    // equal and reports none.
    EXPECT_TRUE(parts.LoadSave(true, rows, "CONTA", "ArchiviaHtml"));  // five rows added
    EXPECT_FALSE(parts.LoadSave(true, rows, "CONTA", "ArchiviaHtml"));
}

// A cash book with VAT: the VAT box shows, totals and exchange rates stay hidden and off.
TEST_F(Archive, ACashBookWithVatHidesTotalsAndRatesAndStoresThemOff) {
    NewCashBook book(110);
    Show(book.doc);
    // Each flag starts as the opposite of its expected value, so the checks fail if the dialog
    // never appeared.
    bool totalsShown = true, ratesShown = true, vatShown = false;
    Confirm(dir.File("vat.html"), [&](pl::TDialog& dlg) {
        totalsShown = dlg.GetControl(DlgCD_ArchiviaHtml::kTotals)->IsShown();
        ratesShown = dlg.GetControl(DlgCD_ArchiviaHtml::kExchangeRates)->IsShown();
        vatShown = dlg.GetControl(DlgCD_ArchiviaHtml::kVatReport)->IsShown();
    });
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    EXPECT_FALSE(totalsShown);
    EXPECT_FALSE(ratesShown);
    EXPECT_TRUE(vatShown);
    RigaList& rows = book.doc.GetBasicTable()->GetRows();
    for (const char* key : {"IncludiTotali", "IncludiCambi"}) {
        // Filled beforehand so that the empty text checked below must come from the stored row and
        // not from a fresh string.
        CStringA value = "unset";
        EXPECT_TRUE(rows.GetParameter(value, "CONTA", "ArchiviaHtml", key)) << key;
        EXPECT_EQ(std::string(value.CStr()), "") << key;
    }
    const std::string html = ReadFileBytes(dir.File("vat.html"));
    EXPECT_NE(html.find("<LI><A HREF=\"#LINKTAB_VAT Codes\">VAT Codes</A>"), std::string::npos);
    EXPECT_NE(html.find("<A NAME=\"LINKTAB_VAT Report\"></A>"), std::string::npos);
}

// A double-entry accounting with VAT and currencies: two accounts and one sale with VAT.
class DoubleArchive : public Archive {
protected:
    // An ASSERT in a helper ends only the helper, not the test that called it, and needs a
    // function that returns void.
    void Open(int number) {
        ledger = std::make_unique<DoubleEntryLedger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        messages->SetShowDialogs(false);
        ledger->doc.GetBasicData().Intestazione1 = "Firm";
        SetRows(ledger->kind->GetAccountsTable(), {{{11, "1000"}, {12, "Cash"}, {13, "1"}, {50, "CHF"}},
                                                   {{11, "2100"}, {12, "VAT due"}, {13, "2"}, {50, "CHF"}},
                                                   {{11, "3000"}, {12, "Sales"}, {13, "4"}, {50, "CHF"}}});
        // Field 50 is the account debited, 51 the one credited, 52 the amount and 26 the VAT code.
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "108"}, {26, "-V1"}});
        ledger->kind->RecheckAccounting();
        Show(ledger->doc);
    }
    std::unique_ptr<DoubleEntryLedger> ledger;
};

TEST_F(DoubleArchive, TheWholeFileOfAnAccountingWithVatAndCurrencies) {
    Open(130);
    const std::string path = dir.File("firm.html");
    Confirm(path);
    ASSERT_TRUE(ledger->kind->ArchiveAsHtml());
    EXPECT_EQ(ReadFileBytes(path), Golden("doubleentry_archive.html"));
}

TEST_F(DoubleArchive, ATableTheDocumentLacksHasNoEntryAndNoPart) {
    Open(140);
    // Checks the premise first: if this kind of book gained the table, the counts below would no
    // longer mean anything.
    ASSERT_EQ(ledger->doc.FindTable(105), nullptr);
    const std::string path = dir.File("firm.html");
    Confirm(path, [](pl::TDialog& dlg) {
        // The box is offered although the table is missing. Checking it must neither fail nor
        // leave a link in the index that leads nowhere.
        EXPECT_TRUE(dlg.GetControl(DlgCD_ArchiviaHtml::kExchangeRates)->IsShown());
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kExchangeRates, pl::BST_CHECKED);
        dlg.CheckDlgButton(kStatistics, pl::BST_CHECKED);
    });
    ui.host.AnswerMessageBox(pl::IDNO);  // the statistics ask whether to recheck first
    ASSERT_TRUE(ledger->kind->ArchiveAsHtml());
    const std::string html = ReadFileBytes(path);
    // Built for the archive alone: the book had no statistics before, and has none after.
    EXPECT_EQ(ledger->doc.FindTable(1000), nullptr);
    const std::string statistics = "Statistics";
    // Statistics, accounts, transactions and totals: four entries, four parts before the cards.
    EXPECT_EQ(Count(html, "<LI>"), 4u);
    EXPECT_NE(html.find("<LI><A HREF=\"#LINKTAB_" + statistics + "\">"), std::string::npos);
    EXPECT_EQ(Count(html, "<A NAME=\"LINKTAB_"), 4u);
    // One card for each of the three accounts. Their links are not list items, so they do not add
    // to the four entries counted above.
    EXPECT_EQ(Count(html, "<A NAME=\"LINKCONTO_"), 3u);
}

// The part of the archive that is the card of an account: from its anchor to its table's end.
std::string CardPart(const std::string& html, const std::string& account) {
    // The closing quote is part of the search, so the account 1000 does not find the card of
    // 10001. The end of the table is sought from the anchor onwards, which skips the tables before
    // it.
    const size_t from = html.find("<A NAME=\"LINKCONTO_" + account + "\">");
    if (from == std::string::npos) return "(no card)";
    return html.substr(from, html.find("</TABLE>", from) - from);
}

// A card of January was shown last: the archive still keeps every account's whole card, and
// the card choice is the user's as before.
TEST_F(DoubleArchive, CardsAreWholeWhateverCardWasShownBeforeAndTheChoiceStays) {
    ledger = std::make_unique<DoubleEntryLedger>(100);
    messages->SetShowDialogs(false);
    ledger->AddChartOfAccounts();
    // Cash moves by +100 -30.10 +55.65 +200 -48.79 +99.40 = 376.16, which with its opening of
    // 1,000 gives the final balance checked below. Sales gets 100 + 200 + 99.40 = 399.40. Three of
    // the six rows fall in January.
    const struct {
        const char *date, *debit, *credit, *amount;
    } rows[] = {
        {"20250105", "1000", "3000", "100"},   {"20250120", "4200", "1000", "30.10"},
        {"20250131", "1000", "1100", "55.65"}, {"20250228", "1000", "3000", "200"},
        {"20250331", "4000", "1000", "48.79"}, {"20251231", "1000", "3000", "99.40"},
    };
    for (const auto& r : rows)
        ledger->AddStoredTransaction({{10, r.date}, {50, r.debit}, {51, r.credit}, {52, r.amount}});
    ledger->kind->RecheckAccounting();
    messages->SetShowDialogs(false);
    Show(ledger->doc);
    ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId, [](pl::TDialog& dialog) {
        auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
        pl::TControl* accounts = sheet.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
        // Selects the entry that starts with the account number; the space after it keeps out
        // longer numbers such as 10001.
        for (int i = 0; i < accounts->GetCount(); ++i)
            if (accounts->GetString(i).rfind("1000 ", 0) == 0) accounts->UserSelect(i);
        ASSERT_TRUE(sheet.SelectPage(1));
        pl::TPropertyPage* period = sheet.GetPage(1);
        period->GetControl(PP_SelezionaPeriodo::kRadioPeriod)->UserClick();
        period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText("01.01.2025");
        period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText("31.01.2025");
        EXPECT_TRUE(sheet.PressOk());
    });
    ledger->kind->ShowAccountCard("");
    ASSERT_EQ(ledger->kind->GetAccountCardTable()->RowCount(), 4);  // January's three and totals
    // A copy, not a reference: it has to keep the state from before the archive, to be compared
    // with the live data afterwards.
    const DatiBaseConta chosen = ledger->kind->GetDatiBase();

    const std::string path = dir.File("firm.html");
    Confirm(path, [](pl::TDialog& dlg) {
        dlg.CheckDlgButton(DlgCD_ArchiviaHtml::kAccountCards, pl::BST_CHECKED);
    });
    ASSERT_TRUE(ledger->kind->ArchiveAsHtml());
    const std::string html = ReadFileBytes(path);
    // Cash: the opening, all six rows and the totals; it ends on its balance of 1,376.16.
    const std::string cash = CardPart(html, "1000");
    // Heading rows start with a TH cell, so subtracting them leaves the rows of data: 1 + 6 + 1 =
    // 8.
    EXPECT_EQ(Count(cash, "<TR>") - Count(cash, "<TR><TH>"), 8u);
    // Only the end of the balance is sought, so the check does not depend on how the thousands are
    // separated.
    EXPECT_NE(cash.find("376.16</TD>"), std::string::npos);
    EXPECT_NE(cash.find("31.12.2025"), std::string::npos);
    // Sales: 399.40 credited over the year, not January's 100.00.
    const std::string sales = CardPart(html, "3000");
    // Its three credits and the totals; this card has no opening row.
    EXPECT_EQ(Count(sales, "<TR>") - Count(sales, "<TR><TH>"), 4u);
    EXPECT_NE(sales.find("399.40"), std::string::npos);

    const DatiBaseConta& after = ledger->kind->GetDatiBase();
    // The archive needs whole cards, yet the limit to January that the user chose must be in force
    // again afterwards, both in the current values and in those of the single card.
    EXPECT_EQ(after.soloPeriodoCorrente, 1);
    EXPECT_EQ(after.periodoInizioCorrente, chosen.periodoInizioCorrente);
    EXPECT_EQ(after.periodoFineCorrente, CStringA("20250131"));
    EXPECT_EQ(after.campoSortCorrente, chosen.campoSortCorrente);
    EXPECT_EQ(after.schedaUna.SoloPeriodo, 1);
    EXPECT_EQ(after.schedaUna.PeriodoDataFine, CStringA("20250131"));
}

}  // namespace

// A cash book's new year: the archive it kept lay beside last year's book and named last year.
// The new book proposes its archive beside itself once it has a name, never over last year's,
// and the headings name the new year. A book with VAT and a fixed second currency (euros at
// 0.95), categories in a group, a sale of 107.80 (102.41 euros) with 7.7 % due locked in
// January.
TEST_F(Archive, ACashBooksNewYearProposesTheArchiveOfTheNewYear) {
    messages->SetShowDialogs(false);
    NewCashBook book{150};
    ASSERT_TRUE(book.created);
    DatiBaseConta& base = book.kind->GetDatiBase();
    base.DataInizio = "20250101";
    base.DataFine = "20251231";
    base.DataRegistrazioneObbligatoria = 0;  // the new year's opening row has no date
    base.DivisaBase = "CHF";
    base.Divisa2 = "EUR";
    base.Divisa2_Molt = "1";
    base.Divisa2_Cambio = "0.95";
    base.formatoDivisa2.decimals = 2;
    book.doc.GetBasicData().Intestazione1 = "Shop 2025";
    // The second heading names no year, so it can show below that a heading is carried over
    // unchanged.
    book.doc.GetBasicData().Intestazione2 = "Cash book";
    SetRows(book.kind->GetCategoriesTable(), {{{10, "G"}, {12, "Operations"}},
                                              {{11, "SALES"}, {12, "Sales"}, {14, "G"}},
                                              {{11, "VATACC"}, {12, "VAT due"}}});
    SetRows(book.kind->GetVatCodesTable(),
            {{{11, "S77"}, {12, "Due"}, {15, "1"}, {16, "7.7"}, {17, "VATACC"}}});
    SetRows(book.kind->GetTransactionsTable(), {{{10, "20250110"},
                                                 {12, "Sale"},
                                                 {50, "SALES"},
                                                 {51, "107.80"},
                                                 {60, "102.41"},
                                                 {26, "S77"}}});
    book.kind->RecheckAll();
    ASSERT_TRUE(ApplyTransactionLock(base, *book.kind->GetTransactionsTable(), "20250131", 51, 52));
    Show(book.doc);
    // The book needs a path before the dialog can propose an archive beside it, under the same
    // name but ending in .html.
    ASSERT_TRUE(book.doc.SaveToFile(CStringA(dir.File("shop2025.ac2").c_str())));
    std::string proposed;
    // Confirm is not used here because it would overwrite the proposed name before it could be
    // read.
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [&](pl::TDialog& dlg) {
        proposed = dlg.GetDlgItemText(kFileName);
        dlg.CheckDlgButton(kOpenAfter, pl::BST_UNCHECKED);
        dlg.CheckDlgButton(kStatistics, pl::BST_UNCHECKED);
        // This heading is typed only in the dialog and kept among the choices. Its date is what
        // the new year has to move on to 31.12.2026.
        dlg.SetDlgItemText(DlgCD_ArchiviaHtml::kHeading3, "Closing of 31.12.2025");
        dlg.Press(pl::IDOK);
    });
    ASSERT_TRUE(book.kind->ArchiveAsHtml());
    ASSERT_EQ(proposed, dir.File("shop2025.html"));

    ui.host.AnswerMessageBox(pl::IDNO);  // the choices just kept go with last year unsaved
    ui.host.ScriptDialog(6010, [](pl::TDialog& dlg) {
        dlg.GetControl(20)->UserSetText("Shop 2026");
        dlg.GetControl(25)->UserSetText("01.01.2026");
        dlg.GetControl(26)->UserSetText("31.12.2026");
        dlg.Press(pl::IDOK);
    });
    // Find looks the command up by its number and fills in the handler, which is empty until then,
    // so it may be called only after Find has succeeded.
    KindCommand newYear{6000, {}};
    ASSERT_TRUE(book.kind->Find(newYear));
    newYear.handler();
    std::vector<std::string> shown;
    // Used for both dialogs that follow. It clears the list first, so the second reading does not
    // add to the first, and it cancels, so neither reading stores a choice or writes a file.
    const auto read = [&](pl::TDialog& dlg) {
        shown.clear();
        for (int id : std::initializer_list<int>{kFileName, DlgCD_ArchiviaHtml::kHeading1,
                                                 DlgCD_ArchiviaHtml::kHeading2,
                                                 DlgCD_ArchiviaHtml::kHeading3})
            shown.push_back(dlg.GetDlgItemText(id));
        dlg.Press(pl::IDCANCEL);
    };
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, read);
    EXPECT_FALSE(book.kind->ArchiveAsHtml());
    // The new book has no path yet, so no file is proposed; the name kept from last year would
    // lead to last year's archive. The first heading comes from the new year's dialog, the second
    // is carried over and the third has its date moved by a year.
    EXPECT_EQ(shown,
              (std::vector<std::string>{"", "Shop 2026", "Cash book", "Closing of 31.12.2026"}));
    // The document now holds the new year; saved under its own name, it can propose an archive
    // again.
    ASSERT_TRUE(book.doc.SaveToFile(CStringA(dir.File("shop2026.ac2").c_str())));
    ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, read);
    EXPECT_FALSE(book.kind->ArchiveAsHtml());
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown[0], dir.File("shop2026.html"));
}
