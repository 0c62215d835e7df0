/*
 * Sorts small row lists by a StruRigheSort order and compares the column texts that result; field
 * 2 often serves to tell rows with equal keys apart. The tests cover kinds of key, direction,
 * several keys, ranges of rows and the progress steps that a sort reports. Others drive the parts
 * below the list directly: the field reader, the comparison of two key values and the container
 * that ranks and places entries. Throughout, rows with equal keys must keep the order they had
 * before the sort.
 */
#include "tables/rigalist.h"

#include "base/waittool.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "tables/righe.h"
#include "tables/strurighesort.h"

#include "base/cstringw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

// Builds an order whose first listed field decides first and the next ones break its ties.
// Everything else keeps its default, which the tests below rely on: ascending, natural text, whole
// list.
StruRigheSort Keys(std::initializer_list<int> fields) {
    StruRigheSort order;
    int i = 0;
    for (int f : fields) order.keyField[i++] = f;
    return order;
}

// Field 1 is the key under test, field 2 tells the rows apart.
RigaList Tagged(std::initializer_list<std::vector<const char*>> cells) {
    RigaList rows;
    FillRows(rows, {1, 2}, cells);
    return rows;
}

TEST(RigaListSort, EqualKeysKeepTheirOrderInBothDirections) {
    // Descending is not the ascending result reversed: the "b" rows come first but stay 1, 3, 5,
    // where a plain reversal would give 5, 3, 1.
    for (u8 ascending : {u8(1), u8(0)}) {
        RigaList rows = Tagged({{"b", "1"}, {"a", "2"}, {"b", "3"}, {"a", "4"}, {"b", "5"}});
        StruRigheSort order = Keys({1});
        order.ascending[0] = ascending;
        rows.Sort(order);
        const Texts expected = ascending ? Texts{"2", "4", "1", "3", "5"} : Texts{"1", "3", "5", "2", "4"};
        EXPECT_EQ(Column(rows, 2), expected) << "ascending " << int(ascending);
    }
}

TEST(RigaListSort, NumberNaturalAndPlainOrderOfNineAndTen) {
    struct Caso { i32 kind; u8 natural; Texts expected; };
    const Caso casi[] = {
        {1, 1, {"9", "10", "100"}},  // number
        {0, 1, {"9", "10", "100"}},  // natural text
        {0, 0, {"10", "100", "9"}},  // plain text
    };
    for (const Caso& c : casi) {
        // As plain text "10" sorts before "100" because it is its beginning, and both come before
        // "9" because "1" is lower than "9".
        RigaList rows = Tagged({{"10", ""}, {"9", ""}, {"100", ""}});
        StruRigheSort order = Keys({1});
        order.keyKind[0] = c.kind;
        order.natural[0] = c.natural;
        rows.Sort(order);
        EXPECT_EQ(Column(rows, 1), c.expected) << "kind " << c.kind << " natural " << int(c.natural);
    }
}

TEST(RigaListSort, NaturalOrderIgnoresCaseAndPlainOrderDoesNot) {
    RigaList natural = Tagged({{"b", "1"}, {"A", "2"}, {"a", "3"}, {"B", "4"}});
    // "A" and "a" count as equal here, so rows 2 and 3 keep their order, and so do "b" and "B"
    // with 1 and 4.
    natural.Sort(Keys({1}));
    EXPECT_EQ(Column(natural, 2), (Texts{"2", "3", "1", "4"}));

    RigaList plain = Tagged({{"b", "1"}, {"A", "2"}, {"a", "3"}, {"B", "4"}});
    StruRigheSort order = Keys({1});
    // Plain order still keeps the letters together, with lower case first: a, A, b, B. An order by
    // byte value would put both capitals in front.
    order.natural[0] = 0;
    plain.Sort(order);
    // Plain comparison tells a from A, so equal letters no longer fall back on the old order.
    EXPECT_EQ(Column(plain, 1), (Texts{"a", "A", "b", "B"}));
}

