// The helpers the accounting kinds share: VAT of a row, sorting, F6, date completion,
// choice lists, captions and the clearing helpers.
#include "accounting/accountinghelpers.h"

#include "base/dlgavvisamessaggi.h"
#include "base/contcampo.h"
#include "base/md5hex.h"
#include "base/setupinternazionale.h"
#include "documents/storiaundo.h"
#include "documents/operazioneundo.h"
#include "platform/locale.h"
#include "support/accountingdocument.h"
#include "platform/scopedinstall.h"
#include "support/programstrings.h"
#include "base/msgmgr.h"
#include "support/recordingpane.h"
#include "support/scriptedui.h"
#include "tables/listacontcampo.h"
#include "tables/stileriga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using conta::Cell;
using conta::Row;

namespace {

// Runs the accounting helpers on small documents filled by hand and compares the resulting cells,
// messages and undo steps. The fixtures VatCodes and Transactions give each test a new document
// with one table, and DateCompletion adds a fixed date format and a pane that records the proposed
// text. Rows are put straight into the row list, which records no undo step, so a test can count
// the steps that the helper itself makes. Where a helper reports a problem, the dialog's answer is
// scripted before the call.
constexpr DecimalFormat kTwo(2, true);

// A field the row lacks and an empty one both read as "", so a check against "" accepts either.
std::string F(const TipoRiga& row, int field) {
    CStringA text;
    row.GetFieldText(field, text);
    return text.CStr();
}

// A codes table with one row for each way a rate is applied. Field 11 is the code, 16 the rate, 19
// marks a rate on the gross amount, 15 a due code, 18 an amount that is net, and 17 is the
// account.
class VatCodes : public ::testing::Test {
protected:
    VatCodes() {
        codes = conta::AddVatCodes(d.doc);
        for (auto r : {Row({{11, "G20"}, {16, "20"}, {19, "1"}, {17, "1170"}}),
                       Row({{11, "G100"}, {16, "100"}, {19, "1"}}),
                       Row({{11, "G0"}, {16, "0"}, {19, "1"}}),
                       Row({{11, "D10"}, {16, "10"}, {15, "1"}, {18, "1"}, {17, "2200"}}),
                       Row({{11, "N150"}, {16, "150"}, {18, "1"}}),
                       Row({{11, "R10X"}, {16, "10"}})})
            codes->GetRows().AddRow(r);
    }
    // Members are built in this order and destroyed in reverse, so the strings and the message
    // manager exist before the document and outlive it.
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    conta::Documento d;
    KDTabDati* codes = nullptr;
};

}  // namespace

TEST_F(VatCodes, ComputeRowVatByCodeKind) {
    struct Caso {
        const char* code;
        const char* amount;
        const char* exempt;
        bool ok;
        int error;
        // Expected texts of the row's fields 27, 30, 25, 32, 29, 34 and 36, in that order.
        const char* rate, *vat, *taxable, *posted, *account, *effective, *isDue;
    };
    // G20 takes 20 % of 120, 24.00, which leaves 96.00, and 24 / 96 is the effective 25.00. R10X
    // holds a rate on the net, so 110 splits into 100.00 and 10.00, and the 50 % exemption leaves
    // 5.00 to post. An amount that is itself the taxable one keeps its text, "120", while a
    // computed one gets two decimals. Among the failures, error 2 is a rate of 150, error 1 an
    // unknown code, and an empty code fails with 0.
    const Caso casi[] = {
        // 20 % of the gross amount is 25 % of the net one; the row keeps the 20.
        {"G20", "120", "", true, 0, "20", "24.00", "96.00", "24.00", "1170", "25.00", ""},
        // Nothing to compute with 100 % or 0 %: the rate goes, the amount is all taxable.
        {"G100", "120", "", true, 0, "", "", "120", "", "", "", ""},
        {"G0", "120", "", true, 0, "", "", "120", "", "", "", ""},
        // A due code turns the signs; typed with '-' the two cancel out.
        {"D10", "100", "", true, 0, "-10", "-10.00", "100", "-10.00", "-2200", "-10.00", "1"},
        {"-D10", "100", "", true, 0, "10", "10.00", "100", "10.00", "2200", "10.00", "1"},
        // The sign of the amount does not count; part of the VAT is exempt.
        {"R10X", "-110", "50", true, 0, "10", "10.00", "100.00", "5.00", "", "10.00", ""},
        {"N150", "10", "", false, 2, "", "", "", "", "", "", ""},
        {"XX", "10", "", false, 1, "", "", "", "", "", "", ""},
        {"", "10", "", false, 0, "", "", "", "", "", "", ""},
    };
    for (const Caso& c : casi) {
        // Stale results of an earlier code must never survive.
        TipoRiga row = Row({{26, c.code}, {31, c.exempt}, {27, "9"}, {34, "9"}, {25, "9"},
                            {30, "9"}, {29, "9"}, {32, "9"}, {36, "9"}, {37, "9"}});
        // Starts at a value no case expects, so a helper that did not set it would fail the check.
        int error = -1;
        EXPECT_EQ(ComputeRowVat(codes, row, c.amount, kTwo, error), c.ok) << c.code;
        EXPECT_EQ(error, c.error) << c.code;
        EXPECT_EQ(F(row, 27), c.rate) << c.code;
        EXPECT_EQ(F(row, 30), c.vat) << c.code;
        EXPECT_EQ(F(row, 25), c.taxable) << c.code;
        EXPECT_EQ(F(row, 32), c.posted) << c.code;
        EXPECT_EQ(F(row, 29), c.account) << c.code;
        EXPECT_EQ(F(row, 34), c.effective) << c.code;
        EXPECT_EQ(F(row, 36), c.isDue) << c.code;
    }
}

