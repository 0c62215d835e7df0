/*
 * Checks a list of table views, each a column list with an id, a name and a page setup, kept
 * beside a separate set of active columns. Storing or deleting a view also changes the active
 * columns, while GetView fills the caller's list and falls back to another view when the id is not
 * found. Later tests follow column edits, field definitions and display settings into the stored
 * views. The helpers build views from field numbers and read them back as vectors, so an
 * expectation shows the order of the columns too.
 */
#include "tables/tipovistelist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The default width of 100 is what the display tests expect of a column that no merge or copy has
// touched.
TipoColonna Col(int field, const char* name, int width = 100) {
    return TipoColonna(CStringA(name), field, TipoDefCampo(TipoDefCampo::Text), width);
}

ColonnaList View(int id, const char* name, const std::vector<int>& fields = {1}) {
    ColonnaList v{CStringA(name)};
    v.SetViewId(id);
    // Position -1 appends, so the columns stand in the order of the given numbers. Field 10 is
    // named "F10", a name that later tests look for.
    for (int f : fields) v.InsertColumnAt(Col(f, ("F" + std::to_string(f)).c_str()), -1);
    return v;
}

// Ids come in stored order with duplicates kept, so one comparison shows order, replacement and
// double views.
std::vector<int> ViewIds(const TipoVisteList& views) {
    std::vector<int> ids;
    for (int i = 0; i < views.GetViewCount(); ++i) ids.push_back(views.GetViewIdAt(i));
    return ids;
}

std::vector<int> FieldsOf(const ColonnaList& list) {
    std::vector<int> fields;
    int f = 0;
    // GetFieldNumberAt returns false past the last column, which ends the loop without a separate
    // count.
    for (int i = 0; list.GetFieldNumberAt(i, f); ++i) fields.push_back(f);
    return fields;
}

// The name's pointer can be null, and a std::string must not be built from that.
std::string NameOf(const ColonnaList& list) { return list.GetName().CStr() ? list.GetName().CStr() : ""; }

TEST(DefStruTabStampa, NewPageSetupFitsTheWidthWithOneCentimetreMargins) {
    const DefStruTabStampa p;
    EXPECT_EQ(p.zoom, -100);
    EXPECT_EQ(p.landscape, 0);
    for (int m : {p.marginLeft, p.marginRight, p.marginTop, p.marginBottom}) EXPECT_EQ(m, 100);
    for (u8 on : {p.includeFileHeader, p.includeTableHeader, p.includeAutotext, p.includeColumnHeaders,
                  p.includePageNumbers})
        EXPECT_EQ(on, 1);
    for (u8 off : {p.includePrintTime, p.includePrintDate, p.includeRowNumbers, p.includeGrid}) EXPECT_EQ(off, 0);
}

TEST(TipoVisteList, NewListHasOneHeaderLineAndNoViews) {
    const TipoVisteList views;
    EXPECT_EQ(views.GetHeaderLines(), 1);
    EXPECT_EQ(views.GetCurrentViewId(), 0);
    EXPECT_EQ(views.GetViewCount(), 0);
    EXPECT_EQ(views.GetActiveColumns().GetColumnCount(), 0);
}

TEST(TipoVisteList, GetViewFallsBackToTheFirstViewThenToTheActiveColumns) {
    TipoVisteList views;
    views.StoreView(View(7, "Active only", {3}));
    views.DeleteView(7);
    // Deleting the only view has emptied the active columns, so field 9, put in afterwards, is the
    // one column the fallback can return.
    views.GetActiveColumns().InsertColumnAt(Col(9, "x"), -1);
    ColonnaList out;
    views.GetView(out, 0);
    EXPECT_EQ(FieldsOf(out), (std::vector<int>{9}));  // no views: the active columns

    views.StoreView(View(1, "One"));
    views.StoreView(View(1000, "Thousand"));
    ASSERT_TRUE(views.SetCurrentView(1000));
    // Id 0 asks for the current view: that is 1000 here, although view 1 comes first in the list.
    views.GetView(out, 0);
    EXPECT_EQ(NameOf(out), "Thousand");
    views.GetView(out, 1);
    EXPECT_EQ(NameOf(out), "One");
    // Unlike SetCurrentView, this setter takes an id that no view has. GetView with 0 then finds
    // no view 7 and ends at the first one, just as the unknown id 555 does below.
    views.SetCurrentViewId(7);  // as a file may hold it
    views.GetView(out, 0);
    EXPECT_EQ(NameOf(out), "One");
    views.GetView(out, 555);
    EXPECT_EQ(NameOf(out), "One");
}

