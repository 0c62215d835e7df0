// Exchange rates from another document: the current rates of the chosen date, multipliers that
// differ, rows added for missing currencies, and the one undo step.
#include "exchange/cd_importacambi.h"

#include "accounting/accountingcolumns.h"
#include "accounting/storicocambi.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/dlgcd_importafile.h"
#include "exchangefixture.h"
#include "tables/kdtabdati.h"
#include "tables/tipodefcampo.h"

#include <tuple>
#include <utility>

namespace {

using D = DlgCD_ImportaFile;
using R = DlgCD_ImportaCambi;

class ImportRates : public ExchangeTest {
protected:
    // A rate history with current rates and a series of 30 June.
    std::string History() {
        return SaveDocument("rates.ac2", CartellaAppDes(100, 200, 100), [](KelCartella& doc) {
            auto* kind = dynamic_cast<StoricoCambi*>(doc.GetAction());
            RigaList& rows = kind->GetRateTable()->GetRows();
            rows.RemoveAll();
            const struct {
                const char *currency, *reference, *mult, *rate, *date;
            } rates[] = {
                {"USD", "CHF", "1", "0.95", ""},     {"EUR", "CHF", "1", "1.05", ""},
                {"USD", "CHF", "1", "0.85", "20250630"}, {"JPY", "CHF", "100", "0.6", "20250630"},
                {"EUR", "CHF", "1", "1.01", "20250630"},
            };
            for (const auto& r : rates)
                rows.AddRow(DoubleEntryLedger::Row(
                    {{10, r.currency}, {18, r.reference}, {13, r.mult}, {14, r.rate}, {19, r.date}}));
        });
    }
    // Rows of the receiving table as currency|mult|rate|date.
    std::vector<std::string> Rates() {
        std::vector<std::string> out;
        const KDTabDati& t = *Kind().GetExchangeRatesTable();
        for (int r = 0; r < t.RowCount(); ++r) {
            std::string line;
            for (int f : {10, 13, 14, 19}) line += DoubleEntryLedger::Cell(t, r, f) + "|";
            out.push_back(line);
        }
        return out;
    }
    void AddRate(const DoubleEntryLedger::Cells& cells) {
        Kind().GetExchangeRatesTable()->GetRows().AddRow(DoubleEntryLedger::Row(cells));
    }

    bool Import(const std::string& path, int dateIndex, bool substitute, bool add,
                std::vector<std::string>* shownDates = nullptr) {
        ChooseImport(D::kRates, 1, path);
        ui.host.ScriptDialog(R::kTemplateId, [=](pl::TDialog& dialog) {
            if (shownDates != nullptr) *shownDates = dialog.GetControl(R::kDates)->Items();
            if (dateIndex >= 0) dialog.GetControl(R::kDates)->UserSelect(dateIndex);
            SetCheckBox(dialog.GetControl(R::kSubstitute), substitute);
            SetCheckBox(dialog.GetControl(R::kAddRows), add);
            dialog.Press(pl::IDOK);
        });
        return ImportAccountingFile(Kind());
    }
};

TEST_F(ImportRates, UndatedRowsTakeTheChosenDatesRateAndDatedRowsStay) {
    Open(120);
    AddRate({{10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "0.5"}, {19, "20250101"}});
    AddRate({{10, "JPY"}, {13, "1"}, {14, "0.007"}});  // empty reference: the basic currency
    const std::string path = History();
    std::vector<std::string> dates;
    EXPECT_TRUE(Import(path, 1, true, false, &dates));
    EXPECT_EQ(dates, (std::vector<std::string>{"Most recent exchange rates", "30.06.2025"}));
    // JPY is quoted per 100 there: not taken, and said at its row.
    EXPECT_EQ(Rates(), (std::vector<std::string>{"USD|1|0.85||", "USD|1|0.5|20250101|", "JPY|1|0.007||"}));
    EXPECT_EQ(Said(), std::vector<std::string>{"[Row 3] \"JPY\" Currency not found in historical file"});
    StoriaUndo& history = *ledger->doc.GetUndoHistory();
    ASSERT_GE(history.CountUndo(), 1);
    EXPECT_EQ(history.GetUndoOp()->GetName(), 5228);
    ASSERT_TRUE(history.Undo(Kind().GetExchangeRatesTable()));
    EXPECT_EQ(Rates().front(), "USD|1|0.9||");
}

// A series that names a currency without a rate (empty or 0) gives no rate: the book's current
// rate stays, and the row is told as a currency missing from the history is; no row without a
// rate is added either.
TEST_F(ImportRates, ASourceRowWithoutARateChangesNothingAndIsTold) {
    Open(120);
    AddRate({{10, "JPY"}, {18, "CHF"}, {13, "100"}, {14, "0.6"}});
    AddRate({{10, "GBP"}, {18, "CHF"}, {13, "1"}, {14, "1.1"}});
    const std::string path =
        SaveDocument("gaps.ac2", CartellaAppDes(100, 200, 100), [](KelCartella& doc) {
            RigaList& rows =
                dynamic_cast<StoricoCambi*>(doc.GetAction())->GetRateTable()->GetRows();
            rows.RemoveAll();
            const struct {
                const char *currency, *mult, *rate;
            } series[] = {
                {"USD", "1", "0.91"}, {"JPY", "100", ""}, {"GBP", "1", "0"}, {"SEK", "1", ""}};
            rows.AddRow(
                DoubleEntryLedger::Row({{10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "0.95"}}));
            for (const auto& r : series)
                rows.AddRow(DoubleEntryLedger::Row(
                    {{10, r.currency}, {18, "CHF"}, {13, r.mult}, {14, r.rate}, {19, "20260630"}}));
        });
    EXPECT_TRUE(Import(path, 1, true, true));
    EXPECT_EQ(Rates(), (std::vector<std::string>{"USD|1|0.91||", "JPY|100|0.6||", "GBP|1|1.1||"}));
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"[Row 2] \"JPY\" Exchange rate missing in historical file",
                                        "[Row 3] \"GBP\" Exchange rate missing in historical file",
                                        "\"SEK\" Exchange rate missing in historical file"}));
}

