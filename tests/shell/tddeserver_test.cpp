/*
 * Checks the DDE server through which other programs open, save, close and query documents by
 * text. Tests call OnExecute and OnRequest directly, or pass whole transactions to the static
 * CallBack, where service, format, encoding and length count too. The topic decides how a text is
 * read: CONNECT takes a command with fields parted by semicolons, DATA the fields of a cell, and a
 * SYSTEM execute a file path. The server keeps a record of the last request, read with LASTERROR,
 * so the order of calls within a test matters.
 */
#include "shell/tddeserver.h"

#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "shell/appglobals.h"
#include "support/doubleentryfile.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CStringA A(const std::string& s) { return CStringA(s.c_str()); }

// The table's id and its column's field id. A request may name the table by id or by name: "200"
// and "Data" reach the same one.
constexpr int kData = 200, kValue = 10;

// A server over a fresh document manager, with one saved document "books.ac2" whose table
// "Data" holds two values.
class DdeServerTest : public ::testing::Test {
protected:
    DdeServerTest() { books = WriteBooks("books.ac2"); }
    // Runs before the members are destroyed, so the documents go while the server and the globals
    // still exist.
    ~DdeServerTest() override { mgr.DeleteAll(); }

    // The document is local, so just the file remains and a test has to open it to have it in the
    // manager. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
    // returns a value.
    std::string WriteBooks(const std::string& name) {
        KelCartella doc;
        doc.GetBasicData().appDes = CartellaAppDes(100, 100, 100);
        doc.CreateBasicTable();
        AddDoubleEntryTables(doc);
        auto* table = new KDTabDati(&doc, kData);
        table->SetPersistent(true);
        table->SetName("Data");
        ColonnaList columns;
        columns.SetViewId(1);
        columns.InsertColumnAt(TipoColonna("Value", kValue, TipoDefCampo(TipoDefCampo::Text), 10), -1);
        table->GetViews().StoreView(columns);
        for (const char* v : {"first", "second"}) {
            TipoRiga row;
            row.SetFieldText(kValue, v);
            table->GetRows().AddRow(row);
        }
        // The document takes the table as a raw pointer; nothing here deletes it afterwards.
        doc.AddDataUnit(table);
        doc.WriteBasicData();
        const std::string path = dir.File(name);
        EXPECT_TRUE(SaveDocumentFile(doc, A(path)));
        return path;
    }
    KelCartella* OpenBooks() {
        bool already = false;
        return mgr.OpenFile(A(books), &already, false);
    }
    // A refusal becomes the text "(no data)", so it can be compared like a reply and is not
    // confused with an empty one.
    std::string Request(const char* text, const char* topic = "CONNECT") {
        std::optional<CStringA> reply = server.OnRequest(pl::CF_TEXT, topic, text);
        return reply ? S(*reply) : std::string("(no data)");
    }
    // The record is four fields parted by tabs: error number, error text, the request, and a last
    // one that is empty throughout these tests. On success the first two are empty as well. Asking
    // for the record does not change it, so it can be read repeatedly.
    std::string LastError() { return Request("LASTERROR"); }

    ProgramStrings strings;
    ScriptedUi ui;
    // Must stay above the two references below, which are bound to objects it hands out; members
    // are initialised in the order of declaration.
    AppGlobals globals;
    MsgMgr& messages = globals.Messages();
    KelCartMgr& mgr = globals.CartMgr();
    TempDir dir;
    std::string books;
    TDDEServer server{nullptr};
};

}  // namespace

TEST_F(DdeServerTest, LastErrorStartsAsThreeTabs) { EXPECT_EQ(LastError(), "\t\t\t"); }

TEST_F(DdeServerTest, SavesWithOrWithoutBracketsAndInAnyCase) {
    KelCartella* doc = OpenBooks();
    ASSERT_NE(doc, nullptr);
    for (const char* text : {"[DOC_SAVE;books]", "doc_save ; BOOKS.AC2", "Doc_Save;books"}) {
        // Set again in each round, so that a cleared flag proves this round's command saved the
        // document.
        doc->SetModified(true);
        EXPECT_EQ(server.OnExecute("CONNECT", text), pl::DDE_FACK) << text;
        EXPECT_FALSE(doc->IsModified()) << text;
    }
    EXPECT_EQ(LastError(), "\t\tDoc_Save;books\t");
    // The topic too is matched without regard to case.
    EXPECT_EQ(server.OnExecute("connect", "[DOC_SAVE;books]"), pl::DDE_FACK);
    EXPECT_EQ(LastError(), "\t\tDOC_SAVE;books\t");  // recorded without the brackets
    // A lone bracket stays, so the document is not found.
    EXPECT_EQ(server.OnExecute("CONNECT", "[DOC_SAVE;books"), 0u);
    EXPECT_EQ(LastError(), "8\t008: DDE ERROR:\t[DOC_SAVE;books\t");
}

