#include "documents/storagetype.h"

#include "base/lavoroinblocchi.h"
#include "base/msgmgr.h"
#include "documents/fileheader.h"
#include "documents/kelcartella.h"
#include "documents/tipofilevortan.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "support/sampledocument.h"
#include "support/scopedhelpers.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/ordineprecedente.h"
#include "tables/strurighesort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string Units(const CStringWBase& record) {
    std::ostringstream out;
    for (char16_t u : record.View()) out << std::hex << static_cast<unsigned>(u) << ' ';
    return out.str();
}

void DescribeRows(std::ostringstream& out, const RigaList& rows) {
    out << " list tag=" << rows.GetTag() << " id=" << rows.GetListId() << " n=" << rows.RowCount() << '\n';
    for (int i = 0; i < rows.RowCount(); ++i) {
        TipoRiga r;
        rows.GetRow(i, r);
        out << "  row lines=" << r.GetStoredLines() << " x2=" << r.GetExtra2() << " prot=" << r.GetProtection()
            << " pb=" << r.HasPageBreak() << " style=" << r.GetStyle() << " x=" << r.GetExtra()
            << " mark=" << r.GetStatus() << " flags=" << r.GetKind() << " values=" << Units(r.GetFieldStore())
            << " typed=" << Units(r.GetEnteredTexts()) << '\n';
    }
}

void DescribeView(std::ostringstream& out, const ColonnaList& v) {
    out << " view " << S(v.GetName()) << " id=" << v.GetViewId() << " visible=" << v.IsVisible() << '\n';
    const DefStruTabStampa& p = v.GetPageSetup();
    out << "  page " << p.value1 << ' ' << p.value2 << ' ' << p.value3 << ' ' << int(p.landscape) << ' '
        << p.value4 << ' ' << p.zoom << ' ' << p.marginLeft << ' ' << p.marginRight << ' ' << p.marginTop
        << ' ' << p.marginBottom << ' ' << int(p.includeFileHeader) << int(p.includeTableHeader)
        << int(p.includeAutotext) << int(p.includeColumnHeaders) << int(p.includePageNumbers)
        << int(p.includePrintTime) << int(p.includePrintDate) << int(p.includeRowNumbers) << int(p.includeGrid)
        << ' ' << S(p.header1) << '|' << S(p.header2) << '|' << S(p.text3) << '|' << S(p.text4) << '|'
        << S(p.text5) << '|' << S(p.text6) << '\n';
    for (int i = 0; i < v.GetColumnCount(); ++i) {
        TipoColonna c;
        v.GetColumnAt(i, c);
        const TipoDefCampo& d = c.GetFieldDef();
        DecimalFormat f;
        d.GetDecimalFormat(f);
        out << "  col " << S(c.GetName()) << '|' << S(c.GetHeader()) << '|' << S(c.GetDescription()) << '|'
            << S(c.GetFormat()) << '|' << c.GetAlignment() << c.IsSystem() << c.IsAlwaysProtected() << '|'
            << c.GetWidth() << '|' << c.GetDefinedWidth() << '|' << c.GetFieldNumber() << '|' << c.IsProtected()
            << c.IsVisible() << c.IsMultiLine() << '|' << c.GetStyle() << '|' << S(c.GetHeader2()) << '|'
            << S(c.GetXmlName()) << " def " << S(d.GetMinValue()) << '|' << S(d.GetMaxValue()) << '|'
            << d.GetType() << '|' << d.GetMaxLength() << '|' << d.GetMinLength() << '|' << f.decimals << '|'
            << d.IsAllCaps() << '\n';
    }
}

// Every property the file stores, tables in the order of their ids.
std::string Describe(const KelCartella& doc) {
    std::ostringstream out;
    const DatiBaseCartella& b = doc.GetBasicData();
    out << "first=" << doc.GetFirstTableId() << " h1=" << S(b.Intestazione1) << " h2=" << S(b.Intestazione2)
        << " dec=" << b.DecimaliImporto.decimals << " pw=" << S(b.PW) << " style=" << b.StileDefault << '\n';
    for (const ContCampo& item : b.extraHeader) out << " extra " << Units(item) << '\n';
    std::map<int, const KDTabDati*> tables;
    for (int i = 0; i < doc.CountDataUnits(); ++i)
        if (auto* t = dynamic_cast<const KDTabDati*>(doc.GetDataUnitAt(i)))
            if (t->IsPersistent() || t->IsSecondSave()) tables[t->GetId()] = t;
    for (const auto& [id, t] : tables) {
        out << "table " << id << ' ' << S(t->GetName()) << '|' << S(t->GetXmlName()) << " p=" << t->IsPersistent()
            << " ss=" << t->IsSecondSave() << " ids=" << t->GetFieldDefinitionSourceId()
            << ',' << t->GetReportBaseId() << ',' << t->GetSourceTableId() << ',' << t->GetOrder()
            << " key=" << t->GetKeyColumn() << " prot=" << t->IsProtected() << '\n';
        DescribeRows(out, t->GetOwnRows());
        if (t->IsPersistent()) {
            DescribeRows(out, t->GetRows());
            DescribeRows(out, t->GetSecondRows());
        }
        const TipoVisteList& views = t->GetViews();
        out << " views current=" << views.GetCurrentViewId() << " lines=" << views.GetHeaderLines() << '\n';
        for (int i = 0; i < views.GetViewCount(); ++i) {
            ColonnaList v;
            views.GetView(v, views.GetViewIdAt(i));
            DescribeView(out, v);
        }
    }
    return out.str();
}