TEST(TipoVisteList, StoreViewAppendsNewIdsAndReplacesInPlace) {
    TipoVisteList views;
    views.StoreView(View(1, "One", {1}));
    views.StoreView(View(2, "Two", {2}));
    views.StoreView(View(3, "Three", {3}));
    EXPECT_EQ(ViewIds(views), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(NameOf(views.GetActiveColumns()), "Three");

    // The id decides, not the name: view 2 keeps its place between 1 and 3, takes the new name and
    // columns, and becomes the active set in place of view 3.
    views.StoreView(View(2, "Two again", {4, 5}));
    EXPECT_EQ(ViewIds(views), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(FieldsOf(views.GetActiveColumns()), (std::vector<int>{4, 5}));
    CStringA name;
    EXPECT_TRUE(views.GetViewName(2, name));
    EXPECT_STREQ(name.CStr(), "Two again");
    EXPECT_FALSE(views.GetViewName(9, name));
    // A failed lookup also clears the caller's string, which still held "Two again" from the call
    // before.
    EXPECT_FALSE(name.HasText());
}

TEST(TipoVisteList, DeletingTheLastViewEmptiesTheActiveColumnsButKeepsTheCurrentId) {
    TipoVisteList views;
    views.StoreView(View(1, "Only", {1, 2}));
    views.SetCurrentView(1);
    EXPECT_FALSE(views.DeleteView(2));
    EXPECT_TRUE(views.DeleteView(1));
    EXPECT_EQ(views.GetViewCount(), 0);
    EXPECT_EQ(views.GetActiveColumns().GetColumnCount(), 0);
    // The current id may therefore name a view that is gone; code that uses it must cope with
    // that, as GetView does through its fallback.
    EXPECT_EQ(views.GetCurrentViewId(), 1);
}

TEST(TipoVisteList, DeleteViewRemovesEveryViewOfTheIdAndActivatesTheFirstLeft) {
    TipoVisteList views;
    views.StoreView(View(1, "One", {1}));
    views.StoreView(View(2, "Two", {2}));
    // Copies can bring a second view of one id; only StoreView keeps them unique.
    TipoVisteList twice(views);
    ColonnaList extra = View(2, "Two bis", {3});
    {
        // Constructing through the creator adds the view without StoreView's replacement of an
        // equal id, which gives 1, 2, 2. The inner scope ends the creator before the list is read
        // again.
        ColonnaListCreator creator(twice);
        new (creator) ColonnaList(extra);
    }
    EXPECT_EQ(ViewIds(twice), (std::vector<int>{1, 2, 2}));
    EXPECT_TRUE(twice.DeleteView(2));
    EXPECT_EQ(ViewIds(twice), (std::vector<int>{1}));
    // View 2 was stored last, so its field 2 was active; after the deletion the columns of view 1
    // take over.
    EXPECT_EQ(FieldsOf(twice.GetActiveColumns()), (std::vector<int>{1}));
    EXPECT_EQ(ViewIds(views), (std::vector<int>{1, 2}));  // the copy was deep
}

TEST(TipoVisteList, SetCurrentViewNeedsAnExistingView) {
    TipoVisteList views;
    views.StoreView(View(1, "One"));
    EXPECT_FALSE(views.SetCurrentView(5));
    // A refused id leaves the current one as it was, here the 0 of a new list.
    EXPECT_EQ(views.GetCurrentViewId(), 0);
    EXPECT_TRUE(views.SetCurrentView(1));
    EXPECT_EQ(views.GetCurrentViewId(), 1);
}

TEST(TipoVisteList, FreeViewIdsStartAtAThousand) {
    TipoVisteList views;
    EXPECT_EQ(views.GetFreeViewId(), 1000);
    for (int id : {1, 1000, 1002}) views.StoreView(View(id, "v"));
    // The lowest unused id from 1000 up is taken, not the highest plus one: 1000 and 1002 leave
    // 1001 free. Once that is stored, the next is 1003. View 1 lies below the range and has no
    // influence.
    EXPECT_EQ(views.GetFreeViewId(), 1001);
    views.StoreView(View(1001, "v"));
    EXPECT_EQ(views.GetFreeViewId(), 1003);
}

TEST(TipoVisteList, NthViewCountsVisibleViewsOnlyWhenAsked) {
    TipoVisteList views;
    for (int id : {1, 2, 3}) {
        ColonnaList v = View(id, "v");
        v.SetVisible(id != 2);
        views.StoreView(v);
    }
    // Positions count from 0. With view 2 hidden the visible ones are 1 and 3, so position 1 gives
    // 3; over all views it gives 2. Past the end the answer is 0, for no view.
    EXPECT_EQ(views.GetNthViewId(1, true), 3);
    EXPECT_EQ(views.GetNthViewId(1, false), 2);
    EXPECT_EQ(views.GetNthViewId(2, true), 0);
    EXPECT_EQ(views.GetViewIdAt(3), 0);
    EXPECT_EQ(views.CountVisibleViews(), 2);
}

TEST(TipoVisteList, HeaderLinesAreStoredAndCopied) {
    TipoVisteList views;
    views.SetHeaderLines(2);
    views.StoreView(View(1, "One"));
    const TipoVisteList copy(views);
    EXPECT_EQ(copy.GetHeaderLines(), 2);
    TipoVisteList assigned;
    assigned.StoreView(View(9, "Nine"));
    // Assignment replaces the whole list, so view 9 must not remain beside view 1.
    assigned = views;
    EXPECT_EQ(assigned.GetHeaderLines(), 2);
    EXPECT_EQ(ViewIds(assigned), (std::vector<int>{1}));
}

TEST(TipoVisteList, PageSetupIsKeptPerView) {
    TipoVisteList views;
    ColonnaList a = View(1, "Landscape");
    a.GetPageSetup().landscape = 1;
    a.GetPageSetup().marginLeft = 250;
    views.StoreView(a);
    views.StoreView(View(2, "Portrait"));
    ColonnaList out;
    views.GetView(out, 1);
    EXPECT_EQ(out.GetPageSetup().landscape, 1);
    EXPECT_EQ(out.GetPageSetup().marginLeft, 250);
    // The test never sets header1; it starts out as the name the view was built with.
    EXPECT_STREQ(out.GetPageSetup().header1.CStr(), "Landscape");
    views.GetView(out, 2);
    EXPECT_EQ(out.GetPageSetup().landscape, 0);
    EXPECT_EQ(out.GetPageSetup().marginLeft, 100);
    EXPECT_STREQ(out.GetPageSetup().header1.CStr(), "Portrait");
}

TEST(TipoVisteList, ColumnChangesReachTheActiveColumnsAndEveryView) {
    TipoVisteList views;
    views.StoreView(View(1, "One", {10, 20}));
    views.StoreView(View(2, "Two", {20}));
    // View 1 has column 10, so 15 goes right after it. View 2 has no column 10 and gets 15 at its
    // end. The active columns came from view 2, the last one stored, and change as it does.
    EXPECT_TRUE(views.InsertColumnAfter(Col(15, "new"), 10));
    ColonnaList out;
    views.GetView(out, 1);
    EXPECT_EQ(FieldsOf(out), (std::vector<int>{10, 15, 20}));
    views.GetView(out, 2);
    EXPECT_EQ(FieldsOf(out), (std::vector<int>{20, 15}));
    EXPECT_EQ(FieldsOf(views.GetActiveColumns()), (std::vector<int>{20, 15}));

    // Attribute 1 is the first header line, and it reaches the active columns as well as both
    // views.
    views.SetColumnAttribute(20, 1, CStringA("Title"));
    views.SetColumnHeader2(20, CStringA("Second"));
    TipoColonna c;
    views.GetActiveColumns().GetColumn(20, c);
    EXPECT_STREQ(c.GetHeader().CStr(), "Title");
    EXPECT_FALSE(c.GetHeader2().HasText());  // header 2 goes to the stored views only
    for (int id : {1, 2}) {
        views.GetView(out, id);
        out.GetColumn(20, c);
        EXPECT_STREQ(c.GetHeader().CStr(), "Title") << id;
        EXPECT_STREQ(c.GetHeader2().CStr(), "Second") << id;
    }

    EXPECT_TRUE(views.SetColumnVisible(1, 10, false));
    // False covers two cases: there is no view 3, and view 2 exists but has no column 10.
    EXPECT_FALSE(views.SetColumnVisible(3, 10, false));
    EXPECT_FALSE(views.SetColumnVisible(2, 10, false));
}

TEST(TipoVisteList, FieldDefinitionsDeleteUpdateAndAddHidden) {
    TipoVisteList views;
    views.StoreView(View(1, "One", {10, 20}));
    views.StoreView(View(2, "Two", {10}));
    ColonnaList defs;
    TipoColonna gone = Col(10, "gone");
    // A definition marked as deleted removes its field, so column 10 disappears from both views
    // and from the active columns.
    gone.SetDeleted(true);
    defs.InsertColumnAt(gone, -1);
    TipoColonna renamed = Col(20, "Renamed");
    renamed.SetFieldDef(TipoDefCampo(TipoDefCampo::Date));
    defs.InsertColumnAt(renamed, -1);
    views.ApplyFieldDefinitions(defs);

    ColonnaList out;
    TipoColonna c;
    for (int id : {1, 2}) {
        views.GetView(out, id);
        EXPECT_EQ(FieldsOf(out), (std::vector<int>{20})) << id;
        out.GetColumn(20, c);
        // The column name is held in capitals while the header keeps its case, so the one text
        // "Renamed" shows up here in two forms.
        EXPECT_STREQ(c.GetName().CStr(), "RENAMED");
        EXPECT_EQ(c.GetFieldDef().GetType(), TipoDefCampo::Date);
        // View 1 keeps its display; view 2 lacked the column and takes all of it, hidden.
        EXPECT_STREQ(c.GetHeader().CStr(), id == 1 ? "F20" : "Renamed") << id;
        EXPECT_EQ(c.IsVisible(), id == 1) << id;
    }
    // The active columns came from view 2 and held field 10 alone, so here too 10 is removed and
    // 20 added.
    EXPECT_EQ(FieldsOf(views.GetActiveColumns()), (std::vector<int>{20}));

    // The active columns themselves can be the definitions.
    views.ApplyFieldDefinitions(views.GetActiveColumns());
    // Source and target are the same list in this call, and column 20 must be neither lost nor
    // doubled.
    EXPECT_EQ(FieldsOf(views.GetActiveColumns()), (std::vector<int>{20}));
}

TEST(TipoVisteList, MergeViewDisplayTouchesOnlyViewsOfTheSameId) {
    TipoVisteList views;
    views.StoreView(View(1, "One", {10}));
    views.StoreView(View(2, "Two", {10}));
    ColonnaList display = View(2, "whatever", {10, 30});
    TipoColonna wide = Col(10, "Wide", 999);
    display.ReplaceColumn(wide);
    // The id picks the view, not the name: "whatever" still changes view 2. Column 10 takes the
    // width 999, and column 30, which the view lacked, is added at the end.
    views.MergeViewDisplay(display, true);
    ColonnaList out;
    views.GetView(out, 2);
    EXPECT_EQ(FieldsOf(out), (std::vector<int>{10, 30}));
    TipoColonna c;
    out.GetColumn(10, c);
    EXPECT_EQ(c.GetDefinedWidth(), 999);
    views.GetView(out, 1);
    EXPECT_EQ(FieldsOf(out), (std::vector<int>{10}));
    out.GetColumn(10, c);
    EXPECT_EQ(c.GetDefinedWidth(), 100);
}

TEST(TipoVisteList, CopyDisplayFromTakesMatchingViewsOnly) {
    TipoVisteList mine;
    mine.StoreView(View(1, "One", {10, 20}));
    mine.StoreView(View(5, "Five", {10}));
    TipoVisteList theirs;
    ColonnaList t = View(1, "Theirs", {10});
    t.GetPageSetup().zoom = 75;
    TipoColonna shown = Col(10, "Shown", 444);
    shown.SetVisible(false);
    t.ReplaceColumn(shown);
    theirs.StoreView(t);
    theirs.StoreView(View(3, "Three", {10}));

    // Views are paired by id and columns by field number. Page setup, width and visibility come
    // from the other list, while view and column names stay. Column 20 of view 1 has no partner
    // and keeps its width of 100.
    mine.CopyDisplayFrom(theirs);
    ColonnaList out;
    mine.GetView(out, 1);
    EXPECT_EQ(out.GetPageSetup().zoom, 75);
    EXPECT_STREQ(out.GetName().CStr(), "One");
    TipoColonna c;
    out.GetColumn(10, c);
    EXPECT_EQ(c.GetDefinedWidth(), 444);
    EXPECT_FALSE(c.IsVisible());
    EXPECT_STREQ(c.GetName().CStr(), "F10");
    out.GetColumn(20, c);
    EXPECT_EQ(c.GetDefinedWidth(), 100);
    // View 5 has no counterpart: the fallback finds view 1 of theirs, whose id differs.
    mine.GetView(out, 5);
    // A zoom of 75 here would mean that the settings of their view 1 had come in through the
    // fallback.
    EXPECT_EQ(out.GetPageSetup().zoom, -100);
    out.GetColumn(10, c);
    EXPECT_EQ(c.GetDefinedWidth(), 100);
}

}  // namespace