// A missing table and an empty code both return false with error 0, but only the empty code clears
// the results; without a table the row keeps what the first call wrote.
TEST_F(VatCodes, ComputeRowVatCopiesTheNetFlagAndNeedsACodesTable) {
    TipoRiga row = Row({{26, "D10"}});
    int error = -1;
    ASSERT_TRUE(ComputeRowVat(codes, row, "100", kTwo, error));
    EXPECT_EQ(F(row, 37), "1");
    EXPECT_FALSE(ComputeRowVat(nullptr, row, "100", kTwo, error));
    EXPECT_EQ(error, 0);
    EXPECT_EQ(F(row, 30), "-10.00");  // untouched without a table
}

namespace {

// A document with a transactions table that starts without rows of its own; tests refer to rows by
// the order in which they add them.
class Transactions : public ::testing::Test {
protected:
    Transactions() { table = conta::AddTransactions(d.doc); }
    // Appends without the checks an edit would make, so a test can store a value that the column
    // would refuse.
    void Add(std::initializer_list<std::pair<int, const char*>> cells) {
        table->GetRows().AddRow(Row(cells));
    }
    std::vector<std::string> Column(int field) const { return conta::ColumnOf(*table, field); }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    conta::Documento d;
    KDTabDati* table = nullptr;
};

}  // namespace

TEST_F(Transactions, SortByDateDropsLeadingEmptyRowsWithOneUndoStep) {
    Add({{10, "20050301"}, {11, "3"}});
    Add({});
    Add({{10, "20050101"}, {11, "1"}});
    Add({});
    SortTransactionsByDate(*table);
    // The rows without a date sort to the front and are removed there, leaving 20050101 before
    // 20050301.
    EXPECT_EQ(Column(11), (std::vector<std::string>{"1", "3"}));
    StoriaUndo* history = d.doc.GetUndoHistory();
    ASSERT_EQ(history->CountUndo(), 1);
    EXPECT_EQ(history->GetUndoOp()->GetName(), kUndoSortRows);
    // A single undo brings back both the old order and the two removed rows, so sorting and
    // removing must share one step.
    ASSERT_TRUE(history->Undo(table));
    EXPECT_EQ(Column(11), (std::vector<std::string>{"3", "", "1", ""}));
}

TEST_F(Transactions, SortByDateKeepsALoneEmptyRowAndWorksWithoutUndo) {
    // With no undo levels the sort must still work and leave the history empty. The only row is
    // empty, and it stays so that the table does not end up without rows.
    d.doc.GetUndoHistory()->SetMaxLevels(0);
    Add({});
    SortTransactionsByDate(*table);
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(d.doc.GetUndoHistory()->CountUndo(), 0);
}