class StorageTypeTest : public ::testing::Test {
protected:
    // The loads' messages are read from the list; the warning dialogs are the user's choice.
    StorageTypeTest() { msgMgr->SetShowDialogs(false); }

    std::string Save(KelCartella& doc, const std::string& name) {
        const std::string path = dir.File(name);
        EXPECT_TRUE(SaveDocumentFile(doc, path.c_str()));
        return ReadFileBytes(path);
    }
    bool Load(KelCartella& doc, const std::string& bytes) {
        // A new name each time: rewriting a file in place can wait for the disk.
        last = dir.Write("in" + std::to_string(++files) + ".ac2", bytes);
        before = msgMgr->GetMessageCount();
        return LoadDocumentFile(doc, last.c_str());
    }
    // Messages of the last load, newest first.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (int i = 0; i < msgMgr->GetMessageCount() - before; ++i)
            out.push_back(S(msgMgr->GetMessage(i)->text));
        return out;
    }
    bool OnlyInvalidFormat() const {
        const std::vector<std::string> got = Messages();
        return got.size() == 1 && got[0].find("Invalid file format") != std::string::npos &&
               got[0].find(last) != std::string::npos;
    }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    TempDir dir;
    std::string last;
    int before = 0;
    int files = 0;
};

// A header with its checksum made right after the change.
std::string WithVersion(std::string bytes, i32 major, i32 minor) {
    FileHeader h;
    u8 raw[FileHeader::kSize];
    std::memcpy(raw, bytes.data(), FileHeader::kSize);
    h.Decode(raw);
    h.major = major;
    h.minor = minor;
    h.checksum = h.Checksum();
    h.Encode(raw);
    std::memcpy(bytes.data(), raw, FileHeader::kSize);
    return bytes;
}

TEST_F(StorageTypeTest, RoundTripKeepsEveryStoredProperty) {
    KelCartella original;
    sample::Fill(original);
    const std::string first = Save(original, "a.ac2");

    KelCartella loaded;
    ASSERT_TRUE(Load(loaded, first));
    EXPECT_EQ(Describe(loaded), Describe(original));
    EXPECT_TRUE(Messages().empty());
    ASSERT_NE(loaded.GetBasicTable(), nullptr);
    EXPECT_EQ(loaded.GetBasicTable()->GetId(), kIdBasicTable);
    EXPECT_EQ(loaded.FindTable(1000), nullptr);  // not saved
    EXPECT_EQ(loaded.FindTable(111)->RowCount(), 0);
    // The key index is rebuilt after loading.
    int row = -1;
    EXPECT_TRUE(loaded.FindTable(100)->FindRowByKey(512, "Text 2 \xE9\xE8", row));
    EXPECT_EQ(row, 2);
}

TEST_F(StorageTypeTest, ResavingWritesTheLoadedTablesInReverseAndTwiceTheSameBytes) {
    KelCartella original;
    sample::Fill(original);
    const std::string first = Save(original, "a.ac2");

    KelCartella once;
    ASSERT_TRUE(Load(once, first));
    const std::string second = Save(once, "b.ac2");
    KelCartella twice;
    ASSERT_TRUE(Load(twice, second));
    const std::string third = Save(twice, "c.ac2");
    EXPECT_TRUE(third == first) << "a load lists the tables in reverse; two loads restore the order";

    // One load: the same bytes as the original document with its table list reversed.
    KelCartella reversed;
    reversed.GetBasicData() = original.GetBasicData();
    reversed.SetFirstTableId(original.GetFirstTableId());
    for (int i = 0; i < original.CountDataUnits(); ++i) {
        auto* t = dynamic_cast<KDTabDati*>(original.GetDataUnitAt(i));
        auto* copy = new KDTabDati(*t);
        copy->SetName(t->GetName());
        copy->SetXmlName(t->GetXmlName());
        reversed.AddDataUnit(copy);  // at the head: the list ends up reversed
    }
    EXPECT_TRUE(Save(reversed, "d.ac2") == second);
}

