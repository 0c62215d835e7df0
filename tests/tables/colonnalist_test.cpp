/*
 * Builds small column lists and checks what each operation returns and leaves behind: field order,
 * widths, names and flags. ListOf makes a list from field numbers, and FieldsOf and HeadersOf read
 * one back in order, so that a whole result is compared in one line. Inserting refuses a field
 * number already in the list, but appending a list to another does not, so duplicates can exist
 * and deleting by number then takes the first match. Several tests preset an output variable to a
 * value the call must overwrite.
 */
#include "tables/colonnalist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TipoColonna Col(int field, const char* name, int width = 100) {
    return TipoColonna(CStringA(name), field, TipoDefCampo(TipoDefCampo::Text), width);
}

// Position -1 appends, so the list keeps the order of the numbers given. A refused insert marks
// the test as failed but the list is still returned, without that column.
ColonnaList ListOf(const std::vector<int>& fields) {
    ColonnaList list;
    for (int f : fields) {
        const std::string name = "C" + std::to_string(f);
        EXPECT_TRUE(list.InsertColumnAt(Col(f, name.c_str()), -1)) << f;
    }
    return list;
}

// The walk ends when GetFieldNumberAt returns false for the position past the last column, so an
// empty list gives an empty vector.
std::vector<int> FieldsOf(const ColonnaList& list) {
    std::vector<int> fields;
    int f = 0;
    for (int i = 0; list.GetFieldNumberAt(i, f); ++i) fields.push_back(f);
    return fields;
}

std::vector<std::string> HeadersOf(const ColonnaList& list) {
    std::vector<std::string> headers;
    TipoColonna c;
    for (int i = 0; list.GetColumnAt(i, c); ++i) headers.emplace_back(c.GetHeader().CStr());
    return headers;
}

TEST(ColonnaList, FreeFieldNumberIsTheFirstUserNumberNotInUse) {
    EXPECT_EQ(ListOf({}).GetFreeFieldNumber(), 512);
    // 512 and 513 are taken, so the gap at 514 is the answer, not 516 after the highest number.
    EXPECT_EQ(ListOf({512, 513, 515}).GetFreeFieldNumber(), 514);
    // Numbers outside the user range do not count.
    EXPECT_EQ(ListOf({10, 511, 8192, 8193}).GetFreeFieldNumber(), 512);
}

TEST(ColonnaList, FreeFieldNumberOfAFullListIsMinusOne) {
    ColonnaList list;
    {
        // Appended through a creator: InsertColumnAt's duplicate test would make this quadratic.
        TipoColonnaCreator creator(list);
        // Placement new with the creator constructs each column directly as a new element of the
        // list.
        for (int f = 512; f <= 8191; ++f) new (creator) TipoColonna(Col(f, "x"));
    }
    // All 7680 user numbers from 512 to 8191 are now in use, so none is free until one column is
    // deleted.
    ASSERT_EQ(list.GetColumnCount(), 8191 - 512 + 1);
    EXPECT_EQ(list.GetFreeFieldNumber(), -1);
    list.DeleteColumn(8191);
    EXPECT_EQ(list.GetFreeFieldNumber(), 8191);
}

TEST(ColonnaList, InsertRefusesFieldZeroNegativeAndDuplicates) {
    ColonnaList list = ListOf({10, 20});
    // Positions -1 and 0 are both valid for an insert, so these three refusals come from the field
    // number alone.
    EXPECT_FALSE(list.InsertColumnAt(Col(0, "zero"), -1));
    EXPECT_FALSE(list.InsertColumnAt(Col(-3, "neg"), 0));
    EXPECT_FALSE(list.InsertColumnAt(Col(20, "again"), 0));
    EXPECT_EQ(FieldsOf(list), (std::vector<int>{10, 20}));
    EXPECT_TRUE(list.InsertColumnAt(Col(5, "first"), 0));
    EXPECT_TRUE(list.InsertColumnAfter(Col(15, "mid"), 10));
    // No column has field 12345, and the new column then goes to the end instead of being refused.
    EXPECT_TRUE(list.InsertColumnAfter(Col(99, "end"), 12345));
    EXPECT_EQ(FieldsOf(list), (std::vector<int>{5, 10, 15, 20, 99}));
}