TEST_F(Transactions, F6InAnEmptyDocCellWritesTheNextNumber) {
    Add({{11, "7"}});
    Add({{11, "41.6"}});
    Add({{11, "abc"}});
    Add({});
    // The fraction of 41.6 is dropped before one is added, giving 42, and the text "abc" does not
    // get in the way.
    EXPECT_TRUE(FillProgressiveNumber(*table, 3, ""));
    EXPECT_EQ(Cell(*table, 3, 11), "42");
    EXPECT_EQ(d.doc.GetUndoHistory()->GetUndoOp()->GetName(), kUndoEdit);

    // A column without any number starts at 1.
    KDTabDati* empty = conta::AddTable(d.doc, 120, {{"DOC", 11, conta::T}});
    empty->GetRows().AddRow(Row({{12, "x"}}));
    EXPECT_TRUE(FillProgressiveNumber(*empty, 0, ""));
    EXPECT_EQ(Cell(*empty, 0, 11), "1");
}

TEST_F(Transactions, F6WithANamePastesTheMemorizedLinesWithDateAndNumber) {
    Add({{10, "20050312"}, {11, "5"}});
    Add({{10, "20050313"}});
    RigaList lines;
    // A memorized line carries its name in field 11, the same field that receives the document
    // number once the line is pasted. Case is ignored: "rEnT" finds "rent" and "Rent" but not
    // "OTHER".
    lines.AddRow(Row({{11, "rent"}, {12, "Rent"}, {52, "100"}}));
    lines.AddRow(Row({{11, "OTHER"}, {12, "Other"}}));
    lines.AddRow(Row({{11, "Rent"}, {12, "Fees"}, {52, "5"}}));
    table->SetMemorizedLines(lines);
    // Cleared here so that the flag checked after the call comes from the paste, and so that undo
    // has an unmodified state to return to.
    table->SetModified(false);

    EXPECT_TRUE(FillProgressiveNumber(*table, 1, "rEnT"));
    // The two matching lines go in at row 1 in their stored order, both with that row's date and
    // the same number, 5 + 1 = 6. The last row has the date but no number.
    EXPECT_EQ(Column(12), (std::vector<std::string>{"", "Rent", "Fees", ""}));
    EXPECT_EQ(Column(11), (std::vector<std::string>{"5", "6", "6", ""}));
    EXPECT_EQ(Column(10), (std::vector<std::string>{"20050312", "20050313", "20050313",
                                                    "20050313"}));
    EXPECT_TRUE(table->IsModified());
    StoriaUndo* history = d.doc.GetUndoHistory();
    EXPECT_EQ(history->GetUndoOp()->GetName(), kUndoCopyRows);
    ASSERT_TRUE(history->Undo(table));
    EXPECT_EQ(table->RowCount(), 2);
    EXPECT_FALSE(table->IsModified());
}

TEST_F(Transactions, F6PastesNoMemorizedLineWhenTheRowsDateIsRefused) {
    Add({{10, "2005031"}, {11, "5"}});  // stored unchecked: no date the column accepts
    RigaList lines;
    lines.AddRow(Row({{10, "20040101"}, {11, "rent"}, {12, "Rent"}}));
    lines.AddRow(Row({{11, "rent"}, {12, "Fees"}}));
    table->SetMemorizedLines(lines);
    table->SetModified(false);
    ScriptedUi ui;
    // The refusal opens a dialog, so the button has to be scripted before the helper is called.
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    EXPECT_FALSE(FillProgressiveNumber(*table, 0, "rent"));
    // Neither a line with its own stale date nor half of the set goes in, and the refusal
    // is the one message: the lines were found.
    EXPECT_EQ(Column(12), (std::vector<std::string>{""}));
    EXPECT_FALSE(table->IsModified());
    EXPECT_EQ(msgMgr->GetMessageCount(), 1);
    EXPECT_EQ(std::string(msgMgr->GetLast().CStr()).find("Cannot find"), std::string::npos);
    EXPECT_EQ(d.doc.GetUndoHistory()->CountUndo(), 0);
}

