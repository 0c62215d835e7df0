/*
 * Checks that a row id column and a code column go in after those a list already holds, and that a
 * null list is accepted.
 */
#include "documents/systemcolumns.h"

#include "base/loadresstring.h"
#include "platform/res.h"
#include "support/textprint.h"
#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"
#include "support/programstrings.h"

#include <gtest/gtest.h>

TEST(SystemColumns, RowIdAndAnAlwaysProtectedSysCodAreAppended) {
    ProgramStrings strings;
    ColonnaList cols;
    cols.InsertColumnAt(TipoColonna("First", 5, TipoDefCampo(), 300), -1);
    // With a first argument of 0 the new fields are numbered 1 and 2; the 5 of the column already
    // there plays no part.
    AddRowIdSysCodColumns(0, &cols);
    ASSERT_EQ(cols.GetColumnCount(), 3);
    TipoColonna rowId, sysCod;
    ASSERT_TRUE(cols.GetColumnAt(1, rowId));
    ASSERT_TRUE(cols.GetColumnAt(2, sysCod));
    EXPECT_EQ(rowId.GetFieldNumber(), 1);
    EXPECT_EQ(rowId.GetHeader(), CStringA("RowID"));
    EXPECT_FALSE(rowId.IsAlwaysProtected());
    EXPECT_EQ(rowId.GetFieldDef().GetType(), TipoDefCampo::Text);
    EXPECT_EQ(sysCod.GetFieldNumber(), 2);
    EXPECT_EQ(sysCod.GetHeader(), CStringA("SysCod"));
    EXPECT_TRUE(sysCod.IsAlwaysProtected());
    AddRowIdSysCodColumns(0, nullptr);  // nothing to add to
}