TEST(ColonnaList, TempColumnsOnlyInTheirRange) {
    ColonnaList list;
    const TipoDefCampo num(TipoDefCampo::Number);
    // 8192 and 8197 lie just outside the range and 8193 and 8196 are its two ends. The second try
    // with 8193 fails because that column is already there.
    EXPECT_FALSE(list.AddTempColumn(8192, num));
    EXPECT_FALSE(list.AddTempColumn(8197, num));
    EXPECT_TRUE(list.AddTempColumn(8193, num));
    EXPECT_FALSE(list.AddTempColumn(8193, num));
    EXPECT_TRUE(list.AddTempColumn(8196, num));
    TipoColonna c;
    ASSERT_TRUE(list.GetColumn(8193, c));
    EXPECT_STREQ(c.GetName().CStr(), "TEMP1");
    EXPECT_STREQ(c.GetXmlName().CStr(), "TEMP1");
    EXPECT_STREQ(c.GetHeader().CStr(), "temp1");
    EXPECT_STREQ(c.GetDescription().CStr(), "temp1");
    EXPECT_EQ(c.GetDefinedWidth(), 400);
    EXPECT_EQ(c.GetAlignment(), TipoColonna::AlignRight);
    EXPECT_EQ(c.GetFieldDef().GetType(), TipoDefCampo::Number);
}

TEST(ColonnaList, WidthSumsPercentsAndScaling) {
    struct Case { std::vector<int> widths; std::vector<double> percents; };
    // Each share is width * 100 / total with the fraction dropped: 1 of 200 is 0.5 and gives 0,
    // 199 of 200 is 99.5 and gives 99. A total of zero must give zero shares, not a division by
    // zero.
    const Case cases[] = {
        {{100, 100, 100}, {33, 33, 33}},  // integer division: the shares need not reach 100
        {{0, 0}, {0, 0}},
        {{50, 150}, {25, 75}},
        {{1, 199}, {0, 99}},
    };
    for (const Case& c : cases) {
        ColonnaList list;
        int total = 0;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            // Fields are numbered from 1 because an insert with field 0 is refused.
            list.InsertColumnAt(Col(static_cast<int>(i) + 1, "w", c.widths[i]), -1);
            total += c.widths[i];
        }
        EXPECT_EQ(list.GetTotalWidth(), total);
        list.ComputeWidthPercents();
        TipoColonna col;
        for (size_t i = 0; i < c.widths.size(); ++i) {
            ASSERT_TRUE(list.GetColumnAt(static_cast<int>(i), col));
            EXPECT_EQ(col.GetWidthPercent(), c.percents[i]) << "width " << c.widths[i] << " of " << total;
        }
    }
}

TEST(ColonnaList, ScaleWidthsTruncatesTowardZero) {
    ColonnaList list;
    list.InsertColumnAt(Col(1, "a", 201), -1);
    list.InsertColumnAt(Col(2, "b", 3), -1);
    // 201 * 0.5 is 100.5 and becomes 100; 3 * 0.5 is 1.5 and becomes 1. Only the current width
    // changes: the defined width stays 201.
    list.ScaleWidths(0.5L);
    TipoColonna c;
    list.GetColumnAt(0, c);
    EXPECT_EQ(c.GetWidth(), 100);
    EXPECT_EQ(c.GetDefinedWidth(), 201);
    list.GetColumnAt(1, c);
    EXPECT_EQ(c.GetWidth(), 1);
}

