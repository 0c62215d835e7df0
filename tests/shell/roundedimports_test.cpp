// Every import that brings figures finer than the book keeps, run in the program with the warning
// boxes on as a user has them: each figure comes rounded to its column and is told at its cell in
// the Messages pane, and the whole import puts up one box at most (the first thing it tells, or
// the question that names what comes rounded). "Don't warn" holds to the import's end, also
// through the recheck of a large one.
#include "base/dlgavvisamessaggi.h"
#include "base/impostazionibase.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "cashbook/cassafields.h"
#include "cashbook/contcassabase.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/cd_importaconti.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "exchange/dlgcd_riprendicassa.h"
#include "platform/locale.h"
#include "shell/shellapp.h"
#include "support/cashbookkinds.h"
#include "support/doubleentryfile.h"
#include "support/doubleentryledger.h"
#include "support/scopedglobals.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "view/dlgdatitabexport.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Ledger = DoubleEntryLedger;

constexpr int kAccounts = 100, kTransactions = 103;
constexpr int kCmImportToAccounting = 9042;
constexpr int kMsgRoundedToColumn = 9883;

// A figure told rounded: its row and field, and the text it came as.
struct Told {
    int row, field;
    std::string text;
    bool operator==(const Told&) const = default;
    friend void PrintTo(const Told& t, std::ostream* os) {
        *os << "{" << t.row << ", " << t.field << ", " << t.text << "}";
    }
};

class RoundedImports : public ShellApp {
protected:
    ScopedUserLocale locale{pl::LocaleForPosixName("en_US")};
    ScopedSetupInternazionale regional;
    KelCartella* doc = nullptr;

    // The program on a double entry without VAT kept to the hundredth: the ledger's chart and no
    // transaction; the warning boxes on.
    void Open() {
        const std::string path = files.File("books.ac2");
        ImpostazioniBase* settings = GetSettings();
        const int decimals = settings->DecimalAmount;
        settings->DecimalAmount = 2;
        Ledger ledger(100);
        settings->DecimalAmount = decimals;
        ledger.kind->ApplyAmountFormats();
        ledger.AddChartOfAccounts();
        ledger.Transactions().GetRows().RemoveAll();
        ledger.Transactions().GetRows().AddRow(TipoRiga());
        ledger.kind->RecheckAccounting();
        ledger.doc.WriteBasicData();
        ASSERT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
        Start({"/opt/kelmor/kelmor", path.c_str()});
        ASSERT_EQ(GetCartMgr()->Count(), 1);
        doc = GetCartMgr()->GetAt(0);
        ASSERT_NE(WindowOf(path)->ShowTable(kTransactions, -1, -1, -1), nullptr);
        GetMsgMgr()->SetShowDialogs(true);
    }
    KDTabDati& Table(int id) const { return *doc->FindTable(id); }
    int AccountRow(const char* account) const {
        int row = -1;
        EXPECT_TRUE(Table(kAccounts).GetRows().FindRow(conto::Account, CStringA(account), row));
        return row;
    }
    std::string Balance(const char* account) const {
        int row = -1;
        if (!Table(kAccounts).GetRows().FindRow(conto::Account, CStringA(account), row))
            return "(none)";
        return Ledger::Cell(Table(kAccounts), row, conto::Balance);
    }