TEST_F(Transactions, F6WithAnUnknownNameReportsAndChangesNothing) {
    Add({{10, "20050312"}});
    ScriptedUi ui;
    ui.host.PressInDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
    EXPECT_FALSE(FillProgressiveNumber(*table, 0, "nothing"));
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_EQ(msgMgr->GetMessageCount(), 1);
    // The message must contain the name as typed.
    EXPECT_NE(std::string(msgMgr->GetLast().CStr()).find("nothing"), std::string::npos);
    EXPECT_EQ(d.doc.GetUndoHistory()->CountUndo(), 0);
}

TEST_F(Transactions, F6InADescriptionCopiesTheSmallestMatchingRow) {
    Add({{12, "Rent May"}, {20, "C1"}, {26, "V1"}, {52, "900"}});
    Add({{12, "rent april"}, {20, "C2"}, {26, "V2"}, {52, "800"}, {51, "2000"}});
    Add({{12, "Rent"}, {20, "C3"}});  // the row being typed is never its own model
    Add({{10, "20050101"}, {21, "keep?"}});
    // Adds field 52 to those the helper copies. Field 51 is not in the list, so in the second call
    // the model's 800 is copied and its 2000 is not.
    ContCampo fields;
    fields.SetField(52, "1");
    // All three rows above begin with "rent" when case is ignored; the shortest, "Rent", sorts
    // first and becomes the model.
    EXPECT_TRUE(FillFromSimilarRow(table, 3, "rent", fields, false));
    EXPECT_EQ(Cell(*table, 3, 12), "Rent");
    EXPECT_EQ(Cell(*table, 3, 20), "C3");
    EXPECT_EQ(Cell(*table, 3, 21), "");  // absent in the model: removed
    EXPECT_EQ(Cell(*table, 3, 52), "");
    EXPECT_EQ(Cell(*table, 3, 10), "20050101");  // not listed: kept

    // The trailing blank rules out row 3, which now reads just "Rent". Of "Rent May" and "rent
    // april" the second wins because a comes before m; a plain byte comparison would put the
    // capital R first.
    EXPECT_TRUE(FillFromSimilarRow(table, 2, "rent ", fields, true));
    EXPECT_EQ(Cell(*table, 2, 12), "rent april");  // letters compare without case first
    EXPECT_EQ(Cell(*table, 2, 26), "V2");
    EXPECT_EQ(Cell(*table, 2, 52), "800");
    EXPECT_EQ(Cell(*table, 2, 51), "");  // not listed

    // No match, no typed text and no table each return false.
    EXPECT_FALSE(FillFromSimilarRow(table, 0, "zzz", fields, false));
    EXPECT_FALSE(FillFromSimilarRow(table, 0, "", fields, false));
    EXPECT_FALSE(FillFromSimilarRow(nullptr, 0, "r", fields, false));
}

namespace {

// Sets the short date format before the international setup is created and takes both down in
// reverse order, so the next test does not inherit them.
class DateCompletion : public Transactions {
protected:
    DateCompletion() {
        pl::LocaleValues values;
        values.shortDate = "dd.MM.yyyy";
        pl::SetUserLocale(values);
        CreateSetupInternazionale();
    }
    ~DateCompletion() override {
        DestroySetupInternazionale();
        pl::ResetUserLocale();
    }
    ScopedPane pane;
};

}  // namespace

TEST_F(DateCompletion, ATypedDayTakesMonthAndYearFromTheRowsAbove) {
    Add({{10, "20050312"}});
    Add({});
    Add({});
    struct Caso {
        const char* typed;
        const char* proposal;
    };
    const Caso casi[] = {
        {"5", "5.03.2005"},     // the leading zero the user left out stays out
        {"5/", "5/03.2005"},    // and the separator the user typed stays
        {"15", "15.03.2005"},
        {"05.04", "05.04.2005"},
    };
    for (const Caso& c : casi) {
        // From row 2 the search passes the empty row 1 and finds 20050312. "15" takes both month
        // and year from it, while "05.04" brings its own month and takes only the year.
        CompleteDateInput(table, d.kind->base, c.typed, 2);
        EXPECT_EQ(pane.pane.proposedText, c.proposal) << c.typed;
    }
}