// A rate row the user protected keeps its rate, its minimum and its maximum: Substitute says at
// each cell it would have changed that the cell was left, in the Messages pane and not in a box
// for each (an unscripted box fails the test); the free dollar takes the day's rate and Add rows
// still brings the pound. The book reads the euro at the 1.02 it holds, and one undo gives back
// the table.
TEST_F(ImportRates, AProtectedRateRowKeepsItsRatesAndIsToldAtEachCell) {
    Open(120);
    AddRate({{10, "EUR"}, {18, "CHF"}, {13, "1"}, {14, "1.02"}, {16, "1.00"}, {17, "1.04"}});
    KDTabDati& table = *Kind().GetExchangeRatesTable();
    table.GetRows().RowAt(1)->SetProtection(1);
    table.UpdateKeyIndex(true);
    const std::vector<std::string> before = DoubleEntryLedger::Dump(table);
    const std::string path =
        SaveDocument("june.ac2", CartellaAppDes(100, 200, 100), [](KelCartella& doc) {
            RigaList& rows =
                dynamic_cast<StoricoCambi*>(doc.GetAction())->GetRateTable()->GetRows();
            rows.RemoveAll();
            const struct {
                const char *currency, *rate, *low, *high;
            } series[] = {
                {"USD", "0.85", "", ""}, {"EUR", "1.01", "1.00", "1.03"}, {"GBP", "1.12", "", ""}};
            for (const auto& r : series)
                rows.AddRow(DoubleEntryLedger::Row({{10, r.currency},
                                                    {18, "CHF"},
                                                    {13, "1"},
                                                    {14, r.rate},
                                                    {16, r.low},
                                                    {17, r.high},
                                                    {19, "20250630"}}));
        });
    msgMgr->SetShowDialogs(true);
    EXPECT_TRUE(Import(path, 0, true, true));  // the only day the history has
    msgMgr->SetShowDialogs(false);

    EXPECT_EQ(Rates(), (std::vector<std::string>{"USD|1|0.85||", "EUR|1|1.02||", "GBP|1|1.12||"}));
    EXPECT_EQ(DoubleEntryLedger::Dump(table)[1], before[1]);
    EXPECT_EQ(table.GetRows().RowAt(1)->GetProtection(), 1);
    EXPECT_EQ(Said(), (std::vector<std::string>{
                          "[Row 2,Column 15] Protected cell: cannot delete or edit.",
                          "[Row 2,Column 18] Protected cell: cannot delete or edit.",
                      }));
    TipoRiga rate;
    ASSERT_TRUE(Kind().LookupExchangeRate("EUR", &rate));
    EXPECT_EQ(std::string(rate.FieldText(kFieldRate).CStr()), "1.02");
    ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&table));
    EXPECT_EQ(DoubleEntryLedger::Dump(table), before);
}

