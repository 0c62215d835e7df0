/*
 * Checks a table row that holds two records per field number, the value and the text as entered,
 * beside attributes such as kind, line count and style. FullRow fills one row, and
 * ExpectSameAttributes compares it with a copy or an assigned row. The other tests start from a
 * new row and follow single operations on it, reading fields back through Value and Entered.
 */
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A field without text reads as "". The HasText test comes first because a std::string must not be
// built from a null pointer.
std::string Value(const TipoRiga& row, int field) {
    CStringA out;
    row.GetFieldText(field, out);
    return out.HasText() ? out.CStr() : "";
}

std::string Entered(const TipoRiga& row, int field) {
    CStringA out;
    row.GetEnteredText(field, out);
    return out.HasText() ? out.CStr() : "";
}

// Field 5 gets "abc" as value and "ABC" as entered text, so a copy that mixes up the two records
// is noticed. The context stays unset; tests that need one set it themselves.
TipoRiga FullRow() {
    TipoRiga row;
    row.SetKind(2);
    row.SetExtra(7);
    row.SetText(CStringA("note"));
    row.SetLines(3);
    row.SetExtra2(9);
    row.SetFieldText(5, CStringA("abc"));
    row.SetEnteredText(5, CStringA("ABC"));
    row.SetProtection(2);
    row.SetMark(1);
    row.SetPageBreak(true);
    row.SetStyle(0x400);
    row.SetOriginalRow(12);
    return row;
}

// Looks at field 5 only, the one FullRow fills, and leaves out the context, which copying and
// assignment treat differently.
void ExpectSameAttributes(const TipoRiga& a, const TipoRiga& b) {
    EXPECT_EQ(a.GetKind(), b.GetKind());
    EXPECT_EQ(a.GetExtra(), b.GetExtra());
    EXPECT_EQ(std::string(a.GetText().CStr()), std::string(b.GetText().CStr()));
    // The stored count is compared because GetLines gives 1 for both 0 and 1 and would hide that
    // difference.
    EXPECT_EQ(a.GetStoredLines(), b.GetStoredLines());
    EXPECT_EQ(a.GetExtra2(), b.GetExtra2());
    EXPECT_EQ(Value(a, 5), Value(b, 5));
    EXPECT_EQ(Entered(a, 5), Entered(b, 5));
    EXPECT_EQ(a.GetProtection(), b.GetProtection());
    EXPECT_EQ(a.GetStatus(), b.GetStatus());
    EXPECT_EQ(a.HasPageBreak(), b.HasPageBreak());
    EXPECT_EQ(a.GetStyle(), b.GetStyle());
    EXPECT_EQ(a.GetOriginalRow(), b.GetOriginalRow());
}

TEST(TipoRiga, NewRowIsEmptyWithoutSourceRow) {
    TipoRiga row;
    EXPECT_EQ(row.GetKind(), 0u);
    EXPECT_EQ(row.GetOriginalRow(), -1);
    EXPECT_EQ(row.GetContext(), nullptr);
    EXPECT_EQ(row.GetLines(), 1);
    EXPECT_FALSE(row.HasAnyField(1, 2, 3));
}

TEST(TipoRiga, CopyTakesEveryFieldButTheContextWhichIsGiven) {
    TipoRiga from = FullRow();
    int marker = 0;
    from.SetContext(&marker);
    TipoRiga plain(from);
    ExpectSameAttributes(plain, from);
    EXPECT_EQ(plain.GetContext(), nullptr);
    int other = 0;
    TipoRiga withContext(from, &other);
    EXPECT_EQ(withContext.GetContext(), &other);
}

TEST(TipoRiga, AssignmentCopiesTheContextToo) {
    TipoRiga from = FullRow();
    int marker = 0;
    from.SetContext(&marker);
    TipoRiga to;
    to = from;
    ExpectSameAttributes(to, from);
    EXPECT_EQ(to.GetContext(), &marker);
}

TEST(TipoRiga, LinesZeroAndOneBothMeanOneLine) {
    TipoRiga row;
    row.SetLines(0);
    EXPECT_EQ(row.GetLines(), 1);
    row.SetLines(1);
    EXPECT_EQ(row.GetLines(), 1);
    row.SetLines(4);
    EXPECT_EQ(row.GetLines(), 4);
}

TEST(TipoRiga, SetMarkReportsOnlyAChange) {
    TipoRiga row;
    EXPECT_FALSE(row.SetMark(0));
    EXPECT_TRUE(row.SetMark(2));
    EXPECT_EQ(row.GetStatus(), 2);
    EXPECT_FALSE(row.SetMark(2));
}

TEST(TipoRiga, CalcFieldDropsTheEnteredTextEvenWhenTheValueStays) {
    TipoRiga row;
    row.SetFieldText(7, CStringA("1.25"));
    row.SetEnteredText(7, CStringA("1,25"));
    // An empty operand returns 0 and leaves 1.25, yet the entered "1,25" is gone, so 0 does not
    // mean that the row is untouched.
    EXPECT_EQ(row.CalcField(7, CStringA(""), DecimalFormat(2, true), kCalcAdd), 0);
    EXPECT_EQ(Value(row, 7), "1.25");
    EXPECT_EQ(Entered(row, 7), "");
}

TEST(TipoRiga, CalcFieldAddsSubtractsAndRemovesAtZero) {
    TipoRiga row;
    row.SetFieldText(7, CStringA("1.25"));
    row.CalcField(7, CStringA("2.5"), DecimalFormat(2, true), kCalcAdd);
    EXPECT_EQ(Value(row, 7), "3.75");
    // 3.75 - 3.75 gives zero, which removes the field instead of storing a zero text.
    row.CalcField(7, CStringA("3.75"), DecimalFormat(2, true), kCalcSubtract);
    EXPECT_EQ(Value(row, 7), "");
    EXPECT_FALSE(row.HasAnyField(7, 0, 0));
}

TEST(TipoRiga, RenumberAndRemoveWorkOnBothRecords) {
    TipoRiga row;
    row.SetFieldText(3, CStringA("v"));
    row.SetEnteredText(3, CStringA("t"));
    row.RenumberField(3, 30);
    EXPECT_EQ(Value(row, 30), "v");
    EXPECT_EQ(Entered(row, 30), "t");
    EXPECT_EQ(Value(row, 3), "");
    row.RemoveField(30);
    // HasAnyField looks at both records, so one false shows that value and entered text are both
    // gone.
    EXPECT_FALSE(row.HasAnyField(30, 0, 0));
}

TEST(TipoRiga, HasAnyFieldLooksAtEnteredTextsToo) {
    TipoRiga row;
    row.SetEnteredText(4, CStringA("typed"));
    EXPECT_TRUE(row.HasAnyField(1, 4, 9));
    EXPECT_FALSE(row.HasAnyField(1, 2, 3));
}

TEST(TipoRiga, CopyFieldCopiesTheValueOrItsAbsence) {
    TipoRiga from, to;
    from.SetFieldText(2, CStringA("x"));
    to.SetFieldText(3, CStringA("y"));
    to.CopyField(2, from);
    // The source has no field 3, so the copy removes the "y" already there.
    to.CopyField(3, from);
    EXPECT_EQ(Value(to, 2), "x");
    EXPECT_EQ(Value(to, 3), "");
}

}  // namespace
