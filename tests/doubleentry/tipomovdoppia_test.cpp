// Decoding and checking of double-entry transaction rows.
#include "support/doubleentrykinds.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "platform/scopedinstall.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/tipomovdoppia.h"
#include "support/programstrings.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks how transaction rows are decoded, verified, reported and posted. Make prepares a short
// chart of accounts, a VAT code or exchange rate where the kind has such a table, and base data
// with a period and a lock date. Read turns a row of field texts into a record with flags, level
// and amounts, and Reported collects what is said of that record. Where VAT matters,
// ComputeTransactionVat has to fill the posting amounts in the row before it is read; the Post
// methods then carry the record's amounts into the accounts and out again.
std::string Text(const CStringA& s) { return std::string(s.CStr()); }

using Cells = std::vector<std::pair<int, const char*>>;

// Cells are set in order, so a field given twice keeps its last text. The `with` lambdas rely on
// this to replace a default cell.
TipoRiga Row(const Cells& cells) {
    TipoRiga row;
    for (const auto& [field, text] : cells) row.SetFieldText(field, CStringA(text));
    return row;
}

class TransactionChecks : public ::testing::Test {
protected:
    ScopedSettings freshSettings;  // whatever a test sets goes with it
    void Make(int number) {
        ResetSettings();
        CartellaAppDes type(100, number, 100);
        doc.CreateBasicTable();
        kind = dynamic_cast<ContDoppiaBase*>(CreateDocumentKind(&doc, type));
        ASSERT_NE(kind, nullptr);
        ASSERT_TRUE(kind->CreateTables());
        doc.GetBasicData().DecimaliImporto.decimals = 2;
        RigaList& accounts = kind->GetAccountsTable()->GetRows();
        // The new table starts with one row. With that gone, account 1000 is at index 0 and .120
        // at 6, and the posting test reads them by these numbers.
        accounts.RemoveRow(0);
        for (const Cells& a : std::vector<Cells>{{{11, "1000"}, {13, "1"}, {50, "CHF"}},
                                                 {{11, "2000"}, {13, "2"}, {50, "CHF"}},
                                                 {{11, "2200"}, {13, "2"}, {50, "CHF"}},
                                                 {{11, "3000"}, {13, "3"}, {50, "CHF"}},
                                                 {{11, "4000"}, {50, "CHF"}},
                                                 {{11, "1100"}, {13, "1"}, {50, "USD"}},
                                                 {{11, ".120"}}})
            accounts.AddRow(Row(a));
        // VAT codes are used with number 110 and exchange rates with 120. A table that comes back
        // null is passed over, so one Make serves both.
        if (KDTabDati* codes = kind->GetVatCodesTable()) codes->GetRows().SetRow(0, Row({{11, "V8"}, {16, "8"}, {17, "2200"}}));
        if (KDTabDati* rates = kind->GetExchangeRatesTable()) {
            rates->GetRows().SetRow(0, Row({{10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "3"}, {17, "4"}}));
            rates->UpdateKeyIndex(true);
        }
        DatiBaseConta& base = kind->GetDatiBase();
        base.DivisaBase = "CHF";
        base.DataInizio = "20250101";
        base.DataFine = "20251231";
        // The lock date lies within the period and the lock includes the day itself, so rows meant
        // to pass are dated 20250701, one day later.
        base.DataMaxBloccoRegistrazioni = "20250630";
        base.DataRegistrazioneObbligatoria = 1;
        installedMessages.emplace(&messages);
        messages.SetShowDialogs(false);  // the checks are read from the list
    }
    // The row is taken by value because ReadTransaction gets a pointer to it; the caller's row
    // stays as it was.
    TipoMovDoppia Read(TipoRiga row) {
        TipoMovDoppia record(4);
        EXPECT_TRUE(kind->ReadTransaction(&row, &record));
        return record;
    }
    std::vector<std::string> Reported(TipoMovDoppia& record) {
        // Messages pile up during a test, so only those added since this count are read, from the
        // highest new index down to 0, the newest.
        const int before = messages.GetMessageCount();
        kind->ReportTransactionErrors(kind->GetTransactionsTable(), &record);
        std::vector<std::string> out;
        for (int i = messages.GetMessageCount() - before - 1; i >= 0; --i)
            out.push_back(Text(messages.GetMessage(i)->text));
        return out;
    }

