// A line of a card or report leads to the row it shows, or to none and says so: never to
// another row once the rows it was made from were sorted, inserted, deleted, imported, merged
// into or put back by an undo. The books hold three transactions, typed in this order: "Rent
// Jan" (110.00 of rent with VAT, on 10 January), "Sale B" (300.00 to SALES, on 5 January) and
// "Sale A" (200.00 to SALES, on 20 January), so that sorted by their description "Sale A"
// takes the place of "Sale B", and sorted by date "Rent Jan" does.
#include "accounting/dlgcalcolaiva.h"
#include "accounting/selectionpages.h"
#include "base/dlginputbox.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "cashbook/contcassabase.h"
#include "doubleentry/contdoppiabase.h"
#include "platform/dialog.h"
#include "platform/vkeys.h"
#include "reports/dlgcd_archiviahtml.h"
#include "shell/shellapp.h"
#include "support/cashbookdocument.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryledger.h"
#include "support/kelddeclient.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/dlgscegliordine.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "view/dlgdatitabexport.h"
#include "view/finestradati.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

enum : int {
    kCmHtmlArchive = 2231,
    kCmExpiryDates = 5003,
    kCmSortByDate = 5002,
    kCmVatReport = 5004,
    kCmCategoryCard = 5011,
    kCmAccountCard = 5012,
    kCmAccountsWithBalance = 9011,
};
constexpr int kAccounts = 100, kTransactions = 103, kVatReport = 111, kCard = 120;
constexpr int kSelections = 1000, kExtReport = 151;
constexpr int kDescription = 12;
// The card's column of what came in, and the VAT report's of the VAT recovered.
constexpr int kCardIncrease = 51, kVatRecover = 38;
const char* const kOutOfDate = "told";

// A cash book with VAT: the three transactions, the rent's VAT (10 % of 100.00) recoverable.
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
    CashBookDocument::SetRows(
        book.kind->GetTransactionsTable(),
        {
            {{10, "20250110"}, {11, "2"}, {12, "Rent Jan"}, {50, "RENT"}, {26, "P10"}, {52, "110.00"}},
            {{10, "20250105"}, {11, "1"}, {12, "Sale B"}, {50, "SALES"}, {51, "300.00"}},
            {{10, "20250120"}, {11, "3"}, {12, "Sale A"}, {50, "SALES"}, {51, "200.00"}},
        });
    {
        const AvvisiNelPannello pane;
        book.kind->RecheckAll();
    }
    book.doc.WriteBasicData();
    return SaveDocumentFile(book.doc, CStringA(path.c_str()));
}

// A double entry with VAT on the ledger's chart: the sales to 3000, the rent from the cash at
// V1 (8 %: 101.85 and 8.15 recoverable).
bool WriteDoubleEntry(const std::string& path) {
    DoubleEntryLedger ledger(110);
    if (ledger.kind == nullptr) return false;
    ledger.AddChartOfAccounts();
    ledger.AddStoredTransaction({{10, "20250110"},
                                 {11, "2"},
                                 {12, "Rent Jan"},
                                 {50, "4200"},
                                 {51, "1000"},
                                 {26, "V1"},
                                 {52, "110.00"}});
    // Sale B is to be paid by 5 February: Expiry dates lists it.
    ledger.AddStoredTransaction({{10, "20250105"},
                                 {11, "1"},
                                 {12, "Sale B"},
                                 {16, "20250205"},
                                 {50, "1000"},
                                 {51, "3000"},
                                 {52, "300.00"}});
    ledger.AddStoredTransaction(
        {{10, "20250120"}, {11, "3"}, {12, "Sale A"}, {50, "1000"}, {51, "3000"}, {52, "200.00"}});
    {
        const AvvisiNelPannello pane;
        ledger.kind->RecheckAll();
    }
    ledger.doc.WriteBasicData();
    return SaveDocumentFile(ledger.doc, CStringA(path.c_str()));
}

// The three ways the user goes from a line to its row.
enum class Means { Key, Menu, HeaderDoubleClick };