TEST_F(ImportRates, NoDateMeansTheMostRecentRates) {
    Open(120);
    EXPECT_TRUE(Import(History(), -1, true, false));
    EXPECT_EQ(Rates(), std::vector<std::string>{"USD|1|0.95||"});
}

TEST_F(ImportRates, AddRowsTakesOnlyMissingCurrenciesAsCurrentRates) {
    Open(120);
    const std::string path = History();
    EXPECT_TRUE(Import(path, 1, false, true));
    EXPECT_EQ(Rates(), (std::vector<std::string>{"USD|1|0.9||", "JPY|100|0.6||", "EUR|1|1.01||"}));
    // Nothing left to add: no change, no step.
    const int steps = ledger->doc.GetUndoHistory()->CountUndo();
    Import(path, 1, false, true);  // the command itself answers true once the source was read
    EXPECT_EQ(Rates().size(), 3u);
    EXPECT_EQ(ledger->doc.GetUndoHistory()->CountUndo(), steps);
    EXPECT_EQ(Stored("IMPORTACONTA_CAMBI", ("FILENAME_" + path).c_str(), "AggiungiRighe"), "1");
    EXPECT_EQ(Stored("IMPORTACONTA_CAMBI", ("FILENAME_" + path).c_str(), "AggiornaCambi"), "");
}

// A book that rates the pound only on 1 January has no current rate of it: Add rows brings the
// history's rate of the chosen date in as one, and the dated row stays as it was; once there,
// a second run adds nothing.
TEST_F(ImportRates, AddRowsGivesACurrencyRatedOnlyByDateItsCurrentRate) {
    Open(120);
    AddRate({{10, "GBP"}, {18, "CHF"}, {13, "1"}, {14, "1.10"}, {19, "20250101"}});
    TipoRiga rate;
    ASSERT_FALSE(Kind().LookupExchangeRate("GBP", &rate));
    const std::string path =
        SaveDocument("pounds.ac2", CartellaAppDes(100, 200, 100), [](KelCartella& doc) {
            RigaList& rows =
                dynamic_cast<StoricoCambi*>(doc.GetAction())->GetRateTable()->GetRows();
            rows.RemoveAll();
            for (const auto& [quoted, date] :
                 {std::pair{"1.15", ""}, {"1.12", "20250630"}, {"1.08", "20250101"}})
                rows.AddRow(DoubleEntryLedger::Row(
                    {{10, "GBP"}, {18, "CHF"}, {13, "1"}, {14, quoted}, {19, date}}));
        });
    std::vector<std::string> dates;
    EXPECT_TRUE(Import(path, 1, false, true, &dates));
    ASSERT_EQ(dates.at(1), "30.06.2025");
    EXPECT_EQ(Rates(), (std::vector<std::string>{"USD|1|0.9||", "GBP|1|1.10|20250101|",
                                                 "GBP|1|1.12||"}));
    EXPECT_EQ(Said(), std::vector<std::string>{});
    ASSERT_TRUE(Kind().LookupExchangeRate("GBP", &rate));
    EXPECT_EQ(std::string(rate.FieldText(kFieldRate).CStr()), "1.12");
    const int steps = ledger->doc.GetUndoHistory()->CountUndo();
    Import(path, 0, false, true);
    EXPECT_EQ(Rates().size(), 3u);
    EXPECT_EQ(ledger->doc.GetUndoHistory()->CountUndo(), steps);
}