    ProgramStrings strings;
    KelCartella doc;
    ContDoppiaBase* kind = nullptr;
    MsgMgr messages;
    std::optional<ScopedInstall<MsgMgr>> installedMessages;  // from the end of SetUp
};

}  // namespace

TEST_F(TransactionChecks, DatesAccountsVatAndCostCentres) {
    Make(110);
    // Field 52 is the amount entered, 53 and 54 what goes to debit and credit.
    // ComputeTransactionVat is not called here, so the row must bring both itself.
    const Cells posted = {{50, "1000"}, {51, "2000"}, {52, "100"}, {53, "100"}, {54, "100"}};
    auto with = [&](Cells extra) {
        Cells all = posted;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // Two date findings keep a row from being registered: no date on a row with an amount, and a
    // date up to the lock date unless field 13 is 1. A date past the period is just a warning, and
    // unknown accounts give level 2 without setting `notRegistered`.
    const struct {
        const char* name;
        Cells cells;
        int level;
        bool notRegistered;
        std::vector<const char*> said;
    } cases[] = {
        {"dateless without content", {{12, "note"}}, 0, false, {}},
        {"dateless with an amount", {{52, "5"}}, 2, true, {"Transaction not registered: No transaction date"}},
        {"on the lock date", with({{10, "20250630"}}), 2, true,
         {"Transaction not registered: Date prior or equal to the lock date"}},
        {"on the lock date, locked", with({{10, "20250630"}, {13, "1"}}), 0, false, {}},
        {"after the period", with({{10, "20260105"}}), 1, false, {"\"20260105\" Date after closure date (basic data)"}},
        {"unknown accounts", {{10, "20250701"}, {50, "9"}, {51, "8"}, {52, "1"}}, 2, false,
         {"\"9\" Debit account not found", "\"8\" Credit account not found"}},
        {"VAT account also credited", with({{10, "20250701"}, {51, "2200"}, {26, "V8"}, {27, "8"}, {29, "-2200"}, {32, "-8"}}), 1, false,
         {"Warning: VAT account already debited/credited on this transaction"}},
        {"VAT code and rate", with({{10, "20250701"}, {26, "V9"}}), 2, false, {"\"V9\" VAT code not found"}},
        {"VAT rate differs", with({{10, "20250701"}, {26, "V8"}, {27, "7.5"}}), 2, false,
         {"\"V8\" VAT percentage not right for VAT code"}},
        {"debit account without class", with({{10, "20250701"}, {50, "4000"}}), 1, false, {}},
        {"missing third cost centre", with({{10, "20250701"}, {22, "7"}}), 2, false, {"\";7\" CC Third not found"}},
    };
    for (const auto& c : cases) {
        TipoMovDoppia record = Read(Row(c.cells));
        EXPECT_EQ(record.level, c.level) << c.name;
        EXPECT_EQ(record.notRegistered != 0, c.notRegistered) << c.name;
        const std::vector<std::string> said = Reported(record);
        // Level and findings are separate: the debit account without class gives level 1, yet
        // nothing is said and HasFindings is false.
        EXPECT_EQ(record.HasFindings(), !said.empty()) << c.name;
        // Ends the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(said.size(), c.said.size()) << c.name;
        for (size_t i = 0; i < said.size(); ++i)
            EXPECT_NE(said[i].find(c.said[i]), std::string::npos) << c.name << ": " << said[i];
    }

    // The minus sign puts the cost centre in credit, and the first cost centre's code gets a dot
    // in front: -120 becomes .120, the last account of the chart.
    TipoMovDoppia credit = Read(Row(with({{10, "20250701"}, {20, "-120"}})));
    EXPECT_EQ(Text(credit.costCentres[TipoMovDoppia::Cc1].code), ".120");
    EXPECT_TRUE(credit.costCentres[TipoMovDoppia::Cc1].isCredit);
    EXPECT_TRUE(credit.costCentres[TipoMovDoppia::Cc1].ok);
    EXPECT_EQ(credit.level, 0);
    EXPECT_EQ(Text(credit.postingDifference), "");  // 100 in debit, 100 in credit

    // On an ordinary row the unknown account 9 and the absent date would both be flagged. With
    // kind 2 the checks are passed over, though the code in field 2 is still read.
    TipoRiga total = Row({{2, "S1"}, {50, "9"}, {52, "1"}});
    total.SetKind(2);
    TipoMovDoppia skipped = Read(total);
    EXPECT_EQ(Text(skipped.sysCod), "S1");
    EXPECT_EQ(skipped.level, 0);
    EXPECT_FALSE(skipped.HasContent());
}

// Every flag alone: a record has findings exactly when the report says something of it, so
// a recheck may leave the report out for a record without any.
TEST_F(TransactionChecks, FindingsAreWhatTheReportSays) {
    Make(110);
    // The order is fixed, so index i means the same flag in each new record. The pointers lead
    // into the record passed in and are good only while it lives.
    std::vector<u8*> (*flags)(TipoMovDoppia&) = [](TipoMovDoppia& m) {
        std::vector<u8*> all = {&m.vatCodeNotFound, &m.vatRateDiffers};
        for (u8& f : m.currencyErrors) all.push_back(&f);
        for (u8& f : m.debitErrors) all.push_back(&f);
        for (u8& f : m.creditErrors) all.push_back(&f);
        for (u8& f : m.vatErrors) all.push_back(&f);
        for (u8& f : m.dateErrors) all.push_back(&f);
        for (TipoMovDoppia::CentroCosto& cc : m.costCentres) {
            all.push_back(&cc.notFound);
            all.push_back(&cc.notInCurrency);
        }
        return all;
    };
    TipoMovDoppia cleared(3);
    EXPECT_FALSE(cleared.HasFindings());
    int said = 0;
    // Each record has a single flag set and has not been through ReadTransaction, so the report
    // must come from the flag alone.
    for (size_t i = 0; i < flags(cleared).size(); ++i) {
        TipoMovDoppia record(3);
        *flags(record)[i] = 1;
        const bool reported = !Reported(record).empty();
        EXPECT_EQ(record.HasFindings(), reported) << "flag " << i;
        said += reported ? 1 : 0;
    }
    // The comparison in the loop would also hold if both sides were silent, so the number of
    // reported flags is pinned too: 38 - 6 = 32.
    EXPECT_EQ(said, 32);  // all 38 but currency errors 5, 6, 9 and 10, debit 4 and credit 3
}

TEST_F(TransactionChecks, CurrencyRatesAndTheBasicAmount) {
    Make(120);
    // Without decimals for currency amounts 10.02 rounds to 10, which the first case below needs
    // in order to pass.
    kind->GetDatiBase().formatoDivise.decimals = 0;
    const Cells usd = {{10, "20250701"}, {50, "1100"}, {51, "1000"}, {53, "3.34"}, {54, "3.34"},
                       {70, "USD"}, {71, "10"}, {73, "1"}};
    auto with = [&](Cells extra) {
        Cells all = usd;
        all.insert(all.end(), extra.begin(), extra.end());
        return all;
    };
    // 10 at 3 is 3.33; 3.34 back at 3 is 10.02, which rounds to the 10 entered.
    kind->GetDatiBase().CambioValidoDivisaBase = 1;
    EXPECT_EQ(Read(Row(with({{72, "3"}, {52, "3.34"}}))).level, 0);
    kind->GetDatiBase().CambioValidoDivisaBase = 0;
    // The same row now fails: 10 / 3 gives 3.33, not the 3.34 entered, and with the setting at 0
    // the way back from 3.34 does not count.
    TipoMovDoppia strict = Read(Row(with({{72, "3"}, {52, "3.34"}})));
    EXPECT_TRUE(strict.currencyErrors[2]);
    const std::vector<std::string> said = Reported(strict);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("The exchange rate input is not the one actually calculated"), std::string::npos);

    // 10 / 5 is the 2 entered, so the amount agrees; the rate itself is flagged, 5 against the 4
    // in field 17 of the USD row.
    TipoMovDoppia above = Read(Row(with({{72, "5"}, {52, "2"}})));
    EXPECT_TRUE(above.currencyErrors[1]);
    EXPECT_EQ(above.level, 2);
    EXPECT_TRUE(above.debitOk);  // still posted

    // Field 73 says 2 where the USD row has 1 in field 13. 15 / 3 gives the 5 entered only with 1,
    // so the rate check fails as well.
    TipoMovDoppia multiplier = Read(Row({{10, "20250701"}, {50, "1100"}, {51, "1000"}, {52, "5"},
                                         {70, "USD"}, {71, "15"}, {72, "3"}, {73, "2"}}));
    EXPECT_TRUE(multiplier.currencyErrors[10]);
    EXPECT_TRUE(multiplier.currencyErrors[2]);

    TipoMovDoppia unknown = Read(Row(with({{70, "XXX"}, {72, "3"}, {52, "3.33"}})));
    EXPECT_TRUE(unknown.currencyErrors[3]);
    EXPECT_FALSE(unknown.debitErrors[1]);  // not blamed on the account when the currency is unknown
}

