// The double-entry account card: offsets of grouped rows, VAT and cost-centre cards, periods,
// unknown accounts and the balance check, as golden dumps of the card table.
#include "reports/schedaconto.h"

#include "accounting/selectionpages.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "accounting/amountarithmetic.h"
#include "base/lavoroinblocchi.h"
#include "base/paramdde.h"
#include "base/waittool.h"
#include "platform/dialog.h"
#include "reportfixture.h"
#include "support/largeamounts.h"
#include "support/scopedhelpers.h"
#include "support/recordingprogress.h"
#include "support/recordingview.h"
#include "support/sortstep.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/stileriga.h"
#include "tables/tipovistelist.h"

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

class AccountCard : public ReportTest {
protected:
    // One line per card row: SysCod, date, description, offset, its description, debit,
    // credit, balance (and the six currency columns), then protection, style (B for bold),
    // row kind, source row and mark.
    std::string Csv(const char* account) {
        BuildAccountCard(Kind(), account);
        return Dump();
    }
    std::string Dump() {
        const KDTabDati& card = *Kind().GetAccountCardTable();
        std::vector<int> fields = {2, 10, 12, 55, 58, 60, 61, 62};
        if (ledger->Currencies())
            for (int f = 75; f <= 80; ++f) fields.push_back(f);
        std::ostringstream out;
        for (int r = 0; r < card.RowCount(); ++r) {
            TipoRiga row;
            card.GetRow(r, row);
            for (int f : fields) out << row.FieldText(f).CStr() << ",";
            out << row.GetProtection() << ";"
                << (row.GetStyle() == BoldStyleNumber() ? "B" : std::to_string(row.GetStyle())) << ";"
                << row.GetKind() << ";" << row.GetOriginalRow() << ";" << row.GetStatus() << "\n";
        }
        return out.str();
    }
    // The second title line of a column in the stored first view of the card.
    std::string Header2(int field) {
        KDTabDati* card = Kind().GetAccountCardTable();
        ColonnaList view;
        TipoColonna column;
        card->GetViews().GetView(view, card->GetColumnList().GetViewId());
        if (!view.GetColumn(field, column)) return "<no column>";
        return column.GetHeader2().CStr();
    }
    std::string Title() { return Kind().GetAccountCardTable()->GetName().CStr(); }
    // A fixed rate for the second currency, the yen at 158.37 a franc with 0 decimals, and the
    // cash account in foreign currency in yen; a sale to and a purchase from Cash.
    void YenBook() {
        Open(150);
        Base().Divisa2 = "JPY";
        Base().Divisa2_Molt = "1";
        Base().Divisa2_Cambio = "158.37";
        Base().formatoDivisa2.decimals = 0;
        ledger->Accounts().GetRows().SetCellText(ledger->kind->FindAccountRow("1010"), 50, "JPY");
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "108.00"}});
        ledger->AddStoredTransaction(
            {{10, "20250111"}, {12, "Buy"}, {50, "4000"}, {51, "1000"}, {52, "54.15"}});
        Recheck();
    }
    // What the grid and the printout draw of a cell: its text under its column's format.
    static std::string Shown(const KDTabDati& table, int row, int field) {
        TipoColonna column;
        if (!table.GetColumnList().GetColumn(field, column)) return "no column";
        CStringA text;
        table.GetCellText(row, field, text);
        column.GetFieldDef().ApplyFormat(text, column.GetFormat(), 0);
        return text.CStr();
    }
    static int Decimals(const KDTabDati& table, int field) {
        TipoDefCampo def;
        if (!table.GetFieldDef(field, def)) return -1;
        DecimalFormat format;
        def.GetDecimalFormat(format);
        return format.decimals;
    }
    // The card's choices as the sheet leaves them: table order, the whole year.
    void WholeCard() {
        Base().campoSortCorrente = 0;
        Base().soloPeriodoCorrente = 0;
    }
    // Sales credited and Rent debited by 5 on 10 January, each row with one account, after rows
    // whose group Cash (1000) opened on that date.
    void AddGroupOfItsOwn() {
        ledger->AddStoredTransaction({{10, "20250110"}, {51, "3000"}, {52, "5"}});
        ledger->AddStoredTransaction({{10, "20250110"}, {50, "4200"}, {52, "5"}});
    }
    // Nothing was open any more when Sales came: its row starts a group of its own.
    void ExpectGroupOfItsOwn() {
        BuildAccountCard(Kind(), "3000");
        const KDTabDati& card = *Kind().GetAccountCardTable();
        ASSERT_EQ(card.RowCount(), 3);
        EXPECT_EQ(DoubleEntryLedger::Cell(card, 0, 55), "[1000]");
        EXPECT_EQ(DoubleEntryLedger::Cell(card, 1, 55), "[*]");
        BuildAccountCard(Kind(), "4200");
        EXPECT_EQ(DoubleEntryLedger::Cell(card, 0, 55), "[3000]");
    }
    // 1000 debited alone and then credited, on the same date, by two rows with one account
    // each; then two complete transactions with cost centre 1.
    void GroupedLedger() {
        ledger->AddStoredTransaction({{10, "20250110"}, {12, "Split"}, {50, "1000"}, {52, "100"}});
        ledger->AddStoredTransaction({{10, "20250110"}, {12, "Sale A"}, {51, "3000"}, {52, "60"}});
        ledger->AddStoredTransaction({{10, "20250110"}, {12, "Sale B"}, {51, "2000"}, {52, "40"}});
        ledger->AddStoredTransaction(
            {{10, "20250115"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "50"}, {20, "-10"}});
        ledger->AddStoredTransaction(
            {{10, "20250120"}, {12, "Fee"}, {50, "1100"}, {51, "3000"}, {52, "25"}, {20, "10"}});
        Recheck();
        WholeCard();
    }
};

TEST_F(AccountCard, GroupedRowsNameTheAccountThatOpenedTheGroup) {
    Open(100);
    GroupedLedger();
    EXPECT_EQ(Csv("1000"),
              "OPENING,,Initial balance,,,,,1000.00,1;B;2;-1;0\n"
              ",20250110,Split,[*],,100.00,,1100.00,1;0;0;0;0\n"
              ",20250115,Rent,4200,Rent,,50.00,1050.00,1;0;0;3;0\n"
              "TOTALS,,Total transactions,,,100.00,50.00,,1;B;2;-1;0\n");
    EXPECT_EQ(Title(), "1000 Cash");
    EXPECT_EQ(Csv("3000"),
              ",20250110,Sale A,[1000],Cash,,60.00,-60.00,1;0;0;1;0\n"
              ",20250120,Fee,1100,Debtors,,25.00,-85.00,1;0;0;4;0\n"
              "TOTALS,,Total transactions,,,,85.00,,1;B;2;-1;0\n");
    EXPECT_EQ(Csv("2000"),
              "OPENING,,Initial balance,,,,,-300.00,1;B;2;-1;0\n"
              ",20250110,Sale B,[1000],Cash,,40.00,-340.00,1;0;0;2;0\n"
              "TOTALS,,Total transactions,,,,40.00,,1;B;2;-1;0\n");
    EXPECT_EQ(Kind().GetAccountCardTable()->GetReportBaseId(), kIdTransactions);
    EXPECT_TRUE(Said().empty());
}