// Widths come from document files; values at the ends of the int range must neither wrap
// the sum nor overflow the scaled width.
TEST(ColonnaList, WidthsAtTheEndsOfTheRangeStayInRange) {
    constexpr int kMax = 2147483647;
    ColonnaList list;
    list.InsertColumnAt(Col(1, "a", kMax), -1);
    list.InsertColumnAt(Col(2, "b", kMax), -1);
    // The true sum is twice kMax, so the total is held at the largest int.
    EXPECT_EQ(list.GetTotalWidth(), kMax);
    list.ComputeWidthPercents();
    TipoColonna c;
    ASSERT_TRUE(list.GetColumnAt(1, c));
    // The share has to come from the unclamped sum: dividing by the clamped total would give 100
    // for each column instead of 50.
    EXPECT_EQ(c.GetWidthPercent(), 50);
    list.ScaleWidths(2.0L);
    ASSERT_TRUE(list.GetColumnAt(0, c));
    EXPECT_EQ(c.GetWidth(), kMax);

    ColonnaList negative;
    negative.InsertColumnAt(Col(1, "a", -kMax), -1);
    negative.InsertColumnAt(Col(2, "b", -kMax), -1);
    // The smallest int is written as -kMax - 1 because 2147483648 does not fit an int literal. The
    // sum, -2 * kMax, lies below it and is held there.
    EXPECT_EQ(negative.GetTotalWidth(), -kMax - 1);
    negative.ScaleWidths(2.0L);
    ASSERT_TRUE(negative.GetColumnAt(0, c));
    EXPECT_EQ(c.GetWidth(), -kMax - 1);
}

TEST(ColonnaList, SortByFieldNumberIsNaturalAndDescending) {
    ColonnaList from = ListOf({600, 10, 512});
    // The view number and name are set only so that the checks below can show that sorting by
    // field number drops them.
    from.SetViewId(7);
    from.SetName(CStringA("Mine"), true);
    const ColonnaList sorted = ColonnaList::SortColumns(from, ColonnaList::ByFieldNumber);
    EXPECT_EQ(FieldsOf(sorted), (std::vector<int>{600, 512, 10}));
    // The result is a plain list, not a copy of from's view.
    EXPECT_EQ(sorted.GetViewId(), 0);
    EXPECT_FALSE(sorted.GetName().HasText());
    EXPECT_FALSE(sorted.GetPageSetup().header1.HasText());
    // Sorting returns a new list and leaves the source in its own order.
    EXPECT_EQ(FieldsOf(from), (std::vector<int>{600, 10, 512}));
}

TEST(ColonnaList, SortByHeaderIgnoresCaseAndKeepsEqualKeysInOrder) {
    ColonnaList from;
    from.InsertColumnAt(Col(1, "Date"), -1);
    from.InsertColumnAt(Col(2, "amount"), -1);
    from.InsertColumnAt(Col(3, "Account"), -1);
    from.InsertColumnAt(Col(4, "AMOUNT"), -1);
    from.InsertColumnAt(Col(5, "Item2"), -1);
    from.InsertColumnAt(Col(6, "Item10"), -1);
    const ColonnaList sorted = ColonnaList::SortColumns(from, ColonnaList::ByHeader);
    // Digits compare as numbers, so Item10 ranks above Item2 and comes first in descending order.
    // The two spellings of amount are equal without case and keep their insertion order, field 2
    // before field 4, even though the sort is descending.
    EXPECT_EQ(HeadersOf(sorted),
              (std::vector<std::string>{"Item10", "Item2", "Date", "amount", "AMOUNT", "Account"}));
    EXPECT_EQ(FieldsOf(ColonnaList::SortColumns(from, ColonnaList::ByXmlName)),
              (std::vector<int>{6, 5, 1, 2, 4, 3}));
}

TEST(ColonnaList, SortByAnyOtherKeyIsAFullCopy) {
    ColonnaList from = ListOf({3, 1, 2});
    from.SetViewId(1001);
    // None of these keys selects a sort, so the order stays 3, 1, 2 and, unlike in a sorted
    // result, the view number is kept.
    for (int key : {0, 5, 8, 10}) {
        const ColonnaList copy = ColonnaList::SortColumns(from, key);
        EXPECT_EQ(FieldsOf(copy), (std::vector<int>{3, 1, 2})) << key;
        EXPECT_EQ(copy.GetViewId(), 1001) << key;
    }
}

TEST(ColonnaList, RemoveHiddenColumnsKeepsTheVisibleInOrder) {
    ColonnaList list = ListOf({1, 2, 3, 4, 5});
    for (int f : {1, 3, 4}) EXPECT_TRUE(list.SetColumnVisible(f, false));
    // Hiding a field that the list does not have reports false.
    EXPECT_FALSE(list.SetColumnVisible(77, false));
    list.RemoveHiddenColumns();
    EXPECT_EQ(FieldsOf(list), (std::vector<int>{2, 5}));
    list.SetColumnVisible(5, false);
    list.SetColumnVisible(2, false);
    // Removing the last visible columns is allowed and leaves an empty list.
    list.RemoveHiddenColumns();
    EXPECT_EQ(list.GetColumnCount(), 0);
}