TEST_F(StorageTypeTest, HeaderBytesAndFirstRecord) {
    KelCartella doc;
    sample::Fill(doc);
    const std::string bytes = Save(doc, "a.ac2");
    ASSERT_GT(bytes.size(), 110u);
    EXPECT_EQ(bytes.substr(12, 4), std::string("\x90\x01\x00\x00", 4));
    EXPECT_EQ(bytes.substr(0, 12), std::string("\x82\x00\x00\x00\x64\x00\x00\x00\x64\x00\x00\x00", 12));
    EXPECT_EQ(bytes.substr(80, 20), std::string(20, '\0'));
    EXPECT_EQ(bytes.substr(100, 10), std::string("\x4E\x04\x00\x00\x00\x00\x00\x00\x00\x00", 10));
    // The last record: the end block at level 1.
    EXPECT_EQ(bytes.substr(bytes.size() - 10), std::string("\x0F\x27\x01\x00\x00\x00\x00\x00\x00\x00", 10));
}

TEST(FileHeader, ChecksumOfTheCashBookExample) {
    FileHeader h;
    h.Init();
    h.group = 130;
    h.number = 100;
    h.typeVersion = 100;
    h.platformId = 2;
    h.codePage = 1252;
    EXPECT_EQ(h.Checksum(), 2001);
    h.reserved[5] = 0xFF;  // reserved bytes count signed
    EXPECT_EQ(h.Checksum(), 2000);
    h.reserved2 = -3000;
    EXPECT_EQ(h.Checksum(), -1000);
}

TEST_F(StorageTypeTest, AnyChangedHeaderByteFailsWithInvalidFormat) {
    KelCartella doc;
    sample::Fill(doc);
    const std::string good = Save(doc, "a.ac2");
    // Summed ints, the reserved area, the reserved ints and the checksum itself.
    for (int at = 0; at < FileHeader::kSize; ++at) {
        std::string bad = good;
        bad[at] = static_cast<char>(bad[at] ^ 0x5A);
        KelCartella target;
        EXPECT_FALSE(Load(target, bad)) << "byte " << at;
        EXPECT_TRUE(OnlyInvalidFormat()) << "byte " << at;
    }
}

TEST_F(StorageTypeTest, TruncatedFilesFailWithInvalidFormat) {
    KelCartella doc;
    doc.CreateBasicTable();
    sample::AddTable(doc, 100, 2, 3);
    const std::string good = Save(doc, "a.ac2");
    // Every length through the header and the first records, then a spread over the rest.
    for (size_t n = 0; n < good.size(); n += (n < 160 || n + 40 > good.size()) ? 1 : 7) {
        KelCartella target;
        EXPECT_FALSE(Load(target, good.substr(0, n))) << n << " bytes";
        EXPECT_TRUE(OnlyInvalidFormat())
            << n << " bytes: " << Messages().size() << " messages, newest "
            << (Messages().empty() ? std::string("none") : Messages()[0]);
    }
}

TEST_F(StorageTypeTest, AFileWithoutTheEndBlockFails) {
    KelCartella doc;
    sample::Fill(doc);
    const std::string good = Save(doc, "a.ac2");
    KelCartella target;
    EXPECT_FALSE(Load(target, good.substr(0, good.size() - 10)));
    EXPECT_TRUE(OnlyInvalidFormat());
}

TEST_F(StorageTypeTest, ALengthBeyondTheFileFailsWithoutReadingIt) {
    KelCartella doc;
    doc.CreateBasicTable();
    sample::AddTable(doc, 100, 1, 2);
    std::string bytes = Save(doc, "a.ac2");
    // The document's first record (record 1 at level 1) claims two thousand million units.
    ASSERT_EQ(bytes.substr(110, 4), std::string("\x01\x00\x01\x00", 4));
    bytes.replace(114, 4, std::string("\x00\x00\x00\x77", 4));
    KelCartella target;
    EXPECT_FALSE(Load(target, bytes));
    EXPECT_TRUE(OnlyInvalidFormat());
}

TEST_F(StorageTypeTest, TheFormatVersionChoosesTheReader) {
    KelCartella doc;
    sample::Fill(doc);
    const std::string good = Save(doc, "a.ac2");
    struct Case {
        i32 major, minor;
        bool loads;
        const char* message;
    };
    const Case cases[] = {
        {400, 0, true, nullptr},
        {400, 3, true, "More recent version on file (400.3). Could be some incompatible data."},
        {401, 0, false, "Newer file version (401.0). It is not possible to read the data."},
        {350, 0, false, "Invalid file format"},
        {300, 1, false, "Invalid file format"},
        // Files of the previous format: no reader for them yet.
        {300, 0, false, "Invalid file format"},
        {0, 0, false, "Invalid file format"},
    };
    for (const Case& c : cases) {
        KelCartella target;
        EXPECT_EQ(Load(target, WithVersion(good, c.major, c.minor)), c.loads) << c.major << "." << c.minor;
        const std::vector<std::string> got = Messages();
        if (c.message == nullptr) {
            EXPECT_TRUE(got.empty()) << c.major << "." << c.minor;
            continue;
        }
        ASSERT_EQ(got.size(), 1u) << c.major << "." << c.minor;
        EXPECT_NE(got[0].find(c.message), std::string::npos) << got[0];
        EXPECT_NE(got[0].find(last), std::string::npos) << got[0];
    }
}

