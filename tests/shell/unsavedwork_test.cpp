// What a user types into any table of a book, or changes through the dialogs that keep their
// choices in the book, is work the book holds: Save is lit, File › Close and Close All ask
// before it goes, and the autosave writes it; reopened, the book shows it.
#include "accounting/accountingcolumns.h"
#include "accounting/dlgdatibaseconta.h"
#include "addressbook/disponicampilabeldlg.h"
#include "addressbook/datilabeldlg.h"
#include "addressbook/kelrubrica.h"
#include "addressbook/stampalabeldlg.h"
#include "addressbook/strustampaetichette.h"
#include "base/impostazionibase.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "documents/kelcartella.h"
#include "documents/storiaundo.h"
#include "doubleentry/dlgdatibase_contdoppia.h"
#include "platform/window.h"
#include "platform/dialog.h"
#include "platform/locale.h"
#include "platform/vkeys.h"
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
#include <optional>
#include <string>
#include <vector>

namespace {

enum : int {
    kCmClose = 2143,
    kCmCloseAll = 2144,
    kCmSave = 2145,
    kCmBasicData = 2229,
    kCmTransactionExamples = 5010,
};
constexpr int kTransactions = 103, kVatCodes = 110, kAccounts = 100, kRates = 105;

// Cash-book columns of the transactions and their memorized lines.
constexpr int kDescription = 12, kCategory = 50, kDecrease = 52, kVatCode = 26;

enum class Road { Close, CloseAll, AutoSave };

class UnsavedWork : public ShellApp {
public:  // the cases below reach into the fixture
    using ShellApp::host;

    // The questions of one case: what it leaves unanswered, or answers it did not ask, fail
    // that case alone.
    pl::ScriptedUiHost& Ui() { return scripted->host; }
    std::optional<ScriptedUi> scripted;