class ReportLinks : public ShellApp {
public:  // the roads below reach into the fixture
    using ShellApp::files;
    using ShellApp::host;
    using ShellApp::ui;

    void Open(const std::string& path) { StartOn(path, doc, window); }

    KDTabDati& Table(int id) const { return *doc->FindTable(id); }
    std::string Cell(int tableId, int row, int field) const {
        CStringA text;
        Table(tableId).GetCellText(row, field, text);
        return text.CStr();
    }
    // The first row of the table whose description is text; -1 when none.
    int RowOf(int tableId, const std::string& text) const {
        for (int r = 0; r < Table(tableId).RowCount(); ++r)
            if (Cell(tableId, r, kDescription) == text) return r;
        return -1;
    }
    KDTView* Show(int tableId, int row = 0) {
        KDTView* view = window->ShowTable(tableId, -1, -1, -1);
        EXPECT_NE(view, nullptr) << tableId;
        if (view != nullptr) view->GoToCell(row, 0);
        host.Flush();
        return view;
    }

    // The card of the account, as its dialog chooses it, over the whole year.
    void CardOf(int command, const char* account) {
        ui.host.ScriptDialog(PP_SelezionaDaLista::kTemplateId, [=](pl::TDialog& dialog) {
            auto& sheet = static_cast<pl::TPropertySheet&>(dialog);
            pl::TControl* list = sheet.GetPage(0)->GetControl(PP_SelezionaDaLista::kList);
            const std::string line = std::string(account) + " ";
            for (int i = 0; i < list->GetCount(); ++i)
                if (list->GetString(i).rfind(line, 0) == 0) list->UserSelect(i);
            EXPECT_TRUE(sheet.PressOk());
        });
        ASSERT_TRUE(host.Command(command));
        host.Flush();
    }
    // VAT1 › VAT Report…, every transaction, Complete.
    void VatReport() {
        ui.host.ScriptDialog(DlgCalcolaIva::kTemplateId, [](pl::TDialog& d) {
            d.Press(DlgCalcolaIva::kRadioAll);
            d.Press(DlgCalcolaIva::kButtonComplete);
        });
        ASSERT_TRUE(host.Command(kCmVatReport));
        host.Flush();
    }
    // A request of another program, served by this instance's loop.
    int Request(const std::string& command) {
        KelddeRun client({"execute", command});
        for (int i = 0; i < kMaxRounds && !client.Finished(); ++i) host.PumpIo(kPollMs);
        return client.exitCode;
    }
    // Data › Sort rows… on the table, by its description.
    void SortByDescription(int tableId, bool descending) {
        Show(tableId);
        int at = -1;
        ASSERT_TRUE(Table(tableId).GetColumnList().FindColumn(kDescription, at));
        ui.host.ScriptDialog(DlgScegliCampiPerSort::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgScegliCampiPerSort::kKeyCombo[0])->UserSelect(at + 1);
            d.Press(descending ? DlgScegliCampiPerSort::kDescending[0]
                               : DlgScegliCampiPerSort::kAscending[0]);
            d.Press(pl::IDOK);
        });
        ASSERT_TRUE(host.Command(CmSortRowsId));
        host.Flush();
    }
    // A grid command that asks for a count of rows from the cursor's row.
    void RowsCommand(int tableId, int row, int command, int count) {
        Show(tableId, row);
        ui.host.ScriptDialog(DlgInputBox::kTemplateId, [count](pl::TDialog& d) {
            d.GetControl(DlgInputBox::kEditId)->UserSetText(std::to_string(count));
            d.Press(pl::IDOK);
        });
        ASSERT_TRUE(host.Command(command));
        host.Flush();
    }

    // Go to original row from the report's line that shows text: the description of the row
    // the cursor landed on, kOutOfDate when it stayed on the report and said why, or what else
    // happened.
    std::string GoToOriginal(int reportId, const std::string& text, Means means) {
        const int line = RowOf(reportId, text);
        if (line < 0) return "no line " + text;
        KDTView* report = Show(reportId, line);
        if (report == nullptr) return "no report";
        const u64 told = GetMsgMgr()->GetToldCount();
        switch (means) {
        case Means::Key: host.PressKey(pl::VK_F(5), pl::KeyMods{.shift = true}); break;
        case Means::Menu:
            if (!host.Command(CmGoToOriginalRowId)) return "command disabled";
            break;
        case Means::HeaderDoubleClick: {
            const pl::TRect r = report->GetRowRect(line);
            host.DoubleClick(*dynamic_cast<FinestraDati*>(window),
                             pl::TPoint(2, (r.top + r.bottom) / 2));
            break;
        }
        }
        host.Flush();
        auto* now = dynamic_cast<KDTView*>(window->GetCurrentView());
        if (now == nullptr) return "no view";
        const int tableId = now->GetTabDati()->GetId();
        if (tableId != reportId) return Cell(tableId, now->GetCursorCell().GetRow(), kDescription);
        if (GetMsgMgr()->GetToldCount() == told) return "stayed, said nothing";
        const std::string said = GetMsgMgr()->GetLast().CStr();
        return said.find(LoadResString(9941).CStr()) != std::string::npos ? kOutOfDate : said;
    }

    KelCartella* doc = nullptr;
    KelDataWindow* window = nullptr;
};