TEST(RigaListSort, DescendingTextThenSecondKeyAscending) {
    RigaList rows;
    FillRows(rows, {1, 2}, {{"A", "2"}, {"B", "9"}, {"A", "1"}, {"B", "3"}});
    StruRigheSort order = Keys({1, 2});
    // Direction and kind are set per key position, not per field: position 0 is text descending,
    // position 1 a number ascending. Within "B" the values 9 and 3 thus come out as 3, 9.
    order.ascending[0] = 0;
    order.keyKind[1] = 1;
    rows.Sort(order);
    EXPECT_EQ(Column(rows, 1), (Texts{"B", "B", "A", "A"}));
    EXPECT_EQ(Column(rows, 2), (Texts{"3", "9", "1", "2"}));
}

TEST(RigaListSort, NumberKeysReadAnEmptyValueAsZeroAndNegativesFirst) {
    RigaList rows = Tagged({{"5", "a"}, {"", "b"}, {"-2.5", "c"}, {"0.1", "d"}});
    StruRigheSort order = Keys({1});
    // The empty text counts as 0 and lands between -2.5 and 0.1, giving c, b, d, a.
    order.keyKind[0] = 1;
    rows.Sort(order);
    EXPECT_EQ(Column(rows, 2), (Texts{"c", "b", "d", "a"}));
    order.ascending[0] = 0;
    rows.Sort(order);
    EXPECT_EQ(Column(rows, 2), (Texts{"a", "d", "b", "c"}));
}

TEST(RigaListSort, NumberKeysReadTextsAsTheNumberReaderDoes) {
    // "0.10" and "0.1" tie, so d stays before g, and " 5" is read as 5 despite the blank. "l"
    // stands before "m" in the input but must come after it, so 1.0000000000000000001 has to stay
    // greater than 1; read as a double, the two would tie and keep their input order.
    RigaList rows = Tagged({{"10", "a"}, {"1e3", "b"}, {"abc", "c"}, {"0.10", "d"}, {"nan", "e"},
                            {"-0", "f"}, {"0.1", "g"}, {"12345678901234567890", "h"}, {" 5", "i"},
                            {"", "j"}, {"-1e-3", "k"}, {"1.0000000000000000001", "l"}, {"1", "m"}});
    StruRigheSort order = Keys({1});
    order.keyKind[0] = 1;
    rows.Sort(order);
    // "nan" is no number: 0, like "abc", "-0" and the empty text.
    EXPECT_EQ(Column(rows, 2), (Texts{"k", "c", "e", "f", "j", "d", "g", "m", "l", "i", "a", "b", "h"}));
    // Descending: equal values keep their order.
    order.ascending[0] = 0;
    // This sort starts from the ascending result, so the ties c, e, f, j and d, g are kept as they
    // stand there.
    rows.Sort(order);
    EXPECT_EQ(Column(rows, 2), (Texts{"h", "b", "a", "i", "l", "m", "d", "g", "c", "e", "f", "j", "k"}));
}

TEST(RigaListSort, ManyDistinctTextsWithRepeats) {
    RigaList rows;
    // Counting down puts the row k + 300 into the list before the row k with the same text, so the
    // tie has a known order: item0 must give 300 and then 0. Natural order also puts item2 before
    // item10.
    for (int i = 599; i >= 0; --i) {
        TipoRiga r;
        r.SetFieldText(1, CStringA(("item" + std::to_string(i % 300)).c_str()));
        r.SetFieldText(2, CStringA(std::to_string(i).c_str()));
        rows.AddRow(r);
    }
    rows.Sort(Keys({1}));
    for (int i = 0; i < 600; i += 2) {
        // item k holds the rows k + 300 and k, in that order.
        ASSERT_EQ(Cell(rows, i, 1), "item" + std::to_string(i / 2));
        EXPECT_EQ(Cell(rows, i, 2), std::to_string(i / 2 + 300));
        EXPECT_EQ(Cell(rows, i + 1, 2), std::to_string(i / 2));
    }
}

