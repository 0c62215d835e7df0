#include "base/contcampo.h"

#include "base/cstringref.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

std::vector<u16> Units(const CStringWBase& s) {
    return std::vector<u16>(s.CStr(), s.CStr() + s.Length());
}

std::string Field(const ContCampo& rec, int tag) {
    CStringA out;
    rec.GetField(tag, out);
    return std::string(out.CStr(), out.Length());
}

std::vector<int> Tags(const ContCampo& rec) {
    std::vector<int> tags;
    for (const WChar* f = rec.NextField(nullptr); f != nullptr; f = rec.NextField(f))
        tags.push_back(*f);
    return tags;
}

ContCampo FromUnits(std::initializer_list<u16> units) {
    std::vector<WChar> v(units.begin(), units.end());
    ContCampo rec;
    CStringW w;
    w.AssignChars(v.data(), static_cast<u32>(v.size()));
    static_cast<CStringWBase&>(rec).Assign(w);
    return rec;
}

// A record of those units in a buffer of its own with room for room more.
ContCampo WithRoom(const std::vector<u16>& units, u32 room) {
    ContCampo rec;
    const u32 n = static_cast<u32>(units.size());
    if (n != 0) std::copy(units.begin(), units.end(), rec.FillInWithRoom(n, n + room));
    return rec;
}

struct CapacityLimit {
    explicit CapacityLimit(u32 limit) : old(SetStringCapacityLimit(limit)) {}
    ~CapacityLimit() { SetStringCapacityLimit(old); }
    u32 old;
};

TEST(ContCampo, FieldIsTagLengthInTwoHalvesThenUnitsFollowedByAZero) {
    ContCampo rec;
    EXPECT_EQ(rec.SetField(5, "abc"), 0);
    EXPECT_EQ(Units(rec), (std::vector<u16>{5, 3, 0, 'a', 'b', 'c'}));
    EXPECT_EQ(rec.CStr()[6], 0);
    // Little-endian units in memory, exactly what a file record holds.
    const unsigned char expected[] = {5, 0, 3, 0, 0, 0, 'a', 0, 'b', 0, 'c', 0, 0, 0};
    EXPECT_EQ(std::memcmp(rec.CStr(), expected, sizeof expected), 0);
}

TEST(ContCampo, SettingATagAgainMovesItToTheEnd) {
    ContCampo rec;
    rec.SetField(5, "abc");
    rec.SetField(7, "q");
    rec.SetField(5, "x");
    EXPECT_EQ(Tags(rec), (std::vector<int>{7, 5}));
    EXPECT_EQ(Units(rec), (std::vector<u16>{7, 1, 0, 'q', 5, 1, 0, 'x'}));
    EXPECT_EQ(Field(rec, 5), "x");
}

TEST(ContCampo, EmptyValueRemovesTheFieldAndReadsLikeANeverSetOne) {
    ContCampo rec;
    rec.SetField(5, "abc");
    rec.SetField(6, "d");
    EXPECT_EQ(rec.SetField(5, ""), 0);
    EXPECT_EQ(Tags(rec), (std::vector<int>{6}));
    EXPECT_EQ(Field(rec, 5), "");
    EXPECT_EQ(Field(rec, 9), "");
    EXPECT_EQ(rec.SetFieldInt(6, 0), 0);
    EXPECT_EQ(rec.Length(), 0u);
    EXPECT_EQ(rec.CStr()[0], 0);
}

