// The record stream: bytes as stored, both layouts, and what a damaged file gives.
#include "documents/tipofilevortan.h"

#include "support/tempdir.h"

#include "support/textprint.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Fields are set in the order listed, so a test can hand over tags that do not ascend.
ContCampo Record(std::initializer_list<std::pair<int, const char*>> fields) {
    ContCampo r;
    for (const auto& f : fields) r.SetField(f.first, f.second);
    return r;
}

// Takes ints so that values above 0x7F can be listed without a narrowing error. Zero bytes are
// kept, since each one is appended as a character of its own.
std::string Bytes(std::initializer_list<int> bytes) {
    std::string s;
    for (int b : bytes) s += static_cast<char>(b);
    return s;
}

// The result of GetField is not looked at: a comparison made through here checks the text of a
// field, not whether the field is present.
CStringA Field(const ContCampo& r, int tag) {
    CStringA out;
    r.GetField(tag, out);
    return out;
}

// Old-layout header: tag, level, length in bytes, reserved.
std::string OldHeader(int tag, int level, int length) {
    // Eight bytes, low byte first: tag 900 (0x0384) is stored as 84 03. The length has 16 bits
    // only, so 0x8000 is stored as 00 80, with its sign bit set.
    return Bytes({tag & 0xFF, (tag >> 8) & 0xFF, level, 0, length & 0xFF, (length >> 8) & 0xFF, 0, 0});
}

}  // namespace

TEST(TipoFileVortan, WritesTheRecordHeaderAndComplementedPayload) {
    TempDir dir;
    const std::string path = dir.File("a.rec");
    {
        TipoFileVortan f(path.c_str());
        ASSERT_TRUE(f.Open(1, nullptr));
        // Each call adds one to the level stamped on the records that follow, so two calls give
        // the 02 in the header's third byte.
        f.EnterLevel();
        f.EnterLevel();
        ASSERT_TRUE(f.WriteRecord(Record({{5, "AB"}}), 1));
        ASSERT_TRUE(f.Close());
    }
    // Header: tag 1, level 2, flag 1, length 5 units, reserved 0. Payload: the units
    // 0005 0002 0000 0041 0042 (tag, length low, length high, 'A', 'B') complemented.
    const std::string expected =
        Bytes({0x01, 0x00, 0x02, 0x01, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00,
               0xFA, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xBE, 0xFF, 0xBD, 0xFF});
    // Units are stored low byte first, so 0005 complemented is FFFA and appears as FA FF. The
    // whole file is 10 bytes of header and 5 units of 2 bytes.
    EXPECT_EQ(ReadFileBytes(path), expected);
}

TEST(TipoFileVortan, EveryRecordWrittenReadsBackEqual) {
    TempDir dir;
    const std::string path = dir.File("b.rec");
    // The tags are out of numeric order and one value has bytes above 0x7F, so the comparison on
    // reading covers both.
    const ContCampo values = Record({{5, "AB"}, {20, "\xE9t\xE9"}, {7, "x"}});
    const ContCampo caller = values;
    {
        TipoFileVortan f(path.c_str());
        ASSERT_TRUE(f.Open(1, nullptr));
        // BeginBlock writes a record without fields at the current level and does not raise the
        // level itself. That is why 1102 reads back at level 0 and its contents, after EnterLevel,
        // at level 1.
        ASSERT_TRUE(f.BeginBlock(1102));
        f.EnterLevel();
        ASSERT_TRUE(f.WriteRecord(values, 3));
        ASSERT_TRUE(f.WriteRecord(ContCampo(), 4));
        ASSERT_TRUE(f.BeginBlock(1200));
        f.EnterLevel();
        ASSERT_TRUE(f.WriteRecord(Record({{1, "deep"}}), 9));
        // Two calls undo the two EnterLevel calls, taking the level from 2 back to 0 for the
        // record with tag 5.
        f.LeaveLevel();
        f.LeaveLevel();
        ASSERT_TRUE(f.WriteRecord(Record({{2, "top"}}), 5));
        ASSERT_TRUE(f.Close());
    }
    // Writing complements a copy: the caller's record keeps its text.
    EXPECT_TRUE(values == caller);
    EXPECT_EQ(Field(values, 5), CStringA("AB"));

    struct Expected { int tag; int level; const ContCampo record; };
    const Expected records[] = {
        {1102, 0, ContCampo()},
        {3, 1, values},
        {4, 1, ContCampo()},
        {1200, 1, ContCampo()},
        {9, 2, Record({{1, "deep"}})},
        {5, 0, Record({{2, "top"}})},
    };
    TipoFileVortan f(path.c_str());
    ASSERT_TRUE(f.Open(0, nullptr));
    for (const Expected& e : records) {
        ASSERT_TRUE(f.ReadRecord()) << e.tag;
        EXPECT_EQ(f.GetTag(), e.tag);
        EXPECT_EQ(f.GetLevel(), e.level) << e.tag;
        EXPECT_TRUE(f.GetRecord() == e.record) << e.tag;
        // The records with fields were stored with flag 1. Decoding sets the flag back to 0, so it
        // describes the units now held and not how the file stored them.
        EXPECT_EQ(f.GetHeader().flag, 0) << "the flag of a decoded record is reset";
    }
    // The failed read at the end also clears what the last good one left: the tag was 5 and
    // becomes 0.
    EXPECT_FALSE(f.ReadRecord());
    EXPECT_FALSE(f.GetRecord().HasText());
    EXPECT_EQ(f.GetTag(), 0);
    EXPECT_EQ(f.GetLevel(), 0);
}