// Record-by-record view of a file: (tag, level, payload length).
struct Rec {
    int tag, level, length;
    bool operator==(const Rec&) const = default;
};

std::vector<Rec> Records(const std::string& path) {
    std::vector<Rec> out;
    TipoFileVortan f(path.c_str());
    if (!f.Open(0, nullptr) || !f.Seek(100)) return out;
    while (f.ReadRecord()) out.push_back({f.GetTag(), f.GetLevel(), static_cast<int>(f.GetRecord().Length())});
    EXPECT_TRUE(f.Close());
    return out;
}

TEST_F(StorageTypeTest, TheTreeOfAMinimalDocument) {
    KelCartella doc;
    auto* table = new KDTabDati(&doc, 7);
    table->SetPersistent(true);
    TipoVisteList views;
    ColonnaList view;
    view.SetViewId(1);
    view.InsertColumnAt(sample::Column("A", 512, TipoDefCampo::Text), -1);
    views.StoreView(view);
    table->SetViews(views);
    doc.AddDataUnit(table);
    ASSERT_TRUE(SaveDocumentFile(doc, dir.File("m.ac2").c_str()));
    const std::vector<Rec> got = Records(dir.File("m.ac2"));
    std::vector<std::pair<int, int>> shape;
    for (const Rec& r : got) shape.push_back({r.tag, r.level});
    const std::vector<std::pair<int, int>> expected = {
        {1102, 0}, {1, 1}, {1103, 1}, {1, 2}, {10, 2}, {11, 2}, {12, 2}, {13, 2}, {14, 2}, {15, 2},
        {16, 2}, {17, 2}, {18, 2}, {19, 2}, {1115, 1}, {1, 2}, {1111, 1}, {1110, 2}, {1, 3}, {1102, 3},
        {1, 4}, {1, 2}, {1102, 2}, {1, 3}, {1102, 2}, {1, 3}, {1106, 2}, {1, 3}, {1104, 3}, {1, 4},
        {1111, 4}, {1, 5}, {2, 5}, {3, 5}, {10, 5}, {11, 5}, {12, 5}, {1105, 4}, {1, 5}, {1110, 5},
        {1, 6}, {9999, 1}};
    EXPECT_EQ(shape, expected);
    // The empty application record and the own rows' list record without an id are bare headers.
    EXPECT_EQ(got[15].length, 0);
    EXPECT_EQ(got[20].length, 0);
}

// A file built from the saved one with records put in or changed, for the reader's rules.
class TreeEdit {
public:
    explicit TreeEdit(const std::string& bytes) : m_head(bytes.substr(0, 100)), m_body(bytes.substr(100)) {}
    // The offset (into the body) of the n-th record with the tag at the level.
    size_t Find(int tag, int level, int n = 0) const {
        size_t at = 0;
        while (at + 10 <= m_body.size()) {
            const int t = static_cast<i16>(static_cast<u8>(m_body[at]) | (static_cast<u8>(m_body[at + 1]) << 8));
            const int l = static_cast<u8>(m_body[at + 2]);
            i32 len = 0;
            std::memcpy(&len, m_body.data() + at + 4, 4);
            if (t == tag && l == level && n-- == 0) return at;
            at += 10 + 2 * static_cast<size_t>(len);
        }
        return std::string::npos;
    }
    // The offset of the record after the one at at.
    size_t After(size_t at) const {
        i32 len = 0;
        std::memcpy(&len, m_body.data() + at + 4, 4);
        return at + 10 + 2 * static_cast<size_t>(len);
    }
    void InsertAt(size_t at, const std::string& bytes) { m_body.insert(at, bytes); }
    void SetByte(size_t at, char b) { m_body[at] = b; }
    std::string Bytes() const { return m_head + m_body; }

private:
    std::string m_head, m_body;
};

std::string Record(int tag, int level, const ContCampo& payload) {
    std::string out(10, '\0');
    out[0] = static_cast<char>(tag & 0xFF);
    out[1] = static_cast<char>((tag >> 8) & 0xFF);
    out[2] = static_cast<char>(level);
    const i32 len = static_cast<i32>(payload.Length());
    std::memcpy(out.data() + 4, &len, 4);
    for (char16_t u : payload.View()) {  // stored as it is, flag 0
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    }
    return out;
}