TEST_F(AccountCard, ACostCentreWithMinusIsCreditedWithTheAmount) {
    Open(100);
    GroupedLedger();
    EXPECT_EQ(Csv(".10"),
              ",20250115,Rent,,,,50.00,-50.00,1;0;0;3;0\n"
              ",20250120,Fee,,,25.00,,-25.00,1;0;0;4;0\n"
              "TOTALS,,Total transactions,,,25.00,50.00,,1;B;2;-1;0\n");
    EXPECT_EQ(Title(), ".10 Project A");
}

// The progress shows which account's card is being prepared while the transactions are read.
TEST_F(AccountCard, TheProgressNamesTheAccountDuringThePass) {
    struct Labels : WaitToolDisplay {
        void Draw(const CStringA&, int, int) override {}
        void Clear() override {}
        void ResetLayout() override { seen.push_back(tool->GetLabel().CStr()); }
        WaitTool* tool = nullptr;
        std::vector<std::string> seen;
    } labels;
    Open(100);
    GroupedLedger();
    ScopedInstall<WaitTool> progress(std::make_unique<WaitTool>(&labels));
    labels.tool = progress.Get();
    BuildAccountCard(Kind(), "1000");
    const auto named = std::find(labels.seen.begin(), labels.seen.end(), "Data preparation : 1000");
    ASSERT_NE(named, labels.seen.end());
    ASSERT_NE(named + 1, labels.seen.end());
    EXPECT_EQ(*(named + 1), "Data preparation");
}

TEST_F(AccountCard, AnEmptyCodeListsNoTransaction) {
    Open(100);
    GroupedLedger();
    for (const char* code : {"", ".", ",", ";"})
        EXPECT_EQ(Csv(code), "TOTALS,,Total transactions,,,,,,1;B;2;-1;0\n") << code;
}

TEST_F(AccountCard, AnUnknownAccountHasNoOpeningRowAndSaysSoInItsTitle) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250110"}, {12, "Odd"}, {50, "X"}, {51, "3000"}, {52, "5"}});
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, 1);
    Recheck();
    WholeCard();
    // The side naming X is in error: listed, marked, not posted.
    EXPECT_EQ(Csv("X"),
              ",20250110,Odd,3000,Sales,,,,1;0;0;0;2\n"
              "TOTALS,,Total transactions,,,,,,1;B;2;-1;0\n");
    EXPECT_EQ(Title(), "X [Account not found]");
    EXPECT_EQ(Base().DeveRicalcolareTutto, 0);
}

TEST_F(AccountCard, VatAndCurrencyColumnsOnAMultiCurrencyLedger) {
    Open(130);
    // Two decimals for the second currency, as its rate row says.
    TipoRiga usd;
    ledger->kind->GetExchangeRatesTable()->GetRow(0, usd);
    usd.SetFieldText(22, "2");
    ASSERT_TRUE(ledger->kind->GetExchangeRatesTable()->SetRow(0, usd));
    ledger->AddStoredTransaction(
        {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "108"}, {26, "-V1"}});
    ledger->AddStoredTransaction(
        {{10, "20250111"}, {12, "Buy"}, {50, "4000"}, {51, "1000"}, {52, "54"}, {26, "V1"}});
    Recheck();
    WholeCard();
    // The VAT of a "-" code is due: on the VAT account's card it is a credit.
    EXPECT_EQ(Csv("2100"),
              ",20250110,[VAT]Sale,,,,8.00,-8.00,,8.00,-8.00,,7.20,-7.20,1;0;0;0;0\n"
              ",20250111,[VAT]Buy,,,4.00,,-4.00,4.00,,-4.00,3.60,,-3.60,1;0;0;1;0\n"
              "TOTALS,,Total transactions,,,4.00,8.00,,4.00,8.00,,3.60,7.20,,1;B;2;-1;0\n");
    EXPECT_EQ(Csv("1000"),
              "OPENING,,Initial balance,,,,,1000.00,,,1000.00,,,900.00,1;B;2;-1;0\n"
              ",20250110,Sale,3000,Sales,108.00,,1108.00,108.00,,1108.00,97.20,,997.20,1;0;0;0;0\n"
              ",20250111,Buy,4000,Purchases,,54.00,1054.00,,54.00,1054.00,,48.60,948.60,1;0;0;1;0\n"
              "TOTALS,,Total transactions,,,108.00,54.00,,108.00,54.00,,97.20,48.60,,1;B;2;-1;0\n");
    EXPECT_EQ(Title(), "1000 CHF Cash");
    EXPECT_EQ(Header2(75), "CHF");
    EXPECT_EQ(Header2(12), "");
    EXPECT_TRUE(Said().empty());
}

// The yen book: the card's second-currency columns hold and show whole yen, as
// they were rounded. Cash opens at 1000.00 CHF, 158370 yen; the sale's 108.00 is 17104
// (17103.96), the purchase's 54.15 is 8576 (8575.7355); the balance runs 175474, 166898. The
// yen account opens at its own 500 yen.
TEST_F(AccountCard, TheSecondCurrencysColumnsShowItsFiguresWithItsDecimals) {
    YenBook();
    WholeCard();
    BuildAccountCard(Kind(), "1000");
    const KDTabDati& card = *Kind().GetAccountCardTable();
    const auto shown = [&](int row, int field) { return Shown(card, row, field); };
    std::vector<std::string> got;
    for (int row = 0; row < card.RowCount(); ++row)
        for (int field : {78, 79, 80}) got.push_back(shown(row, field));
    EXPECT_EQ(got, (std::vector<std::string>{"", "", "158,370", "17,104", "", "175,474", "",
                                             "8,576", "166,898", "17,104", "8,576", ""}));
    for (int field : {78, 79, 80}) EXPECT_EQ(Decimals(card, field), 0) << field;
    // Its own currency's columns keep the foreign-amount format.
    EXPECT_EQ(shown(1, 75), "108.00");
    BuildAccountCard(Kind(), "1010");
    EXPECT_EQ(shown(0, 77), "500.00");
    EXPECT_EQ(shown(0, 80), "500");
    EXPECT_TRUE(Said().empty());
}