TEST_F(DateCompletion, WithoutADateAboveThePeriodStartIsTheReference) {
    d.kind->base.DataInizio = "20070101";
    // These are rows 0 to 21, so the input at row 22 is one past the last. If the date in row 0
    // were used, the proposal would be 9.03.2005.
    for (int i = 0; i < 22; ++i) Add({});
    table->GetRows().SetCellText(0, 10, "20050312");  // more than 20 rows up: not looked at
    CompleteDateInput(table, d.kind->base, "9", 22);
    EXPECT_EQ(pane.pane.proposedText, "9.01.2007");
}

TEST(AccountChoices, AccountsInNaturalOrderBeforeCostCentres) {
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    conta::Documento d;
    KDTabDati* accounts = conta::AddAccounts(d.doc);
    for (auto r : {Row({{11, ".1"}, {12, "Centre"}}), Row({{11, "100"}, {12, "Bank"}}),
                   Row({{12, "Title"}}), Row({{11, "20"}, {12, "Cash"}})})
        accounts->GetRows().AddRow(r);
    ListaContCampo out;
    ListAccountChoices(accounts, out);
    ASSERT_EQ(out.Count(), 3u);
    std::vector<std::string> keys, shown;
    for (int i = 0; i < 3; ++i) {
        ContCampo e;
        out.GetAt(i, e);
        // In these lists field 1 is the key to store and field 2 the text to show.
        CStringA key, text;
        e.GetField(1, key);
        e.GetField(2, text);
        keys.push_back(key.CStr());
        shown.push_back(text.CStr());
    }
    // Natural order puts 20 before 100, where plain text order would reverse them. The account
    // starting with a dot comes last as a cost centre, and the row without an account is left out.
    EXPECT_EQ(keys, (std::vector<std::string>{"20", "100", ".1"}));
    // The account is padded to 15 characters so that the descriptions line up.
    EXPECT_EQ(shown[0], "20             Cash");
    // Without a table the list is neither cleared nor extended.
    ListAccountChoices(nullptr, out);
    EXPECT_EQ(out.Count(), 3u);
}

TEST_F(Transactions, DateColumnsAfterNone) {
    ListaContCampo out;
    ListDateColumns(table, out);
    ASSERT_EQ(out.Count(), 3u);
    ContCampo e;
    CStringA key, text;
    // The first entry has an empty key and stands for no column; the entries after it are keyed by
    // the field number as text.
    out.GetAt(0, e);
    e.GetField(1, key);
    EXPECT_FALSE(key.HasText());
    out.GetAt(2, e);
    e.GetField(1, key);
    e.GetField(2, text);
    EXPECT_STREQ(key.CStr(), "60");
    EXPECT_STREQ(text.CStr(), "DUE_DATE       About DUE_DATE");
}

TEST_F(Transactions, CaptionsOfTransactionsAccountsAndRates) {
    Add({{10, "20050113"}, {11, "44"}});
    CStringA text = "x";
    EXPECT_TRUE(GetTransactionCaption(table, 0, text));
    // Formatted by the same routine that the caption is expected to use, so the test does not
    // depend on how a long date looks.
    CStringA date = "20050113";
    date.FormatDateLong();
    EXPECT_EQ(std::string(text.CStr()),
              std::string("x\nDATE head: ") + date.CStr() + "   DOC head: 44");

    KDTabDati* accounts = conta::AddAccounts(d.doc);
    accounts->GetRows().AddRow(Row({{11, "1000"}, {12, "Cash"}}));
    accounts->GetRows().AddRow(Row({{12, "Title"}}));
    text.Clear();
    EXPECT_TRUE(GetTransactionCaption(accounts, 0, text));
    EXPECT_STREQ(text.CStr(), "\nACCOUNT head: 1000  Cash");
    // A row without an account, a VAT codes table and a null table all give no caption, and the
    // last check shows that none of them touched the text.
    EXPECT_FALSE(GetTransactionCaption(accounts, 1, text));
    EXPECT_FALSE(GetTransactionCaption(conta::AddVatCodes(d.doc), 0, text));
    EXPECT_FALSE(GetTransactionCaption(nullptr, 0, text));
    EXPECT_STREQ(text.CStr(), "\nACCOUNT head: 1000  Cash");
}