TEST_F(TransactionChecks, VatGivesTheDebitAndCreditPostingAmounts) {
    Make(110);
    // N8 has the rate and account of V8 but 1 in field 18, which makes the amount entered exclude
    // the VAT.
    kind->GetVatCodesTable()->GetRows().AddRow(Row({{11, "N8"}, {16, "8"}, {17, "2200"}, {18, "1"}}));
    // At 8%, 108 gross splits into 100 and 8, while 100 net grows to 108; the side that carries
    // the VAT gets the 100, the other the 108. With 50 in field 31 half of the 8 stays on the
    // debit account, hence 104.00 against 108.00.
    const struct {
        const char* name;
        Cells cells;
        const char* debit;
        const char* credit;
    } cases[] = {
        {"gross, VAT in debit", {{52, "108"}, {26, "V8"}}, "100.00", "108.00"},
        {"gross, VAT in credit", {{52, "108"}, {26, "-V8"}}, "108.00", "100.00"},
        {"net, VAT in debit", {{52, "100"}, {26, "N8"}}, "100.00", "108.00"},
        {"net, VAT in credit", {{52, "100"}, {26, "-N8"}}, "108.00", "100.00"},
        {"net with exempt part", {{52, "100"}, {26, "N8"}, {31, "50"}}, "104.00", "108.00"},
        {"no VAT code", {{52, "100"}}, "100.00", "100.00"},
    };
    for (const auto& c : cases) {
        TipoRiga row = Row(c.cells);
        EXPECT_TRUE(kind->ComputeTransactionVat(&row, 0));
        CStringA debit, credit, posted;
        row.GetFieldText(53, debit);
        row.GetFieldText(54, credit);
        row.GetFieldText(32, posted);
        EXPECT_EQ(Text(debit), c.debit) << c.name << " posted " << Text(posted);
        EXPECT_EQ(Text(credit), c.credit) << c.name << " posted " << Text(posted);
    }
}

