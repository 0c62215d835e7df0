// Decoding of category and transaction rows: what each check finds and how it is reported.
#include "cashbook/tipoconticassa.h"
#include "cashbook/tipomovcassa.h"

#include "support/cashbookdocument.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

struct Decoded {
    TipoMovCassa record{0};
    Strings messages;
};

// Reading fills the record, and the report then turns what the record holds into messages, so the
// order matters. The result takes all messages the document has gathered, which is why the callers
// pass one that has none yet. The row need not be in any table.
Decoded DecodeTransaction(CashBookDocument& d, const TipoRiga& row) {
    Decoded out;
    d.kind->ReadTransaction(row, out.record);
    d.kind->ReportTransactionErrors(out.record);
    out.messages = d.Messages();
    return out;
}

TEST(TipoMovCassa, CostCentresAreLookedUpWithTheirPrefixAndTheDirectionTheCellGives) {
    struct Caso {
        int field;
        const char* typed;
        int which;
        const char* code;
        int negative;
        int found;
    };
    // The field decides the prefix: 20 gives a point, 21 a comma and 22 a semicolon. "-ADMIN" in
    // field 20 thus becomes ".ADMIN" with negative 1. The last case types ADMIN into field 21,
    // which asks for ",ADMIN" and finds nothing, although ".ADMIN" exists.
    const Caso casi[] = {
        {20, "-ADMIN", TipoMovCassa::Cc1, ".ADMIN", 1, 1},
        {20, "ADMIN", TipoMovCassa::Cc1, ".ADMIN", 0, 1},
        {22, "CLIENT", TipoMovCassa::CcThird, ";CLIENT", 0, 1},
        {21, "-SHOP", TipoMovCassa::Cc2, ",SHOP", 1, 1},
        {21, "ADMIN", TipoMovCassa::Cc2, ",ADMIN", 0, 0},
    };
    for (const Caso& c : casi) {
        CashBookDocument d(100);
        // The date is there and fields 54 and 55 agree, so only the cost centre can raise the
        // status.
        TipoRiga row = RowOf({{10, "20260105"}, {54, "-10"}, {55, "-10"}});
        row.SetFieldText(c.field, c.typed);
        const Decoded got = DecodeTransaction(d, row);
        const TipoMovCassa::Voce& cc = got.record.costCentres[c.which];
        EXPECT_EQ(std::string(cc.code.CStr()), c.code) << c.typed;
        EXPECT_EQ(cc.negative, c.negative) << c.typed;
        EXPECT_EQ(cc.found, c.found) << c.typed;
        // A row number goes with each code that was found, and a negative one with a code that was
        // not.
        EXPECT_EQ(cc.row >= 0, c.found == 1) << c.typed;
        EXPECT_EQ(got.record.status, c.found ? 0 : 2) << c.typed;
    }
}

TEST(TipoMovCassa, EachCheckSetsItsFlagStatusAndMessage) {
    struct Caso {
        const char* what;
        // Functions instead of ready values, so that each case sets up the basic data of its own
        // new document.
        std::function<void(DatiBaseConta&)> base;
        std::function<TipoRiga()> row;
        int status;
        int notRegistered;
        Strings messages;
    };
    // Without the duty to enter a date, a missing date is no error by itself. It becomes one only
    // under a lock date, and only if the row has something to post.
    auto plain = [](DatiBaseConta& b) { b.DataRegistrazioneObbligatoria = 0; };
    auto locked = [](DatiBaseConta& b) {
        b.DataRegistrazioneObbligatoria = 0;
        b.DataMaxBloccoRegistrazioni = "20260131";
    };
    // The lock date itself still counts as locked: 20260131 is refused and 20260201 passes. Status
    // 2 alone marks an error in a row that is still registered, while notRegistered is set just
    // for the two date errors under a lock. In the unbalanced case 10 against 8 leaves the 2.00 of
    // the message.
    const Caso casi[] = {
        {"no date, no lock date", plain,
         [] { return RowOf({{50, "SALES"}, {51, "10"}, {54, "10"}, {55, "10"}}); }, 0, 0, {}},
        {"no date under a lock date", locked,
         [] { return RowOf({{50, "SALES"}, {51, "10"}, {54, "10"}, {55, "10"}}); }, 2, 1,
         {"Transaction not registered: No transaction date"}},
        {"no date and nothing to post", locked, [] { return RowOf({{12, "note"}}); }, 0, 0, {}},
        {"dated on the lock date", locked,
         [] { return RowOf({{10, "20260131"}, {50, "SALES"}, {51, "10"}, {54, "10"}, {55, "10"}}); }, 2, 1,
         {"Transaction not registered: Date prior or equal to the lock date"}},
        {"dated on the lock date, locked", locked,
         [] {
             // Field 13 marks the row as already locked, so the same date that is refused in the
             // case before is accepted here.
             return RowOf({{10, "20260131"}, {13, "1"}, {50, "SALES"}, {51, "10"}, {54, "10"}, {55, "10"}});
         },
         0, 0, {}},
        {"the day after the lock date", locked,
         [] { return RowOf({{10, "20260201"}, {50, "SALES"}, {51, "10"}, {54, "10"}, {55, "10"}}); }, 0, 0, {}},
        {"outside the period",
         [](DatiBaseConta& b) {
             // A date outside the period is only a warning: the message appears, but the status
             // stays 0 and the row is registered.
             b.DataInizio = "20260101";
             b.DataFine = "20261231";
         },
         [] { return RowOf({{10, "20251231"}, {50, "SALES"}, {51, "10"}, {54, "10"}, {55, "10"}}); }, 0, 0,
         {"Date prior to opening date (basic data)"}},
        {"after the period",
         [](DatiBaseConta& b) { b.DataFine = "20261231"; },
         [] { return RowOf({{10, "20270101"}, {50, "SALES"}, {51, "10"}, {54, "10"}, {55, "10"}}); }, 0, 0,
         {"Date after closure date (basic data)"}},
        {"unknown category", plain,
         [] { return RowOf({{10, "20260105"}, {50, "NONE"}, {51, "10"}, {54, "10"}, {55, "10"}}); }, 2, 0,
         {"\"NONE\" Category not found"}},
        {"posting that does not balance", plain,
         [] { return RowOf({{10, "20260105"}, {50, "SALES"}, {51, "10"}, {54, "10"}, {55, "8"}}); }, 2, 0,
         {"\"2.00\" Transaction balance not at zero"}},
        {"missing second cost centre", plain,
         [] { return RowOf({{10, "20260105"}, {21, "NOPE"}, {54, "10"}, {55, "10"}}); }, 2, 0,
         {"\",NOPE\" CC2 not found"}},
    };
    for (const Caso& c : casi) {
        CashBookDocument d(100);
        c.base(d.Base());
        const Decoded got = DecodeTransaction(d, c.row());
        EXPECT_EQ(got.record.status, c.status) << c.what;
        EXPECT_EQ(got.record.notRegistered, c.notRegistered) << c.what;
        EXPECT_EQ(got.messages, c.messages) << c.what;
    }
}