// Both refused executes return 0 and leave the earlier DOC_SAVE as the last request.
TEST_F(DdeServerTest, DataTopicAndEmptyExecutesAreNotRecorded) {
    ASSERT_NE(OpenBooks(), nullptr);
    server.OnExecute("CONNECT", "DOC_SAVE;books");
    EXPECT_EQ(server.OnExecute("DATA", "DOC_SAVE;books"), 0u);
    EXPECT_EQ(server.OnExecute("CONNECT", ""), 0u);
    EXPECT_EQ(LastError(), "\t\tDOC_SAVE;books\t");
}

// The reply and the record differ: the caller is told error 1, while the record holds 8 without a
// reason. The DATA topic puts "GETCELL;" before its item, which is why "LASTERROR" there is taken
// as a document name.
TEST_F(DdeServerTest, RequestsOfAClosedDocumentFailWithError1ThenRecord8) {
    EXPECT_EQ(Request("GETCELL;books;Data;1;VALUE"), "001: DDE ERROR:File not found");
    EXPECT_EQ(LastError(), "8\t008: DDE ERROR:\tGETCELL;books;Data;1;VALUE\t");
    EXPECT_EQ(Request("LASTERROR", "DATA"), "001: DDE ERROR:File not found");  // a cell of "LASTERROR"
    EXPECT_EQ(LastError(), "8\t008: DDE ERROR:\tGETCELL;LASTERROR\t");
}

TEST_F(DdeServerTest, AnswersTableRequestsOfAnOpenDocument) {
    ASSERT_NE(OpenBooks(), nullptr);
    struct Caso {
        const char* text;
        const char* topic;
        const char* reply;
        const char* lastError;
    };
    const Caso casi[] = {
        {"GETCELL;books;Data;2;VALUE", "CONNECT", "second", "\t\tGETCELL;books;Data;2;VALUE\t"},
        {"books;200;1;value", "DATA", "first", "\t\tGETCELL;books;200;1;value\t"},
        {"GETCELL;books;Nothing;1;VALUE", "CONNECT", "002: DDE ERROR:Table not found",
         "8\t008: DDE ERROR:\tGETCELL;books;Nothing;1;VALUE\t"},
        {"GETCELL;books;Data;5;VALUE", "CONNECT", "004: DDE ERROR:Row not found",
         "4\t004: DDE ERROR:Row not found\tGETCELL;books;Data;5;VALUE\t"},
        {"TABLEINFO;books;Data", "CONNECT", "LINECOUNT\t2\r\nFIELDCOUNT\t1\r\nTABLENAME\tData\r\n\r\n",
         "\t\tTABLEINFO;books;Data\t"},
        {"GETCELL;books;Data;2;VALUE", "SYSTEM", "(no data)", "\t\tTABLEINFO;books;Data\t"},
    };
    // The order of the cases counts: the last one, on SYSTEM, is not recorded, so the record
    // expected is that of TABLEINFO before it. Rows count from 1, so row 5 of two is missing, and
    // that error is recorded with its own number and text, unlike the missing table.
    for (const Caso& c : casi) {
        EXPECT_EQ(Request(c.text, c.topic), c.reply) << c.text;
        EXPECT_EQ(LastError(), c.lastError) << c.text;
    }
    // The same item was answered above as CF_TEXT; the other format alone makes it fail.
    EXPECT_FALSE(server.OnRequest(2, "CONNECT", "GETCELL;books;Data;2;VALUE").has_value());
}

