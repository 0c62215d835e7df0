// Decoding and checking of double-entry account rows.
#include "support/doubleentrykinds.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "platform/scopedinstall.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/tipocontidoppia.h"
#include "support/programstrings.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

// Builds small charts of accounts in memory and checks how their rows are decoded and what is then
// said of them. Make must come first: it creates the document kind and its tables, fills in the
// accounts and installs the message list. A test then decodes a row by its index with Read, looks
// at the flags, level and amounts in the record, and hands that same record to Reported for the
// message texts.
std::string Text(const CStringA& s) { return std::string(s.CStr()); }

struct Account {
    const char* group;
    const char* account;
    const char* bclass;
    const char* gr;
    const char* opening;
    const char* balance;
    const char* currency = "";
    const char* currencyOpen = "";
};

class AccountChecks : public ::testing::Test {
protected:
    ScopedSettings freshSettings;  // whatever a test sets goes with it
    // `kind` is null until this has run, so base data and exchange rates can be set only
    // afterwards, as the currency test does.
    void Make(int number, std::vector<Account> rows) {
        ResetSettings();
        CartellaAppDes type(100, number, 100);
        doc.CreateBasicTable();
        kind = dynamic_cast<ContDoppiaBase*>(CreateDocumentKind(&doc, type));
        ASSERT_NE(kind, nullptr);
        ASSERT_TRUE(kind->CreateTables());
        // Rows already in the new table are removed, so the position of an entry in `rows` is the
        // index that Read takes.
        RigaList& list = kind->GetAccountsTable()->GetRows();
        while (list.RowCount() > 0) list.RemoveRow(0);
        for (const Account& a : rows) {
            TipoRiga row;
            row.SetFieldText(10, CStringA(a.group));
            row.SetFieldText(11, CStringA(a.account));
            row.SetFieldText(13, CStringA(a.bclass));
            row.SetFieldText(14, CStringA(a.gr));
            row.SetFieldText(24, CStringA(a.opening));
            row.SetFieldText(25, CStringA(a.balance));
            row.SetFieldText(50, CStringA(a.currency));
            row.SetFieldText(51, CStringA(a.currencyOpen));
            row.SetFieldText(52, CStringA(a.currencyOpen));  // no movement yet
            list.AddRow(row);
        }
        installedMessages.emplace(&messages);
        messages.SetShowDialogs(false);  // the checks are read from the list
    }
    // The outcome depends on the rest of the table as well as on the row at `index`, since
    // accounts and groups are checked for repeats.
    TipoContiDoppia Read(int index) {
        TipoContiDoppia record(index);
        TipoRiga row;
        kind->GetAccountsTable()->GetRow(index, row);
        EXPECT_TRUE(kind->ReadAccount(kind->GetAccountsTable(), &row, &record));
        return record;
    }
    // The messages of one row, oldest first.
    std::vector<std::string> Reported(TipoContiDoppia& record) {
        // Index 0 is the newest message, so the ones added here lie below the growth in the count.
        // With 3 before and 5 after, the loop reads index 1 and then 0.
        const int before = messages.GetMessageCount();
        kind->ReportAccountErrors(kind->GetAccountsTable(), &record);
        std::vector<std::string> out;
        for (int i = messages.GetMessageCount() - before - 1; i >= 0; --i) out.push_back(Text(messages.GetMessage(i)->text));
        return out;
    }
    bool Says(const std::vector<std::string>& lines, const char* text) {
        for (const std::string& line : lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    ProgramStrings strings;
    KelCartella doc;
    ContDoppiaBase* kind = nullptr;
    MsgMgr messages;
    // Declared after `messages`, so it is destroyed first and the list outlives its installation.
    std::optional<ScopedInstall<MsgMgr>> installedMessages;  // from the end of SetUp
};

}  // namespace

TEST_F(AccountChecks, EachProblemSetsItsFlagLevelAndMessage) {
    // Some rows clash with each other: row 4 repeats the account of row 0, and row 6 the group of
    // row 5. That is why row 0, in order by itself, is expected to have flag 3 and level 2.
    Make(100, {
        {"", "1000", "1", "G1", "100", "100"},     // 0 fine
        {"G1", "", "", "", "", ""},                // 1 a group
        {"", ".C1", "1", "", "", ""},              // 2 cost centre with a class
        {"", "2000", "", "", "", "50"},            // 3 no class: warning
        {"", "1000", "1", "", "", ""},             // 4 the account again
        {"G2", "3000", "2", "G2", "", ""},         // 5 group with account, class, GR = own group
        {"G2", "", "", "NONE", "", ""},            // 6 group twice, unknown GR
        {"", "4000", "7X", "", "", ""},            // 7 unknown class
        {"", "", "", "", "5", ""},                 // 8 opening without account
        {"", ",C2", "", "", "", "9"},              // 9 cost centre without class: no warning
    });
    // `errors` is compared as a set, while `said` is in message order: row 5 lists flag 7, the
    // repeated group, last, yet its message comes first. Level 2 goes with errors, 1 with a
    // warning alone and 0 with nothing found.
    const struct {
        int row;
        std::vector<int> errors;
        int level;
        std::vector<const char*> said;
    } cases[] = {
        {0, {3}, 2, {"\"1000\" Account already exists"}},
        {1, {}, 0, {}},
        {2, {2}, 2, {"A cost center cannot have this class"}},
        {3, {15}, 1, {"Warning: Account without class"}},
        {5, {4, 5, 9, 7}, 2, {"\"G2\" Group already exists", "If there's a group there cannot be an account",
                                 "A group cannot have this class", "Group and GR cannot be the same"}},
        {6, {7, 8}, 2, {"\"G2\" Group already exists", "\"NONE\" Group not found"}},
        {7, {6}, 2, {"\"7X\" Class number does not exist"}},
        {8, {12}, 2, {"There's an opening balance but no account"}},
        {9, {}, 0, {}},
    };
    for (const auto& c : cases) {
        TipoContiDoppia record = Read(c.row);
        // Goes through the whole range of flags, so one raised unexpectedly fails as well as one
        // left out.
        for (int e = 0; e < TipoContiDoppia::ErrCount; ++e) {
            const bool expected = std::find(c.errors.begin(), c.errors.end(), e) != c.errors.end();
            EXPECT_EQ(record.errors[e] != 0, expected) << "row " << c.row << " flag " << e;
        }
        EXPECT_EQ(record.level, c.level) << c.row;
        const std::vector<std::string> said = Reported(record);
        EXPECT_EQ(said.size(), c.said.size()) << c.row;
        // In the order the list shows them.
        for (size_t i = 0; i < said.size() && i < c.said.size(); ++i)
            EXPECT_NE(said[i].find(c.said[i]), std::string::npos) << c.row << ": " << said[i];
    }
    const TipoContiDoppia first = Read(0);
    // Row 0 has G1 as its GR, and row 1 holds the group G1.
    EXPECT_EQ(first.groupRow, 1);
    EXPECT_EQ(first.totalsRow, 0);
    EXPECT_TRUE(first.HasValidClass());
    EXPECT_TRUE(first.HasBalance());
    EXPECT_TRUE(first.isAccount);
    EXPECT_TRUE(Read(2).isCostCentre1);
    EXPECT_TRUE(Read(9).isCostCentre2);
}

TEST_F(AccountChecks, ForeignCurrencyAccountsConvertAndCheckTheirRates) {
    Make(120, {
        {"", "1000", "1", "", "", "", "CHF", "12.345"},  // the basic currency
        {"", "1100", "1", "", "", "", "XXX", "10"},      // no rate row
        {"", "1200", "4", "", "", "30", "USD", "10"},    // floating rate, class 4
        {"", "1300", "", "", "", "", "", "10"},          // currency opening without currency
    });
    kind->GetDatiBase().DivisaBase = "CHF";
    // The two formats differ: 12.345 fits the three decimals of currency amounts and becomes 12.35
    // in the basic currency, which has two.
    doc.GetBasicData().DecimaliImporto.decimals = 2;
    kind->GetDatiBase().formatoDivise.decimals = 3;
    KDTabDati& rates = *kind->GetExchangeRatesTable();
    TipoRiga usd;
    usd.SetFieldText(10, CStringA("USD"));
    usd.SetFieldText(18, CStringA("CHF"));
    usd.SetFieldText(13, CStringA("1"));
    usd.SetFieldText(14, CStringA("0.5"));
    usd.SetFieldText(15, CStringA("0.25"));
    // The row goes in through the row list, so the key index is brought up to date before a rate
    // is looked up.
    rates.GetRows().SetRow(0, usd);
    rates.UpdateKeyIndex(true);

    const TipoContiDoppia basic = Read(0);
    EXPECT_EQ(Text(basic.openingBasic), "12.35");  // re-printed with the document's decimals
    EXPECT_EQ(basic.level, 0);
    TipoContiDoppia missing = Read(1);
    EXPECT_TRUE(missing.errors[TipoContiDoppia::ErrCurrencyMissing]);
    EXPECT_TRUE(Says(Reported(missing), "\"XXX\" Currency symbol does not exist."));
    const TipoContiDoppia floating = Read(2);
    // The opening is converted at the rate in field 15 and the balance at the one in field 14: 10
    // / 0.25 = 40.00 and 10 / 0.5 = 20.00. The account's own balance is 30, so the exchange
    // difference is 30 - 20 = 10.00.
    EXPECT_EQ(Text(floating.openingBasic), "40.00");
    EXPECT_EQ(Text(floating.rate), "0.5");
    EXPECT_EQ(Text(floating.balanceBasic), "20.00");
    EXPECT_EQ(Text(floating.exchangeDifference), "10.00");
    EXPECT_TRUE(floating.errors[TipoContiDoppia::WarnClassInFloatingCurrency]);
    EXPECT_EQ(floating.level, 1);
    // A warning can raise the level without a message: this one gives level 1 and an empty report.
    TipoContiDoppia silent = Read(2);
    EXPECT_TRUE(Reported(silent).empty());
    // An amount in currency without a symbol raises the same flag as an unknown symbol.
    EXPECT_TRUE(Read(3).errors[TipoContiDoppia::ErrCurrencyMissing]);
}