TEST(TipoMovCassa, VatCodesAndVatAccountsAreDecodedOnlyWithVat) {
    // One row for both documents, with a code and an account that do not exist. With VAT both are
    // reported, the code first, and the minus signs are split off, so "-X9" is read as X9 and "-5"
    // as 5. Without VAT the same row passes with no message.
    const TipoRiga row = RowOf({{10, "20260105"}, {26, "-X9"}, {29, "-NOACC"}, {32, "-5"}});
    {
        CashBookDocument d(110);
        const Decoded got = DecodeTransaction(d, row);
        EXPECT_STREQ(got.record.vatCode.code.CStr(), "X9");
        EXPECT_EQ(got.record.vatAccount.negative, 1);
        EXPECT_STREQ(got.record.vatPosted.CStr(), "5");
        EXPECT_EQ(got.record.status, 2);
        EXPECT_EQ(got.messages, (Strings{"\"X9\" VAT code not found", "\"NOACC\" VAT account not found"}));
    }
    CashBookDocument plain(100);
    const Decoded got = DecodeTransaction(plain, row);
    EXPECT_EQ(got.record.status, 0);
    EXPECT_TRUE(got.messages.empty());
}

TEST(TipoMovCassa, TotalsRowsAreNotDecoded) {
    CashBookDocument d(100);
    // As an ordinary row this one would be reported, since NONE is no category. With kind 2 only
    // the code in field 2 is read and the category stays empty.
    TipoRiga row = RowOf({{2, "SYS"}, {50, "NONE"}, {54, "10"}});
    row.SetKind(2);
    const Decoded got = DecodeTransaction(d, row);
    EXPECT_STREQ(got.record.sysCod.CStr(), "SYS");
    EXPECT_EQ(got.record.status, 0);
    EXPECT_FALSE(got.record.category.code.HasText());
}

TEST(TipoContiCassa, GroupsAndAccountsAreCheckedAgainstTheWholeTable) {
    CashBookDocument d(100);
    // The rows are checked against each other, so their order matters: the doubles are rows 0 and
    // 1 for the group and rows 3 and 4 for the account.
    CashBookDocument::SetRows(d.categories, {
                                                {{10, "G1"}},
                                                {{10, "G1"}},
                                                {{10, "G2"}, {11, "X"}},
                                                {{11, "A"}, {14, "G9"}},
                                                {{11, "A"}, {14, "G1"}},
                                                {{11, ".CC"}},
                                            });
    struct Caso {
        int row;
        int status;
        int groupRow;
        int costCentre1;
        Strings messages;
    };
    // Both rows of a double are reported, not just the second. Row 3 has two errors and gives two
    // messages. Row 4 finds its group G1 at row 0, the first of the two, and groupRow is -1
    // wherever no group is named or found. The point in ".CC" makes row 5 a cost centre.
    const Caso casi[] = {
        {0, 2, -1, 0, {"\"G1\" Group already exists"}},
        {1, 2, -1, 0, {"\"G1\" Group already exists"}},
        {2, 2, -1, 0, {"If there's a group there cannot be an account"}},
        {3, 2, -1, 0, {"\"A\" Account already exists", "\"G9\" Group not found"}},
        {4, 2, 0, 0, {"\"A\" Account already exists"}},
        {5, 0, -1, 1, {}},
    };
    for (const Caso& c : casi) {
        // One document serves all the cases here, so the messages of the previous row have to go
        // first.
        d.ForgetMessages();
        TipoRiga row;
        d.categories->GetRow(c.row, row);
        TipoContiCassa record(c.row);
        d.kind->ReadAccount(row, record);
        d.kind->ReportAccountErrors(record);
        EXPECT_EQ(record.status, c.status) << c.row;
        EXPECT_EQ(record.groupRow, c.groupRow) << c.row;
        EXPECT_EQ(record.costCentre1, c.costCentre1) << c.row;
        EXPECT_EQ(d.Messages(), c.messages) << c.row;
    }
}

}  // namespace
