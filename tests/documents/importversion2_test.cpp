// The reader of the oldest format's files, on files written byte by byte from its layout.
#include "documents/importversion2.h"

#include "base/contcampo.h"
#include "base/dlgavvisamessaggi.h"
#include "base/dlginputbox.h"
#include "base/msgmgr.h"
#include "documents/fileheader.h"
#include "documents/kelcartella.h"
#include "documents/tipofilevortanver2.h"
#include "support/oldfilewriter.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using oldfile::Row;
using TableSpec = oldfile::TableSpec;

namespace {

std::string Cell(const RigaList& rows, int row, int field) {
    CStringA out;
    rows.GetCellText(row, field, out);
    return S(out);
}

// Each test writes its bytes to a temporary file and has them read from there. Dialogs the reader
// opens are answered by ScriptedUi, with the answers queued before the read starts.
class Version2 : public ::testing::Test {
protected:
    // m_previous is declared last, so messages is already built when its address is handed to
    // SetMsgMgr. The destructor puts the former manager back before messages goes away.
    Version2() : m_previous(SetMsgMgr(&messages)) {}
    ~Version2() override { SetMsgMgr(m_previous); }

    // The header of the bytes, mapped; false when it does not read.
    bool Header(const std::string& bytes, FileHeader& header) {
        TipoFileVortanVer2 file(dir.Write("v2.ac2", bytes).c_str());
        if (!file.Open(0, nullptr)) return false;
        // Cleared first, so that a header used twice in a test cannot show values from the earlier
        // read.
        header = FileHeader{};
        return ReadVersion2Header(file, header);
    }
    // The same open file goes through ReadVersion2Header and then ReadVersion2Document. A false
    // may come from opening, from the header or from the document, so a test of one failure needs
    // the other steps to work.
    bool Read(const std::string& bytes, KelCartella& doc, ContCampo& applicationData,
              bool* refused = nullptr) {
        TipoFileVortanVer2 file(dir.Write("v2.ac2", bytes).c_str());
        if (!file.Open(0, nullptr)) return false;
        FileHeader header;
        if (!ReadVersion2Header(file, header)) return false;
        return ReadVersion2Document(file, doc, applicationData, refused);
    }
    // Queues the answer to one password dialog. It must be called before Read, once for each time
    // the password will be asked, in the order of the questions.
    void Enter(const char* text, int button = pl::IDOK) {
        ui.host.ScriptDialog(DlgInputBoxPassword::kTemplateId, [text, button](pl::TDialog& d) {
            d.GetControl(DlgInputBoxPassword::kEditId)->UserSetText(text);
            d.Press(button);
        });
    }
    // Queues an OK for one message box, which would otherwise have no answer waiting.
    void ExpectMessage() { ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK); }

    // Makes a table of two columns. The high number 130 is there because the reader renumbers it:
    // it arrives in the document as field 514, while 1 stays 1.
    static TableSpec Accounts(std::vector<std::vector<Row>> lists) {
        TableSpec t;
        t.rowLists = std::move(lists);
        t.columns = {{"Code", 1}, {"High", 130}};
        return t;
    }

    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    TempDir dir;

private:
    MsgMgr* m_previous;
};

}  // namespace

TEST_F(Version2, FileTypesAreMappedRuleAfterRule) {
    struct Caso {
        int group, number, wantGroup, wantNumber;
    };
    // The first six pairs are changed and the last two stay as they are. The group alone does not
    // decide: 105/100 becomes 100/130, but 105/120 is kept.
    const Caso casi[] = {
        {100, 100, 100, 110}, {105, 100, 100, 130}, {110, 100, 110, 110}, {100, 120, 100, 500},
        {400, 7, 400, 100},   {200, 200, 410, 100}, {105, 120, 105, 120}, {130, 100, 130, 100},
    };
    for (const Caso& c : casi) {
        oldfile::Document2Spec spec;
        spec.group = c.group;
        spec.number = c.number;
        FileHeader header;
        ASSERT_TRUE(Header(oldfile::Document2(spec), header));
        EXPECT_EQ(header.group, c.wantGroup) << c.group << "/" << c.number;
        EXPECT_EQ(header.number, c.wantNumber) << c.group << "/" << c.number;
        EXPECT_EQ(header.GetAppDes().version, 100);
    }
}

TEST_F(Version2, TheFirstRecordMustBeTheIdentificationAndTheSecondNamesTheType) {
    FileHeader header;
    // Here the type record comes first and the identification is missing.
    EXPECT_FALSE(Header(oldfile::Records(6).Value(1, {{1, "100"}}).bytes, header));
    // The identification has the right code, 1114, but stands at level 1 instead of 0.
    EXPECT_FALSE(Header(oldfile::Records(6).Raw(1114, 1, "").Value(1, {{1, "100"}}).bytes, header));
    // A file that ends after the identification has no second record to read, which is a failure
    // and not a type of 0/0.
    EXPECT_FALSE(Header(oldfile::Records(6).Raw(1114, 0, "").bytes, header));
    // A second record that is not record 1 at level 0 leaves the type 0/0.
    ASSERT_TRUE(Header(oldfile::Records(6)
                           .Raw(1114, 0, "")
                           .Raw(1, 1, oldfile::Tagged({{1, "100"}, {2, "100"}}))
                           .bytes,
                       header));
    // The stray record did hold 100/100, but at level 1, so its values are not taken and the
    // header still reads as good.
    EXPECT_EQ(header.group, 0);
    EXPECT_EQ(header.number, 0);
}