TEST_F(StorageTypeTest, UnknownRecordsAreSkippedAndForeignListsDropped) {
    KelCartella doc;
    sample::Fill(doc);
    TreeEdit edit(Save(doc, "a.ac2"));
    ContCampo twenty;
    twenty.SetField(10, "not the header");
    // A record 20 in the basic data, before record 1's successors.
    edit.InsertAt(edit.Find(10, 2), Record(20, 2, twenty));
    // A row list with id 7 after the rows of the first table: read and dropped, the rows
    // read before it stay.
    const size_t views = edit.Find(1106, 2, 1);  // the transactions, after the report table
    ContCampo list;
    list.SetFieldInt(3, 7);
    ContCampo values;
    values.SetField(512, "stray");
    edit.InsertAt(views, Record(1102, 2, ContCampo()) + Record(1, 3, list) + Record(1103, 3, ContCampo()) +
                                  Record(1, 4, ContCampo()) + Record(2, 4, values));
    KelCartella target;
    ASSERT_TRUE(Load(target, edit.Bytes()));
    EXPECT_EQ(Describe(target), Describe(doc));
}

// A row's record given twice counts as the last one given: attributes, values and typed
// texts alike, an empty record of attributes setting them all to 0.
TEST_F(StorageTypeTest, ARowsLastRecordOfEachKindIsTheOneKept) {
    KelCartella doc;
    doc.CreateBasicTable();
    KDTabDati* t = sample::AddTable(doc, 103, 4, 2);
    t->GetRows().RowAt(0)->SetMark(2);
    t->GetRows().RowAt(0)->SetProtection(1);
    t->GetRows().RowAt(1)->SetStyle(0x400);
    TreeEdit edit(Save(doc, "a.ac2"));
    ContCampo attributes, values, typed;
    attributes.SetFieldInt(7, 1);  // mark 1
    values.SetField(512, "second values");
    typed.SetField(512, "typed");
    // Row blocks stand at level 3 of the table's own rows (the first row list of 103 is the
    // memorized lines, empty); each begins with its attributes and values, at level 4.
    auto rowAt = [&](int n) {
        const size_t first = edit.Find(1103, 3);
        size_t at = first;
        for (int i = 0; i < n; ++i) {
            at = edit.After(edit.After(edit.After(at)));  // begin, attributes, values
        }
        return at;
    };
    // Row 2: a second attributes record, then second values and typed texts.
    edit.InsertAt(edit.After(edit.After(edit.After(rowAt(2)))),
                  Record(1, 4, attributes) + Record(2, 4, values) + Record(3, 4, typed));
    // Row 0: its attributes again, empty: all back to 0.
    edit.InsertAt(edit.After(edit.After(edit.After(rowAt(0)))), Record(1, 4, ContCampo()));
    KelCartella target;
    ASSERT_TRUE(Load(target, edit.Bytes()));
    const RigaList& rows = target.FindTable(103)->GetRows();
    ASSERT_EQ(rows.RowCount(), 4);
    EXPECT_EQ(rows.RowAt(0)->GetStatus(), 0);
    EXPECT_EQ(rows.RowAt(0)->GetProtection(), 0);
    EXPECT_EQ(rows.RowAt(1)->GetStyle(), 0x400);
    EXPECT_EQ(rows.RowAt(2)->GetStatus(), 1);
    EXPECT_EQ(S(rows.RowAt(2)->FieldText(512)), "second values");
    EXPECT_FALSE(rows.RowAt(2)->FieldText(513).HasText());
    CStringA text;
    rows.RowAt(2)->GetEnteredText(512, text);
    EXPECT_EQ(S(text), "typed");
}

