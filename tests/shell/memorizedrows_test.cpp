// Rows that come into a book from its memorized lines count as rows typed there do: the rent
// of 110.00 with 10 % VAT recoverable (100.00 and 10.00), typed into February's row, named in
// its Doc cell with F6, or copied from the Memorized lines table, is posted to its account and
// the VAT account, summed in the VAT report and listed on its card alike.
#include "accounting/accountingcolumns.h"
#include "accounting/dlgcalcolaiva.h"
#include "accounting/selectionpages.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "platform/dialog.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
#include "reports/dichiarazioneiva.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/scopedglobals.h"
#include "support/viewcolumn.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipovistelist.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

enum : int {
    kCmTransactionExamples = 5010,
    kCmVatReport = 5004,
    kCmCategoryCard = 5011,
    kCmAccountCard = 5012,
    kCountBox = 4020,
};
constexpr int kAccounts = 100, kTransactions = 103, kVatReport = 111, kCard = 120;
constexpr int kDate = 10, kDoc = 11, kDescription = 12, kBalance = 25;
constexpr int kCardRowKind = 2;
// Report columns.
constexpr int kRecover = 38;

using Typed = std::vector<std::pair<int, const char*>>;

struct Kind {
    const char* name;
    std::function<bool(const std::string&)> write;
    // The rent as the user types it into February's row, after its date and number.
    Typed rent;
    // The accounts the rent moves, with their balances after it; the account whose card lists
    // it, the card's command and the card's column of the rent's 100.00 (none where the book
    // has no accounts).
    std::vector<std::pair<const char*, const char*>> balances;
    const char* cardOf;
    int cardCommand, cardAmount;
};

// The book's first transaction, a sale of 500.00 in January without VAT, posted; then an empty
// row, where February's rent goes. The rent is kept as the memorized line named RENT as Copy
// rows to memorized lines keeps a row: with its date and what its posting worked out when it
// was kept, while P10 was still at 8 % (101.85 and 8.15).
template <class Book>
void AddRows(Book& book, KDTabDati& transactions, KDTabDati& codes, const Typed& sale,
             const Typed& line) {
    TipoRiga first, rent;
    for (const auto& [field, text] : sale) first.SetFieldText(field, text);
    for (const auto& [field, text] : line) rent.SetFieldText(field, text);
    rent.SetFieldText(kDate, "20240110");
    RigaList& rows = transactions.GetRows();
    rows.RemoveAll();
    rows.AddRow(first);
    rows.AddRow(rent);
    codes.GetRows().RowAt(0)->SetFieldText(kFieldVatCodePercent, "8");
    const AvvisiNelPannello pane;
    book.RecheckAll();
    TipoRiga kept;
    transactions.GetRow(1, kept);
    kept.SetFieldText(kDoc, "RENT");
    RigaList lines;
    lines.AddRow(kept);
    transactions.SetMemorizedLines(lines);
    rows.SetRow(1, TipoRiga());
    codes.GetRows().RowAt(0)->SetFieldText(kFieldVatCodePercent, "10");
    book.RecheckAll();
}

bool WriteCashBook(const std::string& path) {
    NewCashBook book(110);
    if (!book.created) return false;
    CashBookDocument::SetRows(book.kind->GetCategoriesTable(),
                              {
                                  {{10, "G1"}, {12, "Group one"}},
                                  {{11, "RENT"}, {12, "Rent"}, {14, "G1"}},
                                  {{11, "SALES"}, {12, "Sales"}, {14, "G1"}},
                                  {{11, "VATACC"}, {12, "VAT account"}},
                              });
    CashBookDocument::SetRows(book.kind->GetVatCodesTable(),
                              {{{11, "P10"}, {12, "Deductible 10"}, {16, "10"}, {17, "VATACC"}}});
    AddRows(
        *book.kind, *book.kind->GetTransactionsTable(), *book.kind->GetVatCodesTable(),
        {{kDate, "20250105"}, {kDoc, "1"}, {kDescription, "Sales"}, {50, "SALES"}, {51, "500.00"}},
        {{kDescription, "Rent"}, {50, "RENT"}, {26, "P10"}, {52, "110.00"}});
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, CStringA(path.c_str()));
}