// The same book's accounts: their second-currency columns hold and show whole yen too, the
// group's as its members'. Cash has 1053.85 CHF, 166898 yen (166898.2245).
TEST_F(AccountCard, TheAccountsSecondCurrencyColumnsShowItsFiguresWithItsDecimals) {
    YenBook();
    const KDTabDati& accounts = ledger->Accounts();
    const auto shown = [&](int row, int field) { return Shown(accounts, row, field); };
    const int cash = ledger->kind->FindAccountRow("1000");
    const int yen = ledger->kind->FindAccountRow("1010");
    int group = -1;
    ASSERT_TRUE(ledger->Accounts().FindRowByKey(10, "11", group));
    std::vector<std::string> got;
    for (int field : {55, 56, 57, 58, 59}) got.push_back(shown(cash, field));
    got.push_back(shown(yen, 55));
    got.push_back(shown(group, 56));
    EXPECT_EQ(got, (std::vector<std::string>{"158,370", "17,104", "8,576", "166,898", "166,898",
                                             "500", "17,104"}));
    EXPECT_EQ(shown(cash, 25), "1,053.85");
    for (int field : {55, 56, 57, 58, 59}) EXPECT_EQ(Decimals(accounts, field), 0) << field;
    EXPECT_TRUE(Said().empty());
}

}  // namespace

namespace {

TEST_F(AccountCard, APeriodCardBringsTheEarlierBalanceForwardAndTotalsThePeriodOnly) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250310"}, {12, "March"}, {50, "1000"}, {51, "3000"}, {52, "70"}});
    ledger->AddStoredTransaction({{10, "20250505"}, {12, "May"}, {50, "4200"}, {51, "1000"}, {52, "20"}});
    ledger->AddStoredTransaction({{10, "20250410"}, {12, "April"}, {50, "1000"}, {51, "3000"}, {52, "5"}});
    ledger->AddStoredTransaction({{10, "20250801"}, {12, "August"}, {50, "1000"}, {51, "3000"}, {52, "9"}});
    Recheck();
    Base().campoSortCorrente = 0;  // becomes the date
    Base().soloPeriodoCorrente = 1;
    Base().periodoInizioCorrente = "20250401";
    Base().periodoFineCorrente = "20250630";
    EXPECT_EQ(Csv("1000"),
              ",20250410,April,3000,Sales,5.00,,1075.00,1;0;0;2;0\n"
              ",20250505,May,4200,Rent,,20.00,1055.00,1;0;0;1;0\n"
              "TOTALS,,Total transactions [01.04.2025\\30.06.2025],,,5.00,20.00,,1;B;2;-1;0\n");
    EXPECT_EQ(Base().campoSortCorrente, 10);
    EXPECT_EQ(Base().schedaConRighe, 1);
    EXPECT_EQ(Header2(12), "[Period:01.04.2025\\30.06.2025]");
    // A period card is not checked against the account's balance.
    EXPECT_TRUE(Said().empty());

    // No transaction in the period: the balance brought forward, 1000.00 + 70.00 - 20.00 + 5.00
    // + 9.00, opens the card, and the flag stays down.
    Base().periodoInizioCorrente = "20251101";
    Base().periodoFineCorrente = "";
    EXPECT_EQ(Csv("1000"),
              "OPENING,,Initial balance,,,,,1064.00,1;B;2;-1;0\n"
              "TOTALS,,Total transactions [01.11.2025\\...],,,,,,1;B;2;-1;0\n");
    EXPECT_EQ(Base().schedaConRighe, 0);
    // Nothing before the period and nothing in it: nothing to bring forward.
    EXPECT_EQ(Csv("4000"), "TOTALS,,Total transactions [01.11.2025\\...],,,,,,1;B;2;-1;0\n");
    // Without a start the opening row is in the period.
    Base().periodoInizioCorrente = "";
    Base().periodoFineCorrente = "20250331";
    EXPECT_EQ(Csv("1000"),
              "OPENING,,Initial balance,,,,,1000.00,1;B;2;-1;0\n"
              ",20250310,March,3000,Sales,70.00,,1070.00,1;0;0;0;0\n"
              "TOTALS,,Total transactions [...\\31.03.2025],,,70.00,,,1;B;2;-1;0\n");
}

// Every card row as held: its attributes, then the units of its values in the order its
// record keeps them, so that a cell written elsewhere in the record shows.
std::vector<std::u16string> Held(const KDTabDati& card) {
    std::vector<std::u16string> out;
    for (int r = 0; r < card.RowCount(); ++r) {
        const TipoRiga& row = *card.GetRows().RowAt(r);
        const std::string attributes =
            std::to_string(row.GetProtection()) + ";" + std::to_string(row.GetStyle()) + ";" +
            std::to_string(row.GetKind()) + ";" + std::to_string(row.GetOriginalRow()) + ";" +
            std::to_string(row.GetStatus()) + ";" + std::to_string(row.HasPageBreak()) + "|";
        out.push_back(std::u16string(attributes.begin(), attributes.end()) +
                      std::u16string(row.GetFieldStore().View()) + u"|" +
                      std::u16string(row.GetEnteredTexts().View()));
    }
    return out;
}

// The field numbers of a row in the order its record keeps them.
std::vector<int> FieldOrder(const TipoRiga& row) {
    std::vector<int> out;
    const ContCampo& record = row.GetFieldStore();
    for (const auto* field = record.NextField(nullptr); field != nullptr;
         field = record.NextField(field))
        out.push_back(*field);
    return out;
}