TEST_F(DdeServerTest, UnknownCommandsAndStatistics) {
    ASSERT_NE(OpenBooks(), nullptr);
    EXPECT_EQ(server.OnExecute("CONNECT", "DOC_WHATEVER;books"), 0u);
    EXPECT_EQ(LastError(), "8\t008: DDE ERROR:\tDOC_WHATEVER;books\t");
    // The command's result is read back as a table, by id 1000 or by the name "Statistics".
    EXPECT_EQ(server.OnExecute("CONNECT", "DOC_STATISTICS;books"), pl::DDE_FACK);
    const char* texts[] = {"Statistics", "Date", "Time", "", "File", "File Name"};
    // i + 1 gives rows 1 to 6, the fourth of them blank. Row 0, asked for after the loop, gives
    // the column's heading instead of a cell.
    for (int i = 0; i < 6; ++i) {
        const std::string text = "GETCELL;books;1000;" + std::to_string(i + 1) + ";TEXT";
        EXPECT_EQ(Request(text.c_str()), texts[i]);
    }
    EXPECT_EQ(Request("GETCELL;books;Statistics;0;VALUE"), "Value");
}

TEST_F(DdeServerTest, OpensAndClosesWithoutQuestions) {
    // Not opened, so not carried out: told in the Messages pane, with no box for anyone to
    // answer, and to the program that asked.
    EXPECT_EQ(server.OnExecute("CONNECT", A("DOC_OPEN;" + dir.File("missing.ac2"))), 0u);
    EXPECT_EQ(mgr.Count(), 0);
    EXPECT_EQ(std::string(messages.GetLast().CStr()),
              "\"" + dir.File("missing.ac2") + "\" File not found: Cannot load");
    // A failed open is recorded as error 1 with its text, where a failed GETCELL on a closed
    // document is recorded as 8.
    const std::string notOpened =
        "1\t001: DDE ERROR:File not found\tDOC_OPEN;" + dir.File("missing.ac2") + "\t";
    EXPECT_EQ(LastError(), notOpened);
    EXPECT_EQ(server.OnExecute("SYSTEM", A(books)), pl::DDE_FACK);
    ASSERT_EQ(mgr.Count(), 1);
    EXPECT_EQ(LastError(), notOpened);  // the SYSTEM open is unrecorded
    EXPECT_EQ(server.OnExecute("SYSTEM", A(dir.File("missing.ac2"))), 0u);
    EXPECT_EQ(LastError(), notOpened);
    // Marked as changed, the case in which a question about saving could arise; the test scripts
    // no answer, and the close must still be acknowledged.
    mgr.GetAt(0)->SetModified(true);
    EXPECT_EQ(server.OnExecute("CONNECT", "DOC_CLOSE;books"), pl::DDE_FACK);
    EXPECT_EQ(mgr.Count(), 0);
    EXPECT_EQ(server.OnExecute("CONNECT", "DOC_CLOSE;books"), 0u);
}

TEST_F(DdeServerTest, AnEmptyNameFindsOnlyAnUntitledDocument) {
    ASSERT_NE(OpenBooks(), nullptr);
    // With just a named document open, an empty name must not fall back on it.
    EXPECT_EQ(Request("GETCELL;;Data;1;VALUE"), "001: DDE ERROR:File not found");
    auto untitled = std::make_unique<KelCartella>();
    auto* table = new KDTabDati(untitled.get(), kData);
    table->SetName("Data");
    ColonnaList columns;
    columns.SetViewId(1);
    columns.InsertColumnAt(TipoColonna("Value", kValue, TipoDefCampo(TipoDefCampo::Text), 10), -1);
    table->GetViews().StoreView(columns);
    TipoRiga row;
    row.SetFieldText(kValue, "untitled");
    table->GetRows().AddRow(row);
    untitled->AddDataUnit(table);
    // Ownership passes to the manager. The document itself does not move, so the pointer the table
    // was built with stays good.
    mgr.Add(std::move(untitled));
    EXPECT_EQ(Request("GETCELL;;Data;1;VALUE"), "untitled");
    EXPECT_EQ(Request("GETCELL;books;Data;1;VALUE"), "first");
}