TEST(ContCampo, TagsOutsideOneTo32768AreRefusedByEveryOperation) {
    ContCampo rec;
    rec.SetField(1, "one");
    const std::vector<u16> before = Units(rec);
    for (int tag : {0, -1, 32769}) {
        SCOPED_TRACE(tag);
        EXPECT_EQ(rec.SetField(tag, "x"), 0);
        EXPECT_EQ(rec.SetFieldW(tag, CStringW(CStringA("x"))), 0);
        EXPECT_EQ(rec.SetFieldInt(tag, 4), 0);
        EXPECT_EQ(rec.CalcFieldText(tag, "1", DecimalFormat(2, true), kCalcAdd), 0);
        EXPECT_EQ(rec.CopyField(tag, rec), 0);
        EXPECT_FALSE(rec.EraseField(tag));
        rec.RetagFields(1, tag);
        rec.RetagFields(tag, 1);
        rec.NegateField(tag);
        EXPECT_FALSE(rec.HasAnyTag(tag, 0, 0));
        EXPECT_EQ(Field(rec, tag), "");
        EXPECT_EQ(rec.GetFieldLong(tag), 0);
        EXPECT_EQ(Units(rec), before);
    }
    EXPECT_EQ(rec.SetField(32768, "top"), 0);
    EXPECT_EQ(Field(rec, 32768), "top");
    EXPECT_EQ(rec.MaxTag(), 32768);
    EXPECT_TRUE(rec.HasAnyTag(-1, 32769, 32768));
    EXPECT_TRUE(rec.EraseField(32768));
    EXPECT_EQ(Units(rec), before);
}

TEST(ContCampo, ValueLongerThan65535UnitsKeepsItsFullLength) {
    std::vector<WChar> big(70000);
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<WChar>('a' + i % 26);
    CStringW value;
    value.AssignChars(big.data(), 70000);
    ContCampo rec;
    ASSERT_EQ(rec.SetFieldW(3, value), 0);
    rec.SetField(4, "after");
    EXPECT_EQ(rec.CStr()[1], 4464);  // 70000 = 1 * 65536 + 4464
    EXPECT_EQ(rec.CStr()[2], 1);
    CStringW back;
    rec.GetFieldW(3, back);
    ASSERT_EQ(back.Length(), 70000u);
    EXPECT_EQ(std::memcmp(back.CStr(), big.data(), 70000 * sizeof(WChar)), 0);
    EXPECT_EQ(Field(rec, 4), "after");
    EXPECT_EQ(Tags(rec), (std::vector<int>{3, 4}));
}

TEST(ContCampo, CalcFieldAddsSubtractsAndRemovesAZeroResult) {
    struct Case { const char* start; const char* operand; int op; DecimalFormat fmt; const char* result; int code; };
    const Case cases[] = {
        {"1.25", "2.5", 1, {2, true}, "3.75", 0},
        {"1.25", "1.25", 2, {2, true}, "", 0},     // zero removes the field
        {"", "2.5", 1, {2, true}, "2.50", 0},      // absent counts as 0
        {"", "2.5", 2, {0, false}, "-2", 0},       // half to even
        {"0.1", "0.025", 1, {2, false}, "0.12", 0},
        {"0.1", "0.025", 1, {2, true}, "0.13", 0},
        {"7", "abc", 0, {2, true}, "abc", 0},      // op 0 sets the operand unchanged
        {"7", "1", 3, {2, true}, "", 0},           // op 3 removes
        {"7", "1", 9, {2, true}, "7", 0},          // unknown op changes nothing
    };
    for (const Case& c : cases) {
        ContCampo rec;
        rec.SetField(8, c.start);
        EXPECT_EQ(rec.CalcFieldText(8, c.operand, c.fmt, c.op), c.code) << c.start << " op " << c.op;
        EXPECT_EQ(Field(rec, 8), c.result) << c.start << " op " << c.op << " " << c.operand;
    }
}

TEST(ContCampo, SetAndCalcReportNoRoomWhenTheRecordCannotGrow) {
    const CStringW wide(CStringA(std::string(70, '9').c_str()));
    ContCampo rec;
    rec.SetField(1, "10");
    rec.SetField(3, std::string(60, 'x').c_str());
    CapacityLimit limit(128);  // the record holds 63 units; 70 more do not fit
    EXPECT_EQ(rec.SetFieldW(2, wide), ContCampo::kNoRoom);
    EXPECT_EQ(Tags(rec), (std::vector<int>{1, 3}));
    // The old field goes before room for the new value is sought.
    EXPECT_EQ(rec.CalcField(1, wide, DecimalFormat(0, true), kCalcAdd), ContCampo::kNoRoom);
    EXPECT_EQ(Tags(rec), (std::vector<int>{3}));
    EXPECT_EQ(rec.SetField(4, "fits"), 0);
}