TEST(ReadFieldText, GivesWhatGetFieldGives) {
    // The explicit length of 3 keeps the zero character inside the text; a plain literal would end
    // at it. The other values mix ASCII with characters outside it.
    const std::u16string values[] = {u"plain", u"caf\u00e9", u"\u20ac 5", u"\u4e2d?", std::u16string(u"a\u0000b", 3), u"x"};
    ContCampo record;
    int tag = 1;
    for (const std::u16string& v : values) {
        CStringW w;
        w.AssignChars(v.data(), static_cast<u32>(v.size()));
        record.SetFieldW(tag++, w);
    }
    std::string fast;
    // Six values use the tags 1 to 6 and leave tag at 7, so the loop also reads the absent fields
    // 0 and 7. As fast is reused, field 7 shows that the "x" from before is cleared.
    for (int t = 0; t <= tag; ++t) {
        CStringA slow;
        record.GetField(t, slow);
        ReadFieldText(record, t, fast);
        // View carries the length, so the characters behind the embedded zero are compared as
        // well.
        EXPECT_EQ(fast, std::string(slow.View())) << "tag " << t;
    }
}

TEST(RigaListSort, NoKeyFieldLeavesTheRowsInTheirOrder) {
    for (i32 field : {0, -1}) {
        RigaList rows = Tagged({{"c", "1"}, {"a", "2"}, {"b", "3"}});
        rows.Sort(Keys({field}));
        EXPECT_EQ(Column(rows, 2), (Texts{"1", "2", "3"})) << field;
    }
}

TEST(RigaListSort, ANegativeKeyFieldSkipsItsPosition) {
    RigaList rows = Tagged({{"b", "2"}, {"a", "2"}, {"c", "1"}});
    // Position 0 is passed over and field 2 becomes the first real key: "c" with 1 leads, and
    // field 1 settles the tie between "a" and "b".
    rows.Sort(Keys({-1, 2, 1}));
    EXPECT_EQ(Column(rows, 1), (Texts{"c", "a", "b"}));
}