// Long enough for the helper threads: groups of rows with one account each, VAT, cost centres,
// unknown accounts, rows within the lock and rows without a date, over several days.
TEST_F(AccountCard, ACardReadOnHelperThreadsIsTheCardOfTheCallingThread) {
    for (int number : {100, 110, 130}) {
        Open(number);
        Base().DataMaxBloccoRegistrazioni = "20250105";
        for (int i = 0; i < 300; ++i) {
            const std::string date = "202501" + std::to_string(10 + i / 20);
            const std::string amount =
                std::to_string(1 + i % 17) + "." + std::to_string(10 + i % 80);
            const char* d = i % 29 == 0 ? "20250103" : i % 31 == 0 ? "" : date.c_str();
            switch (i % 9) {
            case 0: ledger->AddStoredTransaction({{10, d}, {50, "1000"}, {52, "90"}}); break;
            case 1: ledger->AddStoredTransaction({{10, d}, {51, "3000"}, {52, "50"}}); break;
            case 2: ledger->AddStoredTransaction({{10, d}, {51, "2000"}, {52, "40"}}); break;
            case 3:
                ledger->AddStoredTransaction(
                    {{10, d}, {50, "1000"}, {51, "3000"}, {52, amount.c_str()}, {26, "V1"}});
                break;
            case 4:
                ledger->AddStoredTransaction({{10, d},
                                              {50, "4200"},
                                              {51, "1000"},
                                              {52, amount.c_str()},
                                              {26, "-V1"},
                                              {20, "-10"}});
                break;
            case 5:
                ledger->AddStoredTransaction(
                    {{10, d}, {50, "9999"}, {51, "1000"}, {52, amount.c_str()}});
                break;
            case 6:
                ledger->AddStoredTransaction(
                    {{10, d}, {50, "1000"}, {51, "1000"}, {52, amount.c_str()}});
                break;
            case 7:
                ledger->AddStoredTransaction({{10, d}, {51, "1000"}, {52, amount.c_str()}});
                break;
            default:
                ledger->AddStoredTransaction(
                    {{10, d}, {50, "1100"}, {51, "1000"}, {52, amount.c_str()}, {21, "30"}});
                break;
            }
        }
        msgMgr->SetShowDialogs(false);
        for (int r = 0; r < ledger->Transactions().RowCount(); ++r)
            Kind().NotifyRowChanged(kIdTransactions, r);
        WholeCard();
        for (const std::string account : {"1000", "3000", "2100", "9999"}) {
            if (account == "2100" && number == 100) continue;  // no VAT
            std::vector<std::u16string> alone;
            for (int threads : {0, 1, 4}) {
                ScopedHelpers helpers(threads);
                const int started = LavoroInBlocchi::HelpersStarted();
                BuildAccountCard(Kind(), account.c_str());
                const std::vector<std::u16string> card = Held(*Kind().GetAccountCardTable());
                if (threads == 0) alone = card;
                EXPECT_EQ(card, alone) << number << " " << account << " " << threads;
                EXPECT_GT(card.size(), 2u) << number << " " << account;
                // A card with foreign currencies reads every row on this thread.
                if (threads > 0 && number != 130) {
                    EXPECT_GT(LavoroInBlocchi::HelpersStarted(), started)
                        << number << " " << account;
                }
            }
        }
    }
}

// An amount finer than the format is not added in whole units: the cells round it as each
// calculated write rounds, and so do the rows after it.
TEST_F(AccountCard, AnOpeningFinerThanTheFormatIsAddedAsTheCellsAddIt) {
    Open(100);
    ledger->AddStoredTransaction(
        {{10, "20250110"}, {12, "In"}, {50, "1000"}, {51, "3000"}, {52, "10"}});
    ledger->AddStoredTransaction(
        {{10, "20250111"}, {12, "Out"}, {50, "4200"}, {51, "1000"}, {52, "2.5"}});
    Recheck();
    WholeCard();
    const int cash = Kind().FindAccountRow("1000");
    ASSERT_EQ(ledger->Accounts().GetRows().SetCellText(cash, 24, "1000.005"), 0);
    BuildAccountCard(Kind(), "1000");
    const DecimalFormat format = Kind().GetAmountFormat();
    CStringA running;
    std::vector<std::string> expected;
    for (const auto& [amount, op] :
         {std::pair{"1000.005", kCalcAdd}, {"10.00", kCalcAdd}, {"2.50", kCalcSubtract}}) {
        AddAmount(running, amount, op, format);
        expected.push_back(running.CStr());
    }
    expected.push_back("");  // the totals row has no balance
    std::vector<std::string> balances;
    const KDTabDati& card = *Kind().GetAccountCardTable();
    for (int r = 0; r < card.RowCount(); ++r)
        balances.push_back(DoubleEntryLedger::Cell(card, r, 62));
    EXPECT_EQ(balances, expected);
    EXPECT_EQ(DoubleEntryLedger::Cell(card, 3, 60), "10.00");
    EXPECT_EQ(DoubleEntryLedger::Cell(card, 3, 61), "2.50");
}

// The totals row holds DEBIT and CREDIT where the last addition to each left it, then its own
// texts; each other row its balance last.
TEST_F(AccountCard, TheTotalsRowKeepsItsAmountsWhereTheLastAdditionPutThem) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250110"}, {50, "1000"}, {51, "3000"}, {52, "10"}});
    ledger->AddStoredTransaction({{10, "20250111"}, {50, "4200"}, {51, "1000"}, {52, "2.5"}});
    ledger->AddStoredTransaction({{10, "20250112"}, {50, "1000"}, {51, "3000"}, {52, "4"}});
    Recheck();
    WholeCard();
    BuildAccountCard(Kind(), "1000");
    const RigaList& rows = Kind().GetAccountCardTable()->GetRows();
    EXPECT_EQ(FieldOrder(*rows.RowAt(4)), (std::vector<int>{61, 60, 2, 12}));
    EXPECT_EQ(FieldOrder(*rows.RowAt(2)).back(), 62);
    BuildAccountCard(Kind(), "3000");
    EXPECT_EQ(FieldOrder(*rows.RowAt(rows.RowCount() - 1)), (std::vector<int>{61, 2, 12}));
    Base().soloPeriodoCorrente = 1;
    Base().periodoInizioCorrente = "20250111";
    Base().periodoFineCorrente = "20250111";
    BuildAccountCard(Kind(), "1000");
    EXPECT_EQ(FieldOrder(*rows.RowAt(rows.RowCount() - 1)), (std::vector<int>{61, 2, 12}));
}

TEST_F(AccountCard, ARowThatMustNotCountIsListedWithoutAmounts) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250110"}, {12, "Dated"}, {50, "1000"}, {51, "3000"}, {52, "10"}});
    ledger->AddStoredTransaction({{12, "Dateless"}, {50, "1000"}, {51, "3000"}, {52, "30"}});
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, 1);
    Recheck();
    WholeCard();
    EXPECT_EQ(Csv("1000"),
              "OPENING,,Initial balance,,,,,1000.00,1;B;2;-1;0\n"
              ",20250110,Dated,3000,Sales,10.00,,1010.00,1;0;0;0;0\n"
              ",,Dateless,3000,Sales,,,1010.00,1;0;0;1;2\n"
              "TOTALS,,Total transactions,,,10.00,,,1;B;2;-1;0\n");
    EXPECT_TRUE(Said().empty());
}

