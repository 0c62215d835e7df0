// Exercises a list of rows that FillRows builds and Cell and Column read back as plain strings.
// The tests go from single cells to whole rows, then to copying, exchanging, searching, counting
// and rewriting fields, and end with the chained digest. Expected digests are hashed here with
// Crypto++ alone, so a mistake in the program's own hashing can't appear on both sides. Rows count
// from 0, and a row outside the list has to be refused without touching the others.
#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1  // MD5 sits in the weak namespace
#include "tables/rigalist.h"

#include "tables/righe.h"

#include "base/lock.h"
#include "base/navigator.h"

#include <cryptopp/hex.h>
#include <cryptopp/md5.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// MD5 in lower-case hex straight from Crypto++, without the program's own helper.
std::string Md5Of(const std::string& bytes) {
    // Empty input stays empty instead of giving the MD5 of zero bytes, because the chain treats a
    // row without values and without an earlier link the same way.
    if (bytes.empty()) return "";
    CryptoPP::Weak::MD5 md5;
    std::string digest, hex;
    // The true pumps the whole input through within the constructor, so digest is complete on the
    // next line. The source owns the attached filters and deletes them.
    CryptoPP::StringSource(bytes, true,
                           new CryptoPP::HashFilter(md5, new CryptoPP::StringSink(digest)));
    CryptoPP::StringSource(digest, true, new CryptoPP::HexEncoder(new CryptoPP::StringSink(hex), false));
    return hex;
}

ContCampo FieldList(std::initializer_list<int> fields) {
    ContCampo list;
    // Tags only number the entries 1, 2, 3; the value under each tag is the field number. {3, 1,
    // 2} therefore means field 3 is hashed first.
    int tag = 1;
    for (int f : fields) {
        CStringA n;
        n.SetInt(f, true);
        list.SetField(tag++, n);
    }
    return list;
}

std::string Digest(const RigaList& rows, const ContCampo& fields, bool lockedOnly) {
    CStringA d = rows.ChainDigest(fields, lockedOnly);
    return d.HasText() ? d.CStr() : "";
}

TEST(RigaList, CellsAreReadAndWrittenByRowAndField) {
    RigaList rows;
    FillRows(rows, {1, 2}, {{"a", "b"}, {"c", ""}});
    EXPECT_EQ(Cell(rows, 1, 1), "c");
    // Writing answers 0 when the row exists and 2 when it doesn't. With two rows, index 2 is the
    // first one past the end.
    EXPECT_EQ(rows.SetCellText(1, 2, CStringA("d")), 0);
    EXPECT_EQ(Cell(rows, 1, 2), "d");
    EXPECT_EQ(rows.SetCellText(2, 2, CStringA("d")), 2);
    EXPECT_EQ(rows.SetCellEnteredText(-1, 2, CStringA("d")), 2);
    EXPECT_EQ(rows.CalcCell(5, 2, CStringA("1"), DecimalFormat(2, true), kCalcAdd), 2);
    // The old content shows that a failed read clears the output rather than leaving it alone.
    CStringA out("stale");
    EXPECT_FALSE(rows.GetCellText(2, 1, out));
    EXPECT_FALSE(out.HasText());
}

TEST(RigaList, SettingAnEmptyTextRemovesTheCell) {
    RigaList rows;
    FillRows(rows, {4}, {{"x"}});
    EXPECT_EQ(rows.SetCellText(0, 4, CStringA()), 0);
    CStringA out("stale");
    // The row still exists, so reading the removed cell succeeds with an empty text; false is the
    // answer for a missing row.
    EXPECT_TRUE(rows.GetCellText(0, 4, out));
    EXPECT_FALSE(out.HasText());
    EXPECT_FALSE(rows.HasAnyField(4, 0, 0));
}

TEST(RigaList, RowsFarFromBothEndsAreReached) {
    RigaList rows;
    for (int i = 0; i < 40; ++i) {
        TipoRiga r;
        CStringA n;
        n.SetInt(i, true);
        r.SetFieldText(1, n);
        rows.AddRow(r);
    }
    // The indexes take in both ends, the middle and points about a quarter of the way in, so a
    // lookup that is off by one from either side shows up.
    for (int i : {0, 9, 10, 11, 19, 20, 21, 30, 38, 39}) EXPECT_EQ(Cell(rows, i, 1), std::to_string(i));
}

