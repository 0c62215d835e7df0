// Text export and import of the shown table through the grid's commands.
#include "view/kdtview.h"

#include "base/msgmgr.h"
#include "documents/storiaundo.h"
#include "documents/tipofileexport.h"
#include "support/filesizelimit.h"
#include "support/gridwindow.h"
#include "support/readfailsafter.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "support/scopedglobals.h"
#include "support/tempdir.h"
#include "view/dlgdatitabexport.h"
#include "view/finestradati.h"
#include "view/kdtviewcommands.h"
#include "view/zonaselezione.h"
#include "platform/locale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <vector>

namespace {

using Row = std::vector<std::string>;

class TextIoTest : public ::testing::Test {
protected:
    TextIoTest() {
        gw.msgMgr->SetShowDialogs(false);
        doc.CreateBasicTable();
    }

    void Show(const std::vector<Row>& rows) {
        table = grid::AddTable(doc, 103, "Transactions",
                               {{"Text", 10}, {"Amount", 11, TipoDefCampo::Amount}, {"Date", 12, TipoDefCampo::Date},
                                {"Time", 13, TipoDefCampo::Time}, {"Flag", 14, TipoDefCampo::TrueFalse},
                                {"Count", 15, TipoDefCampo::Number}},
                               10);
        for (const Row& r : rows) {
            TipoRiga row;
            for (std::size_t i = 0; i < r.size(); ++i) row.SetFieldText(10 + static_cast<int>(i), r[i].c_str());
            table->GetRows().AddRow(row);
        }
        window = gw.Open(doc);
        view = window->ShowTable(103, -1, -1, -1);
    }

    std::vector<Row> Rows(int from = 0) const {
        std::vector<Row> out;
        for (int r = from; r < table->GetRows().RowCount(); ++r) {
            Row row;
            for (int f = 10; f <= 15; ++f) {
                CStringA v;
                table->GetRows().RowAt(r)->GetFieldText(f, v);
                row.emplace_back(v.CStr());
            }
            out.push_back(row);
        }
        return out;
    }