TEST(TipoFileVortan, AnEmptyRecordIsAHeaderAlone) {
    TempDir dir;
    const std::string path = dir.File("c.rec");
    {
        TipoFileVortan f(path.c_str());
        ASSERT_TRUE(f.Open(1, nullptr));
        ASSERT_TRUE(f.WriteRecord(ContCampo(), 7));
        ASSERT_TRUE(f.Close());
    }
    // With no units to complement the flag stays 0, unlike the 1 written for a record with fields.
    EXPECT_EQ(ReadFileBytes(path), Bytes({7, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(TipoFileVortan, APayloadStoredPlainReadsLikeOneStoredComplemented) {
    TempDir dir;
    // The fourth byte, the flag, is 0 here, so the units that follow are taken as they stand.
    const std::string plain = Bytes({0x01, 0x00, 0x02, 0x00, 0x05, 0, 0, 0, 0, 0,
                                     0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00});
    const std::string path = dir.Write("d.rec", plain);
    TipoFileVortan f(path.c_str());
    ASSERT_TRUE(f.Open(0, nullptr));
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_TRUE(f.GetRecord() == Record({{5, "AB"}}));
}

TEST(TipoFileVortan, ReadsTheBeginRecordOfTheDocumentBlock) {
    TempDir dir;
    // 0x4E, 0x04 is 0x044E, which is 1102.
    const std::string path = dir.Write("e.rec", Bytes({0x4E, 0x04, 0, 0, 0, 0, 0, 0, 0, 0}));
    TipoFileVortan f(path.c_str());
    ASSERT_TRUE(f.Open(0, nullptr));
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.GetTag(), 1102);
    EXPECT_EQ(f.GetLevel(), 0);
    EXPECT_FALSE(f.GetRecord().HasText());
}

TEST(TipoFileVortan, ALengthBeyondTheEndOfTheFileFailsTheRead) {
    struct Case { const char* what; std::string bytes; };
    const Case cases[] = {
        // 6 units claimed, 5 stored.
        {"one unit short", Bytes({1, 0, 0, 1, 6, 0, 0, 0, 0, 0,
                                  0xFA, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xBE, 0xFF, 0xBD, 0xFF})},
        // About four gigabytes claimed: refused before any storage is sought for it.
        {"huge", Bytes({1, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0x41, 0x00})},
        {"header cut", Bytes({1, 0, 0, 1, 6})},
    };
    for (const Case& c : cases) {
        TempDir dir;
        const std::string path = dir.Write("f.rec", c.bytes);
        TipoFileVortan f(path.c_str());
        ASSERT_TRUE(f.Open(0, nullptr));
        EXPECT_FALSE(f.ReadRecord()) << c.what;
        EXPECT_FALSE(f.GetRecord().HasText()) << c.what;
        // In the first two cases the header was complete and named tag 1. The zero shows that a
        // failed payload leaves no half-read record behind.
        EXPECT_EQ(f.GetTag(), 0) << c.what;
    }
}

// A file opened for reading is read ahead: the position is still that of the records read,
// a seek starts again from where it points, and a record larger than what is read ahead at
// once comes whole.
TEST(TipoFileVortan, ReadingAheadKeepsThePositionOfTheRecordsRead) {
    TempDir dir;
    const std::string path = dir.File("g.rec");
    const CStringA big(std::string(3'000'000, 'z').c_str());  // 6 MB of units
    {
        TipoFileVortan f(path.c_str());
        ASSERT_TRUE(f.Open(1, nullptr));
        ASSERT_TRUE(f.WriteRecord(Record({{5, "AB"}}), 1));  // 10 + 10 bytes
        ASSERT_TRUE(f.WriteRecord(ContCampo(), 2));          // 10
        ContCampo large;
        large.SetField(3, big);
        ASSERT_TRUE(f.WriteRecord(large, 3));
        ASSERT_TRUE(f.WriteRecord(Record({{1, "end"}}), 4));
        ASSERT_TRUE(f.Close());
    }
    TipoFileVortan f(path.c_str());
    ASSERT_TRUE(f.Open(0, nullptr));
    EXPECT_EQ(f.Tell(), 0);
    ASSERT_TRUE(f.ReadRecord());
    // 10 bytes of header and 5 units of 2 bytes make 20. The empty record after it adds a header
    // alone, giving 30.
    EXPECT_EQ(f.Tell(), 20);
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.Tell(), 30);
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.GetTag(), 3);
    EXPECT_EQ(Field(f.GetRecord(), 3).Length(), big.Length());
    // EXPECT_TRUE on the comparison keeps a failure from printing three million characters.
    EXPECT_TRUE(Field(f.GetRecord(), 3) == big);
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_TRUE(f.GetRecord() == Record({{1, "end"}}));
    EXPECT_FALSE(f.ReadRecord());

    // This seek follows a read that failed at the end of the file, so it also shows that reading
    // can resume. 20 is where the record with tag 2 starts; an offset inside a record would have
    // its bytes parsed as a header.
    ASSERT_TRUE(f.Seek(20));
    EXPECT_EQ(f.Tell(), 20);
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.GetTag(), 2);
    ASSERT_TRUE(f.Seek(0));
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.GetTag(), 1);
    EXPECT_TRUE(f.GetRecord() == Record({{5, "AB"}}));
}