TEST(RigaList, GetRowThenSetRowMakesTwoRowsEqualInEveryField) {
    RigaList rows;
    FillRows(rows, {1}, {{"a"}, {"b"}});
    TipoRiga first;
    ASSERT_TRUE(rows.GetRow(0, first));
    // These attributes aren't fields, so SetRow has to carry them over separately from the cell
    // texts.
    first.SetOriginalRow(8);
    int marker = 0;
    first.SetContext(&marker);
    first.SetStyle(120);
    ASSERT_TRUE(rows.SetRow(1, first));
    TipoRiga second;
    ASSERT_TRUE(rows.GetRow(1, second));
    EXPECT_EQ(Cell(rows, 1, 1), "a");
    EXPECT_EQ(second.GetOriginalRow(), 8);
    EXPECT_EQ(second.GetContext(), &marker);
    EXPECT_EQ(second.GetStyle(), 120);
    EXPECT_FALSE(rows.SetRow(2, first));
    EXPECT_FALSE(rows.GetRow(-1, second));
}

TEST(RigaList, CopiesAreDeepAndCarryTheNumbers) {
    RigaList rows;
    rows.SetTag(4);
    rows.SetListId(2);
    rows.SetExtra(9);
    FillRows(rows, {1}, {{"a"}, {"b"}});
    RigaList copy(rows);
    // The change goes into the copy, and the source must still read "a" afterwards.
    copy.SetCellText(0, 1, CStringA("z"));
    EXPECT_EQ(Cell(rows, 0, 1), "a");
    EXPECT_EQ(Column(copy, 1), (std::vector<std::string>{"z", "b"}));
    EXPECT_EQ(copy.GetTag(), 4);
    EXPECT_EQ(copy.GetListId(), 2);
    EXPECT_EQ(copy.GetExtra(), 9);

    RigaList assigned;
    FillRows(assigned, {1}, {{"old"}});
    // Assign drops the row that was there and takes over the list id, unlike AppendRows below,
    // which leaves the id at 1.
    assigned.Assign(rows);
    EXPECT_EQ(Column(assigned, 1), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(assigned.GetListId(), 2);

    RigaList appended;
    appended.SetListId(1);
    appended.AppendRows(rows);
    // Appending a list to itself must stop after the two rows it had at the start; a loop running
    // to the current end would chase the rows it adds.
    appended.AppendRows(appended);
    EXPECT_EQ(Column(appended, 1), (std::vector<std::string>{"a", "b", "a", "b"}));
    EXPECT_EQ(appended.GetListId(), 1);
}

TEST(RigaList, ExchangeTradesTheRowsThemselvesAndTheNumbers) {
    RigaList a, b;
    a.SetListId(1);
    a.SetOrderSaved(true);
    FillRows(a, {1}, {{"a"}, {"b"}, {"c"}});
    b.SetTag(7);
    FillRows(b, {1}, {{"x"}});
    // The address is kept to prove that the row moves over to b instead of being copied.
    const TipoRiga* first = a.RowAt(0);
    ASSERT_TRUE(a.Exchange(b));
    EXPECT_EQ(Column(a, 1), (std::vector<std::string>{"x"}));
    EXPECT_EQ(Column(b, 1), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(b.RowAt(0), first);  // the row itself, not a copy
    EXPECT_EQ(b.GetListId(), 1);
    EXPECT_TRUE(b.IsOrderSaved());
    EXPECT_EQ(a.GetTag(), 7);
    EXPECT_FALSE(a.IsOrderSaved());
    // Both lists go on as lists: rows added and removed where they now live.
    a.AddRow(TipoRiga());
    EXPECT_TRUE(b.RemoveRow(1));
    EXPECT_EQ(a.RowCount(), 2);
    EXPECT_EQ(Column(b, 1), (std::vector<std::string>{"a", "c"}));
}

TEST(RigaList, ExchangeIsRefusedWhileARowIsInUseOrAWalkIsUnderWay) {
    RigaList a, b;
    FillRows(a, {1}, {{"a"}});
    FillRows(b, {1}, {{"x"}, {"y"}});
    {
        // The open walk alone is the reason for this refusal, and it ends with the block.
        Ring walk(b);
        ASSERT_TRUE(walk.First());
        EXPECT_FALSE(a.Exchange(b));
    }
    std::optional<TipoRigaLock> pinned;
    {
        Ring walk(a);
        ASSERT_TRUE(walk.First());
        // The lock outlives the walk it was taken from, so the next refusal can come only from the
        // row in use. The optional lets it be built inside the block and released later by reset.
        pinned.emplace(walk);
    }
    EXPECT_FALSE(b.Exchange(a));
    pinned.reset();
    // A refused exchange leaves both lists whole, and the same exchange works once the lock is
    // gone.
    EXPECT_EQ(Column(a, 1), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Column(b, 1), (std::vector<std::string>{"x", "y"}));
    EXPECT_TRUE(a.Exchange(b));
}

TEST(RigaList, AssignWhereCopiesTheKeptRowsInOrderWithTheNumbers) {
    RigaList rows;
    rows.SetListId(2);
    FillRows(rows, {1}, {{"a"}, {"b"}, {"c"}, {"d"}});
    // The entered text is held beside the field text and has to be copied too. Dropping "b" moves
    // this row from index 2 to index 1.
    rows.RowAt(2)->SetEnteredText(1, "typed c");
    RigaList kept;
    FillRows(kept, {1}, {{"old"}});
    kept.AssignWhere(rows, [](const TipoRiga& row) { return row.FieldText(1) != "b"; });
    EXPECT_EQ(Column(kept, 1), (std::vector<std::string>{"a", "c", "d"}));
    EXPECT_EQ(kept.GetListId(), 2);
    CStringA typed;
    kept.RowAt(1)->GetEnteredText(1, typed);
    EXPECT_EQ(std::string(typed.CStr()), "typed c");
    EXPECT_NE(kept.RowAt(0), rows.RowAt(0));
    EXPECT_EQ(rows.RowCount(), 4);
}

TEST(RigaList, FindAndCountByValue) {
    RigaList rows;
    FillRows(rows, {3}, {{"x"}, {"y"}, {"x"}, {"x"}});
    // The odd start value shows that index is written in both cases: 1 when found, -1 when not.
    // Upper-case "X" doesn't match "x".
    int index = 99;
    EXPECT_TRUE(rows.FindRow(3, CStringA("y"), index));
    EXPECT_EQ(index, 1);
    EXPECT_FALSE(rows.FindRow(3, CStringA("X"), index));
    EXPECT_EQ(index, -1);
    EXPECT_EQ(rows.CountMatches(3, CStringA("x"), 0), 3);
    // Three rows match; a last argument of 1 or 2 ends the count there, while 0 counts them all.
    EXPECT_EQ(rows.CountMatches(3, CStringA("x"), 1), 1);
    EXPECT_EQ(rows.CountMatches(3, CStringA("x"), 2), 2);
    EXPECT_EQ(rows.CountMatches(0, CStringA(), 0), 0);
}

TEST(RigaList, CountRowsByState) {
    RigaList rows;
    FillRows(rows, {1}, {{"a"}, {"b"}, {"c"}, {""}});
    rows.SetRowMark(0, 2);
    rows.SetRowMark(1, 1);
    rows.SetRowMark(2, 2);
    TipoRiga r;
    // GetRow hands out a copy, so the new protection reaches the list only through SetRow.
    rows.GetRow(1, r);
    r.SetProtection(1);
    rows.SetRow(1, r);
    rows.GetRow(3, r);
    r.SetProtection(2);
    r.SetEnteredText(5, CStringA("typed"));
    rows.SetRow(3, r);
    struct Caso { int kind, field, expected; };
    // Kind 4 looks at the field: field 1 has text in three of the four rows, and field 5 only in
    // row 3, through its entered text. Kinds 5 and -1 count nothing.
    const Caso casi[] = {{0, 0, 2}, {1, 0, 1}, {2, 0, 1}, {3, 0, 1}, {4, 1, 3}, {4, 5, 1}, {5, 1, 0}, {-1, 1, 0}};
    for (const Caso& c : casi) EXPECT_EQ(rows.CountRows(c.kind, c.field), c.expected) << c.kind << "/" << c.field;
    EXPECT_TRUE(rows.IsRowUnprotected(0));
    EXPECT_FALSE(rows.IsRowUnprotected(1));
    // A row that doesn't exist is not reported as unprotected.
    EXPECT_FALSE(rows.IsRowUnprotected(9));
}

TEST(RigaList, ReplaceFieldValueChangesOnlyMatchingRows) {
    RigaList rows;
    FillRows(rows, {2}, {{"EUR"}, {"CHF"}, {"EUR"}});
    EXPECT_FALSE(rows.ReplaceFieldValue(2, CStringA("USD"), CStringA("GBP")));
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"EUR", "CHF", "EUR"}));
    EXPECT_TRUE(rows.ReplaceFieldValue(2, CStringA("EUR"), CStringA("GBP")));
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"GBP", "CHF", "GBP"}));
    // An empty replacement empties the cell and still counts as a change.
    EXPECT_TRUE(rows.ReplaceFieldValue(2, CStringA("CHF"), CStringA()));
    EXPECT_EQ(Column(rows, 2), (std::vector<std::string>{"GBP", "", "GBP"}));
}