// Balanced postings leave no difference, whichever way it is reckoned; an amount finer than the
// format counts at the one value the format gives it, so equal sides balance whatever their
// decimals.
TEST_F(TransactionChecks, ThePostingDifferenceOfTheCheckedPostings) {
    Make(110);
    // Debit less credit, with VAT on the side its account's sign gives: -2200 is credit, 108 - 100
    // - 8 = 0, and 2200 is debit, 108 - 100 + 8 = 16.00. Zero is an empty text.
    const struct {
        Cells postings;
        const char* difference;
    } cases[] = {
        {{{53, "100"}, {54, "100"}}, ""},
        {{{53, "100"}, {54, "90"}}, "10.00"},
        {{{53, "90"}, {54, "100"}}, "-10.00"},
        {{{53, "108"}, {54, "100"}, {29, "-2200"}, {32, "8"}}, ""},
        {{{53, "108"}, {54, "100"}, {29, "2200"}, {32, "8"}}, "16.00"},
        {{{53, "0.30"}, {54, "0.10"}, {29, "-2200"}, {32, "0.2"}}, ""},
        {{{53, "100.006"}, {54, "100"}}, "0.01"},
        {{{53, "100.004"}, {54, "100"}}, ""},
        {{{53, "100.005"}, {54, "100.005"}}, ""},      // 100.01 on each side
        {{{53, "100.005"}, {54, "100.004"}}, "0.01"},  // 100.01 less 100.00
        {{{53, "100"}}, "100.00"},
        {{{51, "9"}, {53, "100"}, {54, "100"}}, "100.00"},  // the credit account is unknown
    };
    for (const auto& c : cases) {
        // The case's cells follow the defaults and replace them: in the last case the unknown 9
        // takes the place of 2000, so the credit is left out and 100.00 remains.
        Cells cells = {{10, "20250701"}, {50, "1000"}, {51, "2000"}, {52, "100"}};
        cells.insert(cells.end(), c.postings.begin(), c.postings.end());
        TipoMovDoppia record = Read(Row(cells));
        EXPECT_EQ(Text(record.postingDifference), c.difference) << Text(Row(cells).FieldText(53));
    }
}

