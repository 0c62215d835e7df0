// A long import and a recheck in the real program on the Qt host (offscreen), with helper
// threads at work while the window's loop draws the progress: what the user chooses in the
// menu and presses on the keyboard, and the balances it leaves.
#include "platform/qt/qthost.h"

#include "base/lavoroinblocchi.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/storagetype.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/dlgcd_importafile.h"
#include "exchange/dlgcd_importamov.h"
#include "platform/qt/qtwinhost.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/configfolder.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/scopedhelpers.h"
#include "support/scriptedui.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "view/finestradati.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr int kLines = 6000;

// Cents of an amount in the internal form ("-12.5", "300", "" for zero).
long long Cents(const std::string& amount) {
    const bool negative = !amount.empty() && amount[0] == '-';
    const std::string digits = negative ? amount.substr(1) : amount;
    const std::size_t dot = digits.find('.');
    std::string whole = digits.substr(0, dot), decimals = dot == std::string::npos ? "" : digits.substr(dot + 1);
    decimals = (decimals + "00").substr(0, 2);
    const long long cents = (whole.empty() ? 0 : std::stoll(whole)) * 100 + std::stoll(decimals);
    return negative ? -cents : cents;
}

// The transactions text file, and each account's balance once it is booked on top of the
// openings of the ledger's chart.
std::string WriteTransactions(const TempDir& dir, std::map<std::string, long long>& balances) {
    balances = {{"1000", 100000}, {"1010", 50000}, {"1200", 25000}, {"2000", -30000}, {"2800", -145000}};
    const char* debit[] = {"1000", "1100", "4000", "4200"};
    const char* credit[] = {"3000", "2000", "2800", "1200"};
    std::string text;
    for (int i = 0; i < kLines; ++i) {
        // The book keeps whole amounts; these need no rounding.
        const long long cents = 100 * (1 + (i * 7919LL) % 5000);
        const std::string d = debit[i % 4], c = credit[(i / 4) % 4];
        balances[d] += cents;
        balances[c] -= cents;
        char line[120];
        std::snprintf(line, sizeof line, "2025%02d%02d\t%d\tTransaction %d\t%s\t%s\t%lld.%02lld\t\t\t\r\n",
                      1 + i % 12, 1 + i % 28, i + 1, i, d.c_str(), c.c_str(), cents / 100, cents % 100);
        text += line;
    }
    return dir.Write("transactions.txt", text);
}

// A book of the ledger's chart and no transactions.
std::string WriteBook(const TempDir& dir) {
    const std::string path = dir.File("books.ac2");
    DoubleEntryLedger books(100);
    books.AddChartOfAccounts();
    books.Transactions().GetRows().RemoveAll();
    books.doc.SetFirstTableId(100);
    books.kind->WriteBasicData();
    EXPECT_TRUE(SaveDocumentFile(books.doc, CStringA(path.c_str())));
    return path;
}

std::string Balance(ContDoppiaBase& kind, const std::string& account) {
    const int row = kind.FindAccountRow(CStringA(account.c_str()));
    if (row < 0) return "no account " + account;
    return DoubleEntryLedger::Cell(*kind.GetAccountsTable(), row, conto::Balance);
}

void ExpectBalances(ContDoppiaBase& kind, const std::map<std::string, long long>& balances, const char* when) {
    for (const auto& [account, cents] : balances)
        EXPECT_EQ(Cents(Balance(kind, account)), cents) << account << " " << when;
    EXPECT_FALSE(kind.GetDatiBase().DifferenzaDareAvere.HasText()) << when;
}

}  // namespace

TEST(KelmorImport, ALongImportAndShiftF9OnHelperThreadsLeaveEveryBalanceRight) {
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    std::map<std::string, long long> balances;
    const std::string text = WriteTransactions(files, balances);
    ScopedHelpers helpers(4);
    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {WriteBook(files)}));
    ASSERT_EQ(GetCartMgr()->Count(), 1);
    KelCartella* doc = GetCartMgr()->GetAt(0);
    auto* kind = dynamic_cast<ContDoppiaBase*>(doc->GetAction());
    ASSERT_NE(kind, nullptr);

    int started = LavoroInBlocchi::HelpersStarted();
    {
        ScriptedUi ui;
        ui.host.ScriptDialog(DlgCD_ImportaFile::kTemplateId, [&](pl::TDialog& d) {
            d.GetControl(DlgCD_ImportaFile::kTransactions)->UserClick();
            d.GetControl(DlgCD_ImportaFile::kTypes)->UserSelect(2);
            d.GetControl(DlgCD_ImportaFile::kFileName)->UserSetText(text);
            d.Press(pl::IDOK);
        });
        ui.host.ScriptDialog(DlgCD_ImportaMov::kTemplateId, [](pl::TDialog& d) { d.Press(pl::IDOK); });
        ASSERT_TRUE(GetFrame()->DispatchCommand(9042));  // Import to accounting
        pl::QtHost::ProcessEvents();
    }
    EXPECT_GT(LavoroInBlocchi::HelpersStarted(), started) << "the import ran on the calling thread alone";
    ASSERT_EQ(kind->GetTransactionsTable()->RowCount(), kLines);
    ExpectBalances(*kind, balances, "after the import");

    // Balances gone wrong behind the program's back, as a damaged file would bring them.
    RigaList& accounts = kind->GetAccountsTable()->GetRows();
    for (const char* account : {"1000", "3000", "4200"})
        accounts.SetCellText(kind->FindAccountRow(CStringA(account)), conto::Balance, CStringA("1.23"));
    started = LavoroInBlocchi::HelpersStarted();
    auto* frame = dynamic_cast<FinestraDati*>(doc->GetMainWindow());
    ASSERT_NE(frame, nullptr);
    QWidget* window = pl::qt::QtWinHost::WidgetOf(*frame);
    ASSERT_NE(window, nullptr);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_F9, Qt::ShiftModifier);
    QApplication::sendEvent(window, &down);
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_F9, Qt::ShiftModifier);
    QApplication::sendEvent(window, &up);
    pl::QtHost::ProcessEvents();
    EXPECT_GT(LavoroInBlocchi::HelpersStarted(), started) << "the recheck ran on the calling thread alone";
    ExpectBalances(*kind, balances, "after Shift+F9");

    ScriptedUi closing;
    closing.host.AnswerMessageBox(pl::IDNO);  // the imported rows are not kept
    CloseProgram();
}
