// The reader of the previous format's tree, on files written byte by byte from its layout.
#include "documents/storagetype.h"

#include "base/msgmgr.h"
#include "documents/fileheader.h"
#include "documents/kelcartella.h"
#include "documents/tipofilevortan.h"
#include "support/oldfilewriter.h"
#include "support/programstrings.h"
#include "support/stdstring.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using oldfile::Row;
using TableSpec = oldfile::TableSpec;

namespace {

// The string is new on each call, so a value read from an earlier cell can't stand in for this
// one.
std::string Cell(const RigaList& rows, int row, int field) {
    CStringA out;
    rows.GetCellText(row, field, out);
    return S(out);
}

// A missing row and a row with an empty value could both come back as an empty string, so presence
// is checked on its own first. The check doesn't stop the test: a missing key is reported by its
// third part and the reading goes on.
std::string Param(const RigaList& rows, const char* k1, const char* k2, const char* k3) {
    CStringA out;
    EXPECT_TRUE(rows.HasParameter(k1, k2, k3)) << k3;
    rows.GetParameter(out, k1, k2, k3);
    return S(out);
}

// Reads the old tree of bytes into doc; the driver's old basic data go to oldBasicData.
bool ReadOld(const std::string& bytes, KelCartella& doc, RigaList* oldBasicData = nullptr) {
    // Declared before the file object and so destroyed after it, on the early returns too.
    TempDir dir;
    TipoFileVortan file(dir.Write("old.ac2", bytes).c_str());
    if (!file.Open(0, nullptr)) return false;
    FileHeader header;
    if (!ReadFileHeader(file, header)) return false;
    // The version comes from the header, so it can be set only once that has been read, and it is
    // in place before the first record is read.
    file.SetVersion(header.major);
    if (!file.ReadRecord()) return false;
    StorageType storage(&file, &doc);
    const bool read = storage.ReadVersion300Block();
    // The reader object ends with this function, so its rows are handed over here. This happens
    // even when the block failed to read, but not after one of the earlier returns, which leave
    // the caller's list as it was.
    if (oldBasicData != nullptr) *oldBasicData = storage.GetOldBasicData();
    return read;
}

// The position of a list in the argument matters: the first goes to the second rows, the next to
// the ordinary rows. Tests that want only ordinary rows therefore pass an empty list first.
TableSpec Accounts(std::vector<std::vector<Row>> lists) {
    TableSpec t;
    t.id = 100;
    t.rowLists = std::move(lists);
    t.columns = {{"Code", 10}, {"Extra", 130}};
    return t;
}

}  // namespace

TEST(Version300, RowListsArePlacedByTheirOrderAndAThirdIsDropped) {
    // In each row the first braces hold state fields and the second the values by column number.
    // The three lists have one, two and one rows, so the counts below also show which list went
    // where.
    const std::string bytes =
        oldfile::Document300(100, 110, {}, {},
                             {Accounts({{{{}, {{10, "memo"}}}},
                                        {{{}, {{10, "r1"}}}, {{}, {{10, "r2"}}}},
                                        {{{}, {{10, "dropped"}}}}})});
    KelCartella doc;
    ASSERT_TRUE(ReadOld(bytes, doc));
    KDTabDati* t = doc.FindTable(100);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GetSecondRows().RowCount(), 1);
    EXPECT_EQ(Cell(t->GetSecondRows(), 0, 10), "memo");
    ASSERT_EQ(t->GetRows().RowCount(), 2);
    EXPECT_EQ(Cell(t->GetRows(), 0, 10), "r1");
    EXPECT_EQ(Cell(t->GetRows(), 1, 10), "r2");
    EXPECT_EQ(doc.GetFirstTableId(), 100);
}

TEST(Version300, RowStateAndOldStyleCodesAreTranslated) {
    struct Caso {
        std::string protection, style;
        int wantProtection, wantStyle;
    };
    // The wanted style is the size in tenths of a point plus 0x400 for bold or 0x800 for italic:
    // code 7 gives 140 + 1024 = 1164.
    const Caso casi[] = {
        {"2", "7", 0, 1164},        // lock state 2 loads unprotected; 14 points bold
        {"1", "0", 1, 0},           // protected by the user stays so
        {"", "1", 0, 0x400},        // bold
        {"", "5", 0, 120 + 0x800},  // 12 points italic
        {"", "9", 0, 80},           // 8 points
        {"", "11", 0, 80 + 0x800}, {"", "12", 0, 0},  // unknown codes give the normal style
        {"", "-3", 0, 0},
    };
    std::vector<Row> rows;
    for (const Caso& c : casi) rows.push_back({{{3, c.protection}, {5, c.style}}, {{10, "x"}}});
    KelCartella doc;
    ASSERT_TRUE(ReadOld(oldfile::Document300(100, 110, {}, {}, {Accounts({{}, rows})}), doc));
    const RigaList& read = doc.FindTable(100)->GetRows();
    // This must stop the test on a mismatch, because the loop uses the row number as an index into
    // casi.
    ASSERT_EQ(read.RowCount(), static_cast<int>(std::size(casi)));
    for (int i = 0; i < read.RowCount(); ++i) {
        EXPECT_EQ(read.RowAt(i)->GetProtection(), casi[i].wantProtection) << i;
        EXPECT_EQ(read.RowAt(i)->GetStyle(), casi[i].wantStyle) << i;
    }
}