// A rate history whose yen row was given 0 decimals as a user types them, and the pound's
// blanks: saved, read by the import, the yen comes in with its 0 and the book, whose second
// currency it is, converts a sale of 77.00 francs at 158.37 into whole yen (12,194.49 with two);
// the pound keeps an empty cell.
TEST_F(ImportRates, AZeroTypedIntoAHistorysDecimalPointsComesInAsWholeUnits) {
    Open(130);
    Kind().GetDatiBase().Divisa2 = "JPY";
    ledger->AddStoredTransaction(
        {{10, "20250110"}, {12, "Sale"}, {50, "1000"}, {51, "3000"}, {52, "77.00"}});
    const std::string path =
        SaveDocument("typed.ac2", CartellaAppDes(100, 200, 100), [](KelCartella& doc) {
            KDTabDati& table = *dynamic_cast<StoricoCambi*>(doc.GetAction())->GetRateTable();
            RigaList& rows = table.GetRows();
            rows.RemoveAll();
            rows.AddRow(DoubleEntryLedger::Row({{10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "0.95"}}));
            for (const char* currency : {"JPY", "GBP"})
                rows.AddRow(DoubleEntryLedger::Row({{10, currency},
                                                    {18, "CHF"},
                                                    {13, "1"},
                                                    {14, "158.37"},
                                                    {15, "158.37"},
                                                    {19, "20250630"}}));
            for (const auto& [row, typed] : {std::pair{1, "0.00"}, std::pair{2, " "}}) {
                CStringA text(typed);
                EXPECT_TRUE(table.SetCellText(row, kFieldRateDecimals, text,
                                              Provenienza::TypedIn(0)));
            }
            EXPECT_EQ(DoubleEntryLedger::Cell(table, 1, kFieldRateDecimals), "0");
        });
    EXPECT_TRUE(Import(path, 1, false, true));
    const KDTabDati& rates = *Kind().GetExchangeRatesTable();
    std::vector<std::string> decimals;
    for (int r = 0; r < rates.RowCount(); ++r)
        decimals.push_back(DoubleEntryLedger::Cell(rates, r, kFieldRateCurrency) + " " +
                           DoubleEntryLedger::Cell(rates, r, kFieldRateDecimals));
    EXPECT_EQ(decimals, (std::vector<std::string>{"USD ", "JPY 0", "GBP "}));
    Kind().RecheckAccounting();
    int sales = -1;
    ASSERT_TRUE(Kind().GetAccountsTable()->FindRowByKey(11, CStringA("3000"), sales));
    EXPECT_EQ(DoubleEntryLedger::Cell(*Kind().GetAccountsTable(), sales, conto::Cur2Balance),
              "-12194");
}

// A CHF book rating USD at 0.9 and a history of USD 0.95 now and, on 30 June, USD 0.85 and
// EUR 1.05: a reference left empty, in the history as its window invites or in the book, is the
// book's basic currency, as the book's own lookup reads it. Whichever side names it, the 30 June
// series gives USD 0.85 in place of the book's own row, and EUR comes in once, as the book then
// reads it: never a second USD row, never "not found".
TEST_F(ImportRates, AnEmptyReferenceIsTheBooksBasicCurrencyInTheHistoryAndInTheBook) {
    for (const bool historyNames : {false, true})
        for (const bool bookNames : {false, true})
            for (const auto& [substitute, add] :
                 {std::pair{true, false}, {false, true}, {true, true}}) {
                SCOPED_TRACE(::testing::Message()
                             << "history names CHF " << historyNames << ", book " << bookNames
                             << ", substitute " << substitute << ", add " << add);
                Open(120);
                KDTabDati& table = *Kind().GetExchangeRatesTable();
                if (!bookNames) table.GetRows().RowAt(0)->RemoveField(kFieldRateReference);
                ledger->AddStoredTransaction({{10, "20250301"},
                                              {12, "Sale in dollars"},
                                              {50, "1010"},
                                              {51, "3000"},
                                              {52, "100.00"},
                                              {70, "USD"},
                                              {71, "90.00"},
                                              {72, "0.9"},
                                              {73, "1"}});
                Kind().RecheckAccounting();
                const std::vector<std::string> ratesBefore = DoubleEntryLedger::Dump(table);
                const char* named = historyNames ? "CHF" : "";
                const std::string path = SaveDocument(
                    "history.ac2", CartellaAppDes(100, 200, 100), [named](KelCartella& doc) {
                        RigaList& rows =
                            dynamic_cast<StoricoCambi*>(doc.GetAction())->GetRateTable()->GetRows();
                        rows.RemoveAll();
                        for (const auto& [currency, rate, date] : {std::tuple{"USD", "0.95", ""},
                                                                   {"USD", "0.85", "20250630"},
                                                                   {"EUR", "1.05", "20250630"}})
                            rows.AddRow(DoubleEntryLedger::Row(
                                {{10, currency}, {18, named}, {13, "1"}, {14, rate}, {19, date}}));
                    });
                ForgetMessages();
                EXPECT_TRUE(Import(path, 1, substitute, add));

                std::vector<std::string> expected{std::string("USD|") + (bookNames ? "CHF" : "") +
                                                  "|" + (substitute ? "0.85" : "0.9") + "|"};
                if (add) expected.push_back(std::string("EUR|") + named + "|1.05|");
                std::vector<std::string> current;
                for (int r = 0; r < table.RowCount(); ++r) {
                    std::string line;
                    for (int f : {10, 18, 14, 19})
                        line += DoubleEntryLedger::Cell(table, r, f) + "|";
                    current.push_back(line.substr(0, line.size() - 1));
                }
                EXPECT_EQ(current, expected);
                EXPECT_EQ(Said(), std::vector<std::string>{});
                TipoRiga rate;
                ASSERT_TRUE(Kind().LookupExchangeRate("USD", &rate));
                EXPECT_EQ(std::string(rate.FieldText(kFieldRate).CStr()),
                          substitute ? "0.85" : "0.9");
                EXPECT_EQ(Kind().LookupExchangeRate("EUR", &rate), add);
                if (add) { EXPECT_EQ(std::string(rate.FieldText(kFieldRate).CStr()), "1.05"); }
                // The dollar cash of 590.00 is valued at the current rate, the sale keeps its own.
                Kind().RecheckAccounting();
                int cash = -1;
                ASSERT_TRUE(
                    ledger->Accounts().GetRows().FindRow(conto::Account, CStringA("1010"), cash));
                EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Accounts(), cash, conto::BalanceCalc),
                          substitute ? "694.12" : "655.56");
                EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Transactions(), 0, mov::ChangeRate),
                          "0.9");
                ASSERT_TRUE(ledger->doc.GetUndoHistory()->Undo(&table));
                EXPECT_EQ(DoubleEntryLedger::Dump(table), ratesBefore);
            }
}