struct Road {
    const char* name;
    std::function<void(ReportLinks&)> run;
    // Where the card's "Sale B" leads afterwards: its own row, or none, told.
    const char* leadsTo;
    // What the user did before the card was made.
    std::function<void(ReportLinks&)> before = {};
};

}  // namespace

// The road, and each other road that moves the transactions, on the SALES card of a
// cash book made from the menu: the line "Sale B" leads to "Sale B", or to nothing and says
// the card is out of date. A cell typed moves no row; an undo that puts the rows back where
// the card found them brings the line back to its row.
TEST_F(ReportLinks, ACardLineLeadsToItsOwnTransactionOrSaysItIsOutOfDateAfterEveryRoad) {
    const std::string other = files.File("other.ac2");
    ASSERT_TRUE(WriteCashBook(other));
    const Road roads[] = {
        {"the rent's description typed anew",
         [](ReportLinks& t) {
             KDTView* view = t.Show(kTransactions, 0);
             view->GoToCell(0, ViewColumnOf(*view, kDescription));
             t.host.TypeText("Rent January");
             t.host.PressKey(pl::VK_RETURN);
         },
         "Sale B"},
        // The archive makes every card in the card's table and puts the user's back.
        {"File › HTML archive…",
         [](ReportLinks& t) {
             static int archives = 0;
             const std::string html =
                 t.files.File("archive" + std::to_string(++archives) + ".html");
             t.ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [html](pl::TDialog& d) {
                 d.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(html);
                 d.CheckDlgButton(DlgCD_ArchiviaHtml::kOpenAfter, pl::BST_UNCHECKED);
                 d.CheckDlgButton(DlgCD_ArchiviaHtml::kStatistics, pl::BST_UNCHECKED);
                 d.Press(pl::IDOK);
             });
             ASSERT_TRUE(t.host.Command(kCmHtmlArchive));
             t.host.Flush();
             EXPECT_NE(ReadFileBytes(html).find(">Sale B<"), std::string::npos);
         },
         "Sale B"},
        {"Data › Sort rows…, Description ascending",
         [](ReportLinks& t) { t.SortByDescription(kTransactions, false); },
         kOutOfDate},
        {"Cash1 › Sort transactions by date",
         [](ReportLinks& t) {
             t.Show(kTransactions);
             ASSERT_TRUE(t.host.Command(kCmSortByDate));
         },
         kOutOfDate},
        {"the sort, then Edit › Undo",
         [](ReportLinks& t) {
             t.SortByDescription(kTransactions, false);
             ASSERT_TRUE(t.host.Command(CmUndoId));
         },
         "Sale B"},
        {"Edit › Undo of the sort made before the card",
         [](ReportLinks& t) {
             t.Show(kTransactions);
             ASSERT_TRUE(t.host.Command(CmUndoId));
         },
         kOutOfDate,
         [](ReportLinks& t) { t.SortByDescription(kTransactions, false); }},
        {"Edit › Insert rows above the first",
         [](ReportLinks& t) { t.RowsCommand(kTransactions, 0, CmInsertRowsId, 1); }, kOutOfDate},
        {"Edit › Delete rows of the rent",
         [](ReportLinks& t) { t.RowsCommand(kTransactions, 0, CmDeleteRowsId, 1); }, kOutOfDate},
        {"Edit › Undo of the rent's deletion made before the card",
         [](ReportLinks& t) {
             t.Show(kTransactions);
             ASSERT_TRUE(t.host.Command(CmUndoId));
         },
         kOutOfDate,
         [](ReportLinks& t) { t.RowsCommand(kTransactions, 0, CmDeleteRowsId, 1); }},
        {"Data › Import data… of one transaction",
         [](ReportLinks& t) {
             KDTView* view = t.window->ShowTable(kTransactions, -1, -1, -1);
             std::string line;
             const ColonnaList& columns = view->GetColumns();
             for (int i = 0, f = 0; columns.GetFieldNumberAt(i, f); ++i)
                 line += std::string(i > 0 ? "\t" : "") +
                         (f == kDescription ? "Imported" : f == 50 ? "SALES" : "");
             const std::string file = t.files.Write("one.txt", line + "\r\n");
             t.ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [file](pl::TDialog& d) {
                 d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
                 d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
                 d.Press(pl::IDOK);
             });
             ASSERT_TRUE(t.host.Command(CmImportDataId));
         },
         kOutOfDate},
        {"File › Merge file… of another cash book",
         [other](ReportLinks& t) {
             t.ui.host.AnswerFileDialog(pl::IDOK, other);
             t.ui.host.AnswerMessageBox(pl::IDYES);  // cannot be undone
             ASSERT_TRUE(t.host.Command(CmMergeFileId));
             // Its recheck turns the warning boxes on; here the user keeps them off.
             GetMsgMgr()->SetShowDialogs(false);
         },
         kOutOfDate},
    };
    const Means means[] = {Means::Key, Means::Menu, Means::HeaderDoubleClick};
    for (const Road& road : roads) {
        for (Means how : means) {
            SCOPED_TRACE(std::string(road.name) + ", means " + std::to_string(static_cast<int>(how)));
            const std::string path = files.File("cash.ac2");
            ASSERT_TRUE(WriteCashBook(path));
            Open(path);
            if (road.before) road.before(*this);
            if (HasFatalFailure()) return;
            CardOf(kCmCategoryCard, "SALES");
            // The card as worked out by hand: the two sales, the rent on no SALES card.
            ASSERT_GE(RowOf(kCard, "Sale B"), 0);
            EXPECT_EQ(Cell(kCard, RowOf(kCard, "Sale B"), kCardIncrease), "300.00");
            EXPECT_EQ(Cell(kCard, RowOf(kCard, "Sale A"), kCardIncrease), "200.00");
            EXPECT_EQ(RowOf(kCard, "Rent Jan"), -1);
            road.run(*this);
            if (HasFatalFailure()) return;
            host.Flush();
            EXPECT_EQ(GoToOriginal(kCard, "Sale B", how), road.leadsTo);
            // The card made again leads to the row wherever the road put it.
            CardOf(kCmCategoryCard, "SALES");
            EXPECT_EQ(GoToOriginal(kCard, "Sale B", how), "Sale B");
            EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
            GetCartMgr()->GetAt(0)->SetModified(false);
            app.reset();
        }
    }
}