// A long table's rows past the first few thousand are made on helper threads, a block at a
// time: whatever the rows hold and however the file lays them out, the document is the one
// the calling thread alone reads, and a file cut short among them still fails.
TEST_F(StorageTypeTest, ALongTableReadOnHelpersIsTheTableReadOneRowAfterAnother) {
    KelCartella doc;
    doc.CreateBasicTable();
    KDTabDati* t = sample::AddTable(doc, 103, 11000, 6);
    sample::AddTable(doc, 100, 5000, 3);  // saved before 103: a long table read before it
    RigaList& rows = t->GetRows();
    for (int i = 0; i < rows.RowCount(); i += 7) {
        TipoRiga& row = *rows.RowAt(i);
        row.SetMark(i % 3);
        row.SetProtection(i % 2 + 1);
        row.SetStyle(i % 5 == 0 ? 0x400 : 0);
        row.SetLines(i % 4);
        row.SetPageBreak(i % 11 == 0);
        row.SetExtra(i);
        row.SetExtra2(-i);
        row.SetKind(i % 3 == 0 ? 2 : 0);
    }
    for (int i = 0; i < rows.RowCount(); i += 5) rows.RowAt(i)->SetEnteredText(512, "typed \xE9");
    for (int i = 3; i < rows.RowCount(); i += 997) *rows.RowAt(i) = TipoRiga();  // nothing at all
    TreeEdit edit(Save(doc, "long.ac2"));
    // Among the rows made on helpers: a row whose values come twice (the later counts) with
    // records nobody knows in it, a record the list does not know between two rows, and a row
    // whose last values are none.
    ContCampo later, unknown;
    later.SetField(512, "the later values");
    unknown.SetField(1, "unknown");
    auto rowAt = [&](int n) { return edit.Find(1103, 3, 5000 + n); };
    edit.InsertAt(rowAt(8000), Record(1103, 3, ContCampo()) + Record(2, 4, ContCampo()) +
                                   Record(2, 4, later) + Record(77, 4, unknown) +
                                   Record(1, 5, unknown));
    edit.InsertAt(rowAt(9000), Record(55, 3, unknown) + Record(3, 4, unknown));
    edit.InsertAt(rowAt(6000),
                  Record(1103, 3, ContCampo()) + Record(2, 4, later) + Record(2, 4, ContCampo()));
    const std::string bytes = edit.Bytes();

    KelCartella alone;
    {
        ScopedHelpers threads(0);
        ASSERT_TRUE(Load(alone, bytes));
    }
    const RigaList& read = alone.FindTable(103)->GetRows();
    ASSERT_EQ(read.RowCount(), 11002);
    auto same = [](const TipoRiga& a, const TipoRiga& b) {
        return a.GetFieldStore() == b.GetFieldStore() &&
               a.GetEnteredTexts() == b.GetEnteredTexts() && a.GetStatus() == b.GetStatus() &&
               a.GetProtection() == b.GetProtection() && a.GetStyle() == b.GetStyle() &&
               a.GetStoredLines() == b.GetStoredLines() && a.GetExtra() == b.GetExtra() &&
               a.GetExtra2() == b.GetExtra2() && a.GetKind() == b.GetKind() &&
               a.HasPageBreak() == b.HasPageBreak();
    };
    TipoRiga withLater;
    withLater.SetFieldText(512, "the later values");
    EXPECT_TRUE(same(*read.RowAt(6000), TipoRiga()));
    EXPECT_TRUE(same(*read.RowAt(8001), withLater));
    for (int r : {0, 5999, 6001, 8000, 8002, 9001, 9002, 11001})  // the rows around them, as saved
        EXPECT_TRUE(same(*read.RowAt(r), *rows.RowAt(r - (r > 8001 ? 2 : r > 6000 ? 1 : 0)))) << r;
    const std::string expected = Describe(alone);

    for (int helpers : {1, 3}) {
        ScopedHelpers threads(helpers);
        const int started = LavoroInBlocchi::HelpersStarted();
        KelCartella shared;
        ASSERT_TRUE(Load(shared, bytes)) << helpers;
        EXPECT_GT(LavoroInBlocchi::HelpersStarted(), started);
        EXPECT_TRUE(Describe(shared) == expected) << helpers;
        KelCartella cut;
        EXPECT_FALSE(Load(cut, bytes.substr(0, 100 + rowAt(8500) + 5))) << helpers;
    }
    // Without the odd records, the document saved.
    KelCartella plain;
    {
        ScopedHelpers threads(3);
        ASSERT_TRUE(Load(plain, Save(doc, "plain.ac2")));
    }
    EXPECT_TRUE(Describe(plain) == Describe(doc));
}

// A sort that keeps the rows' former positions writes one short field into every row: a
// loaded row takes it into its own storage, whether it was read alone or on a helper.
TEST_F(StorageTypeTest, ALoadedRowTakesASortsFormerPositionIntoItsOwnStorage) {
    KelCartella doc;
    doc.CreateBasicTable();
    sample::AddTable(doc, 103, 6000, 4);
    const std::string bytes = Save(doc, "positions.ac2");
    for (int helpers : {0, 3}) {
        ScopedHelpers threads(helpers);
        KelCartella read;
        ASSERT_TRUE(Load(read, bytes)) << helpers;
        RigaList& rows = read.FindTable(103)->GetRows();
        for (int r : {0, 4095, 4096, 5999}) {
            ContCampo& values = rows.RowAt(r)->GetFieldStore();
            const CStringRefW* own = values.Buffer();
            EXPECT_EQ(values.SetFieldExact(RigaList::kFieldFormerPosition, "9999999"), 0);
            EXPECT_EQ(values.Buffer(), own) << helpers << " helpers, row " << r;
        }
    }
}