// The four lock fields are those of AddLockColumns. The result tells whether anything was removed,
// so a second call on the same row returns false. Protection 2 marks the row as locked and keeps
// its values.
TEST(ClearRowLock, OnlyUnlockedRowsLoseTheirLockValues) {
    TipoRiga pasted = Row({{13, "4"}, {48, "10"}, {14, "a.b.c.d"}, {49, "abcd"}, {10, "20050101"}});
    EXPECT_TRUE(ClearRowLock(pasted));
    for (int f : {13, 48, 14, 49}) EXPECT_EQ(F(pasted, f), "") << f;
    EXPECT_EQ(F(pasted, 10), "20050101");
    EXPECT_FALSE(ClearRowLock(pasted));

    TipoRiga locked = Row({{13, "4"}});
    locked.SetProtection(2);
    EXPECT_FALSE(ClearRowLock(locked));
    EXPECT_EQ(F(locked, 13), "4");
}

// Unlike ClearRowLock, this clears rows with protection 2 and sets them back to 0. Protection 1
// belongs to the user and stays, other fields are kept, and no undo step is recorded.
TEST_F(Transactions, ClearTransactionLockUnlocksEveryRowAndTheDate) {
    TipoRiga locked = Row({{13, "1"}, {48, "5"}, {14, "x"}, {49, "y"}, {11, "k"}});
    locked.SetProtection(2);
    table->GetRows().AddRow(locked);
    TipoRiga user = Row({{11, "u"}});
    user.SetProtection(1);
    table->GetRows().AddRow(user);
    d.kind->base.DataMaxBloccoRegistrazioni = "20051231";
    ClearTransactionLock(d.kind->base, table);
    for (int f : {13, 48, 14, 49}) EXPECT_EQ(Cell(*table, 0, f), "") << f;
    EXPECT_EQ(Cell(*table, 0, 11), "k");
    TipoRiga r;
    table->GetRow(0, r);
    EXPECT_EQ(r.GetProtection(), 0);
    table->GetRow(1, r);
    EXPECT_EQ(r.GetProtection(), 1);
    EXPECT_FALSE(d.kind->base.DataMaxBloccoRegistrazioni.HasText());
    EXPECT_EQ(d.doc.GetUndoHistory()->CountUndo(), 0);
}

TEST(NormalizeVatCellValue, CodesLoseTheMinusAndRatesAreEmptied) {
    struct Caso {
        int table, field;
        const char* in;
        // The expected return value, which is true for any cell the helper handles: "V1" in table
        // 111 returns true though the text stays the same.
        bool changed;
        const char* out;
    };
    // The field alone does not decide. Field 11 holds a VAT code only in table 110, so "-1"
    // survives in tables 100 and 103, and field 26 is left alone in table 110.
    const Caso casi[] = {
        {103, 26, "-V1", true, "V1"}, {111, 26, "V1", true, "V1"},  {110, 11, "-V1", true, "V1"},
        {120, 27, "10", true, ""},    {110, 16, "10", true, ""},    {110, 26, "-V1", false, "-V1"},
        {100, 11, "-1", false, "-1"}, {103, 11, "-1", false, "-1"},
    };
    for (const Caso& c : casi) {
        CStringA text = c.in;
        EXPECT_EQ(NormalizeVatCellValue(c.table, c.field, text), c.changed) << c.table << "/" << c.field;
        EXPECT_STREQ(text.CStr(), c.out);
    }
}

TEST(CopyAccountDescription, TheFieldFollowsTheAccountRow) {
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    conta::Documento d;
    KDTabDati* accounts = conta::AddAccounts(d.doc);
    accounts->GetRows().AddRow(Row({{11, "1000"}, {12, "Cash"}}));
    TipoRiga row;
    EXPECT_TRUE(CopyAccountDescription(accounts, 0, row, 70));
    EXPECT_EQ(F(row, 70), "Cash");
    // The description is already in place, so the call reports no change. Row -1 then means that
    // no account was found, which empties the field.
    EXPECT_FALSE(CopyAccountDescription(accounts, 0, row, 70));
    EXPECT_TRUE(CopyAccountDescription(accounts, -1, row, 70));
    EXPECT_EQ(F(row, 70), "");
    EXPECT_FALSE(CopyAccountDescription(nullptr, 0, row, 70));
}

