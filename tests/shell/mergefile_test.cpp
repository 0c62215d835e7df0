// File › Merge file… in the program, of a book into one of a kind without some of its options:
// the merged rows come as the target holds them, with the cash each moved and without the
// columns of the options the target lacks, so that its figures are the two books' money.
#include "accounting/accountingcolumns.h"
#include "accounting/tableids.h"
#include "accounting/transactionlock.h"
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/tempdir.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

// The field numbers of the table's columns, in order.
std::vector<int> ColumnFields(const KDTabDati& table) {
    std::vector<int> out;
    TipoColonna column;
    for (int i = 0; table.GetColumnList().GetColumnAt(i, column); ++i)
        out.push_back(column.GetFieldNumber());
    return out;
}

// The fields of the row that hold a value among first..last.
std::vector<int> FieldsHeld(const KDTabDati& table, int row, int first, int last) {
    std::vector<int> out;
    for (int f = first; f <= last; ++f)
        if (!Ledger::Cell(table, row, f).empty()) out.push_back(f);
    return out;
}

class MergeFile : public ShellApp {
protected:
    // The program on the target book, then File › Merge file… of the source: the kinds differ,
    // so both questions are answered Yes.
    // The transactions' columns before the merge come back in columnsBefore.
    KelCartella* Merge(const std::string& target, const std::string& source,
                       std::vector<int>& columnsBefore) {
        Start({"/opt/kelmor/kelmor", target.c_str()});
        EXPECT_EQ(GetCartMgr()->Count(), 1);
        KelCartella* doc = GetCartMgr()->GetAt(0);
        GetMsgMgr()->SetShowDialogs(false);
        EXPECT_NE(WindowOf(target)->ShowTable(kIdTransactions, -1, -1, -1), nullptr);
        columnsBefore = ColumnFields(*doc->FindTable(kIdTransactions));
        ui.host.AnswerFileDialog(pl::IDOK, source);
        ui.host.AnswerMessageBox(pl::IDYES);  // not of exactly the same type
        ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
        EXPECT_TRUE(host.Command(CmMergeFileId));
        host.Flush();
        return doc;
    }
    // The program on the target book, then File › Merge file… of a book of the same kind:
    // Yes to the question that the merge cannot be undone, and header to the one that copies
    // the header; what the recheck says goes to the Messages pane.
    KelCartella* MergeSameKind(const std::string& target, const std::string& source, int header) {
        Start({"/opt/kelmor/kelmor", target.c_str()});
        EXPECT_EQ(GetCartMgr()->Count(), 1);
        KelCartella* doc = GetCartMgr()->GetAt(0);
        GetMsgMgr()->SetShowDialogs(false);
        EXPECT_NE(WindowOf(target)->ShowTable(kIdTransactions, -1, -1, -1), nullptr);
        ui.host.AnswerFileDialog(pl::IDOK, source);
        ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
        ui.host.AnswerMessageBox(header);
        const size_t before = ui.host.MessageBoxes().size();
        EXPECT_TRUE(host.Command(CmMergeFileId));
        host.Flush();
        const auto& asked = ui.host.MessageBoxes();
        EXPECT_EQ(asked.size(), before + 2);
        EXPECT_EQ(asked.empty() ? std::string() : asked.back().text,
                  "Copy basic data too (Header)?");
        return doc;
    }
    // What the merge and its recheck said, oldest first.
    static std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (int i = GetMsgMgr()->GetMessageCount() - 1; i >= 0; --i)
            out.push_back(GetMsgMgr()->GetMessage(i)->text.CStr());
        return out;
    }
    // A cell of the row with that ACCOUNT, or else that GROUP.
    static std::string Category(KDTabDati& accounts, const char* code, int field) {
        int row = -1;
        if (!accounts.GetRows().FindRow(conto::Account, CStringA(code), row) &&
            !accounts.GetRows().FindRow(conto::Group, CStringA(code), row))
            return "(none)";
        return Ledger::Cell(accounts, row, field);
    }
};

// ---- cash book ----

enum : int { kDate = 10, kText = 12, kVatCode = 26 };

// A cash book with VAT of January and February 2026, locked to 31 January: an opening of
// 1,000.00, sales with 2.5 % due on the net amount (a credit note among them, whose code's
// minus takes the VAT back), a purchase with 8.1 % recoverable on the net amount and one with
// 8 % within its gross amount. Its cash is 1,000.00 + 205.00 - 108.10 - 54.00 + 410.00 - 41.00
// = 1,411.90.
std::string WriteCashBookWithVat(const std::string& path, const char* basic = "") {
    using cassa::kTrCategory, cassa::kTrIncrease, cassa::kTrDecrease;
    CashBookDocument book(110);
    book.Base().DivisaBase = basic;
    CashBookDocument::SetRows(book.categories, {
                                                   {{10, "G1"}, {12, "Result"}},
                                                   {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                                   {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}},
                                                   {{11, "VATACC"}, {12, "VAT"}},
                                               });
    CashBookDocument::SetRows(
        book.vatCodes,
        {
            {{11, "S25"}, {12, "Due net"}, {15, "1"}, {16, "2.5"}, {17, "VATACC"}, {18, "1"}},
            {{11, "V81"}, {12, "Recoverable net"}, {16, "8.1"}, {17, "VATACC"}, {18, "1"}},
            {{11, "V8"}, {12, "Recoverable gross"}, {16, "8"}, {17, "VATACC"}},
        });
    book.Base().DataInizio = "20260101";
    book.Base().DataFine = "20261231";
    CashBookDocument::SetRows(
        book.transactions,
        {
            {{kDate, "20260102"}, {kText, "Initial balance"}, {kTrIncrease, "1000.00"}},
            {{kDate, "20260110"},
             {kText, "Sale"},
             {kTrCategory, "SALES"},
             {kTrIncrease, "200.00"},
             {kVatCode, "S25"}},
            {{kDate, "20260115"},
             {kText, "Goods"},
             {kTrCategory, "COSTS"},
             {kTrDecrease, "100.00"},
             {kVatCode, "V81"}},
            {{kDate, "20260120"},
             {kText, "Tools"},
             {kTrCategory, "COSTS"},
             {kTrDecrease, "54.00"},
             {kVatCode, "V8"}},
        });
    book.kind->RecheckAccounting();
    EXPECT_TRUE(ApplyTransactionLock(book.Base(), *book.transactions, "20260131", kTrIncrease,
                                     kTrDecrease));
    book.transactions->GetRows().AddRow(RowOf({{kDate, "20260210"},
                                               {kText, "Sale"},
                                               {kTrCategory, "SALES"},
                                               {kTrIncrease, "400.00"},
                                               {kVatCode, "S25"}}));
    book.transactions->GetRows().AddRow(RowOf({{kDate, "20260215"},
                                               {kText, "Credit note"},
                                               {kTrCategory, "SALES"},
                                               {kTrDecrease, "40.00"},
                                               {kVatCode, "-S25"}}));
    book.kind->RecheckAccounting();
    EXPECT_EQ(book.Messages(), std::vector<std::string>());
    EXPECT_EQ(book.Base().SaldoConto, "1411.90");
    book.book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
    return path;
}