TEST(ContCampo, FromTaggedTextReadsTheOldEightBitForm) {
    ContCampo rec;
    rec.FromTaggedText("\x01\x06" "AB" "\x01\x82" "x");
    EXPECT_EQ(Tags(rec), (std::vector<int>{5, 513}));
    EXPECT_EQ(Field(rec, 5), "AB");
    EXPECT_EQ(Field(rec, 513), "x");
}

TEST(ContCampo, FromTaggedTextDropsWhatHasNoTagAndConvertsFromTheAnsiPage) {
    struct Case { std::string bytes; std::vector<int> tags; };
    const Case cases[] = {
        {"lead\x01\x02" "a", {1}},                          // text before the first mark dropped
        {std::string("\x01\x01" "zero\x01\x03" "b"), {2}},  // byte 1 gives tag 0: dropped
        {"\x01\x02" "a\x01\x03" "b\x01", {1, 2}},           // a mark as the last byte ends the text
        {"\x01\x02" "a\x01\x03\x01\x04" "c", {1, 3}},       // an empty field in the middle is skipped
        {"\x01\x02" "a\x01\x02", {}},                       // an empty last field removes the earlier one
        {"\x01\x80" "p\x01\xFF" "q", {127, 638}},
    };
    for (const Case& c : cases) {
        ContCampo rec;
        rec.SetField(60, "old");
        CStringA text;
        text.AssignChars(c.bytes.data(), static_cast<u32>(c.bytes.size()));
        rec.FromTaggedText(text);
        EXPECT_EQ(Tags(rec), c.tags) << c.bytes;
    }
    ContCampo rec;
    rec.FromTaggedText("\x01\x02" "\xE9\x80");
    CStringW w;
    rec.GetFieldW(1, w);
    EXPECT_EQ(Units(w), (std::vector<u16>{0x00E9, 0x20AC}));
}

// An 8-bit value is converted into the record as the wide conversion would, every byte
// of the code page included (a zero byte too), whatever the record held before.
TEST(ContCampo, NarrowValuesAreStoredAsTheirWideConversion) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::string values[] = {"7", all, std::string("a\0b", 3), std::string(200, '\x9D')};
    for (const std::string& bytes : values) {
        CStringA narrow;
        narrow.AssignChars(bytes.data(), static_cast<u32>(bytes.size()));
        ContCampo byNarrow, byWide;
        for (ContCampo* rec : {&byNarrow, &byWide}) {
            rec->SetField(4, "before");
            rec->SetField(9, std::string(70, 'q').c_str());  // the next write has to grow the record
        }
        ContCampo shared(byNarrow);  // a copy sharing the buffer keeps its units
        ASSERT_EQ(byNarrow.SetField(4, narrow), 0);
        ASSERT_EQ(byWide.SetFieldW(4, CStringW(narrow)), 0);
        EXPECT_EQ(Units(byNarrow), Units(byWide)) << bytes.size();
        EXPECT_EQ(Tags(byNarrow), (std::vector<int>{9, 4}));
        EXPECT_EQ(Field(shared, 4), "before");
    }
}

TEST(ContCampo, DamagedLengthsAreCutAtTheRecordsEnd) {
    // Tag 5 claims 100 units but the record ends after two.
    ContCampo rec = FromUnits({5, 100, 0, 'a', 'b'});
    EXPECT_EQ(Field(rec, 5), "ab");
    EXPECT_EQ(rec.NextField(rec.CStr()), nullptr);
    // A length in the high half far beyond anything allocated.
    ContCampo huge = FromUnits({4, 1, 0, 'x', 7, 0xFFFF, 0xFFFF, 'y'});
    EXPECT_EQ(Tags(huge), (std::vector<int>{4, 7}));
    EXPECT_EQ(Field(huge, 7), "y");
    // A header cut short: the field is there but holds nothing.
    ContCampo cut = FromUnits({3, 1, 0, 'z', 9, 1});
    EXPECT_EQ(Field(cut, 9), "");
    EXPECT_EQ(Tags(cut), (std::vector<int>{3, 9}));
    EXPECT_EQ(cut.MaxTag(), 9);
    // Setting a field on a damaged record erases the damaged field up to the end only.
    EXPECT_EQ(rec.SetField(5, "ok"), 0);
    EXPECT_EQ(Units(rec), (std::vector<u16>{5, 2, 0, 'o', 'k'}));
}