TEST_F(TransactionChecks, PostingMovesAccountsAndTheDebitCreditDifference) {
    Make(110);
    KDTabDati& accounts = *kind->GetAccountsTable();
    auto cell = [&](int row, int field) {
        TipoRiga r;
        accounts.GetRow(row, r);
        CStringA text;
        r.GetFieldText(field, text);
        return Text(text);
    };
    TipoRiga row = Row({{10, "20250701"}, {50, "1000"}, {51, "2000"}, {52, "108"}, {26, "V8"},
                        {20, "-120"}});
    // Has to come before ReadTransaction, which takes the posting amounts from the row. 108 at V8
    // becomes 100 in debit, 8 of VAT in debit and 108 in credit.
    kind->ComputeTransactionVat(&row, 0);
    TipoMovDoppia record(0);
    kind->ReadTransaction(&row, &record);
    ASSERT_TRUE(record.debitOk && record.creditOk && record.vatOk);
    // True adds the record's amounts to the accounts and false takes the same amounts out.
    auto post = [&](bool after) {
        kind->PostVat(&record, after);
        kind->PostDebit(&record, after);
        kind->PostCredit(&record, after);
        kind->PostCostCentreThird(&record, after);
        kind->PostCostCentre1(&record, after);
        kind->PostCostCentre2(&record, after);
    };
    post(true);
    EXPECT_EQ(cell(0, 26), "100.00");   // 1000 debit
    EXPECT_EQ(cell(0, 25), "100.00");
    EXPECT_EQ(cell(1, 27), "108.00");   // 2000 credit
    EXPECT_EQ(cell(1, 25), "-108.00");
    EXPECT_EQ(cell(2, 26), "8.00");     // VAT 2200 in debit
    EXPECT_EQ(cell(2, 25), "8.00");
    // The cost centre takes the amount of the credit side but stays out of the debit and credit
    // difference, which is still empty below.
    EXPECT_EQ(cell(6, 27), "108.00");   // cost centre .120 in credit
    EXPECT_EQ(cell(6, 25), "-108.00");
    EXPECT_EQ(Text(kind->GetDatiBase().DifferenzaDareAvere), "");  // 100 + 8 - 108
    // Without the credit, 100 + 8 = 108 is left. It is put back before `post(false)`, which takes
    // each posting out once and would otherwise remove the credit a second time.
    kind->PostCredit(&record, false);
    EXPECT_EQ(Text(kind->GetDatiBase().DifferenzaDareAvere), "108.00");
    kind->PostCredit(&record, true);
    post(false);
    // Taking the postings out leaves the cells empty, as they began, and not at 0.00.
    for (int r : {0, 1, 2, 6})
        for (int field : {25, 26, 27}) EXPECT_EQ(cell(r, field), "") << r << " " << field;
    EXPECT_EQ(Text(kind->GetDatiBase().DifferenzaDareAvere), "");
}