    // The dialog answered with these values; export mode is checked against the command.
    void Answer(bool exportMode, const std::string& file, int format, bool oem = false, bool selected = false,
                bool header = false, const char* expectedName = nullptr) {
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [=](pl::TDialog& d) {
            EXPECT_EQ(d.GetControl(DlgDatiTabExport::kHeader)->IsWindowVisible(), exportMode);
            if (expectedName != nullptr) {
                EXPECT_EQ(d.GetDlgItemText(DlgDatiTabExport::kFileName), expectedName);
            }
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(format - 1);
            d.GetControl(DlgDatiTabExport::kCharset)->SetCheck(oem ? pl::BST_CHECKED : pl::BST_UNCHECKED);
            d.GetControl(DlgDatiTabExport::kSelectedRows)->SetCheck(selected ? pl::BST_CHECKED : pl::BST_UNCHECKED);
            d.GetControl(DlgDatiTabExport::kHeader)->SetCheck(header ? pl::BST_CHECKED : pl::BST_UNCHECKED);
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
};

const std::vector<Row> kFixture = {
    {"two words", "-1234.50", "20050312", "235959000", "1", "7"},
    {"a;b,c \xE9\"", "0.05", "", "", "", ""},
    {"", "", "20041231", "000001000", "1", "-3"},
};

TEST_F(TextIoTest, EveryTypeExportsAndImportsTheRowsBack) {
    Show(kFixture);
    for (int format = 1; format <= 4; ++format) {
        for (bool oem : {false, true}) {
            const std::string path = dir.File("t" + std::to_string(format) + (oem ? "o" : "a") + ".txt");
            Answer(true, path, format, oem);
            ASSERT_TRUE(Command(CmExportDataId));
            Answer(false, path, format, oem);
            ASSERT_TRUE(Command(CmImportDataId));
            EXPECT_EQ(Rows(3), kFixture) << format << oem;
            ASSERT_TRUE(Command(CmUndoId));
            ASSERT_EQ(Rows(), kFixture);
        }
    }
}

// Texts that begin with a quote, hold one or hold a separator of any type come back as they
// were through every type of file the export writes.
TEST_F(TextIoTest, TextsWithQuotesAndSeparatorsComeBackThroughEveryType) {
    const std::vector<Row> rows = {
        {"\"Best\" offer", "100.00", "20250110", "", "", "1"},
        {"Cable 12\", black", "25.50", "", "", "", ""},
        {"\"", "", "", "", "", ""},
        {"\"\"", "1.00", "", "", "", ""},
        {"ends\"", "", "", "", "", "2"},
        {"mid\"dle; and,", "", "", "", "", ""},
        {"\"a\",\"b\";\"c\"", "-3.00", "", "", "", ""},
    };
    Show(rows);
    for (int format = 1; format <= 4; ++format) {
        const std::string path = dir.File("q" + std::to_string(format) + ".txt");
        Answer(true, path, format);
        ASSERT_TRUE(Command(CmExportDataId));
        Answer(false, path, format);
        ASSERT_TRUE(Command(CmImportDataId));
        EXPECT_EQ(Rows(static_cast<int>(rows.size())), rows) << format << "\n"
                                                             << ReadFileBytes(path);
        ASSERT_TRUE(Command(CmUndoId));
    }
    EXPECT_EQ(gw.msgMgr->GetMessageCount(), 0) << gw.msgMgr->GetLast().CStr();
}

// A text file of this system (UTF-8, with its mark or without) gives the characters it holds in
// the program's text; a file in the 8-bit form reads as it always did, and one holding UTF-8
// characters all the same is said once.
TEST_F(TextIoTest, AUtf8FileWithOrWithoutItsMarkImportsItsCharacters) {
    Show({});
    const std::string utf8 =
        "Z\xC3\xBCrich Stra\xC3\x9F"
        "e \xE2\x82\xAC\t1.5\r\n";
    const std::string ansi =
        "Z\xFCrich Stra\xDF"
        "e \x80";
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Row> rows;
    };
    const Case cases[] = {
        {"mark", "\xEF\xBB\xBF" + utf8, {{ansi, "1.50", "", "", "", ""}}},
        {"no mark", utf8, {{ansi, "1.50", "", "", "", ""}}},
        {"ASCII first",
         "plain\t2\r\n" + utf8,
         {{"plain", "2.00", "", "", "", ""}, {ansi, "1.50", "", "", "", ""}}},
        {"mark, ASCII only", "\xEF\xBB\xBFplain\t2\r\n", {{"plain", "2.00", "", "", "", ""}}},
        {"8-bit",
         ansi + "\t1.5\r\n\xC3\xBC\t3\r\n",
         {{ansi, "1.50", "", "", "", ""}, {"\xC3\xBC", "3.00", "", "", "", ""}}},
    };
    for (const Case& c : cases) {
        const int before = gw.msgMgr->GetMessageCount();
        Answer(false, dir.Write("u.txt", c.bytes), 1);
        ASSERT_TRUE(Command(CmImportDataId));
        EXPECT_EQ(Rows(), c.rows) << c.name;
        const int told = std::string(c.name) == "8-bit" ? 1 : 0;
        EXPECT_EQ(gw.msgMgr->GetMessageCount(), before + told)
            << c.name << ": " << gw.msgMgr->GetLast().CStr();
        ASSERT_TRUE(Command(CmUndoId));
    }
}

// A file is UTF-8 only when all of it is: an 8-bit file whose first line happens to look like
// UTF-8 reads every line in the 8-bit form. The DOS end mark alone on the last line is no row.
// A file not UTF-8 throughout is read in the 8-bit form, every line of it; when it holds UTF-8
// characters all the same, it may have been meant as UTF-8, and the import says so once,
// naming the file.
TEST_F(TextIoTest, AnEightBitFileIsReadWholeInItsFormAndItsEndMarkMakesNoRow) {
    Show({});
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<Row> rows;
        bool told = false;  // that it was read as 8-bit text over its UTF-8 characters
    };
    const Case cases[] = {
        {"8-bit, UTF-8 look first",
         "M\xC3\xA9lanie\t1\r\nZ\xFCrich\t2\r\n",
         {{"M\xC3\xA9lanie", "1.00", "", "", "", ""}, {"Z\xFCrich", "2.00", "", "", "", ""}},
         true},
        {"UTF-8 but for an 8-bit line first",
         "Z\xFCrich\t2\r\nM\xC3\xA9lanie\t1\r\n",
         {{"Z\xFCrich", "2.00", "", "", "", ""}, {"M\xC3\xA9lanie", "1.00", "", "", "", ""}},
         true},
        {"end mark", "Z\xFCrich\t2\r\n\x1A", {{"Z\xFCrich", "2.00", "", "", "", ""}}},
        {"UTF-8, end mark", "Z\xC3\xBCrich\t2\r\n\x1A", {{"Z\xFCrich", "2.00", "", "", "", ""}}},
    };
    // Lines of ASCII beyond the first piece the reader looks at, before the first line that
    // tells the form: it is still the whole file that decides.
    std::string ascii;
    std::vector<Row> asciiRows;
    while (ascii.size() <= 70000) {
        ascii += "plain row\t1\r\n";
        asciiRows.push_back({"plain row", "1.00", "", "", "", ""});
    }
    const auto after = [&](std::vector<Row> last) {
        std::vector<Row> rows = asciiRows;
        rows.insert(rows.end(), last.begin(), last.end());
        return rows;
    };
    const Case late[] = {
        {"ASCII, then UTF-8", ascii + "M\xC3\xA9lanie\t1\r\nZ\xC3\xBCrich\t2\r\n",
         after({{"M\xE9lanie", "1.00", "", "", "", ""}, {"Z\xFCrich", "2.00", "", "", "", ""}})},
        {"ASCII, then 8-bit after a UTF-8 look",
         ascii + "M\xC3\xA9lanie\t1\r\nplain\t3\r\nZ\xFCrich\t2\r\n",
         after({{"M\xC3\xA9lanie", "1.00", "", "", "", ""},
                {"plain", "3.00", "", "", "", ""},
                {"Z\xFCrich", "2.00", "", "", "", ""}}),
         true},
        {"ASCII, then 8-bit alone", ascii + "Z\xFCrich\t2\r\n",
         after({{"Z\xFCrich", "2.00", "", "", "", ""}})},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(late), std::end(late));
    for (const Case& c : all) {
        const std::string path = dir.Write("w.txt", c.bytes);
        const int before = gw.msgMgr->GetMessageCount();
        Answer(false, path, 1);
        ASSERT_TRUE(Command(CmImportDataId));
        EXPECT_EQ(Rows(), c.rows) << c.name;
        ASSERT_EQ(gw.msgMgr->GetMessageCount(), before + (c.told ? 1 : 0))
            << c.name << ": " << gw.msgMgr->GetLast().CStr();
        if (c.told) {
            EXPECT_EQ(gw.msgMgr->GetLast().CStr(),
                      "\"" + path +
                          "\" Not UTF-8 throughout: the file's text was read as 8-bit characters")
                << c.name;
        }
        ASSERT_TRUE(Command(CmUndoId));
    }
}

// A UTF-16 file is not read byte by byte into rows: nothing comes in, and the file is named,
// whether it carries its mark (of either byte order) or is known by the high halves of its
// characters, in the delimited types and the fixed one.
TEST_F(TextIoTest, AUtf16FileIsRefusedNamingIt) {
    Show({{"kept", "", "", "", "", ""}});
    // "Aódz<TAB>1" and a line end, little-endian.
    const std::string text(
        "A\0\xF3\0d\0z\0\t\0"
        "1\0\r\0\n\0",
        16);
    std::string bigEndian;
    for (std::size_t i = 0; i < text.size(); i += 2) bigEndian += std::string{text[i + 1], text[i]};
    std::string long16;
    while (long16.size() <= 70000)
        long16 += std::string(
            "p\0l\0a\0i\0n\0\t\0"
            "1\0\r\0\n\0",
            18);
    // One word and its line end hold a single ASCII character, a single zero: the text is known
    // by the high halves of its letters.
    auto utf16 = [](std::u16string_view units, bool big) {
        std::string bytes;
        for (char16_t unit : units) {
            const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
            bytes += big ? std::string{high, low} : std::string{low, high};
        }
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        int format;
    } cases[] = {
        {"FF FE", "\xFF\xFE" + text, 1},
        {"FE FF", "\xFE\xFF" + bigEndian, 1},
        {"no mark", text, 1},
        {"no mark, big-endian", bigEndian, 4},
        {"no mark, beyond the first piece", long16, 1},
        {"no mark, fixed records", text, 3},
        {"no mark, a Cyrillic word", utf16(u"\u0410\u0440\u0435\u043D\u0434\u0430\n", false), 1},
        {"no mark, a Cyrillic word, big-endian",
         utf16(u"\u0410\u0440\u0435\u043D\u0434\u0430\n", true), 1},
        {"no mark, a Cyrillic word in capitals",
         utf16(u"\u0418\u0422\u041E\u0413\u041E\n", false), 1},
        {"no mark, an Arabic word", utf16(u"\u0625\u064A\u062C\u0627\u0631\n", false), 1},
        {"no mark, an Arabic word, big-endian",
         utf16(u"\u0625\u064A\u062C\u0627\u0631\n", true), 3},
    };
    for (const auto& c : cases) {
        const std::string path = dir.Write("u16.txt", c.bytes);
        Answer(false, path, c.format);
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
        ASSERT_TRUE(Command(CmImportDataId));
        EXPECT_EQ(Rows(), (std::vector<Row>{{"kept", "", "", "", "", ""}})) << c.name;
        EXPECT_EQ(gw.msgMgr->GetLast().CStr(),
                  "\"" + path +
                      "\" Text in UTF-16, which the program does not read: not imported "
                      "(save it as UTF-8)")
            << c.name;
    }
}

// A character of a UTF-8 file that the program's text has no byte for is said at its row and
// column, its cell left empty; the row's other cells and the other rows come in.
TEST_F(TextIoTest, ACharacterTheProgramCannotHoldIsSaidAtItsCell) {
    Show({{"kept", "", "", "", "", ""}});
    const std::string path = dir.Write("pl.txt",
                                       "Z\xC3\xBCrich\t4\r\n\xC5\x81\xC3\xB3"
                                       "d\xC5\xBA\t3\r\n");
    Answer(false, path, 1);
    ASSERT_TRUE(Command(CmImportDataId));
    EXPECT_EQ(Rows(1), (std::vector<Row>{{"Z\xFCrich", "4.00", "", "", "", ""},
                                         {"", "3.00", "", "", "", ""}}));
    ASSERT_EQ(gw.msgMgr->GetMessageCount(), 1);
    const TipoMessaggio& m = *gw.msgMgr->GetMessage(0);
    EXPECT_EQ(m.unit, table);
    EXPECT_EQ(m.pos.GetRow(), 2);
    EXPECT_EQ(m.pos.GetColumn(), 10);
    const std::string text = m.text.CStr();
    EXPECT_NE(text.find("\"?\xF3"
                        "d?\" Character the program's text cannot hold: not imported"),
              std::string::npos)
        << text;
}

TEST_F(TextIoTest, SelectedRowsGoWithEveryColumnAndAHeaderLine) {
    std::vector<Row> rows;
    for (int i = 0; i < 7; ++i) rows.push_back({"t" + std::to_string(i), "", "", "", "", std::to_string(i)});
    Show(rows);
    view->GetSelection().Set(Posizione(3, 1), false, false);
    view->GetSelection().SetExtent(Posizione(5, 2));
    const std::string path = dir.File("sel.txt");
    Answer(true, path, 1, false, true, true);
    ASSERT_TRUE(Command(CmExportDataId));
    EXPECT_EQ(ReadFileBytes(path), "TEXT\tAMOUNT\tDATE\tTIME\tFLAG\tCOUNT\r\n"
                                   "t3\t0\t0\t0\t0\t3\r\nt4\t0\t0\t0\t0\t4\r\nt5\t0\t0\t0\t0\t5\r\n");
    // The fixed type never gets a header.
    Answer(true, path, 3, false, true, true);
    ui.host.AnswerMessageBox(pl::IDYES);
    ASSERT_TRUE(Command(CmExportDataId));
    EXPECT_EQ(ReadFileBytes(path).size(), 3u * (6 * 100));
}

// A row that holds nothing (the grid's new row) is written with its number fields empty; a
// row with any value keeps "0" for its empty ones.
TEST_F(TextIoTest, ARowLeftEmptyIsWrittenWithoutZeros) {
    Show({{"t", "", "", "", "", ""}, {}, {"", "", "", "", "", "7"}});
    struct Case {
        int format;
        const char* bytes;
    };
    const Case cases[] = {
        {1, "t\t0\t0\t0\t0\t0\r\n\t\t\t\t\t\r\n\t0\t0\t0\t0\t7\r\n"},
        {2, "\"t\",0,0,0,0,0\r\n\"\",,,,,\r\n\"\",0,0,0,0,7\r\n"},
        {4, "t;0;0;0;0;0\r\n;;;;;\r\n;0;0;0;0;7\r\n"},
    };
    for (const Case& c : cases) {
        const std::string path = dir.File("empty" + std::to_string(c.format) + ".txt");
        Answer(true, path, c.format);
        ASSERT_TRUE(Command(CmExportDataId));
        EXPECT_EQ(ReadFileBytes(path), c.bytes) << c.format;
    }
    const std::string fixed = dir.File("empty3.txt");
    Answer(true, fixed, 3);
    ASSERT_TRUE(Command(CmExportDataId));
    const std::string bytes = ReadFileBytes(fixed);
    ASSERT_EQ(bytes.size(), 3u * (6 * 100));
    EXPECT_EQ(bytes.substr(600, 600), std::string(600, ' '));
    EXPECT_EQ(bytes.substr(199, 1), "0");  // the amount of the first row, right-aligned
}

TEST_F(TextIoTest, ImportAppendsOneUndoStepAndReportsRefusedCells) {
    Show({{"kept", "", "", "", "", ""}});
    table->SetModified(false);
    const std::string path = dir.Write("in.txt", "x\t1.5\t31.02.2005\r\nText\tAmount\r\n\r\ny\tabc\t20050101");
    Answer(false, path, 1);
    ASSERT_TRUE(Command(CmImportDataId));
    EXPECT_EQ(Rows(), (std::vector<Row>{{"kept", "", "", "", "", ""},
                                        {"x", "1.50", "", "", "", ""},
                                        {"Text", "", "", "", "", ""},
                                        {"", "", "", "", "", ""},
                                        {"y", "", "20050101", "", "", ""}}));
    // The header line's word is no amount either; the newest message comes first.
    ASSERT_EQ(gw.msgMgr->GetMessageCount(), 3);
    const std::string date = gw.msgMgr->GetMessage(2)->text.CStr();
    EXPECT_NE(date.find("\"31.02.2005\" Invalid date"), std::string::npos) << date;
    const std::string header = gw.msgMgr->GetMessage(1)->text.CStr();
    EXPECT_NE(header.find("\"Amount\" Must be a numeric value"), std::string::npos) << header;
    const std::string amount = gw.msgMgr->GetMessage(0)->text.CStr();
    EXPECT_NE(amount.find("\"abc\" Must be a numeric value"), std::string::npos) << amount;
    EXPECT_TRUE(table->IsModified());
    ASSERT_TRUE(Command(CmUndoId));
    EXPECT_EQ(Rows(), (std::vector<Row>{{"kept", "", "", "", "", ""}}));
    EXPECT_FALSE(table->IsModified());
    // An empty file still leaves a step, which removes nothing.
    Answer(false, dir.Write("empty.txt", ""), 1);
    ASSERT_TRUE(Command(CmImportDataId));
    ASSERT_TRUE(Command(CmUndoId));
    EXPECT_EQ(Rows().size(), 1u);
}

// Every date of the file that gives no date is said, quoted, at its row and column, also one
// the write would take as no date at all; zeros are no date and say nothing.
TEST_F(TextIoTest, EveryDateThatGivesNoDateIsSaidAtItsCell) {
    Show({});
    const std::string path = dir.Write(
        "dates.txt", "a\t\t20251345\r\nb\t\tabc\r\nc\t\t2025-01-10\r\nd\t\t0\r\ne\t\t20250110\r\n");
    Answer(false, path, 1);
    ASSERT_TRUE(Command(CmImportDataId));
    std::vector<std::string> dates;
    for (const Row& r : Rows()) dates.push_back(r[2]);
    EXPECT_EQ(dates, (std::vector<std::string>{"", "", "", "", "20250110"}));
    std::vector<std::string> said;
    for (int i = gw.msgMgr->GetMessageCount() - 1; i >= 0; --i) {
        const TipoMessaggio& m = *gw.msgMgr->GetMessage(i);
        EXPECT_EQ(m.unit, table);
        EXPECT_EQ(m.pos.GetColumn(), 12);
        const std::string text = m.text.CStr();
        said.push_back(std::to_string(m.pos.GetRow()) + " " + text.substr(text.find("] ") + 2));
    }
    EXPECT_EQ(said,
              (std::vector<std::string>{"0 \"20251345\" Invalid date ", "1 \"abc\" Invalid date ",
                                        "2 \"2025-01-10\" Invalid date "}));
}

// A number is taken only when all of the field reads as one, in the stored form or as the grid
// shows it under the settings in force; any other is said at its row and column, its cell left
// empty, and the rest of its row comes in.
struct NumbersImported {
    const char* settings;
    const char* file;
    std::vector<std::string> amounts;  // as stored
    std::vector<std::string> said;     // row, column and the refused text
};

const std::string kRounded = "More decimal places than the column keeps: rounded to its places";
const std::string kTwoWays =
    "This column of the file writes its point both as the decimal mark and between thousands: "
    "the figure reads two ways";

class NumberImportTest : public TextIoTest {
protected:
    void Import(const NumbersImported& c) {
        ScopedUserLocale locale{pl::LocaleForPosixName(c.settings)};
        ScopedSetupInternazionale regional;
        Show({});
        Answer(false, dir.Write("numbers.txt", c.file), 1);
        ASSERT_TRUE(Command(CmImportDataId));
        std::vector<std::string> amounts, texts;
        for (const Row& r : Rows()) {
            amounts.push_back(r[1]);
            texts.push_back(r[0]);
        }
        EXPECT_EQ(amounts, c.amounts);
        // The text beside each refused amount came in all the same.
        ASSERT_EQ(texts.size(), c.amounts.size());
        for (std::size_t i = 0; i < texts.size(); ++i)
            EXPECT_EQ(texts[i], std::string(1, static_cast<char>('a' + i)));
        std::vector<std::string> said;
        for (int i = 0; i < gw.msgMgr->GetMessageCount(); ++i) {
            const TipoMessaggio& m = *gw.msgMgr->GetMessage(i);
            EXPECT_EQ(m.unit, table);
            const std::string text = m.text.CStr();
            said.push_back(std::to_string(m.pos.GetRow()) + " " +
                           std::to_string(m.pos.GetColumn()) + " " +
                           text.substr(text.find("] ") + 2));
        }
        std::sort(said.begin(), said.end());
        EXPECT_EQ(said, c.said);
    }
};

TEST_F(NumberImportTest, EnglishSettingsTakeTheShownAndTheStoredFormAndSayEveryOtherAtItsCell) {
    Import({"en_US",
            "a\t1,234.50\r\nb\t1O0\r\nc\t12abc\r\nd\t1.234,50\r\ne\tCHF 500\r\nf\tabc\r\n"
            "g\t-7.25\r\nh\t1234567890123456789.12\r\ni\t 42 \r\nj\t0,125\r\n"
            "k\t12.50\xA0\r\nl\t1.234\r\nm\t-0,001\r\n",
            {"1234.50", "", "", "", "", "", "-7.25", "", "42.00", "", "12.50", "1.23", ""},
            {"1 11 \"1O0\" Must be a numeric value", "11 11 \"1.234\" " + kRounded,
             // A first group of 0 groups nothing.
             "12 11 \"-0,001\" Must be a numeric value", "2 11 \"12abc\" Must be a numeric value",
             "3 11 \"1.234,50\" Must be a numeric value",
             "4 11 \"CHF 500\" Must be a numeric value", "5 11 \"abc\" Must be a numeric value",
             "7 11 \"1234567890123456789.12\" Upper value has reached maximum allowed",
             "9 11 \"0,125\" Must be a numeric value"}});
}

// Under German settings a column of figures reads its point one way throughout the file: as
// the decimal mark where one of its figures means nothing else ("1234.5", "2.5"), a figure
// finer than the column then rounded as on every road, and said at its cell; between thousands
// where one groups by it or writes a decimal comma. A column whose figures say neither groups a
// point before three places it does not hold, as typed; one whose figures say both refuses what
// reads two ways.
TEST_F(NumberImportTest, GermanSettingsReadAColumnsPointAsItsOtherFiguresWriteIt) {
    Import({"de_DE",
            "a\t1234.5\r\nb\t1.5\r\nc\t1.500\r\nd\t1.234\r\ne\t0.125\r\nf\t1,234.50\r\n",
            {"1234.50", "1.50", "1.50", "1.23", "0.13", ""},
            {"3 11 \"1.234\" " + kRounded, "4 11 \"0.125\" " + kRounded,
             "5 11 \"1,234.50\" Must be a numeric value"}});
}

TEST_F(NumberImportTest, GermanSettingsGroupByThePointOfAColumnOfDecimalCommas) {
    Import({"de_DE",
            "a\t1.234,50\r\nb\t1.500\r\nc\t12.345\r\nd\t-1.234.567\r\ne\t1,5\r\n"
            "f\t1.2345,6\r\n",
            {"1234.50", "1500.00", "12345.00", "-1234567.00", "1.50", ""},
            {"5 11 \"1.2345,6\" Must be a numeric value"}});
}

// Read as typing reads it, but the figure could be the other: said once, at the first.
TEST_F(NumberImportTest, GermanSettingsGroupAPointBeforeThreePlacesWhereNothingElseSaysAndTellIt) {
    Import({"de_DE", "a\t1.234\r\nb\t12.345\r\nc\t1.500\r\nd\t12\r\n",
            {"1234.00", "12345.00", "1500.00", "12.00"},
            {"0 11 \"1.234\" Amount: no figure of this column of the file tells whether its point "
             "is the decimal mark or between thousands; read as 1234, not as 1,234"}});
}

TEST_F(NumberImportTest, GermanSettingsRefuseWhatReadsTwoWaysInAColumnOfBothForms) {
    Import({"de_DE",
            "a\t1.234,50\r\nb\t1,234.50\r\nc\t1234.5\r\nd\t1.5\r\ne\t1.2345,6\r\n"
            "f\t1.234\r\ng\t12.345\r\nh\t-1.234.567\r\ni\t1.500\r\n",
            {"1234.50", "", "1234.50", "1.50", "", "", "", "-1234567.00", ""},
            {"1 11 \"1,234.50\" Must be a numeric value",
             "4 11 \"1.2345,6\" Must be a numeric value",
             "5 11 \"1.234\" " + kTwoWays, "6 11 \"12.345\" " + kTwoWays,
             "8 11 \"1.500\" " + kTwoWays}});
}

// A date or a time the file writes as a typed cell would take it is taken so, after the
// stored digits; a word or a stray letter in a time is said at its cell, never stored.
TEST_F(TextIoTest, DatesAndTimesAreReadAsTypedCellsReadThem) {
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    Show({});
    const std::string path =
        dir.Write("when.txt",
                  "a\t\t3/5/2026\t12:30\r\nb\t\t20260305\t235959\r\nc\t\t3/5/26\t9.05.30\r\n"
                  "d\t\t03052026\t12abc\r\ne\t\tMarch\tnoon\r\nf\t\t2026-03-05\t1O:30\r\n");
    Answer(false, path, 1);
    ASSERT_TRUE(Command(CmImportDataId));
    std::vector<std::string> when;
    for (const Row& r : Rows()) when.push_back(r[2] + " " + r[3]);
    // The file's stored digits take the nine every road stores.
    EXPECT_EQ(when, (std::vector<std::string>{"20260305 123000000", "20260305 235959000",
                                              "20260305 090530000", "20260305 ", " ", " "}));
    std::vector<std::string> said;
    for (int i = gw.msgMgr->GetMessageCount() - 1; i >= 0; --i) {
        const TipoMessaggio& m = *gw.msgMgr->GetMessage(i);
        const std::string text = m.text.CStr();
        said.push_back(std::to_string(m.pos.GetRow()) + " " + std::to_string(m.pos.GetColumn()) +
                       " " + text.substr(text.find("] ") + 2));
    }
    EXPECT_EQ(said, (std::vector<std::string>{
                        "3 13 \"12abc\" Invalid hour ", "4 12 \"March\" Invalid date ",
                        "4 13 \"noon\" Invalid hour ", "5 12 \"2026-03-05\" Invalid date ",
                        "5 13 \"1O:30\" Invalid hour "}));
}

TEST_F(TextIoTest, AZeroByteInALineStaysOutOfTheCell) {
    Show({});
    Answer(false, dir.Write("nul.txt", std::string("ab\0cd\tz", 7)), 1);
    ASSERT_TRUE(Command(CmImportDataId));
    ASSERT_EQ(table->GetRows().RowCount(), 1);
    CStringA cell;
    table->GetRows().RowAt(0)->GetFieldText(10, cell);
    EXPECT_EQ(std::string(cell.View()), "abcd");
}

TEST_F(TextIoTest, AReadErrorHalfWaySaysSoAndOneUndoTakesBackWhatCameIn) {
    Show({{"kept", "", "", "", "", ""}});
    table->SetModified(false);
    ReadFailsAfter source("x\t1\r\ny\t2\r\nz\t3");
    std::unique_ptr<TipoFileExport> file(TipoFileExport::Create(ReadFailsAfter::Path(), 1));
    for (const char* name : {"TEXT", "AMOUNT"}) {
        CampoFileExport field;
        field.name = name;
        file->AddField(field);
    }
    ASSERT_TRUE(file->OpenRead());
    ASSERT_TRUE(file->Seek(source.Offset()));
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);  // shown even with message dialogs off
    view->ReadTextFile(*file);
    EXPECT_EQ(Rows(), (std::vector<Row>{{"kept", "", "", "", "", ""},
                                        {"x", "1.00", "", "", "", ""},
                                        {"y", "2.00", "", "", "", ""}}));
    const std::string said = gw.msgMgr->GetLast().CStr();
    EXPECT_NE(said.find("File not found: Cannot load"), std::string::npos) << said;
    EXPECT_NE(said.find(ReadFailsAfter::Path()), std::string::npos) << said;
    ASSERT_TRUE(Command(CmUndoId));
    EXPECT_EQ(Rows(), (std::vector<Row>{{"kept", "", "", "", "", ""}}));
    EXPECT_FALSE(table->IsModified());
}