// A cash book without VAT with the same categories and a sale of 50.00 on its first day,
// locked up to that day.
std::string WriteCashBookWithoutVat(const std::string& path, const char* basic = "") {
    using cassa::kTrCategory, cassa::kTrIncrease, cassa::kTrDecrease;
    CashBookDocument book(100);
    book.Base().DivisaBase = basic;
    CashBookDocument::SetRows(book.categories, {
                                                   {{10, "G1"}, {12, "Result"}},
                                                   {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                                   {{11, "COSTS"}, {12, "Costs"}, {14, "G1"}},
                                               });
    book.Base().DataInizio = "20260101";
    book.Base().DataFine = "20261231";
    CashBookDocument::SetRows(
        book.transactions,
        {{{kDate, "20260101"}, {kText, "Shop"}, {kTrCategory, "SALES"}, {kTrIncrease, "50.00"}}});
    book.kind->RecheckAccounting();
    EXPECT_TRUE(ApplyTransactionLock(book.Base(), *book.transactions, "20260101", kTrIncrease,
                                     kTrDecrease));
    book.book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
    return path;
}

// Each merged row moves the cash it moved in the book with VAT, a net row its gross, so the
// cash, the categories and their group are the two books' own; no VAT column comes with them,
// and the rows locked in the other book arrive unlocked, leaving this book's lock valid.
TEST_F(MergeFile, ACashBookWithVatMergesIntoOneWithoutAsTheCashItMoved) {
    using cassa::kTrIncrease, cassa::kTrDecrease, cassa::kCatBalance;
    const std::string source = WriteCashBookWithVat(files.File("with vat.ac2"));
    const std::string target = WriteCashBookWithoutVat(files.File("without vat.ac2"));
    std::vector<int> columns;
    KelCartella* doc = Merge(target, source, columns);
    EXPECT_EQ(Said(), std::vector<std::string>());
    auto* kind = dynamic_cast<ContCassaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati& rows = *kind->GetTransactionsTable();
    EXPECT_EQ(ColumnFields(rows), columns);
    const struct {
        const char *increase, *decrease;
    } merged[] = {{"1000.00", ""}, {"205.00", ""}, {"", "108.10"},
                  {"", "54.00"},   {"410.00", ""}, {"", "41.00"}};
    ASSERT_EQ(rows.RowCount(), 7);
    for (int r = 1; r < 7; ++r) {
        const auto& m = merged[r - 1];
        EXPECT_EQ(Ledger::Cell(rows, r, kTrIncrease), m.increase) << r;
        EXPECT_EQ(Ledger::Cell(rows, r, kTrDecrease), m.decrease) << r;
        EXPECT_EQ(FieldsHeld(rows, r, kFieldVatTaxable, kFieldVatIsNetCopy), std::vector<int>())
            << r;
        TipoRiga row;
        rows.GetRow(r, row);
        EXPECT_EQ(row.GetStatus(), 0) << r;
        EXPECT_NE(row.GetProtection(), kLockedProtection) << r;
    }
    EXPECT_EQ(kind->GetDatiBase().SaldoConto, "1461.90");
    KDTabDati& categories = *kind->GetCategoriesTable();
    TipoColonna column;
    for (int i = 0; categories.GetColumnList().GetColumnAt(i, column); ++i)
        EXPECT_LT(column.GetFieldNumber(), kFirstUserField);
    EXPECT_EQ(Category(categories, "SALES", kCatBalance), "624.00");
    EXPECT_EQ(Category(categories, "COSTS", kCatBalance), "-162.10");
    EXPECT_EQ(Category(categories, "G1", kCatBalance), "461.90");
    TipoRiga own;
    rows.GetRow(0, own);
    EXPECT_EQ(own.GetProtection(), kLockedProtection);
    EXPECT_TRUE(VerifyTransactionLock(kind->GetDatiBase(), rows));
}

// ---- double entry ----

namespace dbl {

bool HasVat(int number) { return number == 110 || number == 130; }
bool HasCurrencies(int number) { return number == 120 || number == 130; }

// A book of 2025 of the variant on the ledger's chart (groups, openings, 1010 in dollars where
// the variant has currencies), its rows as fill gives them, rechecked and locked to lockDate
// before the rows of later gives.
template <class Fill, class Later>
std::string WriteBook(const std::string& path, int number, const char* lockDate, Fill fill,
                      Later later) {
    Ledger ledger(number);
    ledger.AddChartOfAccounts();
    ledger.Transactions().GetRows().RemoveAll();
    fill(ledger);
    ledger.kind->RecheckAccounting();
    EXPECT_TRUE(ApplyTransactionLock(ledger.kind->GetDatiBase(), ledger.Transactions(), lockDate,
                                     mov::Amount, 0));
    later(ledger);
    ledger.kind->RecheckAccounting();
    ledger.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

// 90 dollars taken into 1010 on 25 January for a sale of 100.00 francs at 0.9, with the VAT
// code given (none when empty).
void AddDollarsIn(Ledger& l, const char* text, const char* code) {
    Ledger::Cells cells = {{10, "20250125"},
                           {12, text},
                           {mov::AcctDebit, "1010"},
                           {mov::AcctCredit, "3000"},
                           {mov::Amount, "100.00"},
                           {mov::ChangeCurrency, "USD"},
                           {mov::CurrencyAmt, "90.00"},
                           {mov::ChangeRate, "0.9"},
                           {mov::ChangeMult, "1"}};
    if (*code != 0) cells.push_back({kFieldVatCode, code});
    l.AddStoredTransaction(cells);
}

// Sales with VAT due on the net amount (5.00) and within the gross amount (4.00), goods with
// VAT recoverable within the gross amount (8.00) and rent with VAT recoverable on the net
// amount (2.50), where the variant has VAT; where it has currencies, 90 dollars taken in at 0.9
// and a bank account of 200 dollars opened at 0.95 (210.53). Locked to 31 January; its basic
// currency is the one given.
std::string WriteSource(const std::string& path, int number, const char* basic = "CHF") {
    const bool vat = HasVat(number), currencies = HasCurrencies(number);
    auto row = [vat](Ledger& l, const char* date, const char* text, const char* debit,
                     const char* credit, const char* amount, const char* code) {
        Ledger::Cells cells = {{10, date},
                               {12, text},
                               {mov::AcctDebit, debit},
                               {mov::AcctCredit, credit},
                               {mov::Amount, amount}};
        if (vat) cells.push_back({kFieldVatCode, code});
        l.AddStoredTransaction(cells);
    };
    return WriteBook(
        path, number, "20250131",
        [&](Ledger& l) {
            l.kind->GetDatiBase().DivisaBase = basic;
            row(l, "20250110", "Sale", "1100", "3000", "200.00", "-V2");
            row(l, "20250115", "Goods", "4000", "1000", "108.00", "V1");
            row(l, "20250120", "Rent", "4200", "1000", "100.00", "V2");
            if (!currencies) return;
            AddDollarsIn(l, "Dollars in", "");
            l.Accounts().GetRows().AddRow(Ledger::Row({{conto::Account, "1020"},
                                                       {conto::Description, "Bank USD"},
                                                       {conto::BClass, "1"},
                                                       {conto::Gr, "11"},
                                                       {conto::Currency, "USD"},
                                                       {conto::CurrencyOpen, "200"}}));
            l.Accounts().UpdateKeyIndex(true);
        },
        [&](Ledger& l) { row(l, "20250210", "Sale", "1100", "3000", "54.00", "-V1"); });
}

// A sale of 50.00 in cash on the first day, locked.
std::string WriteTarget(const std::string& path, int number, const char* basic = "CHF") {
    return WriteBook(
        path, number, "20250101",
        [basic](Ledger& l) {
            l.kind->GetDatiBase().DivisaBase = basic;
            l.AddStoredTransaction({{10, "20250101"},
                                    {12, "Shop"},
                                    {mov::AcctDebit, "1000"},
                                    {mov::AcctCredit, "3000"},
                                    {mov::Amount, "50.00"}});
        },
        [](Ledger&) {});
}

}  // namespace dbl

// Every pair of double-entry variants the merge takes where the target lacks an option of the
// other book: each row comes with the cash it moved (without VAT, the whole amount on both
// sides), and the VAT and currency columns the target lacks come neither as values nor as
// columns of their own. The figures are worked out by hand: the cash is 1,000.00 + 50.00 -
// 108.00 - 102.50 (100.00 where the other book has no VAT); sales and the result group take
// the VAT the target does not post.
TEST_F(MergeFile, EachDoubleEntryPairKeepsTheCashAndLeavesOutTheOptionsTheTargetLacks) {
    const struct {
        int source, target;
        const char *cash, *sales, *vat, *usd, *bank, *result;
    } cases[] = {
        {110, 100, "839.50", "-309.00", "", "500.00", "(none)", "-98.50"},
        {130, 100, "839.50", "-409.00", "", "600.00", "210.53", "-198.50"},
        {130, 110, "839.50", "-400.00", "1.50", "600.00", "210.53", "-200.00"},
        {120, 100, "842.00", "-404.00", "", "600.00", "210.53", "-196.00"},
        {120, 110, "842.00", "-404.00", "", "600.00", "210.53", "-196.00"},
        {110, 120, "839.50", "-309.00", "", "526.32", "(none)", "-98.50"},
        {130, 120, "839.50", "-409.00", "", "626.32", "210.53", "-198.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " into " + std::to_string(c.target));
        const std::string at = std::to_string(c.source) + "-" + std::to_string(c.target);
        const std::string source = dbl::WriteSource(files.File("source " + at + ".ac2"), c.source);
        const std::string target = dbl::WriteTarget(files.File("target " + at + ".ac2"), c.target);
        std::vector<int> columns;
        KelCartella* doc = Merge(target, source, columns);
        EXPECT_EQ(Said(), std::vector<std::string>());
        auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
        ASSERT_NE(kind, nullptr);
        KDTabDati& rows = *kind->GetTransactionsTable();
        KDTabDati& accounts = *kind->GetAccountsTable();
        EXPECT_EQ(ColumnFields(rows), columns);
        const bool vat = dbl::HasVat(c.target), currencies = dbl::HasCurrencies(c.target);
        for (int r = 0; r < rows.RowCount(); ++r) {
            if (!vat) {
                EXPECT_EQ(FieldsHeld(rows, r, kFieldVatTaxable, kFieldVatIsNetCopy),
                          std::vector<int>())
                    << r;
            }
            if (!currencies) {
                EXPECT_EQ(FieldsHeld(rows, r, mov::ChangeCurrency, mov::ChangeMult),
                          std::vector<int>())
                    << r;
            }
        }
        for (int r = 0; r < accounts.RowCount() && !currencies; ++r)
            EXPECT_EQ(FieldsHeld(accounts, r, conto::Currency, conto::Cur2BalanceCalc),
                      std::vector<int>())
                << r;
        TipoColonna column;
        for (int i = 0; accounts.GetColumnList().GetColumnAt(i, column); ++i)
            EXPECT_LT(column.GetFieldNumber(), kFirstUserField);
        EXPECT_EQ(Category(accounts, "1000", conto::Balance), c.cash);
        EXPECT_EQ(Category(accounts, "3000", conto::Balance), c.sales);
        EXPECT_EQ(Category(accounts, "2100", conto::Balance), c.vat);
        EXPECT_EQ(Category(accounts, "1010", conto::Balance), c.usd);
        EXPECT_EQ(Category(accounts, "1020", conto::Balance), c.bank);
        EXPECT_EQ(Category(accounts, "31", conto::Balance), c.result);
        TipoRiga own;
        rows.GetRow(0, own);
        EXPECT_EQ(own.GetProtection(), kLockedProtection);
        EXPECT_TRUE(VerifyTransactionLock(kind->GetDatiBase(), rows));
        app.reset();  // the next pair starts the program afresh
    }
}

// A book with VAT and currencies took 90.00 dollars into 1010 for a sale of 100.00 francs at
// 0.9 with 2.5 % due on the net amount: 1010 moved 102.50 francs for its 90.00 dollars. Merged
// into a book with currencies only, the row comes as the cash it moved: 102.50 francs for the
// 90.00 dollars at the rate that links them (90 / 102.5 = 0.878048780488), unmarked, as
// Convert to new file makes it; 1010 holds 500 dollars opened at 0.95 (526.32) and the row.
TEST_F(MergeFile, AForeignRowWithVatOnItsNetComesWithTheRateOfItsWholeAmount) {
    const std::string source = dbl::WriteBook(
        files.File("vat and currencies.ac2"), 130, "20250131",
        [](Ledger& l) { dbl::AddDollarsIn(l, "Dollars for a sale", "-V2"); },
        [](Ledger&) {});
    const std::string target = dbl::WriteTarget(files.File("currencies.ac2"), 120);
    std::vector<int> columns;
    KelCartella* doc = Merge(target, source, columns);
    EXPECT_EQ(Said(), std::vector<std::string>());
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati& rows = *kind->GetTransactionsTable();
    ASSERT_EQ(rows.RowCount(), 2);
    EXPECT_EQ(Ledger::Cell(rows, 1, mov::Amount), "102.50");
    EXPECT_EQ(Ledger::Cell(rows, 1, mov::CurrencyAmt), "90.00");
    EXPECT_EQ(Ledger::Cell(rows, 1, mov::ChangeRate), "0.878048780488");
    TipoRiga merged;
    rows.GetRow(1, merged);
    EXPECT_EQ(merged.GetStatus(), 0);
    KDTabDati& accounts = *kind->GetAccountsTable();
    EXPECT_EQ(Category(accounts, "1010", conto::Balance), "628.82");
    EXPECT_EQ(Category(accounts, "1010", conto::CurrencyBalance), "590.00");
    EXPECT_EQ(Category(accounts, "3000", conto::Balance), "-152.50");
}

// ---- more decimals in the other book ----

// A book of 2025 without VAT kept to the thousandth: goods of 12.345, a fee of 0.125 and rent
// of 100.000 (which this book holds as it is), none locked.
std::string WriteThousandths(const std::string& path) {
    ImpostazioniBase* settings = GetSettings();
    const int decimals = settings->DecimalAmount;
    settings->DecimalAmount = 3;
    Ledger ledger(100);
    settings->DecimalAmount = decimals;
    ledger.doc.GetBasicData().DecimaliImporto.decimals = 3;
    ledger.AddChartOfAccounts();
    ledger.Transactions().GetRows().RemoveAll();
    ledger.AddStoredTransaction({{10, "20250210"}, {12, "Goods"}, {mov::AcctDebit, "4000"},
                                 {mov::AcctCredit, "1000"}, {mov::Amount, "12.345"}});
    ledger.AddStoredTransaction({{10, "20250211"}, {12, "Rent"}, {mov::AcctDebit, "4200"},
                                 {mov::AcctCredit, "1000"}, {mov::Amount, "100.000"}});
    ledger.AddStoredTransaction({{10, "20250212"}, {12, "Fee"}, {mov::AcctDebit, "1100"},
                                 {mov::AcctCredit, "3000"}, {mov::Amount, "0.125"}});
    ledger.kind->RecheckAccounting();
    ledger.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

// Merged into a book kept to the hundredth, the goods and the fee would be counted rounded
// (12.35, 0.13) while their cells held 12.345 and 0.125: the merge names each such amount of the
// other file, with what it becomes, before it goes on. Yes brings them as the book counts them,
// and the cash is 1,000.00 + 50.00 - 12.35 - 100.00 = 937.65; No leaves the book as it was.
TEST_F(MergeFile, AmountsWithMoreDecimalsThanTheBookKeepsAreNamedBeforeTheMerge) {
    for (const int answer : {pl::IDYES, pl::IDNO}) {
        SCOPED_TRACE(answer == pl::IDYES ? "Yes" : "No");
        const std::string name = answer == pl::IDYES ? "yes" : "no";
        const std::string source = WriteThousandths(files.File("thousandths " + name + ".ac2"));
        const std::string target = dbl::WriteTarget(files.File("hundredths " + name + ".ac2"), 100);
        Start({"/opt/kelmor/kelmor", target.c_str()});
        KelCartella* doc = GetCartMgr()->GetAt(0);
        GetMsgMgr()->SetShowDialogs(false);
        ui.host.AnswerFileDialog(pl::IDOK, source);
        ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
        ui.host.AnswerMessageBox(answer);
        const size_t before = ui.host.MessageBoxes().size();
        EXPECT_TRUE(host.Command(CmMergeFileId));
        host.Flush();
        const auto& asked = ui.host.MessageBoxes();
        ASSERT_EQ(asked.size(), before + 2);
        EXPECT_EQ(asked.back().text,
                  "Amounts of the other file have more decimals than this file keeps: they would "
                  "come in rounded:\n"
                  "Transactions, Row 1, Amount: 12.345 in the other file, 12.35 here\n"
                  "Transactions, Row 3, Amount: 0.125 in the other file, 0.13 here\n\n"
                  "Merge the file all the same?");
        auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
        ASSERT_NE(kind, nullptr);
        KDTabDati& rows = *kind->GetTransactionsTable();
        std::vector<std::string> held;
        for (int r = 0; r < rows.RowCount(); ++r)
            held.push_back(Ledger::Cell(rows, r, 12) + " " + Ledger::Cell(rows, r, mov::Amount) +
                           " " + Ledger::Cell(rows, r, mov::DebitPosting) + " " +
                           Ledger::Cell(rows, r, mov::CreditPosting));
        KDTabDati& accounts = *kind->GetAccountsTable();
        for (const char* a : {"1000", "4000", "1100", "3000"})
            held.push_back(std::string(a) + " " + Category(accounts, a, conto::Balance));
        const std::vector<std::string> merged = {
            "Shop 50.00 50.00 50.00",       "Goods 12.35 12.35 12.35",
            "Rent 100.000 100.000 100.000", "Fee 0.13 0.13 0.13",
            "1000 937.65",                  "4000 12.35",
            "1100 0.13",                    "3000 -50.13"};
        const std::vector<std::string> untouched = {"Shop 50.00 50.00 50.00", "1000 1050.00",
                                                    "4000 ", "1100 ", "3000 -50.00"};
        EXPECT_EQ(held, answer == pl::IDYES ? merged : untouched);
        app.reset();
    }
}

// A book of 2025 with VAT kept to the thousandth, none locked: rent of 40.182 and of 40.180,
// each with 2.5 % recoverable on the net amount (1.00455 and 1.0045 of VAT, which it keeps as
// 1.005); a memorized line of goods of 12.345.
std::string WriteVatThousandths(const std::string& path) {
    ImpostazioniBase* settings = GetSettings();
    const int decimals = settings->DecimalAmount;
    settings->DecimalAmount = 3;
    Ledger ledger(110);
    settings->DecimalAmount = decimals;
    ledger.doc.GetBasicData().DecimaliImporto.decimals = 3;
    ledger.kind->ApplyAmountFormats();
    ledger.AddChartOfAccounts();
    ledger.Transactions().GetRows().RemoveAll();
    const Ledger::Cells rows[] = {
        {{10, "20250210"},
         {12, "Rent A"},
         {mov::AcctDebit, "4200"},
         {mov::AcctCredit, "1000"},
         {mov::Amount, "40.182"},
         {kFieldVatCode, "V2"}},
        {{10, "20250211"},
         {12, "Rent B"},
         {mov::AcctDebit, "4200"},
         {mov::AcctCredit, "1000"},
         {mov::Amount, "40.180"},
         {kFieldVatCode, "V2"}},
    };
    for (const Ledger::Cells& row : rows) ledger.AddStoredTransaction(row);
    ledger.Transactions().GetSecondRows().AddRow(Ledger::Row({{12, "Goods"},
                                                              {mov::AcctDebit, "4000"},
                                                              {mov::AcctCredit, "1000"},
                                                              {mov::Amount, "12.345"}}));
    ledger.kind->RecheckAccounting();
    KDTabDati& t = ledger.Transactions();
    EXPECT_EQ(Ledger::Cell(t, 0, kFieldVatAmount), "1.005");
    EXPECT_EQ(Ledger::Cell(t, 1, kFieldVatAmount), "1.005");
    ledger.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

// Merged into a book with VAT kept to the hundredth, the rows' VAT is worked out anew from the
// amounts as the book holds them: 2.5 % of 40.18 is 1.0045, 1.00, not the 1.01 that rounding
// the other file's 1.005 gives. The question names each figure as the book then holds it, the
// memorized line among them; Yes brings just those.
TEST_F(MergeFile, TheRoundingQuestionNamesTheFiguresTheBookWillHold) {
    const std::string source = WriteVatThousandths(files.File("vat thousandths.ac2"));
    const std::string target = dbl::WriteTarget(files.File("vat hundredths.ac2"), 110);
    Start({"/opt/kelmor/kelmor", target.c_str()});
    KelCartella* doc = GetCartMgr()->GetAt(0);
    GetMsgMgr()->SetShowDialogs(false);
    ui.host.AnswerFileDialog(pl::IDOK, source);
    ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
    ui.host.AnswerMessageBox(pl::IDYES);
    const size_t before = ui.host.MessageBoxes().size();
    EXPECT_TRUE(host.Command(CmMergeFileId));
    host.Flush();
    const auto& asked = ui.host.MessageBoxes();
    ASSERT_EQ(asked.size(), before + 2);
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    KDTabDati& rows = *kind->GetTransactionsTable();
    auto header = [&rows](int field) {
        TipoColonna column;
        return rows.GetColumnList().GetColumn(field, column)
                   ? std::string(column.GetHeader().CStr())
                   : std::string("(none)");
    };
    const std::string taxable = header(kFieldVatTaxable), vat = header(kFieldVatAmount),
                      posted = header(kFieldVatPosted);
    EXPECT_EQ(
        asked.back().text,
        "Amounts of the other file have more decimals than this file keeps: they would "
        "come in rounded:\n"
        "Transactions, Row 1, Amount: 40.182 in the other file, 40.18 here\n"
        "Transactions, Row 1, " +
            taxable +
            ": 40.182 in the other file, 40.18 here\n"
            "Transactions, Row 1, " +
            vat +
            ": 1.005 in the other file, 1.00 here\n"
            "Transactions, Row 1, " +
            posted +
            ": 1.005 in the other file, 1.00 here\n"
            "Transactions, Row 2, " +
            vat +
            ": 1.005 in the other file, 1.00 here\n"
            "Transactions, Row 2, " +
            posted +
            ": 1.005 in the other file, 1.00 here\n"
            "Memorized lines(Transactions), Row 1, Amount: 12.345 in the other file, 12.35 here\n\n"
            "Merge the file all the same?");
    // What was named is what the rows hold, the book's own first.
    std::vector<std::string> held;
    for (int r = 1; r < rows.RowCount(); ++r) {
        std::string line;
        for (int f :
             {int{mov::Amount}, int{kFieldVatTaxable}, int{kFieldVatAmount}, int{kFieldVatPosted}})
            line += Ledger::Cell(rows, r, f) + " ";
        held.push_back(line);
    }
    EXPECT_EQ(held,
              (std::vector<std::string>{"40.18 40.18 1.00 1.00 ", "40.180 40.18 1.00 1.00 "}));
    const RigaList& lines = rows.GetSecondRows();
    ASSERT_EQ(lines.RowCount(), 1);
    CStringA line;
    lines.GetCellText(0, mov::Amount, line);
    EXPECT_EQ(line, "12.35");
}

// A rent of 40.182 with 2.5 % recoverable on the net amount (1.00455 of VAT, kept as 1.005),
// which the user protected once it was worked out, in a book kept to the thousandth; and a book
// of the same kind kept to the hundredth, with the same code, to take it in.
std::string WriteProtectedRent(const std::string& path, bool cash) {
    ImpostazioniBase* settings = GetSettings();
    const int decimals = settings->DecimalAmount;
    settings->DecimalAmount = 3;
    std::string vat;
    if (cash) {
        using cassa::kTrCategory, cassa::kTrDecrease;
        NewCashBook book(110, DecimalFormat(3, true));
        settings->DecimalAmount = decimals;
        book.kind->ApplyAmountFormats();
        CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                                  {{{11, "COSTS"}, {12, "Costs"}}, {{11, "VATACC"}, {12, "VAT"}}});
        CashBookDocument::SetRows(
            book.kind->GetVatCodesTable(),
            {{{11, "V2"}, {12, "Net 2.5"}, {16, "2.5"}, {17, "VATACC"}, {18, "1"}}});
        KDTabDati& rows = *book.kind->GetTransactionsTable();
        CashBookDocument::SetRows(&rows, {{{kDate, "20250210"},
                                           {kText, "Rent A"},
                                           {kTrCategory, "COSTS"},
                                           {kTrDecrease, "40.182"},
                                           {kVatCode, "V2"}}});
        book.kind->RecheckAccounting();
        vat = Ledger::Cell(rows, 0, kFieldVatAmount);
        rows.GetRows().RowAt(0)->SetProtection(1);
        book.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(book.doc, CStringA(path.c_str())));
    } else {
        Ledger ledger(110);
        settings->DecimalAmount = decimals;
        ledger.doc.GetBasicData().DecimaliImporto.decimals = 3;
        ledger.kind->ApplyAmountFormats();
        ledger.AddChartOfAccounts();
        ledger.Transactions().GetRows().RemoveAll();
        ledger.AddStoredTransaction({{10, "20250210"},
                                     {12, "Rent A"},
                                     {mov::AcctDebit, "4200"},
                                     {mov::AcctCredit, "1000"},
                                     {mov::Amount, "40.182"},
                                     {kFieldVatCode, "V2"}});
        ledger.kind->RecheckAccounting();
        vat = Ledger::Cell(ledger.Transactions(), 0, kFieldVatAmount);
        ledger.Transactions().GetRows().RowAt(0)->SetProtection(1);
        ledger.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    }
    EXPECT_EQ(vat, "1.005");
    return path;
}

std::string WriteCashTarget(const std::string& path) {
    using cassa::kTrCategory, cassa::kTrIncrease;
    NewCashBook book(110);
    CashBookDocument::SetRows(book.kind->GetCategoriesTable(), {{{11, "SALES"}, {12, "Sales"}},
                                                                {{11, "COSTS"}, {12, "Costs"}},
                                                                {{11, "VATACC"}, {12, "VAT"}}});
    CashBookDocument::SetRows(
        book.kind->GetVatCodesTable(),
        {{{11, "V2"}, {12, "Net 2.5"}, {16, "2.5"}, {17, "VATACC"}, {18, "1"}}});
    CashBookDocument::SetRows(
        book.kind->GetTransactionsTable(),
        {{{kDate, "20250101"}, {kText, "Shop"}, {kTrCategory, "SALES"}, {kTrIncrease, "50.00"}}});
    book.kind->RecheckAccounting();
    book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.doc, CStringA(path.c_str())));
    return path;
}

// The protected rent comes protected, with the figures the other book gave it, each rounded to
// this book's places: its VAT is the 1.005 it holds, 1.01 here, not worked out anew from the
// rounded amount (1.00). The rounding question names the VAT the rent then holds.
TEST_F(MergeFile, AProtectedRowComesWithItsOwnFiguresRoundedAsTheQuestionNamesThem) {
    for (const bool cash : {false, true}) {
        SCOPED_TRACE(cash ? "cash book" : "double entry");
        const std::string name = cash ? "cash" : "ledger";
        const std::string source =
            WriteProtectedRent(files.File("protected " + name + ".ac2"), cash);
        const std::string target =
            cash ? WriteCashTarget(files.File("target " + name + ".ac2"))
                 : dbl::WriteTarget(files.File("target " + name + ".ac2"), 110);
        Start({"/opt/kelmor/kelmor", target.c_str()});
        KelCartella* doc = GetCartMgr()->GetAt(0);
        GetMsgMgr()->SetShowDialogs(false);
        ui.host.AnswerFileDialog(pl::IDOK, source);
        ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
        ui.host.AnswerMessageBox(pl::IDYES);  // the amounts come rounded
        const size_t before = ui.host.MessageBoxes().size();
        EXPECT_TRUE(host.Command(CmMergeFileId));
        host.Flush();
        const auto& asked = ui.host.MessageBoxes();
        ASSERT_EQ(asked.size(), before + 2);
        KDTabDati& rows = *doc->FindTable(kIdTransactions);
        int rent = -1;
        ASSERT_TRUE(rows.GetRows().FindRow(kText, CStringA("Rent A"), rent));
        EXPECT_EQ(rows.GetRows().RowAt(rent)->GetProtection(), 1);
        EXPECT_EQ(Ledger::Cell(rows, rent, kFieldVatAmount), "1.01");
        // What it posts, which no column shows, is rounded with it: 40.182 and 41.187 there.
        const std::vector<std::pair<int, std::string>> posted =
            cash ? std::vector<std::pair<int, std::string>>{{54, "-41.19"}, {55, "-40.18"}}
                 : std::vector<std::pair<int, std::string>>{{mov::DebitPosting, "40.18"},
                                                            {mov::CreditPosting, "41.19"}};
        for (const auto& [field, figure] : posted)
            EXPECT_EQ(Ledger::Cell(rows, rent, field), figure) << field;
        TipoColonna vat;
        ASSERT_TRUE(rows.GetColumnList().GetColumn(kFieldVatAmount, vat));
        const std::string named = "Transactions, Row 1, " + std::string(vat.GetHeader().CStr()) +
                                  ": 1.005 in the other file, 1.01 here\n";
        EXPECT_NE(asked.back().text.find(named), std::string::npos) << asked.back().text;
        app.reset();
    }
}

// ---- fewer places in the other book ----

// A book with VAT of 2025 of the kind given, kept to the places given, none locked, with the
// code V2 of 2.5 % recoverable on the net amount: rent of 40.18 with it (its VAT 1.0045, which
// the book keeps as its places round it), or else a shop's sale of 50.00 without VAT.
std::string WriteVatBookAt(const std::string& path, bool cash, int decimals, bool rent) {
    ImpostazioniBase* settings = GetSettings();
    const int before = settings->DecimalAmount;
    settings->DecimalAmount = decimals;
    if (cash) {
        using cassa::kTrCategory, cassa::kTrDecrease, cassa::kTrIncrease;
        NewCashBook book(110, DecimalFormat(decimals, true));
        settings->DecimalAmount = before;
        book.kind->ApplyAmountFormats();
        CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                                  {{{11, "SALES"}, {12, "Sales"}},
                                   {{11, "COSTS"}, {12, "Costs"}},
                                   {{11, "VATACC"}, {12, "VAT"}}});
        CashBookDocument::SetRows(
            book.kind->GetVatCodesTable(),
            {{{11, "V2"}, {12, "Net 2.5"}, {16, "2.5"}, {17, "VATACC"}, {18, "1"}}});
        KDTabDati& rows = *book.kind->GetTransactionsTable();
        if (rent)
            CashBookDocument::SetRows(&rows, {{{kDate, "20250210"},
                                               {kText, "Rent"},
                                               {kTrCategory, "COSTS"},
                                               {kTrDecrease, "40.18"},
                                               {kVatCode, "V2"}}});
        else
            CashBookDocument::SetRows(&rows, {{{kDate, "20250101"},
                                               {kText, "Shop"},
                                               {kTrCategory, "SALES"},
                                               {kTrIncrease, "50.00"}}});
        book.kind->RecheckAccounting();
        book.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(book.doc, CStringA(path.c_str())));
        return path;
    }
    Ledger ledger(110);
    settings->DecimalAmount = before;
    ledger.doc.GetBasicData().DecimaliImporto.decimals = decimals;
    ledger.kind->ApplyAmountFormats();
    ledger.AddChartOfAccounts();
    ledger.Transactions().GetRows().RemoveAll();
    if (rent)
        ledger.AddStoredTransaction({{kDate, "20250210"},
                                     {kText, "Rent"},
                                     {mov::AcctDebit, "4200"},
                                     {mov::AcctCredit, "1000"},
                                     {mov::Amount, "40.18"},
                                     {kFieldVatCode, "V2"}});
    else
        ledger.AddStoredTransaction({{kDate, "20250101"},
                                     {kText, "Shop"},
                                     {mov::AcctDebit, "1000"},
                                     {mov::AcctCredit, "3000"},
                                     {mov::Amount, "50.00"}});
    ledger.kind->RecheckAccounting();
    ledger.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