TEST(ColonnaList, SwapExchangesWholeColumns) {
    ColonnaList list = ListOf({1, 2, 3});
    EXPECT_TRUE(list.SwapColumns(0, 2));
    EXPECT_EQ(FieldsOf(list), (std::vector<int>{3, 2, 1}));
    EXPECT_EQ(HeadersOf(list), (std::vector<std::string>{"C3", "C2", "C1"}));
    // Swap takes positions, not field numbers: 3 is one past the end of three columns. A refused
    // swap leaves the list as it was.
    EXPECT_FALSE(list.SwapColumns(0, 3));
    EXPECT_FALSE(list.SwapColumns(-1, 0));
    EXPECT_EQ(FieldsOf(list), (std::vector<int>{3, 2, 1}));
}

TEST(ColonnaList, LookupsByNameAreExactAndByFirstMatch) {
    ColonnaList list;
    TipoColonna a = Col(10, "Amount");
    // Both names start out as AMOUNT, made from the text given to the constructor. Changing the
    // XML name here makes the two lookups below give different answers.
    a.SetXmlName(CStringA("SUM"));
    list.InsertColumnAt(a, -1);
    list.InsertColumnAt(Col(20, "Amount"), -1);  // same name, later
    int field = -1;
    EXPECT_TRUE(list.FindFieldByName(CStringA("AMOUNT"), field));
    EXPECT_EQ(field, 10);
    EXPECT_FALSE(list.FindFieldByName(CStringA("amount"), field));
    // A failed lookup sets the output to 0, so the 10 found before does not survive it.
    EXPECT_EQ(field, 0);
    // Field 10 now has SUM as its XML name, so the first match for AMOUNT is field 20.
    EXPECT_TRUE(list.FindFieldByXmlName(CStringA("AMOUNT"), field));
    EXPECT_EQ(field, 20);
    EXPECT_TRUE(list.FindFieldByXmlName(CStringA("SUM"), field));
    EXPECT_EQ(field, 10);
    EXPECT_FALSE(list.FindFieldByName(CStringA("SUM"), field));
}