namespace {

struct Report {
    const char* name;
    bool (*write)(const std::string&);
    std::function<void(ReportLinks&, const std::string&)> make;
    int reportId, baseId;
    const char* line;  // the line followed, by its description
    int field;         // a figure of the line, worked out by hand
    const char* figure;
};

}  // namespace

// Every report whose lines keep their row, made as the user makes it: its line leads to its
// row; once the rows it was made from are sorted, to none, told; once the sort is undone, to
// its row again.
TEST_F(ReportLinks, EveryReportsLineLeadsToItsOwnRowOrSaysItIsOutOfDate) {
    const Report reports[] = {
        {"cash book, Cash1 › Category Card…", WriteCashBook,
         [](ReportLinks& t, const std::string&) { t.CardOf(kCmCategoryCard, "SALES"); }, kCard,
         kTransactions, "Sale B", kCardIncrease, "300.00"},
        {"cash book, the card by ACC_ACCOUNTCARD", WriteCashBook,
         [](ReportLinks& t, const std::string& path) {
             EXPECT_EQ(t.Request("ACC_ACCOUNTCARD;" + path + ";SALES"), 0);
         },
         kCard, kTransactions, "Sale B", kCardIncrease, "300.00"},
        {"cash book, VAT1 › VAT Report…", WriteCashBook,
         [](ReportLinks& t, const std::string&) { t.VatReport(); }, kVatReport, kTransactions,
         "Rent Jan", kVatRecover, "10.00"},
        {"cash book, Data › Copy data to selections of SALES", WriteCashBook,
         [](ReportLinks& t, const std::string&) {
             KDTView* view = t.Show(kTransactions, 0);
             view->GoToCell(0, ViewColumnOf(*view, 50));
             t.ui.host.ScriptDialog(DlgInputBox::kTemplateId, [](pl::TDialog& d) {
                 d.GetControl(DlgInputBox::kEditId)->UserSetText("SALES");
                 d.Press(pl::IDOK);
             });
             ASSERT_TRUE(t.host.Command(CmCopyToSelectionsId));
             t.host.Flush();
         },
         kSelections, kTransactions, "Sale B", kCardIncrease, "300.00"},
        {"double entry, Account1 › Account Card… of 3000", WriteDoubleEntry,
         [](ReportLinks& t, const std::string&) { t.CardOf(kCmAccountCard, "3000"); }, kCard,
         kTransactions, "Sale B", 52, "300.00"},
        {"double entry, VAT1 › VAT Report…", WriteDoubleEntry,
         [](ReportLinks& t, const std::string&) { t.VatReport(); }, kVatReport, kTransactions,
         "Rent Jan", kVatRecover, "8.15"},
        {"double entry, Account1 › Expiry dates", WriteDoubleEntry,
         [](ReportLinks& t, const std::string&) {
             ASSERT_TRUE(t.host.Command(kCmExpiryDates));
             t.host.Flush();
         },
         kSelections, kTransactions, "Sale B", 52, "300.00"},
        // An external report of the chart's groups, asked for by another program.
        {"double entry, ACC_EXTERNALREPORT", WriteDoubleEntry,
         [](ReportLinks& t, const std::string& path) {
             const std::string groups = t.files.File("groups.ac2");
             KelCartella* def = GetCartMgr()->NewDocument(
                 CartellaAppDes(100, 500, CartellaAppDes::kCatalogueVersion));
             ASSERT_NE(def, nullptr);
             CashBookDocument::SetRows(def->FindTable(100), {{{10, "11"}, {12, "Current assets"}},
                                                             {{10, "21"}, {12, "Liabilities"}},
                                                             {{10, "31"}, {12, "Result"}}});
             ASSERT_TRUE(def->SaveToFile(CStringA(groups.c_str())));
             GetCartMgr()->Close(def);
             EXPECT_EQ(t.Request("ACC_EXTERNALREPORT;" + path + ";" + groups + ";GR"), 0);
         },
         kExtReport, kAccounts, "Sales", 25, "-500.00"},
        // Accounts with a balance: Sales holds the 500.00 of the two sales.
        {"double entry, accounts with a balance", WriteDoubleEntry,
         [](ReportLinks& t, const std::string&) {
             ASSERT_TRUE(t.host.Command(kCmAccountsWithBalance));
             t.host.Flush();
         },
         kExtReport, kAccounts, "Sales", 25, "-500.00"},
    };
    for (const Report& r : reports) {
        SCOPED_TRACE(r.name);
        const std::string path = files.File("book.ac2");
        ASSERT_TRUE(r.write(path));
        Open(path);
        r.make(*this, path);
        if (HasFatalFailure()) return;
        const int line = RowOf(r.reportId, r.line);
        ASSERT_GE(line, 0);
        EXPECT_EQ(Cell(r.reportId, line, r.field), r.figure);
        EXPECT_EQ(GoToOriginal(r.reportId, r.line, Means::Menu), r.line);
        // Sorted by description, last first: the line's place holds another row now.
        SortByDescription(r.baseId, true);
        EXPECT_NE(Cell(r.baseId, Table(r.reportId).GetRows().RowAt(line)->GetOriginalRow(),
                       kDescription),
                  r.line);
        EXPECT_EQ(GoToOriginal(r.reportId, r.line, Means::Key), kOutOfDate);
        EXPECT_EQ(GoToOriginal(r.reportId, r.line, Means::HeaderDoubleClick), kOutOfDate);
        Show(r.baseId);
        ASSERT_TRUE(host.Command(CmUndoId));
        EXPECT_EQ(GoToOriginal(r.reportId, r.line, Means::HeaderDoubleClick), r.line);
        EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
        doc->SetModified(false);
        app.reset();
    }
}