// The rent of a book kept to the hundredth, whose VAT it holds as 1.00, merged into a book kept to
// the thousandth: there its VAT would be worked out anew at three places, 2.5 % of 40.18 =
// 1.0045, 1.005, and the rent would post 41.185 where it posted 41.18. The merge names each
// figure that would come in otherwise before it goes on. Yes brings them so: the cash is
// 1,000.000 + 50.000 - 41.185 = 1,008.815 in the ledger's 1000, 50.000 - 41.185 = 8.815 in the
// cash book; No leaves the book as it was.
TEST_F(MergeFile, AFigureWorkedOutAnewAtMorePlacesIsNamedBeforeTheMerge) {
    for (const bool cash : {false, true}) {
        for (const int answer : {pl::IDYES, pl::IDNO}) {
            const std::string name = std::string(cash ? "cash" : "ledger") +
                                     (answer == pl::IDYES ? " yes" : " no");
            SCOPED_TRACE(name);
            const std::string source =
                WriteVatBookAt(files.File("hundredths " + name + ".ac2"), cash, 2, true);
            const std::string target =
                WriteVatBookAt(files.File("thousandths " + name + ".ac2"), cash, 3, false);
            Start({"/opt/kelmor/kelmor", target.c_str()});
            KelCartella* doc = GetCartMgr()->GetAt(0);
            GetMsgMgr()->SetShowDialogs(false);
            {
                bool open = false;
                KelCartella* other = GetCartMgr()->OpenFile(CStringA(source.c_str()), &open, false);
                ASSERT_NE(other, nullptr);
                EXPECT_EQ(Ledger::Cell(*other->FindTable(kIdTransactions), 0, kFieldVatAmount),
                          "1.00");
                GetCartMgr()->Close(other);
            }
            ui.host.AnswerFileDialog(pl::IDOK, source);
            ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
            ui.host.AnswerMessageBox(answer);
            const size_t before = ui.host.MessageBoxes().size();
            EXPECT_TRUE(host.Command(CmMergeFileId));
            host.Flush();
            const auto& asked = ui.host.MessageBoxes();
            ASSERT_EQ(asked.size(), before + 2);
            KDTabDati& rows = *doc->FindTable(kIdTransactions);
            auto header = [&rows](int field) {
                TipoColonna column;
                EXPECT_TRUE(rows.GetColumnList().GetColumn(field, column)) << field;
                return std::string(column.GetHeader().CStr());
            };
            std::string named;
            for (int field : {int{kFieldVatAmount}, int{kFieldVatPosted}})
                named += "Transactions, Row 1, " + header(field) +
                         ": 1.00 in the other file, 1.005 here\n";
            EXPECT_EQ(asked.back().text,
                      "This file keeps amounts to other places than the other file: these of "
                      "its figures would come in otherwise:\n" +
                          named + "\nMerge the file all the same?");
            std::vector<std::string> held;
            for (int r = 0; r < rows.RowCount(); ++r)
                held.push_back(Ledger::Cell(rows, r, kText) + " " +
                               Ledger::Cell(rows, r, kFieldVatAmount));
            if (auto* book = dynamic_cast<ContCassaBase*>(doc->GetAction()))
                held.push_back(std::string("cash ") + book->GetDatiBase().SaldoConto.CStr());
            else
                held.push_back("1000 " + Category(*doc->FindTable(kIdAccounts), "1000",
                                                  conto::Balance));
            const std::vector<std::string> merged = {
                "Shop ", "Rent 1.005", cash ? "cash 8.815" : "1000 1008.815"};
            const std::vector<std::string> untouched = {"Shop ",
                                                        cash ? "cash 50.000" : "1000 1050.000"};
            EXPECT_EQ(held, answer == pl::IDYES ? merged : untouched);
            app.reset();
        }
    }
}

