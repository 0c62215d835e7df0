/*
 * Checks the copying of rows and columns into a table whose system fields are numbered
 * differently. An int map, indexed by the old field number and cleared before use, gives the new
 * number. MapRow applies it to one row, and the copies of whole row sets take the same map. User
 * columns go another way, through the views of both tables, and keep their numbers.
 */
#include "documents/tablecopy.h"

#include "documents/kelcartella.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the string from pointer and length, so a zero byte inside a field would count in the
// comparison.
std::string Value(const TipoRiga& row, int field) {
    CStringA v;
    row.GetFieldText(field, v);
    return std::string(v.CStr(), v.Length());
}

TipoColonna Col(const char* name, int field) { return TipoColonna(name, field, TipoDefCampo(TipoDefCampo::Text), 10); }

ColonnaList View(int id, std::initializer_list<TipoColonna> columns) {
    ColonnaList v;
    v.SetViewId(id);
    for (const TipoColonna& c : columns) v.InsertColumnAt(c, -1);
    return v;
}

}  // namespace

// Field 3 moves to 12, while 4, mapped to 0, is dropped. Fields 700 and 8192 keep their numbers,
// and 8193 is not copied.
TEST(TableCopy, MapsSystemFieldsAndKeepsUserFields) {
    int map[kFieldMapSize];
    // Filled with 7 first, so that the zeros at both ends can only come from ClearFieldMap.
    for (int& m : map) m = 7;
    ClearFieldMap(map);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(map[kFieldMapSize - 1], 0);
    map[3] = 12;
    map[4] = 0;
    struct Caso {
        int protection, expected;
    };
    // Protection 1 survives the copy, but 2 comes out as 0.
    for (const Caso c : {Caso{2, 0}, Caso{1, 1}, Caso{0, 0}}) {
        TipoRiga from;
        for (int f : {3, 4, 700, 8192, 8193}) from.SetFieldText(f, CStringA(std::to_string(f).c_str()));
        from.SetEnteredText(4, "typed");
        from.SetProtection(c.protection);
        from.SetStyle(5);
        TipoRiga out;
        // This text must be gone afterwards: MapRow replaces the row it is given and does not
        // merge into it.
        out.SetFieldText(99, "old");
        EXPECT_TRUE(MapRow(from, out, map));
        EXPECT_EQ(Value(out, 12), "3");
        EXPECT_EQ(Value(out, 3), "");
        EXPECT_EQ(Value(out, 4), "");
        EXPECT_EQ(Value(out, 700), "700");
        EXPECT_EQ(Value(out, 8192), "8192");
        EXPECT_EQ(Value(out, 8193), "");
        EXPECT_EQ(Value(out, 99), "");
        CStringA typed;
        out.GetEnteredText(4, typed);
        EXPECT_EQ(typed, "typed");  // entered texts keep their old numbers
        EXPECT_EQ(out.GetStyle(), 5);
        EXPECT_EQ(out.GetProtection(), c.expected);
    }
}

TEST(TableCopy, RowsAndMemorizedLinesFollowTheTargetsOwn) {
    ScriptedUi ui;
    KDTabDati target(nullptr, 100), source(nullptr, 100);
    int map[kFieldMapSize];
    ClearFieldMap(map);
    map[3] = 12;
    TipoRiga own, old;
    own.SetFieldText(12, "own");
    // The target's own row must stay first: one row and two copied ones make three, with the
    // copies at 1 and 2.
    target.GetRows().AddRow(own);
    old.SetFieldText(3, "old");
    source.GetRows().AddRow(old);
    source.GetRows().AddRow(old);
    source.GetSecondRows().AddRow(old);
    EXPECT_TRUE(CopyRowsMapped(&target, &source, map));
    EXPECT_TRUE(CopyMemorizedLinesMapped(&target, &source, map));
    ASSERT_EQ(target.RowCount(), 3);
    TipoRiga r;
    target.GetRow(0, r);
    EXPECT_EQ(Value(r, 12), "own");
    target.GetRow(2, r);
    EXPECT_EQ(Value(r, 12), "old");
    EXPECT_EQ(target.GetSecondRows().RowCount(), 1);
    EXPECT_FALSE(target.IsModified());
    EXPECT_FALSE(CopyRowsMapped(nullptr, &source, map));
    EXPECT_FALSE(CopyMemorizedLinesMapped(&target, nullptr, map));
}

TEST(TableCopy, UserColumnsReachEveryViewOfTheTarget) {
    ScriptedUi ui;
    ProgramStrings strings;
    KelCartella doc;
    auto* target = new KDTabDati(&doc, 100);
    doc.AddDataUnit(target);
    target->GetViews().StoreView(View(2, {Col("Date", 10)}));
    target->GetViews().StoreView(View(1, {Col("Date", 10), Col("Text", 11)}));
    target->GetViews().SetCurrentView(1);
    KDTabDati source(nullptr, 100);
    // Fields 512 and 600 count as user columns and are copied; 20 does not and stays behind. The
    // source has only a view 1, so the target's view 2 has no counterpart there.
    source.GetViews().StoreView(View(1, {Col("Old", 20), Col("Mine", 512), Col("Yours", 600)}));

    EXPECT_TRUE(CopyUserColumns(target, &source));
    TipoColonna c;
    EXPECT_TRUE(target->GetColumnList().GetColumn(512, c));
    ASSERT_TRUE(target->GetColumnList().GetColumn(600, c));
    EXPECT_TRUE(c.IsVisible());
    EXPECT_FALSE(target->GetColumnList().GetColumn(20, c));
    ColonnaList other;
    target->GetViews().GetView(other, 2);
    ASSERT_TRUE(other.GetColumn(600, c));
    EXPECT_FALSE(c.IsVisible());  // hidden where it was missing

    // A source without user columns is a success that adds nothing, whereas a null table is a
    // failure.
    KDTabDati systemOnly(nullptr, 100);
    systemOnly.GetViews().StoreView(View(1, {Col("Old", 20)}));
    const int before = target->GetColumnList().GetColumnCount();
    EXPECT_TRUE(CopyUserColumns(target, &systemOnly));
    EXPECT_EQ(target->GetColumnList().GetColumnCount(), before);
    EXPECT_FALSE(CopyUserColumns(nullptr, &source));
}
