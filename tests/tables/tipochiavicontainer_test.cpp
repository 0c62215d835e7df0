/*
 * Exercises a hash index from key text to row number. Keys are added singly or by Rebuild from one
 * column of the rows, and the index does not follow later changes to those rows until it is
 * rebuilt. Lookups go through FindRow, or through a Table cursor whose current entry is reached
 * with a lock object.
 */
#include "tables/tipochiavicontainer.h"

#include "tables/righe.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

int RowOf(const TipoChiaviContainer& index, const char* key) {
    // -99 stands for "not found"; it has to differ from -1, which is the row a stale entry
    // reports.
    int row = -99;
    return index.FindRow(CStringA(key), row) ? row : -99;
}

// Every entry of the index, by a full walk in hash order.
std::map<std::string, int> Entries(TipoChiaviContainer& index) {
    std::map<std::string, int> out;
    Table table(index);
    for (bool on = table.First(); on; on = table.Next()) {
        TipoChiaveLock entry(table);
        // Equal keys would fall together in this map, so its size counts distinct keys.
        out[entry->key.CStr()] = entry->row;
    }
    return out;
}

TEST(TipoChiaviContainer, AddingAKeyTwiceKeepsTheFirstRow) {
    TipoChiaviContainer index;
    EXPECT_TRUE(index.AddKey(CStringA("1000"), 3));
    EXPECT_FALSE(index.AddKey(CStringA("1000"), 7));
    EXPECT_EQ(RowOf(index, "1000"), 3);
    EXPECT_EQ(index.Count(), 1u);
}

TEST(TipoChiaviContainer, KeysDifferingInCaseAreDifferentKeys) {
    TipoChiaviContainer index;
    EXPECT_TRUE(index.AddKey(CStringA("abc"), 1));
    EXPECT_TRUE(index.AddKey(CStringA("ABC"), 2));
    EXPECT_EQ(RowOf(index, "abc"), 1);
    EXPECT_EQ(RowOf(index, "ABC"), 2);
    EXPECT_EQ(RowOf(index, "Abc"), -99);
}

TEST(TipoChiaviContainer, ManyKeysShareTheBucketsAndAreAllFound) {
    TipoChiaviContainer index;
    for (int i = 0; i < 1000; ++i) {
        CStringA k;
        k.SetInt(i, true);
        ASSERT_TRUE(index.AddKey(k, i));
    }
    // The step of 37 samples keys from 0 up to 999, as 27 * 37 is 999.
    for (int i = 0; i < 1000; i += 37) EXPECT_EQ(RowOf(index, std::to_string(i).c_str()), i);
    EXPECT_EQ(Entries(index).size(), 1000u);
}

TEST(TipoChiaviContainer, RebuildFollowsChangedKeysAndDeletedRowsAndTheFirstRowWins) {
    RigaList rows;
    // X stands in rows 1 and 3 and is indexed at 1; the empty text in row 4 gets no entry.
    FillRows(rows, {1}, {{"A"}, {"X"}, {"C"}, {"X"}, {""}, {"E"}});
    TipoChiaviContainer index;
    index.Rebuild(rows, 1);
    EXPECT_EQ(Entries(index), (std::map<std::string, int>{{"A", 0}, {"X", 1}, {"C", 2}, {"E", 5}}));

    // Stale until rebuilt: the index still answers from the rows as they were.
    rows.SetCellText(0, 1, CStringA("B"));
    // The rows are now B, C, X, "", E, so after the next rebuild X is found at row 2, the one X
    // left.
    rows.RemoveRow(1);
    EXPECT_EQ(RowOf(index, "A"), 0);
    EXPECT_EQ(RowOf(index, "X"), 1);

    index.Rebuild(rows, 1);
    EXPECT_EQ(Entries(index), (std::map<std::string, int>{{"B", 0}, {"C", 1}, {"X", 2}, {"E", 4}}));
}

TEST(TipoChiaviContainer, RebuildKeepsTheEntryObjectsOfSurvivingKeys) {
    RigaList rows;
    FillRows(rows, {1}, {{"K"}, {"L"}});
    TipoChiaviContainer index;
    index.Rebuild(rows, 1);
    const CStringA key("L");
    const TipoChiave* before = nullptr;
    {
        Table table(index);
        ASSERT_TRUE(table.Find(&key));
        TipoChiaveLock entry(table);
        before = entry;
    }
    rows.RemoveRow(0);
    index.Rebuild(rows, 1);
    Table table(index);
    ASSERT_TRUE(table.Find(&key));
    TipoChiaveLock entry(table);
    EXPECT_EQ(static_cast<TipoChiave*>(entry), before);
    EXPECT_EQ(entry->row, 0);
}

TEST(TipoChiaviContainer, RemoveStaleEmptiesAnAllStaleIndexAndLeavesAFreshOne) {
    TipoChiaviContainer index;
    for (const char* k : {"a", "b", "c", "d"}) index.AddKey(CStringA(k), 1);
    index.RemoveStale();
    EXPECT_EQ(index.Count(), 4u);
    index.MarkAllStale();
    // Marking keeps the entries: the key is still found, but with row -1, until RemoveStale drops
    // it.
    EXPECT_EQ(RowOf(index, "c"), -1);
    index.RemoveStale();
    EXPECT_EQ(index.Count(), 0u);
    EXPECT_TRUE(Entries(index).empty());
}

TEST(TipoChiaviContainer, HashOfTheEmptyKeyIsZero) {
    const CStringA empty;
    EXPECT_EQ(TipoChiaviContainer::HashKey(&empty), 0u);
    const CStringA ab("ab");
    // Each step doubles the hash so far and XORs in the next character: 97, then 194 ^ 98 = 160.
    EXPECT_EQ(TipoChiaviContainer::HashKey(&ab), static_cast<u32>(('a' * 2) ^ 'b'));
}

}  // namespace