// ---- columns of the user's own ----

// A book of 2025 without VAT with columns of its own, a row of the values given and a memorized
// line of the same: the columns as name, number, type and places.
struct OwnColumn {
    const char* name;
    int field;
    u32 type;
    int decimals;
    const char* value;
};
std::string WriteWithOwnColumns(const std::string& path, const std::vector<OwnColumn>& columns) {
    Ledger ledger(100);
    ledger.AddChartOfAccounts();
    ledger.Transactions().GetRows().RemoveAll();
    KDTabDati& t = ledger.Transactions();
    ColonnaList list(t.GetColumnList());
    Ledger::Cells cells = {{10, "20250210"},
                           {12, "Own"},
                           {mov::AcctDebit, "4000"},
                           {mov::AcctCredit, "1000"},
                           {mov::Amount, "10.00"}};
    for (const OwnColumn& c : columns) {
        TipoDefCampo def(c.type);
        if (c.type == TipoDefCampo::Amount || c.type == TipoDefCampo::Number)
            def.SetDecimalFormat(c.decimals, true);
        EXPECT_TRUE(list.InsertColumnAt(TipoColonna(CStringA(c.name), c.field, def, 10), -1));
        if (*c.value != '\0') cells.push_back({c.field, c.value});
    }
    t.GetViews().StoreView(list);
    t.ApplyFieldDefinitions(list);
    ledger.AddStoredTransaction(cells);
    t.GetSecondRows().AddRow(Ledger::Row(cells));
    ledger.kind->RecheckAccounting();
    ledger.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

// This book's own columns: 512 Cost (an amount), 513 Note (a text), 514 Due (a date); the other
// book's: 512 Due, 513 Cost, 514 Qty (a number of 3 places), 515 Note. Each of theirs comes
// under this book's column of its name and type, and Qty, whose number this book holds for
// Due, under the first free number, 515: no value under a column of another type, none of
// two values under one field, in the rows and in the memorized lines. Their cost, kept to the
// thousandth, comes rounded to this book's Cost, as the question says.
TEST_F(MergeFile, ColumnsOfTheUsersOwnComeUnderTheirNameAndTypeNeverUnderAnotherType) {
    const std::string source = WriteWithOwnColumns(
        files.File("their columns.ac2"), {{"Due", 512, TipoDefCampo::Date, 0, "20250115"},
                                          {"Cost", 513, TipoDefCampo::Amount, 3, "1234.505"},
                                          {"Qty", 514, TipoDefCampo::Number, 3, "2.125"},
                                          {"Note", 515, TipoDefCampo::Text, 0, "theirs"}});
    const std::string target = WriteWithOwnColumns(
        files.File("my columns.ac2"), {{"Cost", 512, TipoDefCampo::Amount, 2, "20.00"},
                                       {"Note", 513, TipoDefCampo::Text, 0, "mine"},
                                       {"Due", 514, TipoDefCampo::Date, 0, "20250301"}});
    Start({"/opt/kelmor/kelmor", target.c_str()});
    KelCartella* doc = GetCartMgr()->GetAt(0);
    GetMsgMgr()->SetShowDialogs(false);
    ui.host.AnswerFileDialog(pl::IDOK, source);
    ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
    ui.host.AnswerMessageBox(pl::IDYES);
    const size_t before = ui.host.MessageBoxes().size();
    EXPECT_TRUE(host.Command(CmMergeFileId));
    host.Flush();
    ASSERT_EQ(ui.host.MessageBoxes().size(), before + 2);
    EXPECT_EQ(ui.host.MessageBoxes().back().text,
              "Amounts of the other file have more decimals than this file keeps: they would "
              "come in rounded:\n"
              "Transactions, Row 1, Cost: 1'234.505 in the other file, 1'234.51 here\n"
              "Memorized lines(Transactions), Row 1, Cost: 1'234.505 in the other file, 1'234.51 "
              "here\n\n"
              "Merge the file all the same?");
    KDTabDati& rows = *doc->FindTable(kIdTransactions);
    std::vector<std::string> columns;
    TipoColonna column;
    for (int field : {512, 513, 514, 515}) {
        if (!rows.GetColumnList().GetColumn(field, column)) continue;
        columns.push_back(std::to_string(field) + " " + column.GetName().CStr() + " " +
                          std::to_string(column.GetFieldDef().GetType()));
    }
    EXPECT_EQ(columns,
              (std::vector<std::string>{"512 COST " + std::to_string(TipoDefCampo::Amount),
                                        "513 NOTE " + std::to_string(TipoDefCampo::Text),
                                        "514 DUE " + std::to_string(TipoDefCampo::Date),
                                        "515 QTY " + std::to_string(TipoDefCampo::Number)}));
    auto values = [](const RigaList& list) {
        std::vector<std::string> out;
        for (int r = 0; r < list.RowCount(); ++r) {
            std::string line;
            for (int field : {512, 513, 514, 515}) {
                CStringA text;
                list.GetCellText(r, field, text);
                line += std::string(text.CStr()) + "|";
            }
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> both = {"20.00|mine|20250301||",
                                           "1234.51|theirs|20250115|2.125|"};
    EXPECT_EQ(values(rows.GetRows()), both);
    EXPECT_EQ(values(rows.GetSecondRows()), both);
}

// This book's Note is a text at 512; the other book holds a Note at 513, a text or a number of
// 3 places. A text comes under this book's Note; a number never does, it comes under its own
// number with its type: no value under a column of another type, in the rows and in the
// memorized lines.
TEST_F(MergeFile, AColumnNameHeldByTwoTypesAtTwoNumbersMergesByTypeNeverByNameAlone) {
    const struct {
        const char* name;
        u32 theirType;
        int decimals;
        const char* theirValue;
        std::vector<std::string> values;  // 512|513 of the two rows
        int typeAt513;                    // -1: no column there
    } cases[] = {
        {"a text", TipoDefCampo::Text, 0, "theirs", {"mine||", "theirs||"}, -1},
        {"a number", TipoDefCampo::Number, 3, "2.125", {"mine||", "|2.125|"},
         static_cast<int>(TipoDefCampo::Number)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source =
            WriteWithOwnColumns(files.File(std::string(c.name) + " theirs.ac2"),
                                {{"Note", 513, c.theirType, c.decimals, c.theirValue}});
        const std::string target = WriteWithOwnColumns(
            files.File(std::string(c.name) + " mine.ac2"), {{"Note", 512, TipoDefCampo::Text, 0, "mine"}});
        Start({"/opt/kelmor/kelmor", target.c_str()});
        KelCartella* doc = GetCartMgr()->GetAt(0);
        GetMsgMgr()->SetShowDialogs(false);
        ui.host.AnswerFileDialog(pl::IDOK, source);
        ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
        EXPECT_TRUE(host.Command(CmMergeFileId));
        host.Flush();
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        KDTabDati& rows = *doc->FindTable(kIdTransactions);
        TipoColonna column;
        ASSERT_TRUE(rows.GetColumnList().GetColumn(512, column));
        EXPECT_EQ(std::string(column.GetName().CStr()), "NOTE");
        EXPECT_EQ(column.GetFieldDef().GetType(), TipoDefCampo::Text);
        const bool at513 = rows.GetColumnList().GetColumn(513, column);
        EXPECT_EQ(at513 ? static_cast<int>(column.GetFieldDef().GetType()) : -1, c.typeAt513);
        for (const RigaList* list : {&rows.GetRows(), &rows.GetSecondRows()}) {
            std::vector<std::string> values;
            for (int r = 0; r < list->RowCount(); ++r) {
                std::string line;
                for (int field : {512, 513}) {
                    CStringA text;
                    list->GetCellText(r, field, text);
                    line += std::string(text.CStr()) + "|";
                }
                values.push_back(line);
            }
            EXPECT_EQ(values, c.values);
        }
        app.reset();
        host.Flush();
    }
}

// The other book's own figures kept to more places than this book's column of their name and
// type, of a number as of an amount: Qty 2.125 (three places) comes as 2.13 (two), Pieces 3.5
// (one) as 4 (none), Cost 1,234.505 as 1,234.51, in the row and in the memorized line, each named
// in the question before the merge goes on.
TEST_F(MergeFile, EveryFigureOfAColumnOfFewerPlacesComesRoundedAndIsNamed) {
    const std::string source = WriteWithOwnColumns(
        files.File("their figures.ac2"), {{"Qty", 513, TipoDefCampo::Number, 3, "2.125"},
                                          {"Pieces", 514, TipoDefCampo::Number, 1, "3.5"},
                                          {"Cost", 515, TipoDefCampo::Amount, 3, "1234.505"}});
    const std::string target = WriteWithOwnColumns(
        files.File("my figures.ac2"), {{"Cost", 512, TipoDefCampo::Amount, 2, "20.00"},
                                       {"Qty", 513, TipoDefCampo::Number, 2, "1.50"},
                                       {"Pieces", 516, TipoDefCampo::Number, 0, "7"}});
    Start({"/opt/kelmor/kelmor", target.c_str()});
    KelCartella* doc = GetCartMgr()->GetAt(0);
    GetMsgMgr()->SetShowDialogs(false);
    ui.host.AnswerFileDialog(pl::IDOK, source);
    ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
    ui.host.AnswerMessageBox(pl::IDYES);
    const size_t before = ui.host.MessageBoxes().size();
    EXPECT_TRUE(host.Command(CmMergeFileId));
    host.Flush();
    ASSERT_EQ(ui.host.MessageBoxes().size(), before + 2);
    EXPECT_EQ(ui.host.MessageBoxes().back().text,
              "Amounts of the other file have more decimals than this file keeps: they would "
              "come in rounded:\n"
              "Transactions, Row 1, Qty: 2.125 in the other file, 2.13 here\n"
              "Transactions, Row 1, Pieces: 3.5 in the other file, 4 here\n"
              "Transactions, Row 1, Cost: 1'234.505 in the other file, 1'234.51 here\n"
              "Memorized lines(Transactions), Row 1, Qty: 2.125 in the other file, 2.13 here\n"
              "Memorized lines(Transactions), Row 1, Pieces: 3.5 in the other file, 4 here\n"
              "Memorized lines(Transactions), Row 1, Cost: 1'234.505 in the other file, "
              "1'234.51 here\n\n"
              "Merge the file all the same?");
    KDTabDati& rows = *doc->FindTable(kIdTransactions);
    auto values = [](const RigaList& list) {
        std::vector<std::string> out;
        for (int r = 0; r < list.RowCount(); ++r) {
            std::string line;
            for (int field : {512, 513, 516}) {
                CStringA text;
                list.GetCellText(r, field, text);
                line += std::string(text.CStr()) + "|";
            }
            out.push_back(line);
        }
        return out;
    };
    const std::vector<std::string> both = {"20.00|1.50|7|", "1234.51|2.13|4|"};
    EXPECT_EQ(values(rows.GetRows()), both);
    EXPECT_EQ(values(rows.GetSecondRows()), both);
}

// ---- the header question ----

// The rows of a book marked as not registered.
std::vector<int> NotRegistered(KDTabDati& rows, int markField) {
    std::vector<int> out;
    for (int r = 0; r < rows.RowCount(); ++r)
        if (Ledger::Cell(rows, r, markField) == "1") out.push_back(r);
    return out;
}

int CountSaid(const std::vector<std::string>& said, const std::string& text) {
    int n = 0;
    for (const std::string& s : said) n += s.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// A book of 2025 with VAT locked to 28 February, its header empty: a locked sale of 200.00 with
// 2.5 % due on the net amount (205.00 from the debtor) and, after the lock, a purchase of 40.00.
// The other book, locked to 31 March, its year ending in June, has a header, goods of 108.00 in
// January (8.00 recoverable VAT within), rent of 60.00 in March and a sale of 100.00 in April.
// Whatever the answer to the header question, the book keeps its lock date and its period: its
// purchase and the merged rent count, the merged goods (within its lock) do not and are said,
// and its lock verifies. Cash 1,000.00 - 40.00 - 60.00 + 100.00 = 1,000.00; sales 300.00. The
// header comes only with Yes.
TEST_F(MergeFile, TheHeaderQuestionCopiesTheHeaderNeverTheLockDateOrThePeriod) {
    auto row = [](Ledger& l, const char* date, const char* text, const char* debit,
                  const char* credit, const char* amount, const char* code) {
        Ledger::Cells cells = {{10, date},
                               {12, text},
                               {mov::AcctDebit, debit},
                               {mov::AcctCredit, credit},
                               {mov::Amount, amount}};
        if (*code != 0) cells.push_back({kFieldVatCode, code});
        l.AddStoredTransaction(cells);
    };
    for (const int answer : {pl::IDYES, pl::IDNO}) {
        SCOPED_TRACE(answer == pl::IDYES ? "Yes" : "No");
        const std::string name = answer == pl::IDYES ? "yes" : "no";
        const std::string target = dbl::WriteBook(
            files.File("A " + name + ".ac2"), 110, "20250228",
            [&](Ledger& l) { row(l, "20250110", "Sale", "1100", "3000", "200.00", "-V2"); },
            [&](Ledger& l) { row(l, "20250301", "Purchase", "4000", "1000", "40.00", ""); });
        const std::string source = dbl::WriteBook(
            files.File("B " + name + ".ac2"), 110, "20250331",
            [&](Ledger& l) {
                l.doc.GetBasicData().Intestazione1 = "B Trading Ltd";
                l.doc.GetBasicData().Intestazione2 = "Year 2025";
                l.kind->GetDatiBase().DataFine = "20250630";
                row(l, "20250115", "Goods", "4000", "1000", "108.00", "V1");
                row(l, "20250320", "Rent", "4200", "1000", "60.00", "");
            },
            [&](Ledger& l) { row(l, "20250420", "Sale B", "1000", "3000", "100.00", ""); });
        KelCartella* doc = MergeSameKind(target, source, answer);
        auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
        ASSERT_NE(kind, nullptr);
        const DatiBaseConta& base = kind->GetDatiBase();
        EXPECT_EQ(doc->GetBasicData().Intestazione1,
                  answer == pl::IDYES ? "B Trading Ltd" : "");
        EXPECT_EQ(doc->GetBasicData().Intestazione2, answer == pl::IDYES ? "Year 2025" : "");
        EXPECT_EQ(base.DataMaxBloccoRegistrazioni, "20250228");
        EXPECT_EQ(base.DataInizio, "20250101");
        EXPECT_EQ(base.DataFine, "20251231");
        KDTabDati& rows = *kind->GetTransactionsTable();
        KDTabDati& accounts = *kind->GetAccountsTable();
        ASSERT_EQ(rows.RowCount(), 5);
        EXPECT_EQ(Ledger::Cell(rows, 2, 12), "Goods");
        EXPECT_EQ(NotRegistered(rows, mov::NotRegistered), std::vector<int>{2});
        EXPECT_EQ(CountSaid(Said(), "Transaction not registered"), 1);
        EXPECT_EQ(Category(accounts, "1000", conto::Balance), "1000.00");
        EXPECT_EQ(Category(accounts, "1100", conto::Balance), "205.00");
        EXPECT_EQ(Category(accounts, "3000", conto::Balance), "-300.00");
        EXPECT_EQ(Category(accounts, "2100", conto::Balance), "-5.00");
        EXPECT_EQ(Category(accounts, "4000", conto::Balance), "40.00");
        EXPECT_EQ(Category(accounts, "4200", conto::Balance), "60.00");
        EXPECT_TRUE(VerifyTransactionLock(base, rows));
        app.reset();
    }
}

// The same of two cash books of 2026: this one locked to 31 January with a sale of 100.00 within
// the lock and costs of 30.00 after it; the other, locked to 28 February, with a sale of 50.00 in
// January, costs of 20.00 in February and a sale of 70.00 in March. The merged sale of January
// is within this book's lock and does not count; the cash is 100.00 - 30.00 - 20.00 + 70.00.
TEST_F(MergeFile, ACashBookKeepsItsLockDateAndPeriodWhicheverTheHeaderAnswer) {
    using cassa::kTrCategory, cassa::kTrIncrease, cassa::kTrDecrease;
    // The rows of locked, locked up to lock, then the rows of later.
    auto write = [](const std::string& path, const char* lock, const char* header,
                    const char* end, std::initializer_list<Cells> locked,
                    std::initializer_list<Cells> later) {
        CashBookDocument book(100);
        book.Base().DataInizio = "20260101";
        book.Base().DataFine = end;
        book.book.doc.GetBasicData().Intestazione1 = header;
        CashBookDocument::SetRows(book.transactions, locked);
        book.kind->RecheckAccounting();
        EXPECT_TRUE(ApplyTransactionLock(book.Base(), *book.transactions, lock, kTrIncrease,
                                         kTrDecrease));
        for (Cells cells : later) book.transactions->GetRows().AddRow(RowOf(cells));
        book.kind->RecheckAccounting();
        book.book.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
        return path;
    };
    for (const int answer : {pl::IDYES, pl::IDNO}) {
        SCOPED_TRACE(answer == pl::IDYES ? "Yes" : "No");
        const std::string name = answer == pl::IDYES ? "yes" : "no";
        const std::string target = write(
            files.File("cash A " + name + ".ac2"), "20260131", "", "20261231",
            {{{kDate, "20260110"}, {kText, "Shop"}, {kTrCategory, "SALES"}, {kTrIncrease, "100.00"}}},
            {{{kDate, "20260201"}, {kText, "Paper"}, {kTrCategory, "COSTS"}, {kTrDecrease, "30.00"}}});
        const std::string source = write(
            files.File("cash B " + name + ".ac2"), "20260228", "B Shop", "20260630",
            {{{kDate, "20260115"}, {kText, "Market"}, {kTrCategory, "SALES"}, {kTrIncrease, "50.00"}},
             {{kDate, "20260220"}, {kText, "Ink"}, {kTrCategory, "COSTS"}, {kTrDecrease, "20.00"}}},
            {{{kDate, "20260320"}, {kText, "Fair"}, {kTrCategory, "SALES"}, {kTrIncrease, "70.00"}}});
        KelCartella* doc = MergeSameKind(target, source, answer);
        auto* kind = dynamic_cast<ContCassaBase*>(doc->GetAction());
        ASSERT_NE(kind, nullptr);
        const DatiBaseConta& base = kind->GetDatiBase();
        EXPECT_EQ(doc->GetBasicData().Intestazione1, answer == pl::IDYES ? "B Shop" : "");
        EXPECT_EQ(base.DataMaxBloccoRegistrazioni, "20260131");
        EXPECT_EQ(base.DataFine, "20261231");
        KDTabDati& rows = *kind->GetTransactionsTable();
        ASSERT_EQ(rows.RowCount(), 5);
        EXPECT_EQ(Ledger::Cell(rows, 2, kText), "Market");
        EXPECT_EQ(NotRegistered(rows, cassa::kTrNotRegistered), std::vector<int>{2});
        EXPECT_EQ(CountSaid(Said(), "Transaction not registered"), 1);
        EXPECT_EQ(base.SaldoConto, "120.00");
        EXPECT_EQ(Category(*kind->GetCategoriesTable(), "SALES", cassa::kCatBalance), "170.00");
        EXPECT_TRUE(VerifyTransactionLock(base, rows));
        app.reset();
    }
}

// ---- books in another basic currency ----

// Two books of a merge: of double entry as WriteSource and WriteTarget give them, or the cash
// book with VAT into the one without, each in the basic currency given ("" names none).
struct CurrencyPair {
    bool cash;
    int source, target;
    const char *theirs, *ours;

    std::string Name() const {
        return std::string(cash ? "cash " : "") + std::to_string(source) + " in \"" + theirs +
               "\" into " + std::to_string(target) + " in \"" + ours + "\"";
    }
    std::pair<std::string, std::string> Write(const TempDir& files) const {
        const std::string at = Name();
        if (cash)
            return {WriteCashBookWithVat(files.File("source " + at + ".ac2"), theirs),
                    WriteCashBookWithoutVat(files.File("target " + at + ".ac2"), ours)};
        return {dbl::WriteSource(files.File("source " + at + ".ac2"), source, theirs),
                dbl::WriteTarget(files.File("target " + at + ".ac2"), target, ours)};
    }
};

// The bytes the book would be saved with now.
std::string BytesOf(KelCartella& doc, const std::string& path) {
    EXPECT_TRUE(SaveDocumentFile(doc, CStringA(path.c_str())));
    return ReadFileBytes(path);
}

// A book kept in euros merged into one in francs would bring every amount, opening and balance
// as francs. File › Merge file… refuses it before any question, the one on another kind among
// them, naming the file and both currencies; the book keeps every byte, is not marked modified,
// and the other file is closed again.
TEST_F(MergeFile, ABookInAnotherBasicCurrencyIsRefusedBeforeAnyQuestion) {
    const CurrencyPair cases[] = {
        {false, 110, 110, "EUR", "CHF"},
        {false, 130, 130, "EUR", "CHF"},  // 1010 and 1020 in dollars on both sides
        {false, 110, 100, "EUR", "CHF"},
        {false, 130, 120, "CHF", "USD"},
        {true, 110, 100, "EUR", "CHF"},
    };
    for (const CurrencyPair& c : cases) {
        const std::string at = c.Name();
        SCOPED_TRACE(at);
        const auto [source, target] = c.Write(files);
        Start({"/opt/kelmor/kelmor", target.c_str()});
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        KelCartella* doc = GetCartMgr()->GetAt(0);
        GetMsgMgr()->SetShowDialogs(false);
        const std::string file = ReadFileBytes(target);
        const std::string held = BytesOf(*doc, files.File("held " + at + ".ac2"));
        ui.host.AnswerFileDialog(pl::IDOK, source);
        const size_t boxes = ui.host.MessageBoxes().size();
        EXPECT_TRUE(host.Command(CmMergeFileId));
        host.Flush();
        EXPECT_EQ(ui.host.MessageBoxes().size(), boxes);
        EXPECT_EQ(GetMsgMgr()->GetLast(),
                  CStringA(("\"" + source + "\" The other file keeps its amounts in " + c.theirs +
                            "; here they would count as " + c.ours + ": nothing is taken over")
                               .c_str()));
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(GetCartMgr()->Count(), 1);
        EXPECT_EQ(BytesOf(*doc, files.File("after " + at + ".ac2")), held);
        EXPECT_EQ(ReadFileBytes(target), file);
        app.reset();
    }
}

// A book handed to the merge by the program, not chosen by the user, is refused alike, and
// closed as the merge would have closed it.
TEST_F(MergeFile, ABookInAnotherBasicCurrencyHandedToTheMergeIsRefusedToo) {
    const CurrencyPair pair{false, 110, 110, "EUR", "CHF"};
    const auto [source, target] = pair.Write(files);
    Start({"/opt/kelmor/kelmor", target.c_str()});
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    KelCartella* doc = GetCartMgr()->GetAt(0);
    GetMsgMgr()->SetShowDialogs(false);
    const std::string held = BytesOf(*doc, files.File("held.ac2"));
    bool alreadyOpen = false;
    KelCartella* other = GetCartMgr()->OpenFile(CStringA(source.c_str()), &alreadyOpen, false);
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(doc->MergeFile(other, true));
    EXPECT_EQ(GetMsgMgr()->GetLast(),
              CStringA(("\"" + source +
                        "\" The other file keeps its amounts in EUR; here they would count as CHF: "
                        "nothing is taken over")
                           .c_str()));
    EXPECT_EQ(GetCartMgr()->Count(), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(BytesOf(*doc, files.File("after.ac2")), held);
}

// A book that names no basic currency keeps its figures in the one of the book it meets, and a
// currency is one whatever the case of its letters: such a merge goes on as it did. The figures
// are those worked out for the pair above: of double entry, the cash 1,000.00 + 50.00 - 108.00
// - 102.50 = 839.50; of the cash books, 1,411.90 + 50.00 = 1,461.90.
TEST_F(MergeFile, ABookNamingNoBasicCurrencyOrTheSameOneMergesAsBefore) {
    const struct {
        CurrencyPair pair;
        std::vector<std::string> held;
    } cases[] = {
        {{false, 110, 100, "", "CHF"}, {"1000 839.50", "3000 -309.00", "1010 500.00", "31 -98.50"}},
        {{false, 110, 100, "EUR", ""}, {"1000 839.50", "3000 -309.00", "1010 500.00", "31 -98.50"}},
        {{false, 110, 100, "CHF", "CHF"},
         {"1000 839.50", "3000 -309.00", "1010 500.00", "31 -98.50"}},
        {{false, 130, 120, "chf", "CHF"},
         {"1000 839.50", "3000 -409.00", "1010 626.32", "31 -198.50"}},
        {{true, 110, 100, "", "CHF"}, {"cash 1461.90", "SALES 624.00", "G1 461.90"}},
        {{true, 110, 100, "EUR", ""}, {"cash 1461.90", "SALES 624.00", "G1 461.90"}},
    };
    for (const auto& c : cases) {
        const std::string at = c.pair.Name();
        SCOPED_TRACE(at);
        const auto [source, target] = c.pair.Write(files);
        std::vector<int> columns;
        KelCartella* doc = Merge(target, source, columns);
        EXPECT_EQ(Said(), std::vector<std::string>());
        std::vector<std::string> held;
        if (auto* cash = dynamic_cast<ContCassaBase*>(doc->GetAction())) {
            held.push_back("cash " + std::string(cash->GetDatiBase().SaldoConto.CStr()));
            for (const char* category : {"SALES", "G1"})
                held.push_back(category + (" " + Category(*cash->GetCategoriesTable(), category,
                                                          cassa::kCatBalance)));
        } else if (auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction())) {
            for (const char* account : {"1000", "3000", "1010", "31"})
                held.push_back(
                    account + (" " + Category(*kind->GetAccountsTable(), account, conto::Balance)));
        }
        EXPECT_EQ(held, c.held);
        EXPECT_TRUE(doc->IsModified());
        app.reset();
    }
}

// A cash book of 2026 in francs with a second currency at a fixed rate, without a lock: a sale
// of the amount given on 10 January.
std::string WriteCashBookInTwoCurrencies(const std::string& path, const char* second,
                                         const char* rate, const char* sale) {
    using cassa::kTrCategory, cassa::kTrIncrease;
    CashBookDocument book(140);
    DatiBaseConta& base = book.Base();
    base.DivisaBase = "CHF";
    base.Divisa2 = second;
    base.Divisa2_Molt = "1";
    base.Divisa2_Cambio = rate;
    base.formatoDivisa2.decimals = 2;
    base.DataInizio = "20260101";
    base.DataFine = "20261231";
    CashBookDocument::SetRows(
        book.transactions,
        {{{kDate, "20260110"}, {kText, "Sale"}, {kTrCategory, "SALES"}, {kTrIncrease, sale}}});
    book.kind->RecheckAccounting();
    book.book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.book.doc, CStringA(path.c_str())));
    return path;
}

// Both in francs, a cash book whose second currency is the euro at 1.07 takes the rows of one
// whose second currency is the dollar at 0.9: the francs are the money, and the second currency
// is this book's view of them. Each merged row shows its francs in euros at this book's rate,
// never its dollars: 200.00 francs are 214.00 euros (180.00 dollars in the other book); the
// cash is 100.00 + 200.00 = 300.00 francs, 321.00 euros.
TEST_F(MergeFile, ACashBookWithAnotherSecondCurrencyComesAtThisBooksRate) {
    using cassa::kTrGross2, cassa::kTrCurrency2Balance;
    const std::string target =
        WriteCashBookInTwoCurrencies(files.File("euro.ac2"), "EUR", "1.07", "100.00");
    const std::string source =
        WriteCashBookInTwoCurrencies(files.File("dollar.ac2"), "USD", "0.9", "200.00");
    Start({"/opt/kelmor/kelmor", target.c_str()});
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    KelCartella* doc = GetCartMgr()->GetAt(0);
    GetMsgMgr()->SetShowDialogs(false);
    ui.host.AnswerFileDialog(pl::IDOK, source);
    ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
    EXPECT_TRUE(host.Command(CmMergeFileId));
    host.Flush();
    EXPECT_EQ(Said(), std::vector<std::string>());
    auto* kind = dynamic_cast<ContCassaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);
    const DatiBaseConta& base = kind->GetDatiBase();
    EXPECT_EQ(base.Divisa2, "EUR");
    EXPECT_EQ(base.Divisa2_Cambio, "1.07");
    KDTabDati& rows = *kind->GetTransactionsTable();
    ASSERT_EQ(rows.RowCount(), 2);
    std::vector<std::string> held;
    for (int r = 0; r < rows.RowCount(); ++r)
        held.push_back(Ledger::Cell(rows, r, cassa::kTrIncrease) + " " +
                       Ledger::Cell(rows, r, kTrGross2) + " " +
                       Ledger::Cell(rows, r, kTrCurrency2Balance));
    EXPECT_EQ(held, (std::vector<std::string>{"100.00 107.00 107.00", "200.00 214.00 321.00"}));
    EXPECT_EQ(base.SaldoConto, "300.00");
    EXPECT_EQ(Category(*kind->GetCategoriesTable(), "SALES", cassa::kCatCur2Balance), "321.00");
}

}  // namespace