// Finding a field to erase walks damaged records as reading does: a field whose header is
// cut short at the end is still found, a length reaching the end or beyond stops the walk,
// and so does a tag of zero.
TEST(ContCampo, ErasingFindsFieldsOfDamagedRecordsAsReadingDoes) {
    struct Case { std::vector<u16> units; int tag; bool found; std::vector<u16> after; };
    const Case cases[] = {
        {{3, 1, 0, 'z', 9, 1}, 9, true, {3, 1, 0, 'z'}},
        {{3, 1, 0, 'z', 9}, 9, true, {3, 1, 0, 'z'}},
        {{3, 1, 0, 'z', 9, 1}, 4, false, {3, 1, 0, 'z', 9, 1}},
        {{5, 100, 0, 'a', 'b'}, 5, true, {}},
        {{4, 1, 0, 'x', 7, 0xFFFF, 0xFFFF, 'y'}, 7, true, {4, 1, 0, 'x'}},
        {{4, 4, 0, 'x', 7, 1, 0, 'y'}, 7, false, {4, 4, 0, 'x', 7, 1, 0, 'y'}},  // inside 4's value
        {{2, 1, 0, 'a', 0, 1, 0, 'b', 3, 1, 0, 'c'}, 3, false, {2, 1, 0, 'a', 0, 1, 0, 'b', 3, 1, 0, 'c'}},
        {{2, 1, 0, 'a', 3, 1, 0, 'c', 2, 1, 0, 'd'}, 2, true, {3, 1, 0, 'c', 2, 1, 0, 'd'}},  // the first one
        {{2, 0, 0, 32768, 1, 0, 'q'}, 32768, true, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<u16> units = c.units;
        ContCampo rec;
        CStringW w;
        w.AssignChars(reinterpret_cast<const WChar*>(units.data()), static_cast<u32>(units.size()));
        static_cast<CStringWBase&>(rec).Assign(w);
        EXPECT_EQ(rec.EraseField(c.tag), c.found) << "tag " << c.tag << " of " << c.units.size() << " units";
        EXPECT_EQ(Units(rec), c.after) << "tag " << c.tag << " of " << c.units.size() << " units";
    }
}

TEST(ContCampo, WalkingStopsAtATagOfZero) {
    ContCampo rec = FromUnits({2, 1, 0, 'a', 0, 1, 0, 'b', 3, 1, 0, 'c'});
    EXPECT_EQ(Tags(rec), (std::vector<int>{2}));
    EXPECT_EQ(Field(rec, 3), "");
    EXPECT_EQ(rec.MaxTag(), 2);
}

TEST(ContCampo, FieldUnitsCountsTheFirstFieldOfTheTagWithinTheRecord) {
    ContCampo r;
    r.SetField(10, "20260101");
    r.SetField(12, "\xE9t\xE9");
    r.SetField(11, "x");
    r.RetagFields(11, 10);  // a second field 10: the first is the one counted
    EXPECT_EQ(r.FieldUnits(10), 8u);
    EXPECT_EQ(r.FieldUnits(12), 3u);
    EXPECT_EQ(r.FieldUnits(13), 0u);
    EXPECT_EQ(r.FieldUnits(0), 0u);
    EXPECT_EQ(ContCampo().FieldUnits(10), 0u);
    // A damaged record: the length claims more than there is.
    ContCampo damaged;
    const WChar units[] = {5, 40, 0, u'a', u'b'};
    damaged.AssignChars(units, 5);
    EXPECT_EQ(damaged.FieldUnits(5), 2u);
}

TEST(ContCampo, MaxTagHasAnyTagAndNumbers) {
    ContCampo rec;
    EXPECT_EQ(rec.MaxTag(), 0);
    EXPECT_FALSE(rec.HasAnyTag(3, 9, 4));
    rec.SetField(3, "-12.75");
    rec.SetField(9, "42");
    rec.SetField(4, "x");
    EXPECT_EQ(rec.MaxTag(), 9);
    EXPECT_FALSE(rec.HasAnyTag(0, 0, 0));
    EXPECT_TRUE(rec.HasAnyTag(0, 40000, 9));
    EXPECT_FALSE(rec.HasAnyTag(1, 2, 5));
    EXPECT_EQ(rec.GetFieldLong(9), 42);
    EXPECT_EQ(rec.GetFieldInt(3), -12);
    EXPECT_EQ(rec.GetFieldLongDouble(3), -12.75L);
    EXPECT_EQ(rec.GetFieldLongDouble(5), 0.0L);
}

TEST(ContCampo, RetagCanDuplicateATagAndTheFirstOneIsFound) {
    ContCampo rec;
    rec.SetField(5, "a");
    rec.SetField(6, "b");
    rec.RetagFields(6, 5);
    EXPECT_EQ(Tags(rec), (std::vector<int>{5, 5}));
    EXPECT_EQ(Field(rec, 5), "a");
    EXPECT_TRUE(rec.EraseField(5));
    EXPECT_EQ(Field(rec, 5), "b");
}

TEST(ContCampo, NegateCopyAndSharing) {
    ContCampo rec;
    rec.SetField(1, "12");
    rec.SetField(2, "x");
    ContCampo copy(rec);
    EXPECT_EQ(copy.CStr(), rec.CStr());  // one buffer until a change
    copy.NegateField(1);
    EXPECT_EQ(Field(copy, 1), "-12");
    EXPECT_EQ(Tags(copy), (std::vector<int>{2, 1}));
    EXPECT_EQ(Field(rec, 1), "12");
    EXPECT_EQ(Tags(rec), (std::vector<int>{1, 2}));
    copy.NegateField(1);
    EXPECT_EQ(Field(copy, 1), "12");
    copy.NegateField(7);  // absent: nothing
    EXPECT_EQ(Tags(copy), (std::vector<int>{2, 1}));

    ContCampo other;
    other.SetField(2, "y");
    EXPECT_EQ(copy.CopyField(2, other), 1);
    EXPECT_EQ(Field(copy, 2), "y");
    EXPECT_EQ(copy.CopyField(1, other), 1);  // absent in the source: removed here
    EXPECT_EQ(Tags(copy), (std::vector<int>{2}));
}

// Written into every row of a table: a record with room is written where it lies, one without
// gets a buffer of just its new size; either way it holds what SetField would leave.
TEST(ContCampo, SetFieldExactWritesWhatSetFieldWritesInPlaceOrAtItsExactSize) {
    struct Case {
        const char* what;
        std::vector<u16> units;
        u32 room;
        bool shared;
        const char* value;
        bool inPlace;
    };
    const Case cases[] = {
        {"appended into room", {5, 1, 0, 'a'}, 10, false, "123", true},
        {"appended without room", {5, 1, 0, 'a'}, 0, false, "123", false},
        {"replaced and moved to the end", {3, 1, 0, '9', 5, 1, 0, 'a'}, 0, false, "12", false},
        {"replaced in its room", {3, 1, 0, '9', 5, 1, 0, 'a'}, 2, false, "12", true},
        {"shared, though it has room", {5, 1, 0, 'a'}, 10, true, "7", false},
        {"into an empty record", {}, 0, false, "0", false},
        {"through the code page", {5, 1, 0, 'a'}, 0, false, "\xE9\x80", false},
        {"empty: removed", {3, 1, 0, '9', 5, 1, 0, 'a'}, 0, false, "", true},
    };
    for (const Case& c : cases) {
        ContCampo rec = WithRoom(c.units, c.room);
        ContCampo expected = WithRoom(c.units, 0);
        expected.SetField(3, c.value);
        std::optional<ContCampo> other;
        if (c.shared) other.emplace(rec);
        const void* before = rec.Buffer();
        EXPECT_EQ(rec.SetFieldExact(3, c.value), 0) << c.what;
        EXPECT_EQ(Units(rec), Units(expected)) << c.what;
        EXPECT_EQ(rec.Buffer() == before, c.inPlace) << c.what;
        if (!c.inPlace) { EXPECT_EQ(rec.Capacity(), rec.Length() + 1) << c.what; }
        if (other) { EXPECT_EQ(Units(*other), c.units) << c.what; }
    }
    ContCampo full;
    full.SetField(1, std::string(60, 'x').c_str());
    CapacityLimit limit(64);
    EXPECT_EQ(full.SetFieldExact(3, "12"), ContCampo::kNoRoom);
    EXPECT_EQ(Field(full, 1), std::string(60, 'x'));
}

// A field taken out and put back where FindFieldPlace found it leaves the record as it was;
// a record whose field cannot be put back so says so.
TEST(ContCampo, AFieldPutBackAtItsPlaceRestoresTheRecord) {
    struct Case {
        std::vector<u16> units;
        bool regular;
        u32 ordinal;
    };
    const Case cases[] = {
        {{3, 2, 0, '1', '2'}, true, 0},
        {{5, 1, 0, 'a', 3, 2, 0, '1', '2', 7, 0, 0}, true, 1},
        {{5, 1, 0, 'a', 7, 0, 0, 3, 1, 0, '4'}, true, 2},
        {{5, 1, 0, 'a'}, true, ContCampo::kNoField},
        {{}, true, ContCampo::kNoField},
        {{3, 1, 0, '1', 3, 1, 0, '2'}, false, 0},                // twice
        {{5, 1, 0, 'a', 0, 1, 0, 'b', 3, 1, 0, 'c'}, false, 0},  // a tag of zero
        {{5, 9, 0, 'a', 3, 1, 0, 'c'}, false, 0},                // a length beyond the end
        {{5, 1, 0, 'a', 3, 1}, false, 0},                        // a header cut short
    };
    for (const Case& c : cases) {
        ContCampo work = WithRoom(c.units, 0);
        u32 ordinal = 0, at = 0, end = 0;
        EXPECT_EQ(work.FindFieldPlace(3, ordinal, at, end), c.regular) << c.units.size();
        if (!c.regular) continue;
        EXPECT_EQ(ordinal, c.ordinal) << c.units.size();
        if (ordinal == ContCampo::kNoField) continue;
        const std::u16string field(work.CStr() + at, work.CStr() + end);
        work.SetField(3, "99999");  // as a sort's former position moves it to the end
        work.EraseField(3);
        EXPECT_EQ(work.InsertField(ordinal, field.data(), static_cast<u32>(field.size())), 0);
        EXPECT_EQ(Units(work), c.units) << c.units.size();
    }
    // An ordinal beyond the fields puts it at the end; a shared record is left alone.
    ContCampo one = FromUnits({5, 1, 0, 'a'});
    const ContCampo shared(one);
    const WChar field[] = {3, 1, 0, '4'};
    EXPECT_EQ(one.InsertField(9, field, 4), 0);
    EXPECT_EQ(Units(one), (std::vector<u16>{5, 1, 0, 'a', 3, 1, 0, '4'}));
    EXPECT_EQ(Units(shared), (std::vector<u16>{5, 1, 0, 'a'}));
}

TEST(ContCampo, SettingARecordIntoItselfStoresItsFormerUnits) {
    ContCampo rec;
    rec.SetField(1, "ab");
    ASSERT_EQ(rec.SetFieldW(2, rec), 0);
    CStringW inner;
    rec.GetFieldW(2, inner);
    EXPECT_EQ(Units(inner), (std::vector<u16>{1, 2, 0, 'a', 'b'}));
}

}  // namespace
