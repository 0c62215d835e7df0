#include "tables/ordineprecedente.h"

#include "tables/rigalist.h"
#include "tables/righe.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kFormer = RigaList::kFieldFormerPosition;

// Each row as the list holds it: which row it is, and its two records unit for unit.
struct Snapshot {
    std::vector<const TipoRiga*> rows;
    std::vector<std::u16string> records;
    bool orderSaved = false;
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const RigaList& list) {
    Snapshot s;
    for (int r = 0; r < list.RowCount(); ++r) {
        const TipoRiga* row = list.RowAt(r);
        s.rows.push_back(row);
        s.records.emplace_back(std::u16string(row->GetFieldStore().View()) + u'|' +
                               std::u16string(row->GetEnteredTexts().View()));
    }
    s.orderSaved = list.IsOrderSaved();
    return s;
}

// Key field 1 with ties, field 2 tells the rows apart, and the former-position field as an
// earlier sort, an edit or a damaged file may have left it.
RigaList Rows() {
    RigaList list;
    FillRows(list, {1, 2},
             {{"b", "r0"}, {"a", "r1"}, {"b", "r2"}, {"a", "r3"}, {"c", "r4"}, {"a", "r5"}});
    list.RowAt(1)->SetFieldText(kFormer, "17");  // last
    list.RowAt(2)->SetFieldText(kFormer, "4");
    list.RowAt(2)->SetFieldText(2, "r2");                                // before another field
    list.RowAt(3)->SetEnteredText(kFormer, "typed");                     // as typed only
    list.RowAt(4)->SetFieldText(kFormer, std::string(40, '8').c_str());  // long
    list.RowAt(5)->SetFieldText(kFormer, "1");
    list.RowAt(5)->SetFieldText(9, "x");
    list.RowAt(5)->RenumberField(9, kFormer);  // twice: only the whole record says how
    list.SetOrderSaved(true);
    return list;
}

StruRigheSort ByField1() {
    StruRigheSort order;
    order.keyField[0] = 1;
    return order;
}

// What the sort leaves, as the grid's sort wrote it before it kept its undo this way: the
// field written into every row first, then the rows sorted.
Snapshot SortedTheLongWay(bool save) {
    RigaList list = Rows();
    for (int r = 0; r < list.RowCount(); ++r) {
        if (save)
            list.RowAt(r)->SetFieldText(kFormer, CStringA(std::to_string(r).c_str()));
        else
            list.RowAt(r)->RemoveField(kFormer);
    }
    list.SetOrderSaved(save);
    list.Sort(ByField1());
    Snapshot s = Take(list);
    s.rows.clear();
    return s;
}

TEST(OrdinePrecedente, UndoAndRedoOfASortBringBackEachStateExactly) {
    for (bool save : {true, false}) {
        RigaList list = Rows();
        const Snapshot before = Take(list);
        OrdinePrecedente former(save, true);
        list.Sort(ByField1(), &former);
        const Snapshot sorted = Take(list);
        // Ties in their old order: a a a b b c.
        EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"r1", "r3", "r5", "r0", "r2", "r4"}));
        Snapshot content = sorted;
        content.rows.clear();
        EXPECT_EQ(content, SortedTheLongWay(save)) << save;

        ASSERT_TRUE(former.TakeBack(list)) << save;
        EXPECT_EQ(Take(list), before) << save;
        ASSERT_TRUE(former.DoAgain(list)) << save;
        EXPECT_EQ(Take(list), sorted) << save;
        ASSERT_TRUE(former.TakeBack(list)) << save;
        EXPECT_EQ(Take(list), before) << save;
    }
}

// Read before the write, these positions would turn the rows round.
TEST(OrdinePrecedente, ASortByTheFormerPositionReadsItAsWritten) {
    RigaList list;
    FillRows(list, {2, kFormer}, {{"r0", "30"}, {"r1", "20"}, {"r2", "10"}});
    StruRigheSort order;
    order.keyField[0] = kFormer;
    order.keyKind[0] = 1;
    OrdinePrecedente former(true, true);
    list.Sort(order, &former);
    EXPECT_EQ(Column(list, 2), (std::vector<std::string>{"r0", "r1", "r2"}));
    EXPECT_EQ(Column(list, kFormer), (std::vector<std::string>{"0", "1", "2"}));
    ASSERT_TRUE(former.TakeBack(list));
    EXPECT_EQ(Column(list, kFormer), (std::vector<std::string>{"30", "20", "10"}));
}

TEST(OrdinePrecedente, NothingIsTakenBackOnceTheRowsAreOthers) {
    RigaList list = Rows();
    OrdinePrecedente former(true, true);
    list.Sort(ByField1(), &former);
    list.RemoveRow(0);
    const Snapshot now = Take(list);
    EXPECT_FALSE(former.TakeBack(list));
    EXPECT_FALSE(former.DoAgain(list));
    EXPECT_EQ(Take(list), now);
    // Without keeping anything the sort only writes.
    RigaList other = Rows();
    OrdinePrecedente writes(true, false);
    other.Sort(ByField1(), &writes);
    EXPECT_EQ(Cell(other, 0, kFormer), "1");
    EXPECT_FALSE(writes.TakeBack(other));
}

}  // namespace