    // The warning boxes put up since the mark.
    int BoxesSince(size_t mark) const {
        int boxes = 0;
        const auto& shown = ui.host.Dialogs();
        for (size_t i = mark; i < shown.size(); ++i)
            if (shown[i].templateId == DlgAvvisaMessaggi::kTemplateId) ++boxes;
        return boxes;
    }
    // Every figure the Messages pane tells rounded to its column, oldest first.
    static std::vector<Told> RoundingsTold() {
        std::vector<Told> out;
        const std::string said = std::string("\" ") + LoadResString(kMsgRoundedToColumn).CStr();
        for (int i = GetMsgMgr()->GetMessageCount() - 1; i >= 0; --i) {
            const TipoMessaggio& m = *GetMsgMgr()->GetMessage(i);
            const std::string text = m.text.CStr();
            const size_t end = text.rfind(said);
            const size_t open = text.find("] \"");
            if (end == std::string::npos || open == std::string::npos ||
                end + said.size() != text.size())
                continue;
            out.push_back({m.pos.GetRow(), m.pos.GetColumn(), text.substr(open + 3, end - open - 3)});
        }
        return out;
    }
    // Import to accounting › Double-entry transactions of a text file; box, when given, is the
    // answer to the one warning box.
    void ImportTransactionsText(const std::string& path, int box = 0) {
        ui.host.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [path](pl::TDialog& d) {
            d.GetControl(DlgCD_ImportaFile::kTransactions)->UserClick();
            d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
            d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(path);
            d.Press(pl::IDOK);
        });
        ui.host.PressInDialog(DlgCD_ImportaMov::kTemplateId, pl::IDOK);
        if (box != 0) ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, box);
        EXPECT_TRUE(host.Command(kCmImportToAccounting));
        host.Flush();
    }
    // Lines of transactions dated 10 January, each taking n.125 from 3000 into 1000, the first
    // numbered from.
    static std::string Lines(int count, int from = 1) {
        std::string text;
        for (int n = from; n < from + count; ++n)
            text += "20250110\t\tRow " + std::to_string(n) + "\t1000\t3000\t" + std::to_string(n) +
                    ".125\r\n";
        return text;
    }
    // What those lines are told as, from the table's row given on: each n.125 at its amount.
    static std::vector<Told> LinesTold(int count, int firstRow, int from = 1) {
        std::vector<Told> out;
        for (int n = from; n < from + count; ++n)
            out.push_back({firstRow + n - from, mov::Amount, std::to_string(n) + ".125"});
        return out;
    }
};

// Twelve lines of amounts of three places through Import to accounting and through File › Import
// data: each n.125 comes as n.13 (half away from zero) and is told at its amount; one box for
// the twelve, which the host answers once (another would be a question it was not given).
TEST_F(RoundedImports, TwelveFinerAmountsAreToldAtTheirCellsUnderOneBox) {
    for (const bool data : {false, true}) {
        SCOPED_TRACE(data ? "File > Import data" : "Import to accounting");
        Open();
        KDTabDati& rows = Table(kTransactions);
        const int first = rows.RowCount();  // after the empty row the book has
        const size_t mark = ui.host.Dialogs().size();
        if (data) {
            // The view's columns in order: date, document, description, debit, credit, amount.
            KDTView* view = WindowOf(files.File("books.ac2"))->ShowTable(kTransactions, -1, -1, -1);
            ASSERT_NE(view, nullptr);
            std::string text;
            for (int n = 1; n <= 12; ++n) {
                const std::map<int, std::string> cells = {
                    {mov::Date, "20250110"},  {mov::Description, "Row " + std::to_string(n)},
                    {mov::AcctDebit, "1000"}, {mov::AcctCredit, "3000"},
                    {mov::Amount, std::to_string(n) + ".125"}};
                TipoColonna column;
                for (int i = 0; view->GetColumns().GetColumnAt(i, column); ++i) {
                    if (i > 0) text += '\t';
                    const auto found = cells.find(column.GetFieldNumber());
                    if (found != cells.end()) text += found->second;
                }
                text += "\r\n";
            }
            const std::string path = files.Write("twelve data.txt", text);
            ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [path](pl::TDialog& d) {
                d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(path);
                d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(0);
                d.Press(pl::IDOK);
            });
            ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
            ASSERT_TRUE(host.Command(CmImportDataId));
            host.Flush();
        } else {
            ImportTransactionsText(files.Write("twelve.txt", Lines(12)), pl::IDOK);
        }
        EXPECT_EQ(BoxesSince(mark), 1);
        EXPECT_EQ(RoundingsTold(), LinesTold(12, first));
        ASSERT_EQ(rows.RowCount(), first + 12);
        for (int n = 1; n <= 12; ++n)
            EXPECT_EQ(Ledger::Cell(rows, first + n - 1, mov::Amount), std::to_string(n) + ".13");
        // 1000 opened at 1,000.00 and took 1.13 + ... + 12.13 = 78 + 12 x 0.13 = 79.56.
        EXPECT_EQ(Balance("1000"), "1079.56");
        app.reset();
    }
}

// A file of 2,500 lines is rechecked as a whole once its rows are in, and the recheck switches
// the boxes on for what follows: "Don't warn" chosen in the import's one box, or before the
// import, still holds, and the boxes stay off after it. Every rounding is told in the pane.
TEST_F(RoundedImports, DontWarnHoldsThroughTheRecheckOfALargeImport) {
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "Don't warn before the import" : "Don't warn in its box");
        Open();
        if (before) GetMsgMgr()->SetShowDialogs(false);
        const size_t mark = ui.host.Dialogs().size();
        ImportTransactionsText(files.Write("large.txt", Lines(2500)),
                               before ? 0 : DlgAvvisaMessaggi::kDontWarnResult);
        EXPECT_EQ(BoxesSince(mark), before ? 0 : 1);
        EXPECT_FALSE(GetMsgMgr()->GetShowDialogs());
        EXPECT_EQ(RoundingsTold(), LinesTold(2500, 1));
        EXPECT_EQ(Table(kTransactions).RowCount(), 2501);
        app.reset();
    }
}