bool WriteDoubleEntry(const std::string& path) {
    DoubleEntryLedger ledger(110);
    if (ledger.kind == nullptr) return false;
    ledger.AddChartOfAccounts();
    CashBookDocument::SetRows(ledger.kind->GetVatCodesTable(),
                              {{{11, "P10"}, {12, "Deductible 10"}, {16, "10"}, {17, "2100"}}});
    AddRows(*ledger.kind, ledger.Transactions(), *ledger.kind->GetVatCodesTable(),
            {{kDate, "20250105"},
             {kDoc, "1"},
             {kDescription, "Sales"},
             {50, "1000"},
             {51, "3000"},
             {52, "500.00"}},
            {{kDescription, "Rent"}, {50, "4200"}, {51, "1000"}, {26, "P10"}, {52, "110.00"}});
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

bool WriteVatDeclaration(const std::string& path) {
    KelCartella* made =
        GetCartMgr()->NewDocument(CartellaAppDes(135, 100, CartellaAppDes::kCatalogueVersion));
    auto* kind = made != nullptr ? dynamic_cast<DichiarazioneIva*>(made->GetAction()) : nullptr;
    if (kind == nullptr) return false;
    CashBookDocument::SetRows(kind->GetVatCodesTable(),
                              {{{11, "P10"}, {12, "Deductible 10"}, {16, "10"}}});
    AddRows(*kind, *kind->GetTransactionsTable(), *kind->GetVatCodesTable(),
            {{kDate, "20250105"}, {kDoc, "1"}, {kDescription, "Sales"}, {50, "500.00"}},
            {{kDescription, "Rent"}, {26, "P10"}, {50, "110.00"}});
    made->WriteBasicData();
    const bool written = made->SaveToFile(CStringA(path.c_str()));
    GetCartMgr()->Close(made);
    return written;
}

const Kind kKinds[] = {
    // The cash 500.00 less 110.00; Rent and the VAT account each decrease.
    {"cash book with VAT",
     WriteCashBook,
     {{kDescription, "Rent"}, {50, "RENT"}, {26, "P10"}, {52, "110"}},
     {{"RENT", "-100.00"}, {"VATACC", "-10.00"}, {"SALES", "500.00"}},
     "RENT",
     kCmCategoryCard,
     52},
    // Cash opens at 1,000.00: 1,500.00 after the sale, 1,390.00 after the rent.
    {"double entry with VAT",
     WriteDoubleEntry,
     {{kDescription, "Rent"}, {50, "4200"}, {51, "1000"}, {26, "P10"}, {52, "110"}},
     {{"4200", "100.00"}, {"2100", "10.00"}, {"1000", "1390.00"}},
     "4200",
     kCmAccountCard,
     60},
    {"VAT declaration",
     WriteVatDeclaration,
     {{kDescription, "Rent"}, {26, "P10"}, {50, "110"}},
     {},
     nullptr,
     0,
     0},
};

class MemorizedRows : public ShellApp {
public:  // the roads below reach into the fixture
    using ShellApp::host;
    using ShellApp::ui;

    void Open(const std::string& path) { StartOn(path, doc, window); }
    KDTView* GoTo(int tableId, int row, int field) {
        KDTView* view = GoToFieldCell(*window, tableId, row, field);
        EXPECT_NE(view, nullptr) << field;
        if (view == nullptr) return nullptr;
        host.Flush();
        return view;
    }
    void Type(int row, int field, const char* text) {
        ASSERT_NE(GoTo(kTransactions, row, field), nullptr);
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
        host.Flush();
    }
    // The row, from the first, whose description is text; -1 when none.
    int RowOf(const char* text) const {
        int row = -1;
        return doc->FindTable(kTransactions)->GetRows().FindRow(kDescription, CStringA(text), row)
                   ? row
                   : -1;
    }
    std::string Cell(int tableId, int row, int field) const {
        CStringA text;
        doc->FindTable(tableId)->GetCellText(row, field, text);
        return text.CStr();
    }
    std::string Balance(const char* account) const {
        int row = -1;
        if (!doc->FindTable(kAccounts)->GetRows().FindRow(11, CStringA(account), row))
            return "<no account>";
        return Cell(kAccounts, row, kBalance);
    }
    // VAT1 › VAT Report…, every transaction, Complete: the recoverable VAT in all.
    std::string RecoverableVat() {
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [](pl::TDialog& d) {
            d.Press(DlgCalcolaIva::kRadioAll);
            d.Press(DlgCalcolaIva::kButtonComplete);
        });
        EXPECT_TRUE(host.Command(kCmVatReport));
        host.Flush();
        for (int r = 0; r < doc->FindTable(kVatReport)->RowCount(); ++r)
            if (Cell(kVatReport, r, kDescription) == "Total recoverable:")
                return Cell(kVatReport, r, kRecover);
        return "<no total>";
    }
    // The card of the account for February, as its dialog chooses it: the rent's amount on it
    // and the card's total of the column, or why not.
    std::pair<std::string, std::string> CardOf(int command, const char* account, int field) {
        ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId, [=](pl::TDialog& dialog) {
            auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
            pl::TControl* list = sheet.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
            const std::string line = std::string(account) + " ";
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetString(i).rfind(line, 0) == 0) list->UserSelect(i);
            ASSERT_TRUE(sheet.SelectPage(1));
            pl::TPropertyPage* period = sheet.GetPage(1);
            period->GetControl(PP_SelezionaPeriodo::kRadioPeriod)->UserClick();
            period->GetControl(PP_SelezionaPeriodo::kStartDate)->UserSetText("2/1/2025");
            period->GetControl(PP_SelezionaPeriodo::kEndDate)->UserSetText("2/28/2025");
            EXPECT_TRUE(sheet.PressOk());
        });
        EXPECT_TRUE(host.Command(command));
        host.Flush();
        std::pair<std::string, std::string> out{"<no rent>", "<no total>"};
        const KDTabDati* card = doc->FindTable(kCard);
        for (int r = 0; card != nullptr && r < card->RowCount(); ++r) {
            if (Cell(kCard, r, kDescription) == "Rent") out.first = Cell(kCard, r, field);
            if (Cell(kCard, r, kCardRowKind) == "TOTALS") out.second = Cell(kCard, r, field);
        }
        return out;
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