TEST(Version300, AHighFieldNumberMovesWithItsValues) {
    KelCartella doc;
    ASSERT_TRUE(ReadOld(oldfile::Document300(100, 110, {}, {},
                                             {Accounts({{}, {{{}, {{10, "A"}, {130, "high"}}}}})}),
                        doc));
    KDTabDati* t = doc.FindTable(100);
    ColonnaList view;
    t->GetViews().GetView(view, 1);
    TipoColonna c;
    // The column must be found under the new number and no longer under 130, while the low number
    // 10 keeps its place. The cell checks then show that the row values moved along with the
    // column.
    EXPECT_TRUE(view.GetColumn(514, c));
    EXPECT_FALSE(view.GetColumn(130, c));
    EXPECT_TRUE(view.GetColumn(10, c));
    EXPECT_EQ(Cell(t->GetRows(), 0, 514), "high");
    EXPECT_EQ(Cell(t->GetRows(), 0, 10), "A");
    EXPECT_TRUE(view.IsVisible());
}

TEST(Version300, OldBasicDataBecomeParameterRowsInOrderAndExtraItemsStay) {
    RigaList old;
    KelCartella doc;
    const std::string bytes = oldfile::Document300(
        100, 110, {{10, "Firm"}, {11, "2026"}, {20, "2"}, {30, "20260101"}, {44, "1"}},
        {{{1, "zero"}}, {{2, "one"}}}, {Accounts({})});
    ASSERT_TRUE(ReadOld(bytes, doc, &old));
    EXPECT_EQ(Param(old, "CARTELLA", "DATIBASECARTELLA", "Intestazione1"), "Firm");
    EXPECT_EQ(Param(old, "CARTELLA", "DATIBASECARTELLA", "Intestazione2"), "2026");
    EXPECT_EQ(Param(old, "CARTELLA", "DATIBASECARTELLA", "PW"),
              "");  // an empty password is a row too
    EXPECT_EQ(Param(old, "CARTELLA", "DATIBASECARTELLA", "DecimaliImporto"), "2");
    EXPECT_EQ(Param(old, "CARTELLA", "DATICREAZIONE", "DateCreazione"), "20260101");
    EXPECT_EQ(Param(old, "MAINWINDOW", "PLACEMENT", "IsMaximized"), "1");
    // Only five values went in, but a value that wasn't supplied, such as PW, still gets its row.
    // Checking the keys of rows 0 and 12 pins both ends of the order.
    ASSERT_EQ(old.RowCount(), 13);
    EXPECT_EQ(Cell(old, 0, RigaList::kKey3Field), "Intestazione1");
    EXPECT_EQ(Cell(old, 12, RigaList::kKey3Field), "IsMaximized");
    // Not the document's own basic data: the conversion carries them over.
    EXPECT_EQ(S(doc.GetBasicData().Intestazione1), "");
    CStringA item;
    doc.GetBasicData().extraHeader[1].GetField(2, item);
    EXPECT_EQ(S(item), "one");
}

TEST(Version300, ATableWithTheBasicTablesIdIsAnOrdinaryTable) {
    TableSpec fifty = Accounts({});
    // Only the id differs from the usual table, so the result depends on nothing else.
    fifty.id = kIdBasicTable;
    KelCartella doc;
    ASSERT_TRUE(ReadOld(oldfile::Document300(100, 110, {}, {}, {fifty}), doc));
    EXPECT_NE(doc.FindTable(kIdBasicTable), nullptr);
    EXPECT_EQ(doc.GetBasicTable(), nullptr);
}

TEST(Version300, EveryCutAndDamagedByteFailsOrReadsWithoutHarm) {
    const std::string good =
        oldfile::Document300(100, 110, {{10, "Firm"}}, {{{1, "x"}}},
                             {Accounts({{Row{{}, {{10, "m"}}}}, {Row{{{3, "2"}}, {{10, "r"}}}}})});
    {
        // The undamaged bytes must read first, or the failures expected from the cuts would prove
        // nothing.
        KelCartella doc;
        ASSERT_TRUE(ReadOld(good, doc));
    }
    // Cuts start after the file header, and even the longest one lacks the last byte. Each gets a
    // new document, so nothing left by a failed read reaches the next.
    for (std::size_t cut = FileHeader::kFirstRecord; cut < good.size(); ++cut) {
        KelCartella doc;
        EXPECT_FALSE(ReadOld(good.substr(0, cut), doc)) << "cut at " << cut;  // no end block
    }
    // The first record's code: without the document block there is no document to read.
    const std::size_t documentCode = FileHeader::kFirstRecord + 2;
    for (std::size_t at = FileHeader::kFirstRecord; at < good.size(); ++at) {
        for (char b : {'\xFF', '\x7F', '\0'}) {
            std::string bad = good;
            bad[at] = b;
            KelCartella doc;
            // Either answer will do elsewhere, as long as nothing is made of bytes that are
            // not there.
            if (ReadOld(bad, doc)) {
                // Damage in the first two bytes of the first record must make the read fail; from
                // the code onwards a successful read is allowed.
                EXPECT_GE(at, documentCode) << "byte " << at;
                // The good file holds a single table, so a higher count would mean that a changed
                // byte had produced extra data.
                EXPECT_LE(doc.CountDataUnits(), 1) << "byte " << at;
            }
        }
    }
}
