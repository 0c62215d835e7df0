// The category card: shares of categories, cost centres and the VAT account, running balance,
// period and totals row; opening it from the command.
#include "cashbook/contcassabase.h"

#include "accounting/selectionpages.h"
#include "platform/dialog.h"
#include "support/cashbookdocument.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/stileriga.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The card uses the same column numbers as the transactions, so these constants serve both to
// write a transaction and to read a card line.
enum : int {
    kDate = 10, kDescription = 12, kCc1 = 20, kCc2 = 21, kVatCode = 26, kCategory = 50,
    kIncrease = 51, kDecrease = 52, kBalance = 53, kCurrency2Amt = 60, kCurrency2Balance = 61,
};

// The defaulted comparison lets whole vectors be compared, which checks the order and number of
// lines along with their cells. Cells are compared as text, so an empty amount differs from
// "0.00".
struct Line {
    std::string description, increase, decrease, balance;
    bool operator==(const Line&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Line& l) {
    return os << "{" << l.description << ", +" << l.increase << ", -" << l.decrease << ", =" << l.balance << "}";
}

// Every line of the card but the totals row.
std::vector<Line> Card(CashBookDocument& d, const char* code) {
    d.kind->BuildAccountCard(code);
    KDTabDati* card = d.kind->GetAccountCardTable();
    std::vector<Line> out;
    // Stopping one short of the row count leaves out the totals row, which is the last. A card
    // holding nothing else gives an empty vector.
    for (int r = 0; r + 1 < card->RowCount(); ++r)
        out.push_back({d.Cell(card, r, kDescription), d.Cell(card, r, kIncrease), d.Cell(card, r, kDecrease),
                       d.Cell(card, r, kBalance)});
    return out;
}

// Types a row in the order the postings need, with the VAT code before the amounts. Empty VAT
// codes and amounts are not written at all, but an empty date or description would be. A failed
// ASSERT here returns from this helper and not from the calling test, which carries on.
void Type(CashBookDocument& d, int row, const char* date, const char* description, const char* category,
          const char* increase, const char* decrease, const char* vat = "") {
    ASSERT_TRUE(d.Write(row, kDate, date));
    ASSERT_TRUE(d.Write(row, kDescription, description));
    ASSERT_TRUE(d.Write(row, kCategory, category));
    if (*vat != 0) {
        ASSERT_TRUE(d.Write(row, kVatCode, vat));
    }
    if (*increase != 0) {
        ASSERT_TRUE(d.Write(row, kIncrease, increase));
    }
    if (*decrease != 0) {
        ASSERT_TRUE(d.Write(row, kDecrease, decrease));
    }
}

TEST(ContCassaCard, ExpenseWithDeductibleVatSplitsBetweenCategoryAndVatAccount) {
    CashBookDocument d(110);
    Type(d, 0, "20260105", "Paper", "COSTS", "", "122", "V22");
    EXPECT_EQ(Card(d, "COSTS"), (std::vector<Line>{{"Paper", "", "100.00", "-100.00"}}));
    // The VAT share is told apart by the "[VAT]" put before the description, and the category's
    // line above shows the description as typed.
    EXPECT_EQ(Card(d, "VATACC"), (std::vector<Line>{{"[VAT]Paper", "", "22.00", "-22.00"}}));
    // A code that is both the category and the VAT account gives one line with both shares.
    Type(d, 1, "20260106", "Own", "VATACC", "", "122", "V22");
    // The second row's net of 100.00 and VAT of 22.00 both belong to VATACC, so they join in one
    // line of 122.00 that keeps the "[VAT]" mark. The balance runs from -22.00 to -144.00.
    EXPECT_EQ(Card(d, "VATACC"),
              (std::vector<Line>{{"[VAT]Paper", "", "22.00", "-22.00"}, {"[VAT]Own", "", "122.00", "-144.00"}}));
}

TEST(ContCassaCard, ACostCentreWithMinusListsTheGrossAsDecrease) {
    CashBookDocument d(100);
    Type(d, 0, "20260105", "Fee", "SALES", "80", "");
    ASSERT_TRUE(d.Write(0, kCc1, "-ADMIN"));
    ASSERT_TRUE(d.Write(0, kCc2, "SHOP"));
    // The cells hold bare codes, but a cost centre's card is asked for with its prefix. The same
    // income of 80 is a decrease for the cell with a minus and an increase for the one without.
    EXPECT_EQ(Card(d, ".ADMIN"), (std::vector<Line>{{"Fee", "", "80.00", "-80.00"}}));
    EXPECT_EQ(Card(d, ",SHOP"), (std::vector<Line>{{"Fee", "80.00", "", "80.00"}}));
    EXPECT_EQ(Card(d, "SALES"), (std::vector<Line>{{"Fee", "80.00", "", "80.00"}}));
    EXPECT_TRUE(Card(d, ";CLIENT").empty());
    // This describes the card built last, the empty one for ";CLIENT", so it has to follow that
    // call directly.
    EXPECT_EQ(d.Base().schedaConRighe, 0);  // only the totals row
}

TEST(ContCassaCard, AnUnregisteredRowShowsWithoutAmountsAndLeavesTheBalance) {
    CashBookDocument d(100);
    d.Base().DataRegistrazioneObbligatoria = 1;
    Type(d, 0, "20260105", "First", "SALES", "50", "");
    // This row never gets a date, and with the date mandatory its 30 does not count.
    ASSERT_TRUE(d.Write(1, kDescription, "Dateless"));
    ASSERT_TRUE(d.Write(1, kCategory, "SALES"));
    ASSERT_TRUE(d.Write(1, kIncrease, "30"));
    Type(d, 2, "20260107", "Third", "SALES", "5", "");
    d.Base().campoSortCorrente = 0;  // table order
    // The undated line repeats the balance before it, 50.00, and the third goes on from there to
    // 55.00. Had the 30 counted, the last balance would be 85.00.
    EXPECT_EQ(Card(d, "SALES"), (std::vector<Line>{{"First", "50.00", "", "50.00"},
                                                   {"Dateless", "", "", "50.00"},
                                                   {"Third", "5.00", "", "55.00"}}));
}

TEST(ContCassaCard, PeriodOnlySortsByDateAndTheFirstBalanceCarriesEarlierRows) {
    CashBookDocument d(100);
    Type(d, 0, "20260301", "March", "SALES", "30", "");
    Type(d, 1, "20260101", "January", "SALES", "100", "");
    Type(d, 2, "20260201", "February", "SALES", "", "20");
    Type(d, 3, "20260401", "April", "SALES", "7", "");
    DatiBaseConta& b = d.Base();
    // Table order is asked for, yet a card limited to its period comes out by date: February,
    // typed in row 2, precedes March from row 0.
    b.campoSortCorrente = 0;
    b.soloPeriodoCorrente = 1;
    b.periodoInizioCorrente = "20260201";
    b.periodoFineCorrente = "20260331";
    // January's 100.00 has no line but is in the first balance: 100.00 - 20.00 = 80.00, then
    // 110.00 with March. April's 7 lies after the period and is left out.
    EXPECT_EQ(Card(d, "SALES"), (std::vector<Line>{{"February", "", "20.00", "80.00"}, {"March", "30.00", "", "110.00"}}));
    KDTabDati* card = d.kind->GetAccountCardTable();
    const int last = card->RowCount() - 1;
    TipoRiga totals;
    card->GetRow(last, totals);
    EXPECT_EQ(d.Cell(card, last, 2), "TOTALS");
    EXPECT_EQ(d.Cell(card, last, kIncrease), "30.00");  // the period's sums only
    EXPECT_EQ(d.Cell(card, last, kDecrease), "20.00");
    EXPECT_EQ(d.Cell(card, last, kBalance), "");
    // An rfind from position 0 that returns 0 is a test for the beginning of the text, so what
    // follows the bracket is left unchecked.
    EXPECT_EQ(d.Cell(card, last, kDescription).rfind("Total transactions [", 0), 0u);
    EXPECT_EQ(totals.GetKind(), 2u);
    EXPECT_EQ(totals.GetStyle(), BoldStyleNumber());
    EXPECT_EQ(totals.GetProtection(), 1);
    EXPECT_EQ(b.schedaConRighe, 1);
    // Card rows point back to their transactions.
    TipoRiga first;
    card->GetRow(0, first);
    // The first card line is February's, which was typed in transaction row 2.
    EXPECT_EQ(first.GetOriginalRow(), 2);
    EXPECT_EQ(first.GetProtection(), 1);
}

// A card kept to its period and sorted by another column: the rows before the period come into
// the balance first, the rows after it have no part, and the period's rows follow in the order
// chosen, the running balance with them.
TEST(ContCassaCard, APeriodCardInAnotherOrderBringsTheEarlierRowsForwardFirst) {
    CashBookDocument d(100);
    Type(d, 0, "20260101", "January", "SALES", "100", "");
    Type(d, 1, "20260301", "Cheque", "SALES", "30", "");
    Type(d, 2, "20260201", "Bank", "SALES", "", "20");
    Type(d, 3, "20260401", "April", "SALES", "7", "");
    DatiBaseConta& b = d.Base();
    // The descriptions are chosen so that sorting alone would go wrong: "April" would come first
    // and "January" last, although one must stay out and the other must be counted before all the
    // lines.
    b.campoSortCorrente = kDescription;
    b.soloPeriodoCorrente = 1;
    b.periodoInizioCorrente = "20260201";
    b.periodoFineCorrente = "20260331";
    // January brings 100.00 forward, Bank takes it to 80.00 and Cheque to 110.00. Without the
    // amount brought forward the balances would be -20.00 and 10.00.
    EXPECT_EQ(Card(d, "SALES"), (std::vector<Line>{{"Bank", "", "20.00", "80.00"},
                                                   {"Cheque", "30.00", "", "110.00"}}));
}

// A card sorted by a text column sorts it as the double-entry card does: digit runs by value,
// letters without case.
TEST(ContCassaCard, SortedByATextColumnTheCardIsInNaturalOrder) {
    // Dates and table rows run in the same order, which is not the expected one, so a card that
    // ignored the sort column would fail.
    CashBookDocument d(100);
    Type(d, 0, "20260101", "Item 10", "SALES", "1", "");
    Type(d, 1, "20260102", "item 9", "SALES", "2", "");
    Type(d, 2, "20260103", "Item 2", "SALES", "3", "");
    Type(d, 3, "20260104", "apple", "SALES", "4", "");
    d.Base().campoSortCorrente = kDescription;
    std::vector<std::string> order;
    for (const Line& line : Card(d, "SALES")) order.push_back(line.description);
    // By plain character codes "Item 10" would precede "Item 2", and the lowercase texts would
    // follow both. By value 2, 9 and 10 follow each other, and "item 9" fits in between in spite
    // of its small letter.
    EXPECT_EQ(order, (std::vector<std::string>{"apple", "Item 2", "item 9", "Item 10"}));
}

TEST(ContCassaCard, TheCardIsNamedAfterTheCodeAndItsDescription) {
    CashBookDocument d(100);
    d.kind->BuildAccountCard("SALES");
    EXPECT_EQ(std::string(d.kind->GetAccountCardTable()->GetName().CStr()), "Account card: SALES Sales");
    // An unknown code still names the card, with no description and no space left hanging after
    // the code.
    d.kind->BuildAccountCard("NOWHERE");
    EXPECT_EQ(std::string(d.kind->GetAccountCardTable()->GetName().CStr()), "Account card: NOWHERE");
}

// Puts a window on the document for the tests that open the card. The document is declared before
// the window because the window is constructed from its address; members are destroyed in reverse,
// so the window also goes first.
class CardWindow : public ::testing::Test {
protected:
    CardWindow() : window(&d.book.doc) {
        d.winMgr->AddWindow(&window);
        d.book.doc.SetMainWindow(&window);
    }
    // The window is taken off the manager while both are still alive, since the members are
    // destroyed only after this body has run.
    ~CardWindow() override { d.winMgr->RemoveWindow(&window); }
    CashBookDocument d{100};
    RecordingWindow window;
};

TEST_F(CardWindow, TheCommandWithTheSheetCancelledLeavesTheCardAsItWas) {
    Type(d, 0, "20260105", "Fee", "SALES", "80", "");
    // A card is built beforehand so that there is something to lose: one line and the totals row.
    d.kind->BuildAccountCard("SALES");
    const int rows = d.kind->GetAccountCardTable()->RowCount();
    ScriptedUi ui;
    // The answer is scripted before the command runs, because the handler meets the sheet during
    // its own call.
    ui.host.ScriptDialog(5005, [](pl::TDialog& sheet) { sheet.Press(pl::IDCANCEL); });
    KindCommand command{5011, {}};
    // Find looks the command up by its number and fills in the handler that is called next.
    ASSERT_TRUE(d.kind->Find(command));
    command.handler();
    EXPECT_EQ(d.kind->GetAccountCardTable()->RowCount(), rows);
    EXPECT_TRUE(window.shown.empty());
}

TEST_F(CardWindow, ACodeGivenOpensTheCardInTheWindow) {
    Type(d, 0, "20260105", "Fee", "SALES", "80", "");
    // The code is given in small letters and must still find SALES.
    d.kind->OpenCategoryCard("sales");
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0].tableId, 120);
    // The fee and the totals row make two. A code that matched nothing would leave the totals row
    // alone.
    EXPECT_EQ(d.kind->GetAccountCardTable()->RowCount(), 2);
    EXPECT_TRUE(d.kind->GetAccountCardTable()->IsVisible());
}