TEST_F(AccountCard, AStaleBalanceAsksForARecheckOncePerCurrency) {
    for (int number : {100, 130}) {
        Open(number);
        ledger->AddStoredTransaction({{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "10"}});
        Recheck();
        WholeCard();
        ForgetMessages();
        BuildAccountCard(Kind(), "1000");
        EXPECT_TRUE(Said().empty()) << number;
        EXPECT_EQ(Base().DeveRicalcolareTutto, 0) << number;
        TipoRiga cash;
        const int row = Kind().FindAccountRow("1000");
        ledger->Accounts().GetRow(row, cash);
        cash.SetFieldText(25, "1");
        cash.SetFieldText(52, "1");
        ASSERT_TRUE(ledger->Accounts().SetRow(row, cash));
        BuildAccountCard(Kind(), "1000");
        const std::string said =
            "\"1000\" The balance on the account is not equal to the total on the card: Recalculate the "
            "accounting Shift+F9";
        EXPECT_EQ(Said(), std::vector<std::string>(number == 130 ? 2 : 1, said)) << number;
        EXPECT_EQ(Base().DeveRicalcolareTutto, 1) << number;
    }
}

// Shift+F9 and the card add the same amounts, however large: the card agrees with the
// accounts it follows, says nothing and asks for no other recheck.
TEST_F(AccountCard, AgreesWithARecheckOfLargeAmounts) {
    for (const largeamounts::Case& c : largeamounts::Cases()) {
        for (int threads : {0, 4}) {
            // The helpers only read the rows: the calling thread sums them, as without.
            if (threads > 0 && c.longRun) continue;
            SCOPED_TRACE(c.what + " on " + std::to_string(threads));
            ScopedHelpers helpers(threads);
            Open(100);
            largeamounts::AddRows(*ledger, c);
            Recheck();
            WholeCard();
            for (const char* account : {"1000", "3000"}) {
                BuildAccountCard(Kind(), account);
                const KDTabDati& card = *Kind().GetAccountCardTable();
                EXPECT_EQ(DoubleEntryLedger::Cell(card, card.RowCount() - 2, 62),
                          Account(account, 25))
                    << account;
                EXPECT_TRUE(Said().empty()) << account;
                EXPECT_EQ(Base().DeveRicalcolareTutto, 0) << account;
            }
        }
    }
}

// Rows with one account each on one date are a group until their amounts add up to nothing,
// as adding their texts finds it, whether whole units can hold the sums or not.
TEST_F(AccountCard, AGroupOfLargeAmountsClosesWhereItsTextsAddUpToNothing) {
    struct Case {
        int decimals;
        std::string amount;  // debited to Cash by that many rows
        int rows;
        const char* total;  // credited to Sales at once
    };
    const Case cases[] = {
        {2, "92233720368547758.08", 2, "184467440737095516.16"},      // no whole units here
        {5, "184467440737096", 2, "368934881474192"},                 // twenty digits in units
        {2, largeamounts::Nines(15, 2), 120, "1199999999999998.80"},  // past 10^17 units
    };
    for (const Case& c : cases) {
        for (int threads : {0, 4}) {
            SCOPED_TRACE(c.amount + " on " + std::to_string(threads));
            ScopedHelpers helpers(threads);
            Open(100);
            ledger->doc.GetBasicData().DecimaliImporto.decimals = c.decimals;
            for (int i = 0; i < c.rows; ++i)
                ledger->AddStoredTransaction(
                    {{10, "20250110"}, {50, "1000"}, {52, c.amount.c_str()}});
            ledger->AddStoredTransaction({{10, "20250110"}, {51, "3000"}, {52, c.total}});
            AddGroupOfItsOwn();
            Recheck();
            WholeCard();
            ExpectGroupOfItsOwn();
        }
    }
}

// A transaction with both accounts is no group: whatever the decimals of its sides, equal
// sides leave nothing open, so the next row with one account on the last group's date starts
// a group of its own.
TEST_F(AccountCard, ABalancedTransactionFinerThanTheFormatLeavesNothingOpen) {
    for (const char* amount : {"133.125", "2.675", "0.005", "250"}) {
        SCOPED_TRACE(amount);
        Open(100);
        ledger->AddStoredTransaction({{10, "20250110"}, {50, "1000"}, {52, "100"}});
        ledger->AddStoredTransaction({{10, "20250110"}, {51, "3000"}, {52, "100"}});
        ledger->AddStoredTransaction({{10, "20250110"}, {50, "2800"}, {51, "4000"}, {52, amount}});
        AddGroupOfItsOwn();
        Recheck();
        WholeCard();
        // The sides as a file or an import leaves them, finer than the format.
        EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Transactions(), 2, 53), amount);
        EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Transactions(), 2, 54), amount);
        ExpectGroupOfItsOwn();
    }
}

// Rows holding amounts finer than the format, as a book written before or a copy from a finer
// book leaves them: each amount has the one value the format gives it in the recheck, the
// card's groups and the card's check against the balance. Transactions that balance as the
// book shows them, one row debiting 2800 and one crediting 4000 under one Doc, leave no
// difference of debits and credits, no group open and no box that a recheck cannot clear,
// whichever of their rows comes first.
TEST_F(AccountCard, AmountsFinerThanTheFormatHaveOneValueInEveryPass) {
    for (bool creditFirst : {false, true}) {
        SCOPED_TRACE(creditFirst ? "credit first" : "debit first");
        Open(100);
        int number = 0;
        for (const char* amount : {"133.125", "2.675", "0.005"}) {
            const std::string doc = "D" + std::to_string(++number);
            const DoubleEntryLedger::Cells debit = {
                {10, "20250110"}, {11, doc.c_str()}, {50, "2800"}, {52, amount}};
            const DoubleEntryLedger::Cells credit = {
                {10, "20250110"}, {11, doc.c_str()}, {51, "4000"}, {52, amount}};
            ledger->AddStoredTransaction(creditFirst ? credit : debit);
            ledger->AddStoredTransaction(creditFirst ? debit : credit);
        }
        Recheck();
        WholeCard();
        EXPECT_EQ(Base().DifferenzaDareAvere, CStringA());
        EXPECT_EQ(Account("2800", 26), "135.82");  // 133.13 + 2.68 + 0.01
        EXPECT_EQ(Account("4000", 27), "135.82");
        for (const char* account : {"2800", "4000"}) {
            SCOPED_TRACE(account);
            // Shown twice with a recheck between: nothing is left for a recheck to clear.
            for (int shown = 0; shown < 2; ++shown) {
                BuildAccountCard(Kind(), account);
                const KDTabDati& card = *Kind().GetAccountCardTable();
                std::vector<std::string> offsets;
                for (int r = 0; r + 1 < card.RowCount(); ++r)
                    if (DoubleEntryLedger::Cell(card, r, 2) != "OPENING")
                        offsets.push_back(DoubleEntryLedger::Cell(card, r, 55));
                // The row that comes first opens each group; the other names it.
                const bool opens = std::string(account) == (creditFirst ? "4000" : "2800");
                EXPECT_EQ(offsets, std::vector<std::string>(3, opens         ? "[*]"
                                                               : creditFirst ? "[4000]"
                                                                             : "[2800]"));
                EXPECT_EQ(DoubleEntryLedger::Cell(card, card.RowCount() - 2, 62),
                          Account(account, 25));
                EXPECT_EQ(Said(), std::vector<std::string>());
                EXPECT_EQ(Base().DeveRicalcolareTutto, 0);
                Recheck();
            }
        }
    }
}