struct Road {
    const char* name;
    // The rent into the book, from February's row (row 1), dated 2/1/2025.
    std::function<void(MemorizedRows&, const Kind&)> enter;
};

const Road kRoads[] = {
    {"typed",
     [](MemorizedRows& t, const Kind& k) {
         t.Type(1, kDate, "2/1/2025");
         t.Type(1, kDoc, "2");
         for (const auto& [field, text] : k.rent) t.Type(1, field, text);
     }},
    {"F6 with the line's name in the Doc cell",
     [](MemorizedRows& t, const Kind&) {
         t.Type(1, kDate, "2/1/2025");
         ASSERT_NE(t.GoTo(kTransactions, 1, kDoc), nullptr);
         t.host.TypeText("rent");
         t.host.PressKey(pl::VK_F(6));
         t.host.Flush();
     }},
    {"Copy rows from the Memorized lines table",
     [](MemorizedRows& t, const Kind&) {
         ASSERT_NE(t.GoTo(kTransactions, 1, kDoc), nullptr);
         ASSERT_TRUE(t.host.Command(CmMemorizedLinesId));
         t.host.Flush();
         KDTView* lines = t.window->ShowTable(kIdMemorizedLines, -1, -1, -1);
         ASSERT_NE(lines, nullptr);
         lines->GoToCell(0, 0);
         t.ui.host.ScriptDialog(kCountBox, [](pl::TDialog& d) {
             d.GetControl(11)->UserSetText("1");
             d.Press(pl::IDOK);
         });
         ASSERT_TRUE(t.host.Command(CmFromMemorizedId));
         t.host.Flush();
         // The line goes after the rows with the date it was kept with and no number: the user
         // gives them, and leaves February's empty row as it was.
         const int row = t.RowOf("Rent");
         ASSERT_EQ(row, 2);
         t.Type(row, kDate, "2/1/2025");
         t.Type(row, kDoc, "2");
     }},
};

}  // namespace

TEST_F(MemorizedRows, ARowFromTheMemorizedLinesCountsAsATypedRow) {
    for (const Kind& k : kKinds) {
        for (const Road& road : kRoads) {
            SCOPED_TRACE(std::string(k.name) + ", " + road.name);
            Start();
            const std::string path = files.File(std::string(k.name) + ".ac2");
            ASSERT_TRUE(k.write(path));
            app.reset();
            host.Flush();
            Open(path);
            road.enter(*this, k);
            if (HasFatalFailure()) return;
            const int rent = RowOf("Rent");
            ASSERT_GE(rent, 0);
            EXPECT_EQ(Cell(kTransactions, rent, kDate), "20250201");
            EXPECT_EQ(Cell(kTransactions, rent, kDoc), "2");
            EXPECT_EQ(Cell(kTransactions, rent, kFieldVatTaxable), "100.00");
            EXPECT_EQ(Cell(kTransactions, rent, kFieldVatAmount), "10.00");
            EXPECT_EQ(Cell(kTransactions, rent, kFieldVatPosted), "10.00");
            for (const auto& [account, balance] : k.balances)
                EXPECT_EQ(Balance(account), balance) << account;
            EXPECT_EQ(RecoverableVat(), "10.00");
            if (k.cardOf != nullptr) {
                EXPECT_EQ(CardOf(k.cardCommand, k.cardOf, k.cardAmount),
                          std::make_pair(std::string("100.00"), std::string("100.00")));
            }
            app.reset();
            host.Flush();
        }
    }
}