TEST(RigaList, RenumberAndRemoveFieldInEveryRow) {
    RigaList rows;
    FillRows(rows, {6, 7}, {{"a", "b"}, {"c", "d"}});
    rows.RenumberField(6, 60);
    EXPECT_EQ(Column(rows, 60), (std::vector<std::string>{"a", "c"}));
    EXPECT_FALSE(rows.HasAnyField(6, 0, 0));
    EXPECT_TRUE(rows.RemoveField(7));
    EXPECT_FALSE(rows.HasAnyField(7, 0, 0));
    EXPECT_TRUE(rows.HasAnyField(60, 0, 0));
}

TEST(RigaList, ReformatNumberFieldRoundsAndKeepsEmptyCellsEmpty) {
    RigaList rows;
    FillRows(rows, {9}, {{"1.005"}, {""}, {"2.5"}, {"0"}});
    // "2.5" has to become "2", not "3", and in this call a zero comes out as an empty cell.
    rows.ReformatNumberField(9, DecimalFormat(0, false), false);
    EXPECT_EQ(Column(rows, 9), (std::vector<std::string>{"1", "", "2", ""}));
    // The first pass emptied this cell, so the zero must be put back to see it written as "0.00".
    rows.SetCellText(3, 9, CStringA("0"));
    rows.ReformatNumberField(9, DecimalFormat(2, true), true);
    EXPECT_EQ(Column(rows, 9), (std::vector<std::string>{"1.00", "", "2.00", "0.00"}));
}