TEST(ColonnaList, ProtectionAndPositionLookups) {
    ColonnaList list = ListOf({10, 20});
    TipoColonna c = Col(20, "p");
    c.SetProtected(true);
    // The column to replace is found by its field number. With no such field the call reports
    // false and adds nothing, as the search for 30 at the end confirms.
    EXPECT_TRUE(list.ReplaceColumn(c));
    EXPECT_FALSE(list.ReplaceColumn(Col(30, "none")));
    EXPECT_FALSE(list.IsColumnProtectedAt(0));
    EXPECT_TRUE(list.IsColumnEditableAt(0));
    EXPECT_TRUE(list.IsColumnProtectedAt(1));
    EXPECT_FALSE(list.IsColumnEditableAt(1));
    // A position past the end is neither protected nor editable, so one answer cannot be taken as
    // the opposite of the other.
    EXPECT_FALSE(list.IsColumnProtectedAt(2));
    EXPECT_FALSE(list.IsColumnEditableAt(2));
    int index = -1;
    EXPECT_TRUE(list.FindColumn(20, index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(list.FindColumn(30, index));
}

TEST(ColonnaList, DecimalFormatOfAMissingFieldClearsTheDecimals) {
    ColonnaList list;
    TipoDefCampo amount(TipoDefCampo::Amount);
    amount.SetDecimalFormat(2, false);
    list.InsertColumnAt(TipoColonna(CStringA("Amount"), 12, amount, 200), -1);
    // Starts from a format that differs from the column's, so that a call that left it untouched
    // would be noticed.
    DecimalFormat f(5, true);
    EXPECT_TRUE(list.GetDecimalFormat(12, f));
    EXPECT_EQ(f, DecimalFormat(2, false));
    f = DecimalFormat(5, true);
    EXPECT_FALSE(list.GetDecimalFormat(13, f));
    EXPECT_EQ(f.decimals, 0);
}

TEST(ColonnaList, UpdatesByFieldNumber) {
    ColonnaList list = ListOf({10});
    TipoColonna display = Col(10, "New header", 333);
    display.SetName(CStringA("other"), true);
    display.SetVisible(false);
    // With false as the second argument the header and width are taken over but the visible flag
    // is not; with true, below, the flag is copied too.
    list.UpdateColumnDisplay(display, false);
    TipoColonna c;
    list.GetColumn(10, c);
    EXPECT_STREQ(c.GetHeader().CStr(), "New header");
    EXPECT_EQ(c.GetDefinedWidth(), 333);
    EXPECT_STREQ(c.GetName().CStr(), "C10");  // names are not display
    EXPECT_TRUE(c.IsVisible());
    list.UpdateColumnDisplay(display, true);
    list.GetColumn(10, c);
    EXPECT_FALSE(c.IsVisible());

    TipoColonna def = Col(10, "ignored");
    def.SetName(CStringA("net amount"), false);
    def.SetXmlName(CStringA("net.amount"));
    def.SetFieldDef(TipoDefCampo(TipoDefCampo::Amount));
    list.UpdateColumnDefinition(def);
    list.GetColumn(10, c);
    // Names are stored in upper case, with the space and the dot each turned into an underscore.
    EXPECT_STREQ(c.GetName().CStr(), "NET_AMOUNT");
    EXPECT_STREQ(c.GetXmlName().CStr(), "NET_AMOUNT");
    EXPECT_EQ(c.GetFieldDef().GetType(), TipoDefCampo::Amount);
    // A definition update changes names and type but leaves the header, the counterpart of the
    // display update above.
    EXPECT_STREQ(c.GetHeader().CStr(), "New header");

    // Missing columns are appended: hidden for a definition, as they are for a display.
    list.UpdateColumnDefinition(Col(11, "def"));
    list.UpdateColumnDisplay(Col(12, "disp"), false);
    EXPECT_EQ(FieldsOf(list), (std::vector<int>{10, 11, 12}));
    list.GetColumn(11, c);
    EXPECT_FALSE(c.IsVisible());
    list.GetColumn(12, c);
    EXPECT_TRUE(c.IsVisible());
}

TEST(ColonnaList, CopiesAreDeepAndCarryTheViewAttributes) {
    ColonnaList a(CStringA("Overview"));
    EXPECT_TRUE(a.IsSystemView());
    // A list constructed with a name is a system view and takes that name as its first page header
    // as well.
    EXPECT_STREQ(a.GetPageSetup().header1.CStr(), "Overview");
    a.SetViewId(3);
    a.SetExtraValue(42);
    a.InsertColumnAt(Col(1, "one"), -1);
    ColonnaList b(a);
    b.InsertColumnAt(Col(2, "two"), -1);
    b.SetColumnVisible(1, false);
    // b gained a column and hid field 1 after the copy; a must show neither change, which proves
    // that the columns are not shared.
    EXPECT_EQ(FieldsOf(a), (std::vector<int>{1}));
    TipoColonna c;
    a.GetColumn(1, c);
    EXPECT_TRUE(c.IsVisible());
    EXPECT_EQ(b.GetViewId(), 3);
    EXPECT_EQ(b.GetExtraValue(), 42);
    EXPECT_STREQ(b.GetName().CStr(), "Overview");

    a = b;
    EXPECT_EQ(FieldsOf(a), (std::vector<int>{1, 2}));
    const ColonnaList& same = a;
    // Self-assignment must not empty the list before reading it. Going through a reference keeps
    // compilers from warning about a = a.
    a = same;
    EXPECT_EQ(FieldsOf(a), (std::vector<int>{1, 2}));
    a.AppendColumns(a);  // no duplicate test, and no endless walk
    EXPECT_EQ(FieldsOf(a), (std::vector<int>{1, 2, 1, 2}));
    EXPECT_TRUE(a.DeleteColumn(1));  // the first match only
    EXPECT_EQ(FieldsOf(a), (std::vector<int>{2, 1, 2}));
}

}  // namespace
