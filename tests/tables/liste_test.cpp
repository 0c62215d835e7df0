/*
 * Checks the two list classes of the tables: ListaCString for texts and ListaContCampo for records
 * of tagged fields. Helpers turn a list or a field into standard strings for comparison. The tests
 * cover removing, copying, searching, smallest and largest field texts, and sorting, with most
 * attention to empty or absent fields.
 */
#include "tables/listacontcampo.h"
#include "tables/listacstring.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

Texts Contents(const ListaCString& list) {
    Texts out;
    // The ring is a cursor over the list: First and Next return false when there is no further
    // element, so an empty list skips the loop.
    Ring ring(list);
    for (bool on = ring.First(); on; on = ring.Next()) {
        CStringLock text(ring);
        out.push_back(text->HasText() ? text->CStr() : "");
    }
    return out;
}

// Builds a record from tag and value pairs, such as {1, "a"} for field 1 holding "a".
ContCampo Record(std::initializer_list<std::pair<int, const char*>> fields) {
    ContCampo r;
    for (const auto& [tag, value] : fields) r.SetField(tag, CStringA(value));
    return r;
}

std::string FieldOf(const ListaContCampo& list, int index, int tag) {
    ContCampo r;
    // The result is not checked: an index outside the list empties r, so the caller gets an empty
    // text.
    list.GetAt(index, r);
    CStringA v;
    r.GetField(tag, v);
    return v.HasText() ? v.CStr() : "";
}

std::string Text(const CStringA& t) { return t.HasText() ? t.CStr() : ""; }

TEST(ListaCString, RemoveTakesEveryEqualTextAndKeepsTheOrder) {
    ListaCString list;
    for (const char* t : {"a", "x", "b", "x", "x", "c"}) list.Add(CStringA(t));
    list.Remove(CStringA("x"));
    EXPECT_EQ(Contents(list), (Texts{"a", "b", "c"}));
    // Comparison minds the case, so "X" removes nothing.
    list.Remove(CStringA("X"));
    EXPECT_EQ(Contents(list), (Texts{"a", "b", "c"}));
}

TEST(ListaCString, CopiesAreIndependent) {
    ListaCString list;
    list.Add(CStringA("one"));
    list.Add(CStringA("two"));
    ListaCString copy(list);
    copy.Remove(CStringA("one"));
    EXPECT_EQ(Contents(list), (Texts{"one", "two"}));
    EXPECT_EQ(Contents(copy), (Texts{"two"}));
    copy.Assign(list);
    EXPECT_EQ(Contents(copy), (Texts{"one", "two"}));
}

TEST(ListaContCampo, GetAtOutsideTheListGivesFalseAndAnEmptyRecord) {
    ListaContCampo list;
    list.Add(Record({{1, "a"}}));
    // The old field shows that a failed GetAt clears the record instead of leaving it as it was.
    ContCampo out = Record({{9, "stale"}});
    EXPECT_FALSE(list.GetAt(-1, out));
    EXPECT_EQ(out.MaxTag(), 0);
    out = Record({{9, "stale"}});
    EXPECT_FALSE(list.GetAt(1, out));
    EXPECT_EQ(out.MaxTag(), 0);
    EXPECT_TRUE(list.GetAt(0, out));
    EXPECT_EQ(FieldOf(list, 0, 1), "a");
}

TEST(ListaContCampo, FindByFieldWithAnEmptyTextFindsTheFirstRecordWithoutTheField) {
    ListaContCampo list;
    list.Add(Record({{1, "a"}, {2, "x"}}));
    list.Add(Record({{1, "b"}}));
    list.Add(Record({{1, "c"}, {2, "y"}}));
    EXPECT_EQ(list.FindByField(2, CStringA("y")), 2);
    // An absent field equals an empty text, so record 1, which lacks field 2, is found.
    EXPECT_EQ(list.FindByField(2, CStringA()), 1);
    EXPECT_EQ(list.FindByField(2, CStringA("z")), -1);
}

// Dates written year, month, day compare correctly as texts, so "20040115" comes before
// "20050301".
TEST(ListaContCampo, MinFieldTextGivesTheEarliestDate) {
    ListaContCampo list;
    list.Add(Record({{3, "20050301"}}));
    list.Add(Record({{3, "20040115"}}));
    list.Add(ContCampo());
    EXPECT_EQ(Text(list.MinFieldText(3, false)), "20040115");
    // An empty record counts only when asked for, and then it has no date.
    EXPECT_EQ(Text(list.MinFieldText(3, true)), "");
    // This record is not empty but lacks field 3, so it counts even without the flag, and its
    // missing date wins as the smallest text.
    list.Add(Record({{4, "other"}}));
    EXPECT_EQ(Text(list.MinFieldText(3, false)), "");
    EXPECT_EQ(Text(ListaContCampo().MinFieldText(3, true)), "");
}

TEST(ListaContCampo, MaxFieldText) {
    ListaContCampo list;
    EXPECT_EQ(Text(list.MaxFieldText(1)), "");
    list.Add(Record({{1, "b"}}));
    // A record without field 1 adds nothing, and its "z" in field 2 is not looked at.
    list.Add(Record({{2, "z"}}));
    list.Add(Record({{1, "c"}}));
    EXPECT_EQ(Text(list.MaxFieldText(1)), "c");
}

TEST(ListaContCampo, CopyFromReplacesTheRecords) {
    ListaContCampo a, b;
    a.Add(Record({{1, "a"}}));
    b.Add(Record({{1, "old1"}}));
    b.Add(Record({{1, "old2"}}));
    // Two old records give way to one; appending would have left three.
    b.CopyFrom(a);
    EXPECT_EQ(b.Count(), 1u);
    EXPECT_EQ(FieldOf(b, 0, 1), "a");
}

// Digit runs compare as numbers and case is ignored: item1, Item9, item10. Plain character order
// would put Item9 first and item10 before any 9.
TEST(ListaContCampo, SortByTag3InNaturalOrderBothWays) {
    ListaContCampo list;
    for (const char* t : {"item10", "Item9", "item1"}) list.Add(Record({{3, t}}));
    list.SortByTag3(true);
    EXPECT_EQ((Texts{FieldOf(list, 0, 3), FieldOf(list, 1, 3), FieldOf(list, 2, 3)}),
              (Texts{"item1", "Item9", "item10"}));
    list.SortByTag3(false);
    EXPECT_EQ((Texts{FieldOf(list, 0, 3), FieldOf(list, 1, 3), FieldOf(list, 2, 3)}),
              (Texts{"item10", "Item9", "item1"}));
}

TEST(ListaContCampo, SortByTwoKeysIsStable) {
    ListaContCampo list;
    list.Add(Record({{1, "b"}, {2, "2"}, {9, "first"}}));
    list.Add(Record({{1, "a"}, {2, "10"}}));
    list.Add(Record({{1, "b"}, {2, "2"}, {9, "second"}}));
    list.Add(Record({{1, "a"}, {2, "9"}}));
    StruRigheSort order;
    order.keyField[0] = 1;
    order.keyField[1] = 2;
    // Kind 1 on the second key ranks 9 before 10; as plain text "10" would come first.
    order.keyKind[1] = 1;
    list.Sort(order);
    // The last two rows tie on both keys, so field 9 is read there to see that they kept the order
    // in which they were added.
    EXPECT_EQ((Texts{FieldOf(list, 0, 2), FieldOf(list, 1, 2), FieldOf(list, 2, 9), FieldOf(list, 3, 9)}),
              (Texts{"9", "10", "first", "second"}));
}

}  // namespace