// A double entry without VAT of 2025 kept to the thousandth: Debtors (1100) opened at 5.125,
// goods of 12.345 and a fee of 0.125 that need three places, and rent of 100.000 that needs two.
std::string WriteThousandths(const std::string& path) {
    ImpostazioniBase* settings = GetSettings();
    const int decimals = settings->DecimalAmount;
    settings->DecimalAmount = 3;
    Ledger ledger(100);
    settings->DecimalAmount = decimals;
    ledger.doc.GetBasicData().DecimaliImporto.decimals = 3;
    ledger.kind->ApplyAmountFormats();
    ledger.AddChartOfAccounts();
    int debtors = -1;
    EXPECT_TRUE(ledger.Accounts().GetRows().FindRow(conto::Account, CStringA("1100"), debtors));
    ledger.Accounts().GetRows().SetCellText(debtors, conto::Opening, CStringA("5.125"));
    ledger.Transactions().GetRows().RemoveAll();
    ledger.AddStoredTransaction({{mov::Date, "20250210"}, {mov::Description, "Goods"},
                                 {mov::AcctDebit, "4000"}, {mov::AcctCredit, "1000"},
                                 {mov::Amount, "12.345"}});
    ledger.AddStoredTransaction({{mov::Date, "20250211"}, {mov::Description, "Rent"},
                                 {mov::AcctDebit, "4200"}, {mov::AcctCredit, "1000"},
                                 {mov::Amount, "100.000"}});
    ledger.AddStoredTransaction({{mov::Date, "20250212"}, {mov::Description, "Fee"},
                                 {mov::AcctDebit, "1100"}, {mov::AcctCredit, "3000"},
                                 {mov::Amount, "0.125"}});
    ledger.kind->RecheckAccounting();
    ledger.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
    return path;
}

// A cash book without VAT of 2025 kept to the thousandth: a sale of 10.125 and goods of 4.125,
// whose categories stand for 3000 and 4000.
std::string WriteCashThousandths(const std::string& path) {
    ImpostazioniBase* settings = GetSettings();
    const int decimals = settings->DecimalAmount;
    settings->DecimalAmount = 3;
    NewCashBook book(100, DecimalFormat(3, true));
    settings->DecimalAmount = decimals;
    book.kind->ApplyAmountFormats();
    RigaList& categories = book.kind->GetCategoriesTable()->GetRows();
    categories.RemoveAll();
    categories.AddRow(Ledger::Row({{11, "SALES"}, {12, "Sales"}, {cassa::kCatDeAccount, "3000"}}));
    categories.AddRow(Ledger::Row({{11, "COSTS"}, {12, "Costs"}, {cassa::kCatDeAccount, "4000"}}));
    book.kind->GetCategoriesTable()->UpdateKeyIndex(true);
    RigaList& rows = book.kind->GetTransactionsTable()->GetRows();
    rows.RemoveAll();
    rows.AddRow(Ledger::Row({{mov::Date, "20250302"}, {mov::Description, "Shop"},
                             {cassa::kTrCategory, "SALES"}, {cassa::kTrIncrease, "10.125"}}));
    rows.AddRow(Ledger::Row({{mov::Date, "20250309"}, {mov::Description, "Goods"},
                             {cassa::kTrCategory, "COSTS"}, {cassa::kTrDecrease, "4.125"}}));
    book.kind->RecheckAccounting();
    book.doc.WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(book.doc, CStringA(path.c_str())));
    return path;
}