// A sort that saved the order leaves the rows' former positions in the file: reopened, the
// rows can have that order restored; after a sort that did not save it, or a restore, not.
TEST_F(StorageTypeTest, RowsThatCarryTheirFormerPositionsReopenWithTheirOrderSaved) {
    // Rows added after the sort carry none: with such rows first, the kept positions lie only
    // among the rows that helpers make, past those the calling thread reads one by one.
    for (auto [saved, addedAbove] : {std::pair{true, 0}, {false, 0}, {true, 9000}}) {
        KelCartella doc;
        doc.CreateBasicTable();
        KDTabDati* table = sample::AddTable(doc, 103, 5000 + addedAbove, 2);
        StruRigheSort spec;
        spec.keyField[0] = 513;  // numbers out of order
        spec.ascending[0] = 0;
        OrdinePrecedente former(saved, false);
        table->SortRows(spec, &former);
        ASSERT_EQ(table->GetRows().IsOrderSaved(), saved);
        for (int i = 0; i < addedAbove; ++i)
            table->GetRows().RowAt(i)->GetFieldStore().EraseField(RigaList::kFieldFormerPosition);
        const std::string bytes = Save(doc, saved ? "saved.ac2" : "plain.ac2");
        for (int helpers : {0, 3}) {
            ScopedHelpers threads(helpers);
            KelCartella read;
            ASSERT_TRUE(Load(read, bytes)) << helpers;
            ASSERT_EQ(read.FindTable(103)->RowCount(), 5000 + addedAbove);
            EXPECT_EQ(read.FindTable(103)->GetRows().IsOrderSaved(), saved)
                << saved << ", " << addedAbove << " added above, " << helpers << " helpers";
            // The memorized lines carry no order of their own.
            EXPECT_FALSE(read.FindTable(103)->GetSecondRows().IsOrderSaved());
        }
    }
}

// Before helpers make the rows of any block, the first blocks are all found in the file: the
// bar follows the file there too, rather than waiting and then leaping over them.
TEST_F(StorageTypeTest, TheBarFollowsTheFileWhileTheRowsForHelpersAreFound) {
    KelCartella doc;
    doc.CreateBasicTable();
    sample::AddTable(doc, 103, 60000, 4);
    const std::string bytes = Save(doc, "long.ac2");
    ScopedHelpers threads(3);  // five blocks, 40960 rows, found before the first is taken
    RecordingProgress progress;
    KelCartella read;
    ASSERT_TRUE(Load(read, bytes));
    ASSERT_EQ(read.FindTable(103)->RowCount(), 60000);
    const std::vector<RecordingProgress::Shown> drawn = progress.Drawings();
    ASSERT_FALSE(drawn.empty());
    int widest = drawn.front().position;
    for (std::size_t i = 1; i < drawn.size(); ++i)
        widest = std::max(widest, drawn[i].position - drawn[i - 1].position);
    // A block of rows is about a seventh of the file.
    EXPECT_LT(widest, static_cast<int>(bytes.size()) / 100);
    EXPECT_EQ(progress.Labels(), std::vector<std::string>{"Wait! Loading file:"});
}

// A save is one bar that says so from the first row written until the file is safe on the
// disk and in place, and runs over the rows of every table.
TEST_F(StorageTypeTest, TheBarOfASaveRunsOverItsRowsUntilTheFileIsInPlace) {
    KelCartella doc;
    doc.CreateBasicTable();
    sample::AddTable(doc, 103, 3000, 4);
    const int rows = StorageType(nullptr, &doc).RowsToWrite();
    ASSERT_GE(rows, 3000);
    RecordingProgress progress;
    ASSERT_TRUE(doc.SaveToFile(dir.File("saved.ac2").c_str()));
    const std::vector<RecordingProgress::Shown> drawn = progress.Drawings();
    ASSERT_FALSE(drawn.empty());
    // The rows of every table, the basic data's included; the last drawing near the end.
    EXPECT_GE(drawn.back().total, rows);
    EXPECT_GE(drawn.back().position, drawn.back().total * 9 / 10);
    EXPECT_TRUE(std::all_of(drawn.begin(), drawn.end(), [](const RecordingProgress::Shown& s) {
        return s.position <= s.total;
    }));
    EXPECT_EQ(progress.Labels(), std::vector<std::string>{"Wait! Saving file:"});
    EXPECT_EQ(progress.GivenBack(), 1);
    KelCartella read;
    ASSERT_TRUE(LoadDocumentFile(read, dir.File("saved.ac2").c_str()));
    EXPECT_TRUE(Describe(read) == Describe(doc));
}

TEST_F(StorageTypeTest, ASavedPersistentTableLoadsVisible) {
    KelCartella doc;
    doc.CreateBasicTable();
    KDTabDati* t = sample::AddTable(doc, 100, 1, 2);
    t->SetVisible(false);
    KelCartella target;
    ASSERT_TRUE(Load(target, Save(doc, "a.ac2")));
    EXPECT_TRUE(target.FindTable(100)->IsVisible());
    EXPECT_FALSE(target.GetBasicTable()->IsVisible());
}