TEST_F(Version2, TheTreeGivesTablesApplicationDataAndHeaderTexts) {
    oldfile::Document2Spec spec;
    spec.applicationData = {{10, "2200"}, {12, "1"}};
    spec.decimals = "3";
    spec.header1 = "Firm";
    spec.header2 = "Year";
    // The first row list becomes the table's second rows ("memo"), the second its main rows (1000
    // and 1010), and the third is left out.
    spec.tables = {
        Accounts({{{{}, {{1, "memo"}}}},
                  {{{{3, "2"}, {5, "4"}}, {{1, "1000"}, {130, "x"}}}, {{{3, "1"}}, {{1, "1010"}}}},
                  {{{}, {{1, "dropped"}}}}})};
    // A table without row lists is still made, which the last check of this test confirms.
    TableSpec second = Accounts({});
    second.id = 101;
    spec.tables.push_back(second);
    KelCartella doc;
    ContCampo app;
    ASSERT_TRUE(Read(oldfile::Document2(spec), doc, app));
    CStringA account;
    app.GetField(10, account);
    EXPECT_EQ(S(account), "2200");
    EXPECT_EQ(S(doc.GetBasicData().Intestazione1), "Firm");
    EXPECT_EQ(S(doc.GetBasicData().Intestazione2), "Year");
    EXPECT_EQ(doc.GetBasicData().DecimaliImporto.decimals, 3);
    EXPECT_EQ(doc.GetFirstTableId(), 100);
    KDTabDati* t = doc.FindTable(100);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->IsVisible());
    EXPECT_EQ(t->GetOrder(), 100);
    ASSERT_EQ(t->GetSecondRows().RowCount(), 1);
    EXPECT_EQ(Cell(t->GetSecondRows(), 0, 1), "memo");
    ASSERT_EQ(t->GetRows().RowCount(), 2);
    EXPECT_EQ(Cell(t->GetRows(), 0, 1), "1000");
    EXPECT_EQ(Cell(t->GetRows(), 0, 514), "x");
    EXPECT_EQ(t->GetRows().RowAt(0)->GetProtection(), 0);
    // Row 0 carried 3="2" and 5="4" in the file and comes out with protection 0 and this style;
    // row 1, with 3="1", comes out with protection 1.
    EXPECT_EQ(t->GetRows().RowAt(0)->GetStyle(), 120 + 0x400);
    EXPECT_EQ(t->GetRows().RowAt(1)->GetProtection(), 1);
    ColonnaList view;
    t->GetViews().GetView(view, 1);
    TipoColonna high;
    // The column definitions are renumbered like the cells, so the view knows the column by 514 as
    // well.
    EXPECT_TRUE(view.GetColumn(514, high));
    EXPECT_NE(doc.FindTable(101), nullptr);
}

TEST_F(Version2, ATableWithExactlyOneRowListFails) {
    // No list, one, two and three. The number of lists counts and not their rows: these are all
    // empty, and only the single one is refused.
    const std::vector<std::vector<std::vector<Row>>> lists = {{}, {{}}, {{}, {}}, {{}, {}, {}}};
    const bool wanted[] = {true, false, true, true};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        oldfile::Document2Spec spec;
        spec.tables = {Accounts(lists[i])};
        KelCartella doc;
        ContCampo app;
        EXPECT_EQ(Read(oldfile::Document2(spec), doc, app), wanted[i])
            << lists[i].size() << " lists";
    }
}

TEST_F(Version2, AFileWithoutItsEndRecordFails) {
    oldfile::Document2Spec spec;
    spec.tables = {Accounts({})};
    spec.withEnd = false;
    KelCartella doc;
    ContCampo app;
    EXPECT_FALSE(Read(oldfile::Document2(spec), doc, app));
}

// The offset of the first record with the code: records of a 6-byte header, code, level and
// the payload's length.
std::size_t FindCode(const std::string& bytes, int code) {
    std::size_t at = 0;
    // A header needs six bytes, so the walk stops before it would read beyond the end.
    while (at + 6 <= bytes.size()) {
        // Reads two bytes, low one first, as a signed number: 0x59 0x04 gives 0x0459, which is
        // 1113. Without the unsigned casts a byte from 0x80 up would spread its sign over the high
        // half.
        auto word = [&](std::size_t i) {
            return static_cast<int>(
                static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                          (static_cast<unsigned char>(bytes[i + 1]) << 8)));
        };
        if (word(at) == code) return at;
        // Goes past the header and the payload; a payload of 10 bytes puts the next record 16
        // further on.
        at += 6 + static_cast<std::size_t>(word(at + 4));
    }
    return std::string::npos;
}

