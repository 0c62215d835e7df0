// Row helpers over the shared accounting columns.
#include "accounting/accountingrows.h"

#include "accounting/accountingcolumns.h"
#include "accounting/tableids.h"
#include "base/msgmgr.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "support/scriptedui.h"
#include "support/stdstring.h"
#include "support/testdocument.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Goes through a CStringA because GetFieldText fills an out parameter; the std::string returned is
// what the expectations compare and print.
std::string Field(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return S(text);
}

// A field left out of the list is never set, and the cases below use that as their missing value.
TipoRiga Row(std::initializer_list<std::pair<int, const char*>> cells) {
    TipoRiga row;
    for (const auto& [field, text] : cells) row.SetFieldText(field, text);
    return row;
}

}  // namespace

TEST(AccountingRows, ClearVatColumnsRemovesFields25To34Only) {
    RigaList rows;
    TipoRiga row;
    // Fields 24 and 35 stand just outside the cleared range, so a bound wrong by one at either end
    // fails.
    for (int field = 24; field <= 35; ++field) row.SetFieldText(field, "x");
    // Two rows, so that clearing only the first would be noticed.
    rows.AddRow(row);
    rows.AddRow(row);
    ClearVatColumns(rows);
    for (int r = 0; r < 2; ++r) {
        rows.GetRow(r, row);
        for (int field = 24; field <= 35; ++field)
            EXPECT_EQ(Field(row, field), field == 24 || field == 35 ? "x" : "") << field;
    }
}

TEST(AccountingRows, TheValueDateTakesTheDocumentDateOnlyWhenItHasNone) {
    struct Caso {
        const char* docDate;
        const char* valueDate;
        const char* want;
    };
    // The four combinations of filled and empty dates; where both are filled, the value date wins.
    const Caso casi[] = {
        {"20260110", "", "20260110"},
        {"20260110", "20260201", "20260201"},
        {"", "", ""},
        {"", "20260201", "20260201"},
    };
    for (const Caso& c : casi) {
        TipoRiga row = Row({{15, c.docDate}, {18, c.valueDate}});
        FillValueDateFromDocDate(row);
        EXPECT_EQ(Field(row, 18), c.want) << c.docDate << "/" << c.valueDate;
        // The document date is copied, not moved: field 15 must still hold it afterwards.
        EXPECT_EQ(Field(row, 15), c.docDate);
    }
}

TEST(AccountingRows, AnEqualVatCodeIsDroppedSilentlyAndADifferentOneJoinsWithAMessage) {
    ProgramStrings strings;
    ScriptedUi ui;
    MsgMgr messages;
    // MergeVatCodeRow is given no message manager, so the one whose messages are counted has to be
    // installed before the calls.
    ScopedInstall<MsgMgr> installed(&messages);
    messages.SetShowDialogs(false);
    TestDocument doc;
    KDTabDati table(&doc, kIdVatCodes);
    table.SetKeyColumn(11);
    table.GetRows().AddRow(Row({{11, "V8"}, {15, "1"}, {16, "8.00"}, {17, "2200"}}));

    struct Caso {
        TipoRiga row;
        bool merged;
    };
    // The first row differs from the stored V8 only in field 12, which does not count. The next
    // three each change one field that does: 16, 17, then 15 left unset. V2 is a new code and
    // joins without a message.
    const Caso casi[] = {
        {Row({{11, "V8"}, {15, "1"}, {16, "8.00"}, {17, "2200"}, {12, "other text"}}), false},
        {Row({{11, "V8"}, {15, "1"}, {16, "7.70"}, {17, "2200"}}), true},
        {Row({{11, "V8"}, {15, "1"}, {16, "8.00"}, {17, "2201"}}), true},
        {Row({{11, "V8"}, {16, "8.00"}, {17, "2200"}}), true},
        {Row({{11, "V2"}, {16, "2.50"}}), true},
    };
    int expectedMessages = 0;
    for (const Caso& c : casi) {
        TipoRiga row = c.row;
        EXPECT_EQ(MergeVatCodeRow(table, row), c.merged) << Field(row, 11) << Field(row, 16);
        // A true result alone does not tell a new code from a differing one; only V8 is stored
        // beforehand, so a merged V8 must have differed.
        const bool differs = c.merged && Field(row, 11) == "V8";
        if (differs) ++expectedMessages;
        // Messages pile up over the cases, giving counts of 0, 1, 2, 3, 3. ASSERT stops the test
        // before message 0 is read from an empty list.
        ASSERT_EQ(messages.GetMessageCount(), expectedMessages);
        if (differs) {
            const std::string text = S(messages.GetMessage(0)->text);
            EXPECT_NE(text.find("V8"), std::string::npos) << text;
            EXPECT_NE(text.find("Merge: VAT code equal but values differ"), std::string::npos) << text;
            EXPECT_EQ(messages.GetMessage(0)->pos.GetRow(), 1);
        }
    }
}

TEST(AccountingRows, AnAccountAlreadyThereByKeyOrGroupIsDropped) {
    TestDocument doc;
    for (int id : {kIdAccounts, kIdOldAccounts}) {
        KDTabDati table(&doc, id);
        // Key and group sit in separate rows, so each match is tested by itself, and each stored
        // row has one of the two fields unset.
        table.GetRows().AddRow(Row({{11, "1000"}}));
        table.GetRows().AddRow(Row({{10, "G1"}}));
        struct Caso {
            TipoRiga row;
            bool merged;
        };
        // One match is enough: 1001 is a new key, yet with G1 the row is dropped. Unset fields
        // must not match each other, or the lone 1001, the lone G2 and the empty row would be
        // dropped too.
        const Caso casi[] = {
            {Row({{11, "1000"}}), false},
            {Row({{11, "1001"}}), true},
            {Row({{10, "G1"}}), false},
            {Row({{11, "1001"}, {10, "G1"}}), false},
            {Row({{10, "G2"}}), true},
            {Row({}), true},
        };
        for (const Caso& c : casi) {
            TipoRiga row = c.row;
            EXPECT_EQ(MergeVatCodeRow(table, row), c.merged) << id << " " << Field(row, 11) << Field(row, 10);
        }
    }
    // The check depends on the table's id: here the same repeated key 1000 is let through.
    KDTabDati other(&doc, kIdTransactions);
    other.GetRows().AddRow(Row({{11, "1000"}}));
    TipoRiga row = Row({{11, "1000"}});
    EXPECT_TRUE(MergeVatCodeRow(other, row));
}