// Another book's rows that name no reference quote against that book's basic currency, not
// this one's: from a euro book rating USD 1.10 and CHF 0.95, the franc book's dollar is crossed
// through the euro (1.10 / 0.95), and a pair it lacks comes in naming the euro it quotes against.
TEST_F(ImportRates, AnotherBooksEmptyReferenceIsThatBooksBasicCurrency) {
    Open(120);
    const std::string path =
        SaveDocument("euro.ac2", CartellaAppDes(100, 120, 100), [](KelCartella& doc) {
            auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
            kind->GetDatiBase().DivisaBase = "EUR";
            RigaList& rows = kind->GetExchangeRatesTable()->GetRows();
            rows.RemoveAll();
            rows.AddRow(DoubleEntryLedger::Row({{10, "USD"}, {13, "1"}, {14, "1.10"}}));
            rows.AddRow(DoubleEntryLedger::Row({{10, "CHF"}, {13, "1"}, {14, "0.95"}}));
        });
    EXPECT_TRUE(Import(path, 0, true, true));
    const KDTabDati& table = *Kind().GetExchangeRatesTable();
    ASSERT_EQ(table.RowCount(), 2);
    EXPECT_EQ(DoubleEntryLedger::Cell(table, 0, kFieldRate), "1.157894736842");
    for (const auto& [field, text] :
         {std::pair{kFieldRateCurrency, "CHF"}, {kFieldRateReference, "EUR"}, {kFieldRate, "0.95"}})
        EXPECT_EQ(DoubleEntryLedger::Cell(table, 1, field), text) << field;
    EXPECT_EQ(Said(), std::vector<std::string>{});
    // The book reads the euro through that row: 0.95 francs a euro.
    TipoRiga rate;
    ASSERT_TRUE(Kind().LookupExchangeRate("EUR", &rate));
    CStringA francs;
    ASSERT_TRUE(Kind().ConvertToBasicAmount(&rate, "100.00", francs));
    EXPECT_EQ(std::string(francs.CStr()), "95.00");
}

TEST_F(ImportRates, AnotherAccountingsRateTableServesToo) {
    Open(120);
    const std::string path = SaveDocument("other.ac2", CartellaAppDes(100, 130, 100), [](KelCartella& doc) {
        auto* kind = dynamic_cast<ContDoppiaBase*>(doc.GetAction());
        RigaList& rows = kind->GetExchangeRatesTable()->GetRows();
        rows.RemoveAll();
        rows.AddRow(DoubleEntryLedger::Row({{10, "USD"}, {18, "CHF"}, {13, "1"}, {14, "0.97"}}));
    });
    ChooseImport(D::kRates, 0, path);
    Confirm(R::kTemplateId);
    EXPECT_TRUE(ImportAccountingFile(Kind()));
    EXPECT_EQ(Rates(), std::vector<std::string>{"USD|1|0.97||"});
    EXPECT_EQ(manager->Count(), 0);
}

}  // namespace