// Every other road that rounds, into the book kept to the hundredth: accounts of a text file (one
// box for the two openings it rounds); and the roads from a book kept to the thousandth, whose
// question names what comes rounded and is the one box: its transactions, its accounts, a cash
// book's rows, File › Merge file. After Yes each figure is told at the cell it came into, with the
// figure the other file held.
TEST_F(RoundedImports, EveryRoadThatRoundsTellsEachFigureAtItsCell) {
    const auto openings = [](pl::TDialog& d) {
        if (d.IsDlgButtonChecked(DlgCD_ImportaConti::kReplaceOpening) != pl::BST_CHECKED)
            d.GetControl(DlgCD_ImportaConti::kReplaceOpening)->UserClick();
        d.Press(pl::IDOK);
    };
    const auto chooseFile = [this](int kind, int index, const std::string& path) {
        ui.host.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(kind)->UserClick();
            d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(index);
            d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(path);
            d.Press(pl::IDOK);
        });
    };
    const struct Road {
        const char* name;
        std::function<void()> run;  // scripts the dialogs and gives the command
        int questions;              // the boxes of the command that ask (the rounding's last)
        int boxes;                  // the warning boxes
        std::function<std::vector<Told>()> told;
    } roads[] = {
        {"accounts of a text file",
         [&] {
             const std::string path =
                 files.Write("accounts.txt", "1100\tDebtors\t5.125\r\n1200\tStock\t250.125\r\n");
             chooseFile(DlgCD_ImportaFile::kAccounts, 1, path);
             ui.host.ScriptDialog(DlgCD_ImportaConti::kTemplateId, openings);
             ui.host.AnswerDialog(DlgAvvisaMessaggi::kTemplateId, pl::IDOK);
             EXPECT_TRUE(host.Command(kCmImportToAccounting));
         },
         0, 1,
         [&] {
             return std::vector<Told>{{AccountRow("1100"), conto::Opening, "5.125"},
                                      {AccountRow("1200"), conto::Opening, "250.125"}};
         }},
        {"accounts of a book",
         [&] {
             chooseFile(DlgCD_ImportaFile::kAccounts, 0,
                        WriteThousandths(files.File("accounts of a book.ac2")));
             ui.host.ScriptDialog(DlgCD_ImportaConti::kTemplateId, openings);
             ui.host.AnswerMessageBox(pl::IDYES);
             EXPECT_TRUE(host.Command(kCmImportToAccounting));
         },
         1, 0,
         [&] { return std::vector<Told>{{AccountRow("1100"), conto::Opening, "5.125"}}; }},
        {"transactions of a book",
         [&] {
             chooseFile(DlgCD_ImportaFile::kTransactions, 1,
                        WriteThousandths(files.File("rows of a book.ac2")));
             ui.host.PressInDialog(DlgCD_ImportaMov::kTemplateId, pl::IDOK);
             ui.host.AnswerMessageBox(pl::IDYES);
             EXPECT_TRUE(host.Command(kCmImportToAccounting));
         },
         1, 0,
         [] { return std::vector<Told>{{1, mov::Amount, "12.345"}, {3, mov::Amount, "0.125"}}; }},
        {"a cash book's rows",
         [&] {
             chooseFile(DlgCD_ImportaFile::kTransactions, 0,
                        WriteCashThousandths(files.File("cash.ac2")));
             ui.host.ScriptDialog(DlgCD_RiprendiCassa::kTemplateId, [](pl::TDialog& d) {
                 d.GetControl(DlgCD_RiprendiCassa::kAllTransactions)->UserClick();
                 d.GetControl(DlgCD_RiprendiCassa::kDestinationAccount)->UserSetText("1000");
                 d.Press(pl::IDOK);
             });
             ui.host.AnswerMessageBox(pl::IDYES);
             EXPECT_TRUE(host.Command(kCmImportToAccounting));
         },
         1, 0,
         [] { return std::vector<Told>{{1, mov::Amount, "10.125"}, {2, mov::Amount, "4.125"}}; }},
        {"File > Merge file",
         [&] {
             ui.host.AnswerFileDialog(pl::IDOK,
                                      WriteThousandths(files.File("merged book.ac2")));
             ui.host.AnswerMessageBox(pl::IDYES);  // cannot be cancelled
             ui.host.AnswerMessageBox(pl::IDYES);
             EXPECT_TRUE(host.Command(CmMergeFileId));
         },
         2, 0,
         // The book's one empty row does not survive the merge.
         [] { return std::vector<Told>{{0, mov::Amount, "12.345"}, {2, mov::Amount, "0.125"}}; }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        Open();
        const size_t dialogs = ui.host.Dialogs().size(), asked = ui.host.MessageBoxes().size();
        road.run();
        host.Flush();
        EXPECT_EQ(BoxesSince(dialogs), road.boxes);
        ASSERT_EQ(ui.host.MessageBoxes().size(), asked + static_cast<size_t>(road.questions));
        if (road.questions > 0) {
            EXPECT_EQ(ui.host.MessageBoxes().back().text.rfind("Amounts of the other file", 0), 0u)
                << ui.host.MessageBoxes().back().text;
        }
        EXPECT_EQ(RoundingsTold(), road.told());
        app.reset();
    }
}

}  // namespace