// A card's line copied and pasted into the same card leads to its row; pasted once the card
// was made again over rows sorted since, it leads nowhere, for its place was that of the rows
// before the sort; the lines of the card made again lead to their own rows.
TEST_F(ReportLinks, CardLinesPastedAfterTheCardWasMadeAgainOverMovedRowsLeadNowhere) {
    const std::string path = files.File("cash.ac2");
    ASSERT_TRUE(WriteCashBook(path));
    Open(path);
    CardOf(kCmCategoryCard, "SALES");
    const int copied = RowOf(kCard, "Sale B");
    ASSERT_GE(copied, 0);
    RowsCommand(kCard, copied, CmCopyRowsId, 1);
    Show(kCard, 0);
    ASSERT_TRUE(host.Command(CmPasteRowsId));
    host.Flush();
    ASSERT_EQ(Cell(kCard, 0, kDescription), "Sale B");
    EXPECT_EQ(GoToOriginal(kCard, "Sale B", Means::Menu), "Sale B");
    SortByDescription(kTransactions, false);
    CardOf(kCmCategoryCard, "SALES");
    // Pasted above the card's first line.
    Show(kCard, 0);
    ASSERT_TRUE(host.Command(CmPasteRowsId));
    host.Flush();
    ASSERT_EQ(Cell(kCard, 0, kDescription), "Sale B");
    EXPECT_EQ(GoToOriginal(kCard, "Sale B", Means::Menu), "command disabled");
    EXPECT_EQ(GoToOriginal(kCard, "Sale B", Means::HeaderDoubleClick), "stayed, said nothing");
    const int made = [&] {
        for (int r = 1; r < Table(kCard).RowCount(); ++r)
            if (Cell(kCard, r, kDescription) == "Sale B") return r;
        return -1;
    }();
    ASSERT_GT(made, 0);
    Show(kCard, made);
    ASSERT_TRUE(host.Command(CmGoToOriginalRowId));
    host.Flush();
    auto* now = dynamic_cast<KDTView*>(window->GetCurrentView());
    ASSERT_NE(now, nullptr);
    ASSERT_EQ(now->GetTabDati()->GetId(), kTransactions);
    EXPECT_EQ(Cell(kTransactions, now->GetCursorCell().GetRow(), kDescription), "Sale B");
    EXPECT_EQ(ui.host.TakeUnexpected(), std::vector<std::string>{});
    doc->SetModified(false);
}