TEST(RigaList, ChainDigestEqualsTheMd5ChainOfTheRowValues) {
    RigaList rows;
    FillRows(rows, {1, 2, 3}, {{"20050101", "Rent", "100.00"}, {"20050102", "", "5"}});
    const ContCampo fields = FieldList({3, 1, 2});
    // The values are joined in list order with no separator: field 3, then 1, then 2.
    const std::string link1 = Md5Of("100.0020050101Rent");
    // Field 2 is empty here and adds nothing; the earlier link goes behind the row's own values.
    // The last link is the result.
    const std::string link2 = Md5Of("520050102" + link1);
    EXPECT_EQ(Digest(rows, fields, false), link2);
}

TEST(RigaList, ChainDigestWithLockedOnlyTakesLockedRows) {
    RigaList rows;
    FillRows(rows, {1}, {{"a"}, {"b"}, {"c"}});
    const ContCampo fields = FieldList({1});
    EXPECT_EQ(Digest(rows, fields, true), "");
    TipoRiga r;
    rows.GetRow(1, r);
    r.SetProtection(2);
    rows.SetRow(1, r);
    // Rows that are passed over add no link, so "b" is hashed as if it stood alone.
    EXPECT_EQ(Digest(rows, fields, true), Md5Of("b"));
    EXPECT_EQ(Digest(RigaList(), fields, false), "");
}

TEST(RigaList, ChainDigestDependsOnOrderAndOnEveryEarlierValue) {
    RigaList ab, ba;
    FillRows(ab, {1}, {{"a"}, {"b"}, {"c"}});
    FillRows(ba, {1}, {{"b"}, {"a"}, {"c"}});
    const ContCampo fields = FieldList({1});
    const std::string original = Digest(ab, fields, false);
    EXPECT_NE(original, Digest(ba, fields, false));
    // Only the first row changes, yet the result must differ, as each link goes into the next one.
    ab.SetCellText(0, 1, CStringA("a2"));
    EXPECT_NE(original, Digest(ab, fields, false));
}

TEST(RigaList, ChainDigestRowWithoutValuesTakesTheChainAlone) {
    RigaList rows;
    // "skip" sits in field 2, which isn't among the hashed fields.
    FillRows(rows, {1, 2}, {{"", "skip"}, {"x", ""}, {"", ""}});
    const ContCampo fields = FieldList({1});
    // The first link is empty and so is its digest; the third hashes the chain text alone.
    EXPECT_EQ(Digest(rows, fields, false), Md5Of(Md5Of("x")));
}

TEST(RigaList, RemoveRowTakesOutOneRow) {
    RigaList rows;
    FillRows(rows, {1}, {{"a"}, {"b"}, {"c"}});
    EXPECT_TRUE(rows.RemoveRow(1));
    // Two rows are left after the first removal, so index 2 is already past the end.
    EXPECT_FALSE(rows.RemoveRow(2));
    EXPECT_EQ(Column(rows, 1), (std::vector<std::string>{"a", "c"}));
}

}  // namespace