// Adds to the line above the amount and the running balance in the second currency, both signed in
// one column, where the first currency has separate increase and decrease columns.
struct CardLine {
    std::string description, increase, decrease, balance, amount2, balance2;
    bool operator==(const CardLine&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CardLine& l) {
    return os << "{" << l.description << ", +" << l.increase << ", -" << l.decrease << ", ="
              << l.balance << ", " << l.amount2 << ", =" << l.balance2 << "}";
}

// A cash book of that number in a window, as the card's command needs one.
struct ShownCashBook {
    explicit ShownCashBook(int number) : d(number), window(&d.book.doc) {
        d.winMgr->AddWindow(&window);
        d.book.doc.SetMainWindow(&window);
    }
    ~ShownCashBook() { d.winMgr->RemoveWindow(&window); }
    // A copy would hold a window tied to the other object's document, and its destructor would
    // remove a window that was never added, so copying is ruled out.
    ShownCashBook(const ShownCashBook&) = delete;
    ShownCashBook& operator=(const ShownCashBook&) = delete;
    CashBookDocument d;
    RecordingWindow window;
};

// Cash1 › Category Card… of a book kept in a second currency at 0.8 a franc: an expense takes
// its second-currency amount with its minus as it takes its franc amount, and the card runs a
// balance in either. Office 30.00 (24.00) and a refund of 10.00 (8.00): -30.00 (-24.00), then
// -20.00 (-16.00); with VAT, the office's 122.00 holds 22.00 deductible VAT (17.60), so the
// category's share is 100.00 (80.00), and the VAT account's card runs on its own.
TEST(ContCassaCard, TheCardOfABookWithASecondCurrencyRunsItsBalanceInItWithTheSigns) {
    // The sale belongs to SALES and appears in none of these cards. The refund has no VAT code, so
    // it is missing from the VAT account's card, whose single line is 22.00 times 0.8, or -17.60
    // with the minus.
    const struct {
        int number;
        const char *office, *vat;
        const char* code;
        std::vector<CardLine> card;
    } cases[] = {
        {140, "30", "", "COSTS",
         {{"Office", "", "30.00", "-30.00", "-24.00", "-24.00"},
          {"Refund", "10.00", "", "-20.00", "8.00", "-16.00"}}},
        {150, "122", "V22", "COSTS",
         {{"Office", "", "100.00", "-100.00", "-80.00", "-80.00"},
          {"Refund", "10.00", "", "-90.00", "8.00", "-72.00"}}},
        {150, "122", "V22", "VATACC", {{"[VAT]Office", "", "22.00", "-22.00", "-17.60", "-17.60"}}},
    };
    for (const auto& c : cases) {
        // Names the book and the code in a failure message, as the cases share the same
        // assertions.
        SCOPED_TRACE(std::to_string(c.number) + " " + c.code);
        ShownCashBook shown(c.number);
        CashBookDocument& d = shown.d;
        d.Base().Divisa2_Molt = "1";
        d.Base().Divisa2_Cambio = "0.8";
        Type(d, 0, "20260105", "Sale", "SALES", "100", "");
        Type(d, 1, "20260110", "Office", "COSTS", "", c.office, c.vat);
        Type(d, 2, "20260120", "Refund", "COSTS", "10", "");
        ScriptedUi ui;
        // A string of its own, captured by value, lets the script build the search text with the +
        // below.
        const std::string code = c.code;
        ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId, [code](pl::TDialog& dialog) {
            auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
            pl::TControl* list = sheet.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
            // The space after the code is part of the match, so a longer code with the same
            // beginning is not picked by mistake.
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetString(i).rfind(code + " ", 0) == 0) list->UserSelect(i);
            EXPECT_TRUE(sheet.PressOk());
        });
        KindCommand command{5011, {}};
        ASSERT_TRUE(d.kind->Find(command));
        command.handler();
        KDTabDati* card = d.kind->GetAccountCardTable();
        std::vector<CardLine> lines;
        // The totals row is left out here as well, since the expected lines do not include it.
        for (int r = 0; r + 1 < card->RowCount(); ++r)
            lines.push_back({d.Cell(card, r, kDescription), d.Cell(card, r, kIncrease),
                             d.Cell(card, r, kDecrease), d.Cell(card, r, kBalance),
                             d.Cell(card, r, kCurrency2Amt), d.Cell(card, r, kCurrency2Balance)});
        EXPECT_EQ(lines, c.card);
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
    }
}

}  // namespace