// A damaged code makes its block one the reader does not know, which it reads over up to the
// end record: the document, its data or its tables then never came, and the file is refused
// as one cut short is.
TEST_F(Version2, AFileWhoseDocumentOrTablesWereNotReadFails) {
    oldfile::Document2Spec spec;
    spec.tables = {Accounts({{Row{{}, {{1, "memo"}}}}, {Row{{{3, "2"}}, {{1, "1000"}}}}})};
    const std::string good = oldfile::Document2(spec);
    {
        KelCartella doc;
        ContCampo app;
        // The undamaged file has to read first, or the failures below would say nothing about the
        // changed code.
        ASSERT_TRUE(Read(good, doc, app));
        ASSERT_NE(doc.FindTable(100), nullptr);
    }
    struct Case {
        const char* name;
        int code, damaged;
    };
    const Case cases[] = {
        {"document", 1113, 1112},
        {"document data", 1115, 1116},
        {"table", 1108, 1109},
        {"table data", 1107, 1109},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        const std::size_t at = FindCode(bad, c.code);
        ASSERT_NE(at, std::string::npos) << c.name;
        // One byte is enough, because each code and its damaged value share the high byte 4: 1113
        // is 0x0459 and 1112 is 0x0458. The payload length is untouched, so the records after it
        // still line up.
        bad[at] = static_cast<char>(c.damaged & 0xFF);
        KelCartella doc;
        ContCampo app;
        EXPECT_FALSE(Read(bad, doc, app)) << c.name;
    }
    // A file that never had a table is no book either.
    spec.tables.clear();
    KelCartella doc;
    ContCampo app;
    EXPECT_FALSE(Read(oldfile::Document2(spec), doc, app));
}

TEST_F(Version2, ThePasswordIsAskedAtOnceAndTheRightEntryInAnyCaseGoesOn) {
    oldfile::Document2Spec spec;
    spec.password = "SECRET";
    spec.tables = {Accounts({})};
    // The answers stand in the order of the questions: a wrong entry, the message about it, then
    // the right word in mixed case.
    Enter("wrong");
    ExpectMessage();
    Enter("sEcReT");
    KelCartella doc;
    ContCampo app;
    // Starts as true, so the check below proves that the reader itself sets it to false.
    bool refused = true;
    EXPECT_TRUE(Read(oldfile::Document2(spec), doc, app, &refused));
    EXPECT_FALSE(refused);
}

TEST_F(Version2, ThreeWrongPasswordsAndACancelEndTheReading) {
    oldfile::Document2Spec spec;
    spec.password = "SECRET";
    spec.tables = {Accounts({})};
    for (const char* wrong : {"a", "b", "c"}) {
        Enter(wrong);
        ExpectMessage();
    }
    // The fourth question is cancelled. The reader then shows one more message and reports the
    // refusal through the flag, which tells it from a damaged file.
    Enter("", pl::IDCANCEL);
    ExpectMessage();  // the password was refused
    KelCartella doc;
    ContCampo app;
    bool refused = false;
    EXPECT_FALSE(Read(oldfile::Document2(spec), doc, app, &refused));
    EXPECT_TRUE(refused);
    EXPECT_EQ(doc.FindTable(100), nullptr);  // read after the password: never made
}

TEST_F(Version2, EveryCutAndDamagedByteFailsOrReadsWithoutHarm) {
    oldfile::Document2Spec spec;
    spec.applicationData = {{10, "2200"}};
    spec.tables = {Accounts({{Row{{}, {{1, "memo"}}}}, {Row{{{3, "2"}}, {{1, "1000"}}}}})};
    const std::string good = oldfile::Document2(spec);
    {
        KelCartella doc;
        ContCampo app;
        ASSERT_TRUE(Read(good, doc, app));
    }
    // Starts with an empty file and ends one byte short of the whole.
    for (std::size_t cut = 0; cut < good.size(); ++cut) {
        KelCartella doc;
        ContCampo app;
        EXPECT_FALSE(Read(good.substr(0, cut), doc, app)) << "cut at " << cut;  // no end record
    }
    for (std::size_t at = 0; at < good.size(); ++at) {
        // As the high byte of a 16-bit length or code, 0xFF makes it negative, 0x7F makes it very
        // large and 0 makes it small.
        for (char b : {'\xFF', '\x7F', '\0'}) {
            std::string bad = good;
            bad[at] = b;
            KelCartella doc;
            ContCampo app;
            // Either answer will do, as long as nothing is made of bytes that are not there.
            if (Read(bad, doc, app)) { EXPECT_LE(doc.CountDataUnits(), 1) << "byte " << at; }
        }
    }
}