// The card command with a grid whose current cell holds an account.
class CardCommand : public AccountCard {
protected:
    class CellWindow : public RecordingWindow {
    public:
        using RecordingWindow::RecordingWindow;
        int GetCurrentCellText(CStringA& out) override {
            out = cell;
            return 1;
        }
        CStringA cell;
    };

    void OpenWithWindow() {
        Open(100);
        GroupedLedger();
        window = std::make_unique<CellWindow>(&ledger->doc);
        window->cell = "3000";
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
        Base().schedaUna.NcdCampoPerSort = 0;
    }
    ~CardCommand() override {
        if (window) winMgr->RemoveWindow(window.get());
    }
    // The sheet's account page on the account's line, then its period page with the dates
    // typed; the period page, null when it could not be shown.
    static pl::TPropertyPage* TypePeriod(pl::TPropertySheet& sheet, const char* account,
                                         const char* start, const char* end) {
        pl::TControl* accounts = sheet.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
        const std::string line = std::string(account) + " ";
        for (int i = 0; i < accounts->GetCount(); ++i)
            if (accounts->GetString(i).rfind(line, 0) == 0) accounts->UserSelect(i);
        if (!sheet.SelectPage(1)) return nullptr;
        pl::TPropertyPage* period = sheet.GetPage(1);
        period->GetControl(PP_SelezionaPeriodo::kRadioPeriod)->UserClick();
        period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText(start);
        period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText(end);
        return period;
    }

    ScopedInstall<KelWinMgr> winMgr;
    std::unique_ptr<CellWindow> window;
};

TEST_F(CardCommand, TheSheetProposesTheCurrentCellAndOkShowsTheCard) {
    OpenWithWindow();
    std::string proposed;
    ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId, [&](pl::TDialog& dialog) {
        auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
        pl::TControl* list = sheet.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
        proposed = list->GetString(list->GetSelIndex());
        for (int i = 0; i < list->GetCount(); ++i)
            if (list->GetString(i).rfind("2000 ", 0) == 0) list->UserSelect(i);
        EXPECT_TRUE(sheet.PressOk());
    });
    Kind().ShowAccountCard("");
    EXPECT_EQ(proposed.substr(0, 5), "3000 ");
    EXPECT_EQ(Title(), "2000 Creditors");
    ASSERT_EQ(window->shown.size(), 1u);
    EXPECT_EQ(window->shown[0].tableId, kIdAccountCard);
    EXPECT_EQ(window->shown[0].viewId, -1);
    EXPECT_EQ(window->refreshes, 1);
    EXPECT_TRUE(Kind().GetAccountCardTable()->IsVisible());
}

TEST_F(CardCommand, CancelChangesNothing) {
    OpenWithWindow();
    BuildAccountCard(Kind(), "1000");
    const std::string before = Dump();
    ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId,
                         [](pl::TDialog& dialog) { dialog.CloseWindow(pl::IDCANCEL); });
    Kind().ShowAccountCard("");
    EXPECT_EQ(Dump(), before);
    EXPECT_TRUE(window->shown.empty());
    EXPECT_EQ(window->refreshes, 0);
}

// The card is made again in place for each account it shows, with no step of its own: a sort
// of the card shown before, undone or not, is not carried over to the next card, whether it
// has the same number of rows or not. Undo and redo offer nothing for the card then, where
// they did nothing or put the old card's order on the new one.
TEST_F(CardCommand, ASortOfTheCardShownBeforeIsNotCarriedOverToTheNextCard) {
    OpenWithWindow();
    KDTabDati* card = Kind().GetAccountCardTable();
    StoriaUndo* history = ledger->doc.GetUndoHistory();
    struct Case {
        const char* next;
        bool undone;  // the sort waits for a redo
    };
    for (const Case& c :
         {Case{"3000", false}, Case{"3000", true}, Case{"1000", false}, Case{"1000", true}}) {
        Kind().ShowAccountCard("3000");
        ASSERT_TRUE(history->Push(SortWithStep(*card, 10, false)));  // by date, latest first
        if (c.undone) { ASSERT_TRUE(history->Undo(card)); }
        Kind().ShowAccountCard(c.next);
        const std::string shown = Dump();
        EXPECT_FALSE(history->CanUndo(card)) << c.next << c.undone;
        EXPECT_FALSE(history->CanRedo(card)) << c.next << c.undone;
        EXPECT_FALSE(history->Undo(card));
        EXPECT_EQ(Dump(), shown) << c.next << c.undone;
        EXPECT_FALSE(history->Redo(card));
        EXPECT_EQ(Dump(), shown) << c.next << c.undone;
    }
}