// Goes through CallBack, as a real transaction would, to check what is refused before or after the
// server answers: long texts, bytes that cannot be converted, other formats, services and topics.
TEST_F(DdeServerTest, CallBackConvertsAndLimitsTexts) {
    ASSERT_NE(OpenBooks(), nullptr);
    auto request = [](const std::string& item, u32 format = pl::CF_TEXT) {
        pl::DdeTransaction t;
        t.type = pl::XTYP_REQUEST;
        t.format = format;
        t.service = "KELWIN";
        t.topic = "CONNECT";
        t.item = item;
        return TDDEInstance::CallBack(t);
    };
    pl::DdeAnswer a = request("GETCELL;books;Data;1;VALUE");
    ASSERT_TRUE(a.hasData);
    EXPECT_EQ(a.item, "RETVALUE");
    // Five letters and the closing zero make 6 bytes. The length is given because a string built
    // from the literal alone would stop at the zero.
    EXPECT_EQ(a.data, std::string("first\0", 6));
    // Leaves a success in the record, so the error read further down must come from the requests
    // refused in between.
    server.OnExecute("CONNECT", "DOC_SAVE;books");
    // "LASTERROR;" is 10 bytes, so 501 more make 511, the longest text accepted here, and 502 make
    // 512.
    a = request("LASTERROR;" + std::string(501, 'x'));  // 511 bytes
    EXPECT_TRUE(a.hasData);
    a = request("LASTERROR;" + std::string(502, 'x'));  // 512 bytes: refused, not cut
    EXPECT_FALSE(a.hasData);
    EXPECT_EQ(a.value, 0u);
    EXPECT_FALSE(request("LASTERROR;\xC3", pl::CF_TEXT).hasData);        // bad UTF-8
    EXPECT_FALSE(request("LASTERROR;\xE2\x82\xAC\xE4\xB8\x80").hasData);  // no byte for U+4E00
    EXPECT_FALSE(request("LASTERROR", 13).hasData);
    EXPECT_TRUE(request("LASTERROR", 0).value == 0);
    a = request("LASTERROR;\xE2\x82\xAC");  // the euro sign has a byte
    ASSERT_TRUE(a.hasData);
    // A refused text is still the last request: not carried out, whatever came before it.
    EXPECT_EQ(a.data, std::string("8\t008: DDE ERROR:\t\t\0", 20));
    a = request("GETCELL;books;Data;1;NOSUCH;NOFMT");
    // An error in the request itself is still sent as data, 31 characters and the zero; only a
    // refused transaction has none.
    EXPECT_EQ(a.data, std::string("003: DDE ERROR:Column not found\0", 32));

    // One transaction is reused: each step changes a few fields and the others carry over, so the
    // steps cannot be reordered freely.
    pl::DdeTransaction t;
    t.format = pl::CF_TEXT;
    t.service = "kelwin";
    t.topic = "system";
    t.type = pl::XTYP_CONNECT;
    EXPECT_EQ(TDDEInstance::CallBack(t).value, 1u);
    t.service = "OTHER";
    EXPECT_EQ(TDDEInstance::CallBack(t).value, 0u);
    t.service = "KELWIN";
    t.type = pl::XTYP_ADVSTART;
    EXPECT_EQ(TDDEInstance::CallBack(t).value, 0u);
    // The same advise start was refused on "system"; the topic alone makes the difference.
    t.topic = "DATA";
    EXPECT_EQ(TDDEInstance::CallBack(t).value, 1u);
    t.type = pl::XTYP_POKE;
    t.item = "x";
    t.data = "y";
    EXPECT_EQ(TDDEInstance::CallBack(t).value, 0u);
    t.type = pl::XTYP_EXECUTE;
    t.topic = "CONNECT";
    // 14 bytes of command, a zero and 4 of junk make 19. If the text ran past the zero, the name
    // would no longer be "books".
    t.data = std::string("DOC_SAVE;books\0junk", 19);  // the text ends at its zero byte
    EXPECT_EQ(TDDEInstance::CallBack(t).value, pl::DDE_FACK);
}

TEST_F(DdeServerTest, AnEmptyReplyIsTwoZeroBytes) {
    KelCartella* doc = OpenBooks();
    ASSERT_NE(doc, nullptr);
    // The row index here starts at 0 while requests count from 1, so this empties the cell that
    // "books;Data;1;VALUE" asks for.
    doc->FindTable(kData)->GetRows().SetCellText(0, kValue, CStringA());
    pl::DdeTransaction t;
    t.type = pl::XTYP_REQUEST;
    t.format = pl::CF_TEXT;
    t.topic = "DATA";
    t.item = "books;Data;1;VALUE";
    const pl::DdeAnswer a = TDDEInstance::CallBack(t);
    ASSERT_TRUE(a.hasData);
    // An empty text is answered with data, not refused, and is one byte longer than its closing
    // zero alone.
    EXPECT_EQ(a.data, std::string("\0\0", 2));
    EXPECT_EQ(a.item, "RETVALUE");
}