// What a reader takes from the payload is what the record holds, stored either way.
TEST(TipoFileVortan, ThePayloadDecodesToTheRecordsUnits) {
    const std::string plain = Bytes({0x01, 0x00, 0x02, 0x00, 0x05, 0, 0, 0, 0, 0,
                                     0x05, 0x00, 0x02, 0x00, 0x00, 0x00, 0x41, 0x00, 0x42, 0x00});
    const std::string complemented = Bytes({0x01, 0x00, 0x02, 0x01, 0x05, 0, 0, 0, 0, 0,
                                            0xFA, 0xFF, 0xFD, 0xFF, 0xFF, 0xFF, 0xBE, 0xFF, 0xBD, 0xFF});
    for (const std::string& bytes : {plain, complemented}) {
        TempDir dir;
        const std::string path = dir.Write("h.rec", bytes);
        TipoFileVortan f(path.c_str());
        ASSERT_TRUE(f.Open(0, nullptr));
        ASSERT_TRUE(f.ReadRecord());
        ASSERT_TRUE(f.HasPayload());
        const VortanPayload& payload = f.GetPayload();
        ASSERT_EQ(payload.units, 5u);
        // Decode writes into storage the caller provides, which must hold payload.units units. No
        // expected unit is '?', so one left unwritten would show.
        std::u16string units(payload.units, u'?');
        payload.Decode(units.data());
        EXPECT_EQ(units, std::u16string(Record({{5, "AB"}}).View()));
        // Decoding the payload does not use it up: the record can still be fetched afterwards from
        // the same read.
        EXPECT_TRUE(f.GetRecord() == Record({{5, "AB"}}));
        EXPECT_FALSE(f.ReadRecord());
        EXPECT_FALSE(f.HasPayload());
    }
}

// Tags 900 and 901 are switches that ReadRecord acts on and passes over, so the first record
// returned is tag 3. Headers are stored plain even while the inversion is on; only payloads are
// complemented.
TEST(TipoFileVortan, OldLayoutSwitchesTheByteInversionWithTags900And901) {
    // Byte 1 starts a field whose tag is the next byte less one; inverted, every byte is
    // complemented.
    const std::string inverted = Bytes({0xFE, 0xF9, 0xBE, 0xBD});
    // The literal is in two pieces because C and D are hex digits and would otherwise be read as
    // part of the \x08 escape. 08 less one gives tag 7, as F9, complemented to 06, gives tag 5
    // above.
    const std::string plain = std::string("\x01\x08" "CD", 4);
    const std::string file = OldHeader(900, 0, 0) + OldHeader(3, 1, 4) + inverted +
                             OldHeader(901, 0, 0) + OldHeader(4, 2, 4) + plain;
    TempDir dir;
    const std::string path = dir.Write("g.rec", file);
    TipoFileVortan f(path.c_str());
    // The version selects the layout of 8-byte headers, so it is set before the first record is
    // read.
    f.SetVersion(300);
    ASSERT_TRUE(f.Open(0, nullptr));
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.GetTag(), 3);
    EXPECT_EQ(f.GetLevel(), 1);
    EXPECT_EQ(Field(f.GetRecord(), 5), CStringA("AB"));
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.GetTag(), 4);
    EXPECT_EQ(f.GetLevel(), 2);
    EXPECT_EQ(Field(f.GetRecord(), 7), CStringA("CD"));
    EXPECT_FALSE(f.ReadRecord());
}

TEST(TipoFileVortan, OldLayoutNegativeLengthMeansNoPayload) {
    // 0x8000 read as a signed 16-bit number is -32768. The next header follows at once, so
    // reaching tag 8 shows that no bytes were skipped for the negative length.
    const std::string file = OldHeader(6, 0, 0x8000) + OldHeader(8, 0, 0);
    TempDir dir;
    const std::string path = dir.Write("h.rec", file);
    TipoFileVortan f(path.c_str());
    f.SetVersion(309);
    ASSERT_TRUE(f.Open(0, nullptr));
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.GetTag(), 6);
    EXPECT_FALSE(f.GetRecord().HasText());
    ASSERT_TRUE(f.ReadRecord());
    EXPECT_EQ(f.GetTag(), 8);
}

TEST(TipoFileVortan, WritingWithoutAnOpenFileFails) {
    // Open is never called, so both writes must report failure through their result.
    TipoFileVortan f("");
    EXPECT_FALSE(f.BeginBlock(1102));
    EXPECT_FALSE(f.WriteRecord(Record({{5, "AB"}}), 1));
}
