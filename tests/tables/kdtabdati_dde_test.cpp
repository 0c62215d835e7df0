/*
 * Checks how a KDTabDati answers text requests parsed by ParamDDE, whether for one cell, a whole
 * line or the totals of the table. A fixture builds a table of two rows under fixed regional
 * settings, and the tests pass requests to DdeRequest and compare the return value, the error code
 * and the reply or error text. The settings have to be in place before a request is answered,
 * since they decide how amounts and dates look unless the request carries NOFMT.
 */
#include "tables/kdtabdati.h"

#include "base/paramdde.h"
#include "base/setupinternazionale.h"
#include "platform/locale.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "support/scriptedui.h"
#include "support/testdocument.h"
#include "tables/colonnalist.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kAccount = 10, kAmount = 11, kDate = 12;

// Name, XML name and header are set apart, so that a reply shows which of the three was used:
// CONTO, ACCOUNT and Account all belong to one column.
TipoColonna Column(const char* name, const char* xml, const char* header, int field, u32 type) {
    TipoColonna c(name, field, TipoDefCampo(type), 10);
    c.SetXmlName(xml);
    c.SetHeader(header);
    return c;
}

// A table "Accounts" whose column names differ from their XML names, with regional
// separators that make formatting visible.
class TableDde : public ::testing::Test {
protected:
    TableDde() : table(&doc, 100) {
        pl::LocaleValues v = pl::LocaleForPosixName("en_US");
        // The separators are overwritten one by one, so the expected texts do not depend on the
        // machine. With them the stored 1234.50 is shown as 1234,50 and the stored 20260131 as
        // 31.01.2026.
        v.thousands = ".";
        v.decimal = ",";
        v.shortDate = "dd.MM.yyyy";
        pl::SetUserLocale(v);
        CreateSetupInternazionale();
        table.SetName("Accounts");
        ColonnaList columns;
        columns.SetViewId(1);
        columns.InsertColumnAt(Column("CONTO", "ACCOUNT", "Account", kAccount, TipoDefCampo::Text), -1);
        columns.InsertColumnAt(Column("IMPORTO", "AMOUNT", "Amount", kAmount, TipoDefCampo::Amount), -1);
        columns.InsertColumnAt(Column("DATA", "DATE", "Date", kDate, TipoDefCampo::Date), -1);
        table.GetViews().StoreView(columns);
        // Amounts are stored with a decimal point and dates as year, month and day without
        // separators. The second row leaves both empty, so that an empty cell can be told from a
        // missing row.
        Add("1000", "1234.50", "20260131");
        Add("2000", "", "");
    }
    ~TableDde() override {
        // Taken down in the reverse order of the constructor. The locale was set through a free
        // function and would otherwise outlive the fixture and change the formatting in later
        // tests of the same program.
        DestroySetupInternazionale();
        pl::ResetUserLocale();
    }
    void Add(const char* account, const char* amount, const char* date) {
        TipoRiga row;
        row.SetFieldText(kAccount, account);
        row.SetFieldText(kAmount, amount);
        row.SetFieldText(kDate, date);
        table.GetRows().AddRow(row);
    }
    // The reply, or the error text when there is none.
    std::string Ask(const char* text, int* result = nullptr, int* code = nullptr) {
        // An empty cell that is answered with success has no reply text, so the error text is
        // returned, and that is empty too. An empty string therefore means success with nothing in
        // the cell; result and code are there for tests that must be certain.
        ParamDDE p(text);
        const int r = table.DdeRequest(p);
        if (result != nullptr) *result = r;
        if (code != nullptr) *code = p.ErrorCode();
        return p.reply.HasText() ? p.reply.CStr() : p.ErrorText().CStr();
    }

    // Members are built in this order and destroyed in reverse. The message manager and the
    // document must stand before the table, which is given the address of the document, and must
    // outlast it.
    ScriptedUi ui;
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    TestDocument doc;
    KDTabDati table;
};

}  // namespace