TEST_F(TextIoTest, ImportedRowsReachTheGridOnceAtTheEndAndOneUndoTakesThemBack) {
    Show({{"kept", "", "", "", "", ""}});
    RecordingView watcher(table, nullptr);
    std::string text;
    for (int i = 0; i < 60; ++i)
        text += "line " + std::to_string(i) + "\t" + std::to_string(i) + "\r\n";
    Answer(false, dir.Write("many.txt", text), 1);
    ASSERT_TRUE(Command(CmImportDataId));
    // One notice for the whole block, none per cell.
    EXPECT_EQ(watcher.hints, (std::vector<Hint>{{HintRowsInserted, 1, 60}}));
    EXPECT_EQ(view->GetRowCount(), 61);
    EXPECT_EQ(window->GetVScrollBar().GetRangeMax(), 60 / view->GetRowScrollScale());
    view->GoToCell(60, 0);
    EXPECT_GE(view->GetLastVisibleRow(false), 60);
    CStringA shown;
    ASSERT_TRUE(view->GetCellTextAt(60, 0, shown));
    EXPECT_EQ(shown, "line 59");
    ASSERT_TRUE(Command(CmUndoId));
    EXPECT_EQ(view->GetRowCount(), 1);
    EXPECT_EQ(window->GetVScrollBar().GetRangeMax(), 0);
    EXPECT_EQ(view->GetCursorCell().GetRow(), 0);
    EXPECT_TRUE(table->GetNotifyViews());
}