    void Open(const std::string& path) {
        StartOn(path, doc, window);
        book = path;
    }
    KDTView* Show(int tableId) {
        KDTView* view = window->ShowTable(tableId, -1, -1, -1);
        host.Flush();
        return view;
    }
    // The field's cell of the row, in the first view of the shown table that holds the field,
    // typed into as the user types: the text, then Enter.
    void Type(int tableId, int row, int field, const char* text) {
        ASSERT_NE(GoToFieldCell(*window, tableId, row, field), nullptr) << field;
        host.Flush();
        host.TypeText(text);
        host.PressKey(pl::VK_RETURN);
        host.Flush();
    }
    bool SaveLit() const {
        pl::TCommandEnabler ce(kCmSave);
        Frame()->QueryCommand(ce);
        return ce.IsEnabled();
    }
    // The road given with Yes to the save question; whether that question came, naming the book.
    bool LeaveBy(Road road) {
        const size_t asked = Ui().MessageBoxes().size();
        Ui().AnswerMessageBox(pl::IDYES);
        switch (road) {
        case Road::Close: EXPECT_TRUE(host.Command(kCmClose)); break;
        case Road::CloseAll: EXPECT_TRUE(host.Command(kCmCloseAll)); break;
        case Road::AutoSave: {
            ImpostazioniBase settings = *GetSettings();
            settings.SaveAutomatically = true;
            settings.SaveWithoutAsking = false;
            settings.SaveInterval = 0;
            settings.CreateBackup = false;
            SetSettings(settings);
            Client()->SendMessage(pl::WM_TIMER, ShBaseClient::kAutoSaveTimer);
            break;
        }
        }
        host.Flush();
        if (Ui().MessageBoxes().size() != asked + 1) return false;
        const std::string question = Ui().MessageBoxes().back().text;
        return question.rfind("Save?", 0) == 0 && question.find(book) != std::string::npos;
    }
    // The book as the file holds it now, in a program started afresh.
    void Reopen() {
        app.reset();
        host.Flush();
        Open(book);
    }

    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    std::string book;
    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

std::string Cell(const RigaList& rows, int row, int field) {
    CStringA text;
    rows.GetCellText(row, field, text);
    return text.CStr();
}

std::string Cell(const KelCartella& book, int tableId, int row, int field) {
    const KDTabDati* table = book.FindTable(tableId);
    return table != nullptr ? Cell(table->GetRows(), row, field) : "<no table>";
}

// The memorized lines as the user sees them: in the Memorized lines table while it is there,
// else as the table keeps them.
std::string MemorizedCell(const KelCartella& book, int field) {
    if (const KDTabDati* lines = book.FindTable(kIdMemorizedLines))
        return Cell(lines->GetRows(), 0, field);
    return Cell(book.FindTable(kTransactions)->GetSecondRows(), 0, field);
}

KelRubrica& AddressBookOf(const KelCartella& book) {
    return dynamic_cast<KelRubrica&>(*book.GetAction());
}

// A cash book with VAT as a user keeps one: a group of rent and sales, a VAT account and the
// deductible code P10 at 10 %, the January rent posted, and the rent kept as a memorized line.
bool WriteCashBookWithLines(const std::string& path) {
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
    KDTabDati& transactions = *book.kind->GetTransactionsTable();
    CashBookDocument::SetRows(&transactions, {{{10, "20250110"},
                                               {kDescription, "Rent Jan"},
                                               {kCategory, "RENT"},
                                               {kVatCode, "P10"},
                                               {kDecrease, "110.00"}}});
    RigaList lines;
    lines.AddRow(RowOf(
        {{kDescription, "Rent"}, {kCategory, "RENT"}, {kVatCode, "P10"}, {kDecrease, "110.00"}}));
    transactions.SetMemorizedLines(lines);
    {
        const AvvisiNelPannello pane;
        book.kind->RecheckAccounting();
    }
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, CStringA(path.c_str()));
}

// A double entry with VAT (and foreign currencies, as the variant has them): its chart, codes
// and rates, a sale, and the sale kept as a line.
bool WriteDoubleEntryWithLines(const std::string& path, int number) {
    DoubleEntryLedger ledger(number);
    if (ledger.kind == nullptr) return false;
    ledger.AddChartOfAccounts();
    ledger.AddStoredTransaction(
        {{10, "20250115"}, {12, "Sale"}, {50, "1100"}, {51, "3000"}, {52, "108.00"}, {26, "V1"}});
    RigaList lines;
    lines.AddRow(DoubleEntryLedger::Row(
        {{12, "Sale"}, {50, "1100"}, {51, "3000"}, {52, "108.00"}, {26, "V1"}}));
    ledger.Transactions().SetMemorizedLines(lines);
    {
        const AvvisiNelPannello pane;
        ledger.kind->RecheckAccounting();
    }
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

// A new book of the type made by the running program, its first table given the rows.
bool WriteNewBook(const std::string& path, const CartellaAppDes& type, int tableId,
                  std::initializer_list<Cells> rows) {
    KelCartella* made = GetCartMgr()->NewDocument(type);
    if (made == nullptr) return false;
    KDTabDati* table = made->FindTable(tableId);
    bool written = table != nullptr;
    if (written) {
        CashBookDocument::SetRows(table, rows);
        written = made->SaveToFile(CStringA(path.c_str()));
    }
    GetCartMgr()->Close(made);
    return written;
}

// The address book's label 1 printed through its dialog, whose button opens the other dialog
// that the script answers.
void PrintLabelChanging(UnsavedWork& t, int button, int dialogId,
                        std::function<void(pl::TDialog&)> inDialog) {
    t.Ui().ScriptDialog(StampaLabelDlg::kTemplateId, [=](pl::TDialog& d) {
        d.Press(button);
        d.Press(pl::IDOK);
    });
    t.Ui().ScriptDialog(dialogId, [=](pl::TDialog& d) {
        inDialog(d);
        d.Press(pl::IDOK);
    });
    EXPECT_TRUE(t.host.Command(kCmPrintLabel1));
    t.host.Flush();
}

std::string FieldsOfLabel1(const KelCartella& book) {
    const StruStampaEtichette layout = AddressBookOf(book).GetLayout(1);
    std::string out;
    for (int i = 1; i <= layout.EntryCount(); ++i) out += std::to_string(layout.EntryAt(i)) + ";";
    return out;
}

struct Case {
    const char* name;
    // The book at path, written before the program opens it.
    std::function<bool(const std::string& path)> write;
    // The user's change, by keys in the grid or through the command's dialogs.
    std::function<void(UnsavedWork&)> change;
    // What the book shows of the change.
    std::function<std::string(const KelCartella&)> read;
    std::string before, after;
};

std::vector<Case> Cases() {
    return {
        {"a memorized line of a cash book, from the kind's Transaction Examples",
         WriteCashBookWithLines,
         [](UnsavedWork& t) {
             EXPECT_TRUE(t.host.Command(kCmTransactionExamples));
             t.Type(kIdMemorizedLines, 0, kDecrease, "220");
         },
         [](const KelCartella& b) { return MemorizedCell(b, kDecrease); }, "110.00", "220.00"},
        {"a memorized line of a double entry, from the grid's Memorized lines table",
         [](const std::string& path) { return WriteDoubleEntryWithLines(path, 110); },
         [](UnsavedWork& t) {
             ASSERT_NE(t.Show(kTransactions), nullptr);
             EXPECT_TRUE(t.host.Command(CmMemorizedLinesId));
             t.Type(kIdMemorizedLines, 0, 12, "Sale to Smith");
         },
         [](const KelCartella& b) { return MemorizedCell(b, 12); }, "Sale", "Sale to Smith"},
        {"a transaction of a cash book", WriteCashBookWithLines,
         [](UnsavedWork& t) { t.Type(kTransactions, 0, kDescription, "Rent January"); },
         [](const KelCartella& b) { return Cell(b, kTransactions, 0, kDescription); }, "Rent Jan",
         "Rent January"},
        {"a VAT code's rate of a cash book", WriteCashBookWithLines,
         [](UnsavedWork& t) { t.Type(kVatCodes, 0, kFieldVatCodePercent, "12"); },
         [](const KelCartella& b) { return Cell(b, kVatCodes, 0, kFieldVatCodePercent); }, "10",
         "12.00"},
        {"a category of a cash book", WriteCashBookWithLines,
         [](UnsavedWork& t) { t.Type(kAccounts, 1, 12, "Rent and heating"); },
         [](const KelCartella& b) { return Cell(b, kAccounts, 1, 12); }, "Rent",
         "Rent and heating"},
        {"the header of a double entry's basic data",
         [](const std::string& path) { return WriteDoubleEntryWithLines(path, 110); },
         [](UnsavedWork& t) {
             t.Ui().ScriptDialog(DlgDatiBase_ContDoppiaBase::kTemplateId, [](pl::TDialog& d) {
                 d.GetControl(DlgDatiBaseConta::kHeader1)->UserSetText("Books 2025");
                 d.Press(pl::IDOK);
             });
             EXPECT_TRUE(t.host.Command(kCmBasicData));
         },
         [](const KelCartella& b) { return std::string(b.GetBasicData().Intestazione1.CStr()); },
         "", "Books 2025"},
        {"a rate of a double entry's exchange rates",
         [](const std::string& path) { return WriteDoubleEntryWithLines(path, 130); },
         [](UnsavedWork& t) { t.Type(kRates, 0, kFieldRate, "0.92"); },
         [](const KelCartella& b) { return Cell(b, kRates, 0, kFieldRate); }, "0.9",
         "0.920000000000"},
        {"a VAT code's rate of a VAT declaration",
         [](const std::string& path) {
             return WriteNewBook(path, CartellaAppDes(135, 100, CartellaAppDes::kCatalogueVersion),
                                 kVatCodes,
                                 {{{11, "V20"}, {12, "Standard"}, {15, "1"}, {16, "20.00"}}});
         },
         [](UnsavedWork& t) { t.Type(kVatCodes, 0, kFieldVatCodePercent, "25"); },
         [](const KelCartella& b) { return Cell(b, kVatCodes, 0, kFieldVatCodePercent); }, "20.00",
         "25.00"},
        {"a rate of the exchange-rate history",
         [](const std::string& path) {
             return WriteNewBook(path, CartellaAppDes(100, 200, CartellaAppDes::kCatalogueVersion),
                                 kRates, {{{kFieldRateCurrency, "USD"}, {kFieldRate, "0.9"}}});
         },
         [](UnsavedWork& t) { t.Type(kRates, 0, kFieldRate, "0.91"); },
         [](const KelCartella& b) { return Cell(b, kRates, 0, kFieldRate); }, "0.9",
         "0.910000000000"},
        {"a group of a report definition",
         [](const std::string& path) {
             return WriteNewBook(path, CartellaAppDes(100, 500, CartellaAppDes::kCatalogueVersion),
                                 100, {{{10, "11"}, {12, "Current assets"}}});
         },
         [](UnsavedWork& t) { t.Type(100, 0, 12, "Liquid assets"); },
         [](const KelCartella& b) { return Cell(b, 100, 0, 12); }, "Current assets",
         "Liquid assets"},
        {"an address of an address book",
         [](const std::string& path) {
             return WriteNewBook(path, CartellaAppDes(400, 120, CartellaAppDes::kCatalogueVersion),
                                 kIdAddresses, {{{11, "Anna"}, {12, "Berg"}, {18, "Zurich"}}});
         },
         [](UnsavedWork& t) { t.Type(kIdAddresses, 0, 18, "Bern"); },
         [](const KelCartella& b) { return Cell(b, kIdAddresses, 0, 18); }, "Zurich", "Bern"},
        {"the field list of an address book's label, alone",
         [](const std::string& path) {
             return WriteNewBook(path, CartellaAppDes(400, 120, CartellaAppDes::kCatalogueVersion),
                                 kIdAddresses, {{{11, "Anna"}, {12, "Berg"}, {18, "Zurich"}}});
         },
         [](UnsavedWork& t) {
             PrintLabelChanging(t, StampaLabelDlg::FieldsButton, DisponiCampiLabelDlg::kTemplateId,
                                [](pl::TDialog& d) {
                                    d.Press(DisponiCampiLabelDlg::DeleteAll);
                                    // Town, after RowID and SysCod
                                    d.GetControl(DisponiCampiLabelDlg::FieldList)->UserSelect(9);
                                    d.Press(DisponiCampiLabelDlg::AddField);
                                });
         },
         FieldsOfLabel1, "", "18;"},
        {"the layout of an address book's label, alone",
         [](const std::string& path) {
             return WriteNewBook(path, CartellaAppDes(400, 120, CartellaAppDes::kCatalogueVersion),
                                 kIdAddresses, {{{11, "Anna"}, {12, "Berg"}, {18, "Zurich"}}});
         },
         [](UnsavedWork& t) {
             PrintLabelChanging(
                 t, StampaLabelDlg::LayoutButton, DatiLabelDlg::kTemplateId,
                 [](pl::TDialog& d) { d.SetDlgItemText(DatiLabelDlg::Across, "2"); });
         },
         [](const KelCartella& b) {
             return std::to_string(AddressBookOf(b).GetLayout(1).labelsAcross);
         },
         "", "2"},
    };
}

}  // namespace

// Each change, then each road out of the book: the question comes, Yes writes the change, and
// the book opened again shows it.
TEST_F(UnsavedWork, WhatIsTypedOrChosenIsAskedAboutAndKeptOnEveryRoad) {
    const struct {
        const char* name;
        Road road;
    } roads[] = {{"File > Close", Road::Close},
                 {"Close All", Road::CloseAll},
                 {"the autosave", Road::AutoSave}};
    int n = 0;
    for (const Case& c : Cases()) {
        for (const auto& r : roads) {
            SCOPED_TRACE(std::string(c.name) + ", " + r.name);
            scripted.emplace();
            Start();
            const std::string path = files.File("book" + std::to_string(++n) + ".ac2");
            ASSERT_TRUE(c.write(path));
            app.reset();
            host.Flush();
            Open(path);
            const std::string shown = c.read(*doc);
            // An empty one: whatever a new book starts with.
            if (!c.before.empty()) { EXPECT_EQ(shown, c.before); }
            ASSERT_NE(shown, c.after);
            ASSERT_FALSE(SaveLit());
            c.change(*this);
            if (HasFatalFailure()) return;
            EXPECT_EQ(c.read(*doc), c.after);
            EXPECT_TRUE(SaveLit());
            EXPECT_TRUE(LeaveBy(r.road));
            EXPECT_EQ(GetCartMgr()->Count(), r.road == Road::AutoSave ? 1 : 0);
            Reopen();
            EXPECT_EQ(c.read(*doc), c.after);
            app.reset();
            host.Flush();
            scripted.reset();
        }
    }
}

// Showing the lines is no change, even of a table that keeps none (one empty line to type
// into), and an edit of them undone back to the state saved leaves nothing to save.
TEST_F(UnsavedWork, TheMemorizedLinesShownOrTheirEditUndoneLeaveNothingToSave) {
    Start();
    const std::string path = files.File("cash.ac2");
    ASSERT_TRUE(WriteCashBookWithLines(path));
    app.reset();
    host.Flush();
    Open(path);
    ASSERT_NE(Show(kAccounts), nullptr);
    ASSERT_TRUE(host.Command(CmMemorizedLinesId));
    host.Flush();
    ASSERT_EQ(doc->FindTable(kIdMemorizedLines)->GetSourceTableId(), kAccounts);
    EXPECT_FALSE(SaveLit());
    ASSERT_TRUE(host.Command(kCmTransactionExamples));
    host.Flush();
    EXPECT_FALSE(SaveLit());
    Type(kIdMemorizedLines, 0, kDecrease, "220");
    EXPECT_TRUE(SaveLit());
    ASSERT_TRUE(host.Command(CmUndoId));
    host.Flush();
    EXPECT_EQ(MemorizedCell(*doc, kDecrease), "110.00");
    EXPECT_FALSE(SaveLit());
    ASSERT_TRUE(host.Command(CmRedoId));
    host.Flush();
    EXPECT_EQ(MemorizedCell(*doc, kDecrease), "220.00");
    EXPECT_TRUE(SaveLit());
}

// An edit of the lines that a later command of the table takes in (Copy rows to memorized lines)
// is still unsaved work once that command is undone: the lines keep the edit, and closing asks.
TEST_F(UnsavedWork, AnEditOfTheLinesTakenInByALaterCommandStaysUnsavedWorkAfterItsUndo) {
    Start();
    const std::string path = files.File("cash.ac2");
    ASSERT_TRUE(WriteCashBookWithLines(path));
    app.reset();
    host.Flush();
    Open(path);
    ASSERT_TRUE(host.Command(kCmTransactionExamples));
    host.Flush();
    Type(kIdMemorizedLines, 0, kDecrease, "220");
    KDTView* transactions = Show(kTransactions);
    ASSERT_NE(transactions, nullptr);
    transactions->GoToCell(0, 0);
    host.Flush();
    ui.host.ScriptDialog(4020, [](pl::TDialog& d) {  // how many rows
        d.GetControl(11)->UserSetText("1");
        d.Press(pl::IDOK);
    });
    ASSERT_TRUE(host.Command(CmToMemorizedId));
    host.Flush();
    ASSERT_EQ(doc->FindTable(kTransactions)->GetSecondRows().RowCount(), 2);
    ASSERT_TRUE(host.Command(CmUndoId));
    host.Flush();
    EXPECT_EQ(doc->FindTable(kTransactions)->GetSecondRows().RowCount(), 1);
    EXPECT_EQ(MemorizedCell(*doc, kDecrease), "220.00");
    EXPECT_TRUE(SaveLit());
    scripted.emplace();
    EXPECT_TRUE(LeaveBy(Road::Close));
    Reopen();
    EXPECT_EQ(MemorizedCell(*doc, kDecrease), "220.00");
    scripted.reset();
}