TEST(ClearPeriodColumns, RemovesTheValuesAndTheirSecondHeaders) {
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    conta::Documento d;
    KDTabDati* accounts = conta::AddAccounts(d.doc);
    // Fields 30 and 34 lie among the period columns, while field 40 does not and must keep its
    // value.
    accounts->GetRows().AddRow(Row({{11, "1"}, {30, "5"}, {34, "7"}, {40, "IT1"}}));
    accounts->GetViews().SetColumnHeader2(31, "2005");
    ClearPeriodColumns(*accounts);
    EXPECT_EQ(Cell(*accounts, 0, 30), "");
    EXPECT_EQ(Cell(*accounts, 0, 34), "");
    EXPECT_EQ(Cell(*accounts, 0, 40), "IT1");
    // Second headers belong to the views and not to the rows, so the check reads view 1 back.
    ColonnaList view;
    accounts->GetViews().GetView(view, 1);
    TipoColonna col;
    ASSERT_TRUE(view.GetColumn(31, col));
    EXPECT_FALSE(col.GetHeader2().HasText());
}

// The last argument decides what happens to zero: false gives an empty text, true prints it with
// the format's decimals, "0.0" for one decimal.
TEST(SetIntNumber, PrintsTheIntegerInTheFormat) {
    CStringA text;
    text.SetIntNumber(12, DecimalFormat(2, true), false);
    EXPECT_STREQ(text.CStr(), "12.00");
    text.SetIntNumber(0, DecimalFormat(2, true), false);
    EXPECT_STREQ(text.CStr(), "");
    text.SetIntNumber(0, DecimalFormat(1, true), true);
    EXPECT_STREQ(text.CStr(), "0.0");
}

TEST(AddTableStatistics, CountsRowsByStateAndDigestsTheCodes) {
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    conta::Documento d;
    KDTabDati* codes = conta::AddVatCodes(d.doc);
    // Each row counts in one line of the statistics: mark 2 as an error, mark 1 as a message,
    // protection 1 as protected. Hence the three ones at the end of the expected values.
    TipoRiga error = Row({{11, "V1"}, {15, "1"}, {16, "10"}});
    error.SetMark(2);
    TipoRiga user = Row({{11, "V2"}, {12, "not digested"}});
    user.SetProtection(1);
    TipoRiga told = Row({{11, "V3"}});
    told.SetMark(1);
    for (const TipoRiga& r : {error, user, told}) codes->GetRows().AddRow(r);
    KDTabDati* statistics = d.doc.CreateStatisticsTable();
    ASSERT_NE(statistics, nullptr);
    const int before = statistics->RowCount();
    AddTableStatistics(-1, codes);
    // An empty separator row, a title and five figures.
    ASSERT_EQ(statistics->RowCount(), before + 7);
    std::vector<std::string> texts, values;
    for (int r = before; r < statistics->RowCount(); ++r) {
        texts.push_back(Cell(*statistics, r, 10));
        values.push_back(Cell(*statistics, r, 11));
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"", "Transactions", "Number of rows", "CRC complete",
                                               "Rows with errors", "Rows with messages",
                                               "Protected rows"}));
    // Each link: the code, its due flag and rate, then the chain so far.
    CStringA chain = Md5Hex(CStringA("V1110"), false);
    chain = Md5Hex(CStringA("V2") + chain, false);
    chain = Md5Hex(CStringA("V3") + chain, false);
    // Only the first 8 characters of the last digest are shown in the table.
    chain.SetLength(8);
    EXPECT_EQ(values, (std::vector<std::string>{"", "", "3", chain.CStr(), "1", "1", "1"}));
    TipoRiga title;
    statistics->GetRow(before + 1, title);
    EXPECT_EQ(title.GetStyle(), BoldStyleNumber());
    // A null table adds nothing, not even the separator row.
    AddTableStatistics(0, nullptr);
    EXPECT_EQ(statistics->RowCount(), before + 7);
}