// The fourth part of a request selects the row, either by a number, where 0 is the header line and
// data rows count from 1, or by COLUMN=value. A comparison with nothing after the equals sign
// finds no row, although the table has rows with empty cells.
TEST_F(TableDde, AnswersCellsByRowSelectorAndColumnName) {
    struct Caso {
        const char* request;
        int result;
        int code;
        const char* reply;
    };
    // Success is result 1 with code 0. Failure is result 0 with a code that also opens the error
    // text in three digits, so code 4 goes with "004".
    const Caso casi[] = {
        {"GETCELL;d;t;0;DATE", 1, 0, "Date"},             // the header line
        {"GETCELL;d;t; 1 ;account", 1, 0, "1000"},        // trimmed selector, column upper-cased
        {"GETCELL;d;t;1;AMOUNT", 1, 0, "1234,50"},        // shown in the regional form
        {"GETCELL;d;t;1;AMOUNT;NOFMT", 1, 0, "1234.50"},  // as stored
        {"GETCELL;d;t;1;DATE;NOFMT", 1, 0, "20260131"},
        {"GETCELL;d;t;3;DATE", 0, 4, "004: DDE ERROR:Row not found"},  // two rows only
        {"GETCELL;d;t;ACCOUNT=2000;ACCOUNT", 1, 0, "2000"},
        {"GETCELL;d;t;ACCOUNT=;ACCOUNT", 0, 4, "004: DDE ERROR:Row not found"},
        {"GETCELL;d;t;ACCOUNT=3000;ACCOUNT", 0, 4, "004: DDE ERROR:Row not found"},
        {"GETCELL;d;t;NOSUCH=1;ACCOUNT", 0, 5, "005: DDE ERROR:Comparison column not found"},
        {"GETCELL;d;t;1;NOSUCH", 0, 3, "003: DDE ERROR:Column not found"},
        {"GETCELL;d;t;1;CONTO", 1, 0, "1000"},  // by name when no XML name matches
        {"GETCELL;d;t;1;CONTO;XML", 0, 3, "003: DDE ERROR:Column not found"},  // XML names only
        {"GETCELL;d;t;1;ACCOUNT;LANG", 0, 3, "003: DDE ERROR:Column not found"},
        {"GETCELL;d;t;1;CONTO;LANG", 1, 0, "1000"},
        {"GETCELL;d;t;CONTO=2000;ACCOUNT;LANG", 0, 3, "003: DDE ERROR:Column not found"},
        // A row number is all of the selector: no first digits, no fraction cut away.
        {"GETCELL;d;t;2abc;ACCOUNT", 0, 4, "004: DDE ERROR:Row not found"},
        {"GETCELL;d;t;1.9;ACCOUNT", 0, 4, "004: DDE ERROR:Row not found"},
        {"GETCELL;d;t;2.0;ACCOUNT", 1, 0, "2000"},
        {"GETCELL;d;t;-1;ACCOUNT", 0, 4, "004: DDE ERROR:Row not found"},
        {"GETCELL;d;t;4294967298;ACCOUNT", 0, 4,
         "004: DDE ERROR:Row not found"},  // 2 once cut to 32 bits
    };
    for (const Caso& c : casi) {
        // No case expects -1, so a value that Ask failed to pass on would show as a mismatch.
        int result = -1, code = -1;
        const std::string reply = Ask(c.request, &result, &code);
        EXPECT_EQ(result, c.result) << c.request;
        EXPECT_EQ(code, c.code) << c.request;
        EXPECT_EQ(reply, c.reply) << c.request;
    }
}

// The same COLUMN=value selector must find the same rows when the compared column is the key
// column and its index is already built.
TEST_F(TableDde, SelectorFindsTheRowThroughTheKeyIndex) {
    table.SetKeyColumn(kAccount);
    table.UpdateKeyIndex(true);
    // Row 2000 is found, but its date is empty. A missing row would have given the text of error
    // 004 instead.
    EXPECT_EQ(Ask("GETCELL;d;t;ACCOUNT=2000;DATE;NOFMT"), "");
    EXPECT_EQ(Ask("GETCELL;d;t;ACCOUNT=1000;DATE;NOFMT"), "20260131");
    ParamDDE p("GETCELL;d;t;ACCOUNT=2000;ACCOUNT");
    ASSERT_EQ(table.DdeRequest(p), 1);
    // The selected row is counted from 1 as in requests: account 2000 was added second, at index
    // 1, and is reported as 2.
    EXPECT_EQ(p.selectedRow, 2);
}

TEST_F(TableDde, LinesNameTheirColumnsByXmlNameOrByName) {
    EXPECT_EQ(Ask("GETLINE;d;t;1"), "LINENUM\t1\r\nACCOUNT\t1000\r\nAMOUNT\t1234,50\r\nDATE\t31.01.2026\r\n");
    EXPECT_EQ(Ask("GETLINE;d;t;0;LANG"), "LINENUM\t\r\nCONTO\tAccount\r\nIMPORTO\tAmount\r\nDATA\tDate\r\n");
    EXPECT_EQ(Ask("GETLINE;d;t;2;XML;NOFMT"), "LINENUM\t2\r\nACCOUNT\t2000\r\nAMOUNT\t\r\nDATE\t\r\n");
    EXPECT_EQ(Ask("GETLINE;d;t;9"), "004: DDE ERROR:Row not found");
}

TEST_F(TableDde, TableInfoWritesZeroAsNothing) {
    // An additional empty line closes this reply, unlike that of GETLINE.
    EXPECT_EQ(Ask("TABLEINFO;d;t"), "LINECOUNT\t2\r\nFIELDCOUNT\t3\r\nTABLENAME\tAccounts\r\n\r\n");
    table.GetRows().RemoveAll();
    EXPECT_EQ(Ask("TABLEINFO;d;t"), "LINECOUNT\t\r\nFIELDCOUNT\t3\r\nTABLENAME\tAccounts\r\n\r\n");
}

TEST_F(TableDde, OtherCommandsAreLeftNotDone) {
    ParamDDE p("DOC_SAVE;d;t");
    EXPECT_EQ(table.DdeRequest(p), 0);
    // The return value is 0 both for a command the table does not know and for one that failed.
    // Only IsDone tells them apart, so a caller that wants to pass an unknown command on has to
    // ask it.
    EXPECT_FALSE(p.IsDone());
    ParamDDE q("GETCELL;d;t;7;DATE");
    EXPECT_EQ(table.DdeRequest(q), 0);
    EXPECT_TRUE(q.IsDone());  // recognised, then failed
    EXPECT_FALSE(table.IsModified());
}