TEST(RigaListSort, RangeSortsOnlyItsRows) {
    // Each case needs its own unsorted list, since Sort works in place.
    auto make = [] {
        RigaList rows;
        FillRows(rows, {1}, {{"j"}, {"i"}, {"h"}, {"g"}, {"f"}, {"e"}, {"d"}, {"c"}, {"b"}, {"a"}});
        return rows;
    };
    struct Caso { i32 first, last; Texts expected; };
    // Both ends belong to the range and count from 0. A start past the last row changes nothing,
    // -1 for both means the whole list, and an end of 99 stops at the last row, so 7 to 99 turns
    // c, b, a into a, b, c.
    const Caso casi[] = {
        {2, 7, {"j", "i", "c", "d", "e", "f", "g", "h", "b", "a"}},
        {5, 5, {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}},
        {10, 20, {"j", "i", "h", "g", "f", "e", "d", "c", "b", "a"}},
        {-1, -1, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
        {7, 99, {"j", "i", "h", "g", "f", "e", "d", "a", "b", "c"}},
    };
    for (const Caso& c : casi) {
        RigaList rows = make();
        StruRigheSort order = Keys({1});
        // This switches the range on, so that first and last are taken into account.
        order.range = 1;
        order.first = c.first;
        order.last = c.last;
        rows.Sort(order);
        EXPECT_EQ(Column(rows, 1), c.expected) << c.first << ".." << c.last;
    }
}

TEST(RigaListSort, RowsMoveWithAllTheirAttributes) {
    RigaList rows = Tagged({{"b", "1"}, {"a", "2"}});
    TipoRiga r;
    rows.GetRow(0, r);
    r.SetStyle(0x400);
    r.SetProtection(2);
    rows.SetRow(0, r);
    // The row with the attributes moves from index 0 to index 1 and has to bring them along.
    rows.Sort(Keys({1}));
    rows.GetRow(1, r);
    EXPECT_EQ(Cell(rows, 1, 2), "1");
    EXPECT_EQ(r.GetStyle(), 0x400);
    EXPECT_EQ(r.GetProtection(), 2);
}

TEST(RigaListSort, StepsEachRowInEachPassWithinOneSectionAndClosesIt) {
    ProgramStrings strings;
    RecordingProgress progress;
    RigaList rows;
    for (int i = 0; i < 30; ++i) {
        TipoRiga r;
        CStringA n;
        // The keys run from 30 down to 1, so the list starts in reverse and "1" must end up in row
        // 0.
        n.SetInt(30 - i, true);
        r.SetFieldText(1, n);
        r.SetFieldText(2, "x");
        rows.AddRow(r);
    }
    struct Case {
        StruRigheSort order;
        int total;
        std::vector<int> positions;
    };
    StruRigheSort range = Keys({1, 2});
    range.range = 1;
    range.first = 5;
    range.last = 14;
    // The second total comes from three passes over all 30 rows plus ranking and placing 10 rows
    // for each of two keys: 90 + 2 * 2 * 10 = 130. As 130 is no multiple of 15, the last drawing
    // comes 10 steps after the one at 120.
    const Case cases[] = {
        // Rows taken from the list, keys read, values ranked, rows placed by them, rows put
        // in their nodes: 30 steps each, drawn at the start, every 15 and full at the end.
        {Keys({1}), 150, {0, 15, 30, 45, 60, 75, 90, 105, 120, 135, 150}},
        // Two keys rank and place the 10 rows of the range twice.
        {range, 130, {0, 15, 30, 45, 60, 75, 90, 105, 120, 130}},
    };
    for (const Case& c : cases) {
        // One recorder serves both cases, so the drawings of the case before must go first.
        progress.shown.clear();
        StruRigheSort order = c.order;
        rows.Sort(order);
        std::vector<int> positions, totals;
        for (const RecordingProgress::Shown& s : progress.Drawings()) {
            positions.push_back(s.position);
            totals.push_back(s.total);
        }
        EXPECT_EQ(positions, c.positions);
        // The total is known from the start: the bar never goes back.
        EXPECT_EQ(totals, std::vector<int>(c.positions.size(), c.total));
        EXPECT_EQ(progress.Labels(), Texts{"Sorting rows"});
        // Nesting and position back at 0 show that the sort closed its section.
        EXPECT_EQ(progress.Tool().GetNesting(), 0);
        EXPECT_EQ(progress.Tool().GetPosition(), 0);
    }
    EXPECT_EQ(Cell(rows, 0, 1), "1");
}

// Within a job that names itself, a sort is one of its steps: the job's label stays.
TEST(RigaListSort, KeepsTheLabelOfTheJobItIsPartOf) {
    ProgramStrings strings;
    RecordingProgress progress;
    RigaList rows;
    for (int i = 0; i < 30; ++i) rows.AddRow(TipoRiga());
    // The job opens its section before the sort opens one inside it; only the outer label may be
    // shown.
    WaitToolAccess job(0, 3130);  // "Data preparation"
    rows.Sort(Keys({1}));
    EXPECT_EQ(progress.Labels(), Texts{"Data preparation"});
}

// Ranking a few thousand values takes a while: the bar moves while they are ranked, both for
// numbers and for texts, as much as while the rows are placed by them.
TEST(TipoRigaSortContainer, RankingAndPlacingEachStepOncePerEntryOfTheRange) {
    constexpr int kEntries = 3000;
    for (int kind : {0, 1}) {
        RecordingProgress progress;
        StruRigheSort order = Keys({1});
        order.keyKind[0] = kind;
        TipoRigaSortContainer entries(order);
        std::vector<int> elements(kEntries);
        for (int i = 0; i < kEntries; ++i) {
            // The container only hands the addresses back, so they serve to identify the entries.
            entries.Add(&elements[static_cast<size_t>(i)]);
            // 7919 and 3000 share no factor, so the keys are the numbers 0 to 2999, each once and
            // well mixed. Entry 0 has key 0 and must come first in both kinds.
            entries.SetKey(0, std::to_string((i * 7919) % kEntries));
        }
        // The section is sized by the caller: one step for ranking and one for placing each entry
        // make 6000, and a drawing every 15 steps makes 400.
        WaitToolAccess section(2 * kEntries);
        entries.SortRange(0, kEntries - 1, &progress.Tool());
        EXPECT_EQ(progress.Tool().GetPosition(), 2 * kEntries) << kind;
        EXPECT_EQ(progress.Drawings().size(), static_cast<size_t>(2 * kEntries / 15)) << kind;
        EXPECT_EQ(entries.ElementAt(0), &elements[0]) << kind;
    }
}

TEST(RigaListSort, WorksWithoutAProgressIndicator) {
    // SetWaitTool returns the tool it replaces, which goes back in after the sort so that later
    // tests find it again.
    WaitTool* previous = SetWaitTool(nullptr);
    RigaList rows = Tagged({{"b", "1"}, {"a", "2"}});
    rows.Sort(Keys({1}));
    SetWaitTool(previous);
    EXPECT_EQ(Column(rows, 1), (Texts{"a", "b"}));
}

TEST(TipoContRigaSort, ComparesByKindAndDirection) {
    const TipoContRigaSort a(CStringA("a"), true, true), b(CStringA("B"), true, true);
    EXPECT_TRUE(b.IsGreater(a));
    EXPECT_FALSE(a.IsGreater(b));
    // IsGreater means "comes later in the sort", so descending values swap the answer: "a" comes
    // after "B".
    const TipoContRigaSort da(CStringA("a"), false, true), db(CStringA("B"), false, true);
    EXPECT_TRUE(da.IsGreater(db));
    // Natural comparison takes digits by their value and ignores case, so "x007" equals "X7";
    // plain comparison sees two different texts.
    EXPECT_TRUE(TipoContRigaSort(CStringA("x007"), true, true).IsEqual(TipoContRigaSort(CStringA("X7"), true, true)));
    EXPECT_FALSE(TipoContRigaSort(CStringA("x007"), true, false).IsEqual(TipoContRigaSort(CStringA("x7"), true, false)));
    const TipoContRigaSort n9(9.0L, true), n10(10.0L, true), d9(9.0L, false), d10(10.0L, false);
    EXPECT_TRUE(n10.IsGreater(n9));
    EXPECT_TRUE(d9.IsGreater(d10));
    EXPECT_TRUE(n9.IsEqual(TipoContRigaSort(9.0L, true)));
}

TEST(TipoRigaSortContainer, AnEntryWithAKeyValueComesFirstAndPositionBreaksTies) {
    int a = 0, b = 0, c = 0, d = 0;
    // No key field is set, so the order rests on the values given through SetKey, which go to the
    // entry added last.
    TipoRigaSortContainer entries{StruRigheSort()};
    entries.Add(&a);  // no key value
    entries.Add(&b);
    entries.SetKey(0, CStringA("z"));
    entries.SetKey(0, CStringA("a"));  // one value per entry: the first stays
    entries.Add(&c);
    entries.SetKey(0, CStringA("Z"));
    // Neither position may have an effect; if this "a" were taken, c would come first instead of
    // after b.
    entries.SetKey(5, CStringA("a"));
    entries.SetKey(-1, CStringA("a"));
    entries.Add(&d);
    entries.SetKey(0, CStringA("y"));
    // "y" comes first, "z" and "Z" tie and keep the order b, c, and the entry without a value goes
    // last.
    entries.SortRange(-1, -1);
    std::vector<void*> order;
    for (int i = 0; i < entries.Count(); ++i) order.push_back(entries.ElementAt(i));
    EXPECT_EQ(order, (std::vector<void*>{&d, &b, &c, &a}));
}

}  // namespace