// A card kept to a period and ordered by another column than the date: the opening and the
// rows before the period come into the balance first, the rows after it have no part, and the
// period's rows follow in the order chosen, the running balance with them. Asked for through
// the card's sheet (a date column of its sort page) and as another program asks for it.
TEST_F(CardCommand, APeriodCardInAnotherOrderBringsTheEarlierRowsForwardFirst) {
    OpenWithWindow();
    ledger->Transactions().GetRows().RemoveAll();
    const struct {
        const char *date, *description, *documentDate, *debit, *credit, *amount;
    } rows[] = {
        {"20250310", "March", "20250320", "1000", "3000", "70"},
        {"20250505", "May", "20250402", "4200", "1000", "20"},
        {"20250410", "April", "20250601", "1000", "3000", "5"},
        {"20250801", "August", "20250101", "1000", "3000", "9"},
        {"20250415", "Bonus", "20250501", "1000", "3000", "30"},
    };
    for (const auto& r : rows)
        ledger->AddStoredTransaction({{10, r.date}, {12, r.description}, {15, r.documentDate},
                                      {50, r.debit}, {51, r.credit}, {52, r.amount}});
    Recheck();
    const std::string totals =
        "TOTALS,,Total transactions [01.04.2025\\30.06.2025],,,35.00,20.00,,1;B;2;-1;0\n";

    ParamDDE request(CStringA("ACC_ACCOUNTCARD;books;1000;20250401;20250630;DESCRIPTION"));
    EXPECT_TRUE(Kind().ExecuteDdeCommand(&request));
    EXPECT_EQ(Dump(),
              ",20250410,April,3000,Sales,5.00,,1075.00,1;0;0;2;0\n"
              ",20250415,Bonus,3000,Sales,30.00,,1105.00,1;0;0;4;0\n"
              ",20250505,May,4200,Rent,,20.00,1085.00,1;0;0;1;0\n" +
                  totals);

    ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId, [&](pl::TDialog& dialog) {
        auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
        ASSERT_NE(TypePeriod(sheet, "1000", "01.04.2025", "30.06.2025"), nullptr);
        ASSERT_TRUE(sheet.SelectPage(2));
        pl::TControl* sort = sheet.GetPage(2)->GetControl(PP_SelezionaDaLista::kList);
        int documentDate = -1;
        for (int i = 0; i < sort->GetCount(); ++i)
            if (sort->GetString(i).find("DATE_DOC") != std::string::npos) documentDate = i;
        ASSERT_GE(documentDate, 0);
        sort->UserSelect(documentDate);
        EXPECT_TRUE(sheet.PressOk());
    });
    Kind().ShowAccountCard("");
    EXPECT_EQ(Dump(),
              ",20250505,May,4200,Rent,,20.00,1050.00,1;0;0;1;0\n"
              ",20250415,Bonus,3000,Sales,30.00,,1080.00,1;0;0;4;0\n"
              ",20250410,April,3000,Sales,5.00,,1085.00,1;0;0;2;0\n" +
                  totals);
}

// The card's passes show as one bar that always says what it does: no drawing without a label,
// and the bar given back only once the card is there, from the card command and from the
// command server alike.
TEST_F(CardCommand, TheCardIsOneBarThatAlwaysSaysWhatItDoes) {
    OpenWithWindow();
    for (int i = 0; i < 60; ++i)
        ledger->AddStoredTransaction({{10, i % 2 == 0 ? "20250301" : "20250201"},
                                      {12, "Sale"},
                                      {50, "1000"},
                                      {51, "3000"},
                                      {52, "1"}});
    Recheck();
    Base().schedaUna.NcdCampoPerSort = 10;  // by date, as the command server sorts by default
    const std::function<void()> ways[] = {
        [this] { Kind().ShowAccountCard("1000"); },
        [this] {
            ParamDDE request(CStringA("ACC_ACCOUNTCARD;books;1000"));
            EXPECT_TRUE(Kind().ExecuteDdeCommand(&request));
        },
    };
    for (const auto& show : ways) {
        RecordingProgress progress;
        show();
        ASSERT_EQ(Kind().GetAccountCardTable()->RowCount(), 64);  // opening, 62 rows, totals
        EXPECT_GE(progress.Drawings().size(), 10u);
        EXPECT_EQ(progress.Labels(),
                  (std::vector<std::string>{"Data preparation : 1000", "Data preparation"}));
        EXPECT_EQ(progress.GivenBack(), 1);
        // From empty to full, never back, whatever the passes after the first one bring.
        EXPECT_EQ(progress.Faults(), "");
        EXPECT_EQ(RecordingProgress::Share(progress.Drawings().front()), 0);
        // The pass over the transactions leaves room for those over the card's rows.
        const auto shares = progress.Drawings();
        EXPECT_TRUE(
            std::any_of(shares.begin(), shares.end(), [](const RecordingProgress::Shown& s) {
                return s.label == "Data preparation" && RecordingProgress::Share(s) < 0.9;
            }));
    }
}

// Account1 › Print all cards… with "Print accounts without transactions" and a period, as the
// user asks for it: every card printed states the balance its account brings into the period,
// also the card of an account without a row in it. Cash opens at 1000.00 and takes the sale's
// 100.00 before the period; Debtors are invoiced 80.00 before it and paid after it; Sales are
// credited 180.00 before it; Cash USD, Stock, Creditors and Equity only open; Purchases have
// nothing.
class PrintAllCards : public CardCommand {
protected:
    class PrintingWindow : public RecordingWindow {
    public:
        PrintingWindow(OsservaTab* document, PrintAllCards& test)
            : RecordingWindow(document), m_test(test) {}
        int PrintView(int, int, bool, int) override {
            printed[m_test.Title()] = m_test.Dump();
            return 1;
        }
        std::map<std::string, std::string> printed;

    private:
        PrintAllCards& m_test;
    };
};