TEST_F(TextIoTest, FileNamesAreKeptPerTableAndDirection) {
    Show(kFixture);
    const std::string out = dir.File("out.txt");
    Answer(true, out, 2, false, false, false, "");
    ASSERT_TRUE(Command(CmExportDataId));
    Answer(true, out, 2, false, false, false, out.c_str());
    ui.host.AnswerMessageBox(pl::IDNO);  // not written over
    ASSERT_TRUE(Command(CmExportDataId));
    Answer(false, dir.File("missing.txt"), 2, false, false, false, "");
    ASSERT_TRUE(Command(CmImportDataId));
    EXPECT_EQ(std::string(gw.msgMgr->GetLast().CStr()), "File not found: Cannot load");
    EXPECT_EQ(Rows().size(), kFixture.size());
    CStringA stored;
    ASSERT_TRUE(doc.GetBasicTable()->GetRows().GetParameter(stored, "TABELLA", "103", "Import_FileName"));
    EXPECT_EQ(std::string(stored.CStr()), dir.File("missing.txt"));
    ASSERT_TRUE(doc.GetBasicTable()->GetRows().GetParameter(stored, "TABELLA", "103", "Export_FileName"));
    EXPECT_EQ(std::string(stored.CStr()), out);
}

TEST_F(TextIoTest, AFullDiskKeepsTheOldFileAndSaysSo) {
    Show(kFixture);
    const std::string path = dir.Write("old.txt", "old");
    Answer(true, path, 1);
    ui.host.AnswerMessageBox(pl::IDYES);
    ui.host.AnswerDialog(4015, pl::IDOK);  // shown even with message dialogs off
    {
        FileSizeLimit limit(20);
        ASSERT_TRUE(Command(CmExportDataId));
    }
    EXPECT_EQ(ReadFileBytes(path), "old");
    EXPECT_NE(std::string(gw.msgMgr->GetLast().CStr()).find("Error: saving to disk not possible"), std::string::npos)
        << gw.msgMgr->GetLast().CStr();
    EXPECT_NE(std::string(gw.msgMgr->GetLast().CStr()).find(path), std::string::npos);
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, (std::vector<std::string>{"old.txt"}));
}

}  // namespace