TEST_F(StorageTypeTest, ColumnProtectionFlagsLoadAsStored) {
    // Always protected, yet a view took the display of an unprotected column.
    TipoColonna unprotected = sample::Column("A", 512, TipoDefCampo::Text);
    unprotected.SetAlwaysProtected(true);
    TipoColonna plain = sample::Column("PLAIN", 513, TipoDefCampo::Text);
    plain.SetProtected(false);
    unprotected.CopyDisplay(plain, false);
    ASSERT_FALSE(unprotected.IsProtected());
    TipoColonna locked = sample::Column("B", 514, TipoDefCampo::Text);
    locked.SetAlwaysProtected(true);
    TipoColonna onlyProtected = sample::Column("C", 515, TipoDefCampo::Text);
    onlyProtected.SetProtected(true);

    KelCartella doc;
    doc.CreateBasicTable();
    auto* table = new KDTabDati(&doc, 100);
    table->SetPersistent(true);
    ColonnaList view;
    view.SetViewId(1);
    for (const TipoColonna& c : {unprotected, locked, onlyProtected, plain}) view.InsertColumnAt(c, -1);
    TipoVisteList views;
    views.StoreView(view);
    table->SetViews(views);
    doc.AddDataUnit(table);

    KelCartella loaded;
    ASSERT_TRUE(Load(loaded, Save(doc, "a.ac2")));
    ColonnaList back;
    loaded.FindTable(100)->GetViews().GetView(back, 1);
    ASSERT_EQ(back.GetColumnCount(), 4);
    const std::pair<bool, bool> expected[] = {{false, true}, {true, true}, {true, false}, {false, false}};
    for (int i = 0; i < 4; ++i) {
        TipoColonna c;
        back.GetColumnAt(i, c);
        EXPECT_EQ(std::make_pair(c.IsProtected(), c.IsAlwaysProtected()), expected[i]) << S(c.GetName());
    }
    EXPECT_EQ(Describe(loaded), Describe(doc));
}

// One damaged byte or length among a table's rows: the rows list that lost its begin record,
// or that brings fewer rows than the count it was saved with, fails the whole load rather
// than open the table short of rows.
TEST_F(StorageTypeTest, ARowsListThatLostItsBeginOrSomeOfItsRowsFailsWithInvalidFormat) {
    KelCartella doc;
    doc.CreateBasicTable();
    doc.SetBasicValue("value", "KEY1", "KEY2", "KEY3");
    KDTabDati* table = sample::AddTable(doc, 103, 4, 3);
    table->GetSecondRows().AddRow(sample::Row(9, 3));
    const std::string good = Save(doc, "a.ac2");
    {
        KelCartella target;
        ASSERT_TRUE(Load(target, good));
        ASSERT_EQ(target.FindTable(103)->GetRows().RowCount(), 4);
    }
    // Table 103 is written first: its memorized lines, then its rows, each list at level 2
    // and each row at level 3.
    auto raised = [](TreeEdit& edit, size_t record, i32 by) {
        i32 length = 0;
        const std::string bytes = edit.Bytes().substr(100 + record + 4, 4);
        std::memcpy(&length, bytes.data(), 4);
        length += by;
        for (int i = 0; i < 4; ++i)
            edit.SetByte(record + 4 + i, static_cast<char>((length >> (8 * i)) & 0xFF));
    };
    struct Case {
        const char* name;
        std::function<void(TreeEdit&)> damage;
    };
    const Case cases[] = {
        {"the rows list's begin read as a row's",
         [](TreeEdit& e) { e.SetByte(e.Find(1102, 2, 1), static_cast<char>(1103 & 0xFF)); }},
        {"the rows list's begin read as an unknown tag",
         [](TreeEdit& e) { e.SetByte(e.Find(1102, 2, 1) + 1, 0x05); }},
        {"a row's begin read as a list's",
         [](TreeEdit& e) { e.SetByte(e.Find(1103, 3, 2), static_cast<char>(1102 & 0xFF)); }},
        {"a memorized line's begin read as a list's",
         [](TreeEdit& e) { e.SetByte(e.Find(1103, 3, 0), static_cast<char>(1102 & 0xFF)); }},
        {"a row's values swallowing the next row",
         [&raised](TreeEdit& e) {
             const size_t row = e.Find(1103, 3, 2);
             const size_t values = e.After(e.After(row));
             const size_t next = e.After(values);
             const size_t nextEnd = e.After(e.After(e.After(next)));
             raised(e, values, static_cast<i32>((nextEnd - next) / 2));
         }},
    };
    for (const Case& c : cases) {
        TreeEdit edit(good);
        c.damage(edit);
        KelCartella target;
        EXPECT_FALSE(Load(target, edit.Bytes())) << c.name;
        EXPECT_TRUE(OnlyInvalidFormat()) << c.name;
    }
}

TEST_F(StorageTypeTest, AFileWithoutDocumentBlockLoadsNothing) {
    KelCartella doc;
    sample::Fill(doc);
    std::string bytes = Save(doc, "a.ac2");
    bytes[100] = 0x01;  // the first record is no longer the document's begin record
    KelCartella target;
    EXPECT_TRUE(Load(target, bytes));
    EXPECT_EQ(target.CountDataUnits(), 0);
    EXPECT_EQ(target.GetBasicTable(), nullptr);
}

TEST_F(StorageTypeTest, SavingIntoAMissingFolderFails) {
    KelCartella doc;
    sample::Fill(doc);
    EXPECT_FALSE(SaveDocumentFile(doc, dir.File("no/such/folder/a.ac2").c_str()));
}

}  // namespace