TEST_F(PrintAllCards, EveryCardAskedForStatesTheBalanceBroughtIntoThePeriod) {
    Open(100);
    ledger->AddStoredTransaction(
        {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "100"}});
    ledger->AddStoredTransaction(
        {{10, "20250112"}, {12, "Invoice"}, {50, "1100"}, {51, "3000"}, {52, "80"}});
    ledger->AddStoredTransaction(
        {{10, "20250220"}, {12, "Rent"}, {50, "4200"}, {51, "1000"}, {52, "30"}});
    ledger->AddStoredTransaction(
        {{10, "20250405"}, {12, "Payment"}, {50, "1000"}, {51, "1100"}, {52, "80"}});
    Recheck();
    PrintingWindow printing(&ledger->doc, *this);
    winMgr->AddWindow(&printing);
    ledger->doc.SetMainWindow(&printing);
    ui.host.ScriptDialog(PP_SchedaContoStampaTutte::kTemplateId, [](pl::TDialog& dialog) {
        auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
        pl::TPropertyPage* accounts = sheet.GetPage(0);
        accounts->GetControl(PP_SchedaContoStampaTutte::kButtonAll)->UserClick();
        accounts->CheckDlgButton(PP_SchedaContoStampaTutte::kWithoutTransactions, pl::BST_CHECKED);
        ASSERT_TRUE(sheet.SelectPage(1));
        pl::TPropertyPage* period = sheet.GetPage(1);
        period->GetControl(PP_SelezionaPeriodo::kRadioPeriod)->UserClick();
        period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText("15.01.2025");
        period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText("15.03.2025");
        EXPECT_TRUE(sheet.PressOk());
    });
    KindCommand command{5014, {}};
    ASSERT_TRUE(Kind().Find(command));
    command.handler();
    winMgr->RemoveWindow(&printing);
    ledger->doc.SetMainWindow(window.get());

    const std::string totals = "TOTALS,,Total transactions [15.01.2025\\15.03.2025],,,";
    const auto opening = [&](const char* balance) {
        return std::string("OPENING,,Initial balance,,,,,") + balance + ",1;B;2;-1;0\n" + totals +
               ",,,1;B;2;-1;0\n";
    };
    const std::pair<const char*, std::string> cards[] = {
        {"1000 Cash",
         ",20250220,Rent,4200,Rent,,30.00,1070.00,1;0;0;2;0\n" + totals + ",30.00,,1;B;2;-1;0\n"},
        {"1010 Cash USD", opening("500.00")},
        {"1100 Debtors", opening("80.00")},
        {"1200 Stock", opening("250.00")},
        {"2000 Creditors", opening("-300.00")},
        {"2800 Equity", opening("-1450.00")},
        {"3000 Sales", opening("-180.00")},
        {"4000 Purchases", totals + ",,,1;B;2;-1;0\n"},
        {"4200 Rent",
         ",20250220,Rent,1000,Cash,30.00,,30.00,1;0;0;2;0\n" + totals + "30.00,,,1;B;2;-1;0\n"},
    };
    for (const auto& [title, card] : cards) {
        const auto found = printing.printed.find(title);
        ASSERT_NE(found, printing.printed.end()) << title;
        EXPECT_EQ(found->second, card) << title;
    }
}

// Two accounts whose stored balance is not what their rows give (a file whose balances were
// not recalculated): Account1 › Print all cards…, with the boxes on, lists each in the
// Messages pane and opens no box for either, and the card the user had before, of Sales, is
// his again afterwards, not the last card printed.
TEST_F(PrintAllCards, CardsThatDifferAreListedWithoutABoxAndTheUsersCardStays) {
    Open(100);
    ledger->AddStoredTransaction(
        {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "100"}});
    Recheck();
    for (const auto& [account, stale] : {std::pair{"1000", "1070.00"}, {"4200", "30.00"}})
        ledger->Accounts().GetRows().SetCellText(Kind().FindAccountRow(account), 25, stale);
    window = std::make_unique<CellWindow>(&ledger->doc);
    winMgr->AddWindow(window.get());
    ledger->doc.SetMainWindow(window.get());
    Kind().ShowAccountCard("3000");
    const std::string title = Title(), card = Dump();
    ASSERT_EQ(title, "3000 Sales");

    PrintingWindow printing(&ledger->doc, *this);
    winMgr->AddWindow(&printing);
    ledger->doc.SetMainWindow(&printing);
    ui.host.ScriptDialog(PP_SchedaContoStampaTutte::kTemplateId, [](pl::TDialog& dialog) {
        auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
        sheet.GetPage(0)->GetControl(PP_SchedaContoStampaTutte::kButtonAll)->UserClick();
        EXPECT_TRUE(sheet.PressOk());
    });
    msgMgr->SetShowDialogs(true);
    ForgetMessages();
    KindCommand command{5014, {}};
    ASSERT_TRUE(Kind().Find(command));
    command.handler();
    winMgr->RemoveWindow(&printing);
    ledger->doc.SetMainWindow(window.get());

    EXPECT_EQ(printing.printed.count("1000 Cash"), 1u);
    const std::string differs =
        " The balance on the account is not equal to the total on the card: Recalculate the "
        "accounting Shift+F9";
    EXPECT_EQ(Said(), (std::vector<std::string>{"\"1000\"" + differs, "\"4200\"" + differs}));
    EXPECT_TRUE(msgMgr->GetShowDialogs());
    EXPECT_EQ(Title(), title);
    EXPECT_EQ(Dump(), card);
}

}  // namespace

// The card's period page takes no period that ends before it starts: told on the page as an
// end that is no date, the sheet kept open on it with the focus at the end, where it used to
// build a card of totals only; the period typed next is the card's. Cash opened at 1000.00,
// 70.00 in March (locked) brought forward, 5.00 in and 20.00 out in the period.
TEST_F(CardCommand, APeriodThatEndsBeforeItStartsIsRefusedOnThePeriodPage) {
    OpenWithWindow();
    ledger->Transactions().GetRows().RemoveAll();
    ledger->AddStoredTransaction(
        {{10, "20250310"}, {12, "March"}, {50, "1000"}, {51, "3000"}, {52, "70"}});
    ledger->AddStoredTransaction(
        {{10, "20250505"}, {12, "May"}, {50, "4200"}, {51, "1000"}, {52, "20"}});
    ledger->AddStoredTransaction(
        {{10, "20250410"}, {12, "April"}, {50, "1000"}, {51, "3000"}, {52, "5"}});
    ledger->AddStoredTransaction(
        {{10, "20250801"}, {12, "August"}, {50, "1000"}, {51, "3000"}, {52, "9"}});
    Recheck();
    ASSERT_TRUE(ApplyTransactionLock(Base(), ledger->Transactions(), "20250331", 52, 0));
    std::string info;
    bool kept = false, focusAtEnd = false;
    ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId, [&](pl::TDialog& dialog) {
        auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
        pl::TPropertyPage* period = TypePeriod(sheet, "1000", "01.04.2025", "31.03.2025");
        ASSERT_NE(period, nullptr);
        kept = !sheet.SelectPage(2) && !sheet.PressOk() && sheet.GetCurrentIndex() == 1;
        info = period->GetDlgItemText(PP_SelezionaPeriodo::kInformation);
        focusAtEnd = pl::TWindow::GetFocus() == period->GetControl(PP_SelezionaPeriodo::kEndDate);
        period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText("30.06.2025");
        EXPECT_TRUE(sheet.PressOk());
    });
    Kind().ShowAccountCard("");
    EXPECT_TRUE(kept);
    EXPECT_EQ(info, "End date (inclusive): Invalid date ");
    EXPECT_TRUE(focusAtEnd);
    EXPECT_FALSE(ui.host.Beeps().empty());
    EXPECT_EQ(Dump(),
              ",20250410,April,3000,Sales,5.00,,1075.00,1;0;0;2;0\n"
              ",20250505,May,4200,Rent,,20.00,1055.00,1;0;0;1;0\n"
              "TOTALS,,Total transactions [01.04.2025\\30.06.2025],,,5.00,20.00,,1;B;2;-1;0\n");
}
