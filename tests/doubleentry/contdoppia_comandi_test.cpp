// The double-entry menu commands and enablers, the command-server commands, the statistics
// lines and merging.
#include "doubleentry/contdoppiabase.h"

#include "base/dlgavvisamessaggi.h"
#include "base/dlgdateperiodo.h"
#include "base/impostazionibase.h"
#include "base/md5hex.h"
#include "base/msgmgr.h"
#include "accounting/transactionlock.h"
#include "base/paramdde.h"
#include "documents/kelaction.h"
#include "doubleentry/servizireport.h"
#include "doubleentry/serviziscambio.h"
#include "platform/menu.h"
#include "platform/res.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
#include "support/recordingprogress.h"
#include "support/recordingview.h"
#include "support/scriptedui.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"
#include "tables/colonnalist.h"
#include "tables/stacknotifychange.h"
#include "tables/tipocolonna.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// A window whose current table the test chooses and whose prints succeed until a count.
class Window : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    // Commands and enablers that depend on the table in use get this pointer. It is null until a
    // test sets it, and each Open makes a new window, so a choice does not carry over.
    KelDataUnit* GetCurrentDataUnit() const override { return current; }
    int PrintView(int, int, bool, int) override {
        // The call is counted before it is judged, so a refused print counts too: with succeeding
        // at 0 the first call leaves prints at 1 and returns 0.
        ++prints;
        return prints <= succeeding ? 1 : 0;
    }
    KelDataUnit* current = nullptr;
    int succeeding = 1000;
    int prints = 0;
};

// Records what the kind asks of the reports subsystem, with the card choices then current.
class RecordingReports : public ServiziReportContDoppia {
public:
    struct Card {
        std::string account;
        int sort;
        bool onlyPeriod;
    };
    bool ArchiveAsHtml(ContDoppiaBase&) override { return false; }
    // The sort and period choices are copied at the moment of the call, because the caller may put
    // the saved ones back afterwards. An account outside withTransactions still returns true: its
    // card is built, but schedaConRighe is 0 to mark it as having no lines.
    bool BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) override {
        DatiBaseConta& d = kind.GetDatiBase();
        cards.push_back({account.CStr(), d.campoSortCorrente, d.soloPeriodoCorrente != 0});
        d.schedaConRighe = withTransactions.count(account.CStr()) != 0 ? 1 : 0;
        return true;
    }
    bool ShowAccountCard(ContDoppiaBase&, const CStringA&) override { return false; }
    bool CalculatePeriodTotals(ContDoppiaBase&, const CStringA&, const CStringA&) override { return true; }
    bool RunCommand(ContDoppiaBase&, int id) override {
        commands.push_back(id);
        return true;
    }
    EsitoProspetto RunExternalReport(ContDoppiaBase&, const ProspettoParam& p,
                                     CStringA& slip) override {
        // Keeps a copy of the parameters, so a test can check how the command's text was turned
        // into options after the call has returned.
        report = p;
        slip.Clear();
        return EsitoProspetto::Built;
    }
    std::vector<Card> cards;
    std::set<std::string> withTransactions;  // the cards that get lines of the period
    std::vector<int> commands;
    ProspettoParam report;
};

// Which of the data-exchange requests reached it, in order.
class RecordingExchange : public ServiziScambioContDoppia {
public:
    bool ExportFile(ContDoppiaBase&) override { return Record("export"); }
    bool ImportFile(ContDoppiaBase&) override { return Record("import"); }
    bool CreateNewYear(ContDoppiaBase&) override { return Record("new year"); }
    bool ReloadBalances(ContDoppiaBase&) override { return Record("reload"); }
    std::vector<std::string> requests;

private:
    // Reports success for each request, so a command is not cut short by its exchange service.
    bool Record(const char* what) {
        requests.push_back(what);
        return true;
    }
};

class Commands : public ::testing::Test {
protected:
    // Builds a fresh ledger of the given kind with its accounts and a window registered as the
    // main one. A test may call it several times, once per case; the services and the scripted
    // dialogs belong to the fixture and keep their state across calls.
    void Open(int number) {
        // The old window has to leave the manager before it is replaced further down, or the
        // manager would keep a pointer to a destroyed window.
        if (window != nullptr) winMgr->RemoveWindow(window.get());
        ResetSettings();
        ledger = std::make_unique<DoubleEntryLedger>(number);
        ASSERT_NE(ledger->kind, nullptr);
        msgMgr->SetShowDialogs(false);
        ledger->AddChartOfAccounts();
        window = std::make_unique<Window>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
    }
    void TearDown() override {
        // The window is unregistered while both it and the manager still exist. It is null if the
        // test ended before Open created one.
        if (window != nullptr) winMgr->RemoveWindow(window.get());
    }
    // Asks the kind to fill in the handler and enabler for an id. The check is a non-fatal one
    // because a fatal assertion cannot be used in a function that returns a value; for an unknown
    // id the test is marked failed and goes on.
    KindCommand Find(int id) {
        KindCommand command;
        command.id = id;
        EXPECT_TRUE(ledger->kind->Find(command)) << id;
        return command;
    }
    bool Enabled(int id) {
        KindCommand command = Find(id);
        // A command without an enabler counts as enabled; otherwise the enabler decides through
        // the state it leaves in ce.
        if (!command.enabler) return true;
        pl::TCommandEnabler ce(id);
        command.enabler(ce);
        return ce.IsEnabled();
    }
    DatiBaseConta& Base() { return ledger->kind->GetDatiBase(); }

    ScopedSettings freshSettings;  // whatever a test sets goes with it
    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ScriptedUi ui;
    RecordingReports reports;
    // Declared after the recorder it points to, so the installation ends before the recorder is
    // destroyed. The exchange pair below follows the same order.
    ScopedInstall<ServiziReportContDoppia> installedReports{&reports};
    RecordingExchange exchange;
    ScopedInstall<ServiziScambioContDoppia> installedExchange{&exchange};
    // The ledger and the window come last among the members and so are destroyed first, while the
    // managers and services they were used with are still installed.
    std::unique_ptr<DoubleEntryLedger> ledger;
    std::unique_ptr<Window> window;
};

}  // namespace

TEST_F(Commands, EveryCommandRoutesAndReportsAndExchangeGetTheirOwn) {
    Open(110);
    for (int id : {9010, 9006, 9032, 9012, 9011, 2235, 9030, 5010, 9043, 9042, 5015,
                   5002, 5004, 2258, 2259, 5000, 5001, 9024, 5014, 5012, 9005, 5003}) {
        KindCommand command = Find(id);
        EXPECT_TRUE(static_cast<bool>(command.handler)) << id;
    }
    // The first four ids must reach the reports service with their numbers unchanged. The other
    // four map to named requests: 9043 to export, 9042 to import, 5015 to the new year and 9024 to
    // reloading the balances.
    for (int id : {9006, 9032, 9012, 9011, 9043, 9042, 5015, 9024}) Find(id).handler();
    EXPECT_EQ(reports.commands, (std::vector<int>{9006, 9032, 9012, 9011}));
    EXPECT_EQ(exchange.requests,
              (std::vector<std::string>{"export", "import", "new year", "reload"}));
    KindCommand unknown;
    unknown.id = 4711;
    EXPECT_FALSE(ledger->kind->Find(unknown));
}

TEST_F(Commands, TheTwoMenusCarryTheirTitlesAndOnlyCommandsTheKindAnswers) {
    Open(130);
    std::vector<int> ids;
    for (int index = 0; index < 2; ++index) {
        // Loads the real menu resource from the program module, so a change to the resource that
        // the kind does not follow fails here.
        std::unique_ptr<pl::TMenu> menu =
            pl::TMenu::Load(ledger->kind->GetMenuId(index), pl::ProgramModule());
        ASSERT_NE(menu, nullptr) << index;
        ASSERT_GT(menu->GetMenuItemCount(), 0) << index;
        // The bar gives the menu its title; the commands stand in the menu itself.
        EXPECT_STREQ(LoadResString(ledger->kind->GetMenuTitleId(index)).CStr(),
                     index == 0 ? "Account&1" : "Account&2");
        const pl::TMenu& popup = *menu;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            EXPECT_FALSE(popup.Item(i).IsPopup()) << index << " " << i;
            // Separators carry no command, so they are passed over before the id is looked up.
            if (popup.Item(i).IsSeparator()) continue;
            const int id = popup.Item(i).id;
            EXPECT_TRUE(static_cast<bool>(Find(id).handler)) << id;
            ids.push_back(id);
        }
    }
    // Past the last menu the kind answers 0 instead of an id.
    EXPECT_EQ(ledger->kind->GetMenuId(2), 0);
    // Every command is on one of the kind's menus but the conversion, on the main menu.
    ids.push_back(2235);
    // Sorting makes the comparison independent of where a command stands in the menus, while an id
    // that is missing, added or listed twice still changes the vector.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids,
              (std::vector<int>{2235, 2258, 2259, 5000, 5001, 5002, 5003, 5004, 5010, 5012, 5014,
                                5015, 9005, 9006, 9010, 9011, 9012, 9024, 9030, 9032, 9042, 9043}));
}

TEST_F(Commands, EnablersFollowTheCurrentTableTheLockDateAndTheVariant) {
    Open(110);
    EXPECT_TRUE(Enabled(5004));
    window->current = &ledger->Accounts();
    // Command 5000 depends on the current table: disabled on the accounts, enabled on the
    // transactions.
    EXPECT_FALSE(Enabled(5000));
    window->current = &ledger->Transactions();
    EXPECT_TRUE(Enabled(5000));
    // The right table is not enough for 5001. With the transactions still current it stays
    // disabled until a lock date is present.
    EXPECT_FALSE(Enabled(5001));
    Base().DataMaxBloccoRegistrazioni = "20250301";
    EXPECT_TRUE(Enabled(5001));
    // Same command, other kind: 5004 is enabled in a ledger of kind 110 and disabled in one of
    // kind 100.
    Open(100);
    EXPECT_FALSE(Enabled(5004));
}

TEST_F(Commands, ThePeriodProposalNeverWidensTheTransactionDates) {
    struct Caso {
        const char *storedStart, *storedEnd, *start, *end;
    };
    // The transactions run from 20250201 to 20250901. A stored end inside that range is proposed
    // as it is; in the fourth case 20250101 to 20251231 is cut back at both ends. The sixth has an
    // end before the first transaction and the seventh a start after the last, with the other side
    // empty.
    const Caso casi[] = {
        {"", "", "20250201", "20250901"},
        {"20250301", "20250601", "20250301", "20250601"},  // inside: kept
        {"20250101", "20251231", "20250201", "20250901"},  // outside: the transaction dates
        // Wholly before or after them, as last year's period in a new year: never a period
        // that ends before it starts, but the transactions' own.
        {"20240101", "20240630", "20250201", "20250901"},
        {"", "20250101", "20250201", "20250901"},
        {"20251001", "", "20250201", "20250901"},
    };
    for (const Caso& c : casi) {
        Open(100);
        // The later transaction is stored first, so the proposed start must come from comparing
        // dates and not from the position of the rows.
        ledger->AddStoredTransaction({{10, "20250901"}, {50, "1000"}, {51, "3000"}, {52, "5"}});
        ledger->AddStoredTransaction({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "5"}});
        ledger->doc.SetBasicValue(c.storedStart, "CONTADATIBASE", "PERIODO_BILANCIO", "DataInizio");
        ledger->doc.SetBasicValue(c.storedEnd, "CONTADATIBASE", "PERIODO_BILANCIO", "DataFine");
        // Fresh for each case: if the dialog never opened, both would stay empty and the
        // comparisons below would fail.
        std::string start, end;
        ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [&](pl::TDialog& dialog) {
            auto& period = dynamic_cast<DlgDatePeriodo&>(dialog);
            start = period.GetStart().CStr();
            end = period.GetEnd().CStr();
            // The proposal is read as the dialog opens, then the dialog is cancelled, since the
            // balances themselves are not under test here.
            dialog.Press(pl::IDCANCEL);
        });
        Find(9010).handler();
        EXPECT_EQ(start, c.start) << c.storedStart;
        EXPECT_EQ(end, c.end) << c.storedEnd;
    }
}

TEST_F(Commands, PeriodBalancesTitleThePeriodColumnsAndShowViewFive) {
    Open(100);
    ledger->kind->CalculatePeriodBalances("20250201", "20250630");
    ASSERT_FALSE(window->shown.empty());
    EXPECT_EQ(window->shown.back().tableId, 100);
    EXPECT_EQ(window->shown.back().viewId, 5);
    CStringA end("20250630");
    // Formats the date in place, so the expected header is built by the same routine whatever the
    // long date looks like.
    end.FormatDateLong();
    ColonnaList view;
    TipoColonna column;
    // Reads the view that the accounts table has current after the calculation, since that is the
    // one whose columns must carry the new title.
    ledger->Accounts().GetViews().GetView(view, ledger->Accounts().GetColumnList().GetViewId());
    ASSERT_TRUE(view.GetColumn(33, column));
    EXPECT_EQ(column.GetHeader2(), end);
}

TEST_F(Commands, SearchForTheDifferenceFindsTheUncompensatedRow) {
    const TipoRiga first = DoubleEntryLedger::Row({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "50"}});
    const TipoRiga second = DoubleEntryLedger::Row({{10, "20250202"}, {50, "1100"}, {51, "3000"}, {52, "20"}});
    // The first two rows name an account on both sides, so 50 and 20 balance out. This one has no
    // field 51, so its 7 stays open and must be reported as "7.00".
    const TipoRiga oneSided = DoubleEntryLedger::Row({{10, "20250201"}, {50, "1200"}, {52, "7"}});
    struct Caso {
        bool withOneSided;
        const char* said;
    };
    for (const Caso& c : {Caso{false, "Difference not found"}, Caso{true, "\"7.00\" Difference found"}}) {
        Open(100);
        RigaList& rows = ledger->Transactions().GetRows();
        // The table is emptied first, so that the row index checked at the end depends only on the
        // rows added here.
        rows.RemoveAll();
        rows.AddRow(first);
        // The one-sided row goes between the balanced ones: the search must stop at index 1,
        // neither at the first row nor at the last.
        if (c.withOneSided) rows.AddRow(oneSided);
        rows.AddRow(second);
        ledger->kind->RecheckAccounting();  // the posting amounts, as the rows' hooks leave them
        // The count taken before the search proves that the message read below is a new one and
        // not left over from the recheck.
        const int before = msgMgr->GetMessageCount();
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, DlgAvvisaMessaggi::kDontWarnResult);
        ledger->kind->SearchTransactionDifference();
        ASSERT_GT(msgMgr->GetMessageCount(), before);
        const std::string last = msgMgr->GetMessage(0)->text.CStr();
        EXPECT_NE(last.find(c.said), std::string::npos) << last;
        // Without a difference there is no row to go to, so the window is checked for the other
        // case alone.
        if (!c.withOneSided) continue;
        ASSERT_FALSE(window->shown.empty());
        EXPECT_EQ(window->shown.back().tableId, 103);
        EXPECT_EQ(window->shown.back().row, 1);
    }
}

// The search goes through every transaction under a bar that says so.
TEST_F(Commands, TheSearchForTheDifferenceSaysWhatItDoes) {
    Open(100);
    RigaList& rows = ledger->Transactions().GetRows();
    rows.RemoveAll();
    // Forty balanced rows, so the search finds no difference that would let it stop before the
    // end.
    for (int i = 0; i < 40; ++i)
        rows.AddRow(
            DoubleEntryLedger::Row({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "5"}}));
    ledger->kind->RecheckAccounting();
    // Created after the recheck, so the labels compared below come from the search and not from a
    // bar shown earlier.
    RecordingProgress progress;
    ui.host.AnswerDialog(MsgMgr::WarningDialogId, DlgAvvisaMessaggi::kDontWarnResult);
    ledger->kind->SearchTransactionDifference();
    ASSERT_FALSE(progress.Drawings().empty());
    EXPECT_EQ(progress.Labels(), std::vector<std::string>{"Search"});
}

TEST_F(Commands, AccountCardByTheServerKeepsTheSavedChoices) {
    Open(100);
    // These two stand for choices the user has saved. The server commands below need other values
    // while they run and must put these back.
    Base().schedaUna.PeriodoDataInizio = "20250105";
    Base().soloPeriodoCorrente = 1;
    // With no dates and no sort given, the card covers the whole year in the default order: sort
    // 10 and onlyPeriod false, although the saved choice is 1.
    ParamDDE whole("ACC_ACCOUNTCARD;books;1000;;;");
    EXPECT_TRUE(ledger->kind->ExecuteDdeCommand(&whole));
    EXPECT_TRUE(whole.IsDone());
    // A start date alone is enough to restrict the card to a period, and "description" becomes
    // sort 12.
    ParamDDE sorted("ACC_ACCOUNTCARD;books;1000;20250101;;description");
    EXPECT_TRUE(ledger->kind->ExecuteDdeCommand(&sorted));
    ASSERT_EQ(reports.cards.size(), 2u);
    EXPECT_EQ(reports.cards[0].sort, 10);
    EXPECT_FALSE(reports.cards[0].onlyPeriod);
    EXPECT_EQ(reports.cards[1].sort, 12);
    EXPECT_TRUE(reports.cards[1].onlyPeriod);
    // The saved choices are back after both commands; what was in force during each one is known
    // from the recorder's copies.
    EXPECT_EQ(Base().schedaUna.PeriodoDataInizio, "20250105");
    EXPECT_EQ(Base().soloPeriodoCorrente, 1);
}

TEST_F(Commands, ExternalReportOptionsAndWhatStaysNotDone) {
    Open(100);
    // The last four values are the options in order: 0 stays 0, 1 stays 1, an empty one counts as
    // 0, and 5 becomes 1 because a value other than zero means yes.
    ParamDDE report("ACC_EXTERNALREPORT;books;report.txt;;0;1;;5");
    EXPECT_TRUE(ledger->kind->ExecuteDdeCommand(&report));
    EXPECT_TRUE(report.IsDone());
    EXPECT_EQ(reports.report.fileName, "report.txt");
    EXPECT_EQ(reports.report.OpzioneSaldoZero, 0);
    EXPECT_EQ(reports.report.OpzioneSenzaMovimento, 1);
    EXPECT_EQ(reports.report.OpzioneSoloTotali, 0);
    EXPECT_EQ(reports.report.OpzioneSegnalaMancaRagr, 1);
    ParamDDE unknown("ACC_NOSUCHTHING;books");
    EXPECT_FALSE(ledger->kind->ExecuteDdeCommand(&unknown));
    EXPECT_FALSE(unknown.IsDone());
    // Without a main window even a recalculation is refused, and the parameter must not be marked
    // as done, so the caller can tell that nothing ran.
    ledger->doc.SetMainWindow(nullptr);
    ParamDDE windowless("ACC_RECALCULATESIMPLE;books");
    EXPECT_FALSE(ledger->kind->ExecuteDdeCommand(&windowless));
    EXPECT_FALSE(windowless.IsDone());
}

TEST_F(Commands, RecheckByTheServerLeavesWhatItComputed) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "50"}});
    // Both values are deliberately stale. The transaction balances, so the recalculation must
    // empty the difference and reset the flag. Unlike the account card command, this one must not
    // put the earlier values back.
    Base().DifferenzaDareAvere = "99.00";
    Base().DeveRicalcolareTutto = 1;
    ParamDDE all("ACC_RECALCULATEALL;books");
    EXPECT_TRUE(ledger->kind->ExecuteDdeCommand(&all));
    EXPECT_EQ(Base().DifferenzaDareAvere, "");
    EXPECT_EQ(Base().DeveRicalcolareTutto, 0);
}

TEST_F(Commands, InitialBalanceDigestFollowsTheAccountOrder) {
    // Opens a fresh ledger, swaps the first two accounts if asked, and returns the digest from the
    // statistics line with that text. The result is a std::string of its own, so it outlives the
    // ledger that the next call replaces.
    auto digest = [&](bool swapped) {
        Open(100);
        if (swapped) {
            TipoRiga a, b;
            ledger->Accounts().GetRow(0, a);
            ledger->Accounts().GetRow(1, b);
            // The rows change places with their contents untouched, so the balances are the same
            // and only their order can alter the digest.
            ledger->Accounts().GetRows().SetRow(0, b);
            ledger->Accounts().GetRows().SetRow(1, a);
        }
        // Building the statistics can ask a question; the answer No is scripted beforehand.
        ui.host.AnswerMessageBox(pl::IDNO);
        KDTabDati* table = ledger->doc.BuildStatistics(-1);
        for (int r = 0; r < table->RowCount(); ++r) {
            TipoRiga row;
            table->GetRow(r, row);
            CStringA text, value;
            row.GetFieldText(10, text);
            row.GetFieldText(11, value);
            if (text == "CRC initial balances") return std::string(value.CStr());
        }
        // This marker has six characters, so if the line is missing the length check for eight
        // fails too.
        return std::string("<none>");
    };
    const std::string plain = digest(false);
    EXPECT_EQ(plain.size(), 8u);
    // Eight blanks would pass the length check without being a digest.
    EXPECT_NE(plain, "        ");
    EXPECT_NE(digest(true), plain);
}

TEST_F(Commands, MergedLockedRowsArriveUnlockedAndCurrencyFieldsGo) {
    Open(100);
    TipoRiga locked = DoubleEntryLedger::Row({{10, "20250201"}, {13, "1"}, {14, "abc"}, {48, "5"}, {49, "def"}});
    locked.SetProtection(2);
    // MergeRow changes the row it is given: the protection drops from 2 to 0 and the four lock
    // fields are emptied, while the table itself is not touched here.
    EXPECT_TRUE(ledger->kind->MergeRow(&ledger->Transactions(), &locked));
    EXPECT_EQ(locked.GetProtection(), 0);
    CStringA text;
    for (int f : {13, 14, 48, 49}) {
        locked.GetFieldText(f, text);
        EXPECT_EQ(text, "") << f;
    }
    // Field numbers belong to their table. In the accounts 50 and 51 hold the currency and its
    // amount; in the transactions those numbers are the two accounts, and the currency data stand
    // in 70 and 71.
    ledger->Accounts().GetRows().AddRow(DoubleEntryLedger::Row({{11, "9000"}, {50, "USD"}, {51, "10"}}));
    ledger->Transactions().GetRows().AddRow(
        DoubleEntryLedger::Row({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "5"}, {70, "USD"}, {71, "4.5"}}));
    EXPECT_TRUE(ledger->kind->MergeDocument());
    // The rows added above are the last of their tables, so the index is worked out after the
    // merge.
    const int last = ledger->Accounts().RowCount() - 1;
    EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Accounts(), last, 50), "");
    EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Accounts(), last, 51), "");
    const int tr = ledger->Transactions().RowCount() - 1;
    EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Transactions(), tr, 70), "");
    EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Transactions(), tr, 71), "");
}

TEST_F(Commands, PrintingAllCardsSkipsEmptyCardsUnlessAskedAndStopsAtARefusedPrint) {
    struct Caso {
        bool withoutTransactions;
        int succeeding;
        int printed;
        bool backToTheTable;
    };
    // The count -1 stands for as many prints as cards were built, which depends on the chart of
    // accounts and is not fixed here.
    const Caso casi[] = {
        {false, 1000, 2, true},  // only 1000 and 3000 have lines
        {true, 1000, -1, true},  // every card
        {false, 0, 1, false},    // the first print is refused: nothing more, the card stays
    };
    for (const Caso& c : casi) {
        Open(100);
        // The recorder belongs to the fixture and outlives Open, so the cards of the previous case
        // have to be cleared. The print counter starts again by itself with the new window.
        reports.cards.clear();
        reports.withTransactions = {"1000", "3000"};
        // The table in use when the command starts is the one it must return to after a complete
        // run.
        window->current = &ledger->Transactions();
        window->succeeding = c.succeeding;
        Base().AncheSenzaMovimento = c.withoutTransactions ? 1 : 0;
        // The number 5002 is here the template of a dialog, confirmed with its choices unchanged;
        // it is unrelated to the command with the same number.
        ui.host.ScriptDialog(5002, [](pl::TDialog& sheet) { sheet.Press(pl::IDOK); });
        Find(5014).handler();
        ASSERT_FALSE(reports.cards.empty());
        const int all = static_cast<int>(reports.cards.size());
        // In the first case more cards are built than printed: a card has to be built before it is
        // known to have no lines, and just 1000 and 3000 then reach the printer.
        EXPECT_EQ(window->prints, c.printed < 0 ? all : c.printed) << c.withoutTransactions;
        if (c.succeeding > 0) {
            EXPECT_GT(all, 2);  // every chosen account got its card
        } else {
            // Nothing was built after the refused card.
            EXPECT_EQ(reports.withTransactions.count(reports.cards.back().account), 1u);
        }
        // The card table must notify its views again after the run, also when a refused print
        // ended it early.
        EXPECT_TRUE(ledger->kind->GetAccountCardTable()->GetNotifyViews());
        ASSERT_FALSE(window->shown.empty());
        EXPECT_EQ(window->shown.front().tableId, 120);
        EXPECT_EQ(window->shown.back().tableId, c.backToTheTable ? 103 : 120) << c.succeeding;
    }
}

TEST_F(Commands, OpenExpiryDatesAreListedByDateWithTheirRowsProtected) {
    Open(100);
    RigaList& rows = ledger->Transactions().GetRows();
    rows.RemoveAll();
    // Field 16 holds the expiry date and field 17, where filled, marks the row as paid. Rows 0 and
    // 2 stay open; ordered by expiry, row 2 with 20250201 comes before row 0 with 20250310.
    rows.AddRow(DoubleEntryLedger::Row({{10, "20250101"}, {12, "late"}, {16, "20250310"}}));
    rows.AddRow(DoubleEntryLedger::Row(
        {{10, "20250102"}, {12, "paid"}, {16, "20250301"}, {17, "20250305"}}));
    rows.AddRow(DoubleEntryLedger::Row({{10, "20250103"}, {12, "early"}, {16, "20250201"}}));
    rows.AddRow(DoubleEntryLedger::Row({{10, "20250104"}, {12, "no expiry"}}));
    Find(5003).handler();
    KDTabDati* selections = ledger->doc.FindTable(1000);
    ASSERT_NE(selections, nullptr);
    const std::string name = selections->GetName().CStr();
    const std::string suffix = std::string("(") + ledger->Transactions().GetName().CStr() + ")";
    // Must hold before the subtraction below: the sizes are unsigned, so a shorter name would wrap
    // round to a huge start position.
    ASSERT_GT(name.size(), suffix.size());
    EXPECT_EQ(name.substr(name.size() - suffix.size()), suffix);
    EXPECT_EQ(selections->GetReportBaseId(), 103);
    ASSERT_EQ(selections->RowCount(), 2);
    const struct {
        const char* description;
        int original;
    } expected[] = {{"early", 2}, {"late", 0}};
    for (int r = 0; r < 2; ++r) {
        TipoRiga row;
        selections->GetRow(r, row);
        EXPECT_EQ(DoubleEntryLedger::Cell(*selections, r, 12), expected[r].description);
        // The listed row remembers its index in the transactions, which is how the list can lead
        // back to the source after sorting.
        EXPECT_EQ(row.GetOriginalRow(), expected[r].original);
        EXPECT_EQ(row.GetProtection(), 1);
    }
    ASSERT_FALSE(window->shown.empty());
    EXPECT_EQ(window->shown.back().tableId, 1000);
    EXPECT_EQ(window->shown.back().viewId, 2);

    rows.RemoveAll();
    rows.AddRow(DoubleEntryLedger::Row({{10, "20250104"}, {12, "no expiry"}}));
    Find(5003).handler();
    // The table is looked up again because the command may have rebuilt it since the first run.
    // With nothing to list it holds one blank row, not zero rows.
    selections = ledger->doc.FindTable(1000);
    ASSERT_EQ(selections->RowCount(), 1);
    EXPECT_EQ(DoubleEntryLedger::Cell(*selections, 0, 12), "");
}

TEST_F(Commands, TheExchangeVariationCommandAsksBeforeItAddsTheTransactions) {
    enum Setup { NoDifference, Imbalance, FxAccountMissing, Fine, DateCancelled };
    struct Caso {
        Setup setup;
        const char* said;  // the message box, "" for none
        bool added;
        bool shown;
    };
    const Caso casi[] = {
        {NoDifference, "No exchange rate difference ", false, false},
        {Imbalance, "Careful there are imbalances.\nStill continue?", false, false},
        {FxAccountMissing,
         "Basic data. Profit/Loss exchange rate accounts missing: Still continue?", false, false},
        {Fine, "", true, true},
        {DateCancelled, "", false, true},
    };
    for (const Caso& c : casi) {
        // Kind 100 has no exchange difference to offer; the other setups need kind 120 with its
        // foreign currency accounts.
        Open(c.setup == NoDifference ? 100 : 120);
        if (c.setup != NoDifference) {
            // The USD cash opens at 526.32 francs: the equity balances it.
            TipoRiga equity;
            const int row = ledger->kind->FindAccountRow("2800");
            ledger->Accounts().GetRow(row, equity);
            // The 1476.32 is made of the 526.32 of the USD cash and 950.00 for the rest. Without
            // it the opening balances would not add up and the imbalance question would appear in
            // each of these cases.
            equity.SetFieldText(51, "-1476.32");
            ledger->Accounts().GetRows().SetRow(row, equity);
        }
        ledger->kind->RecheckAccounting();
        msgMgr->SetShowDialogs(false);
        // The imbalance and the missing account are planted after the recheck, just before the
        // command runs, so that it meets them as set here.
        if (c.setup == Imbalance) Base().DifferenzaDareAvere = "5.00";
        if (c.setup == FxAccountMissing) Base().ContoPerditeDiCambio.Clear();
        const int before = ledger->Transactions().RowCount();
        // The host keeps its list of boxes across the cases, so each case compares with the count
        // at its own start.
        const size_t boxes = ui.host.MessageBoxes().size();
        // Both questions are answered No, which must leave the transactions as they were. The
        // notice that there is no difference offers nothing to choose, so it gets OK.
        if (*c.said != '\0')
            ui.host.AnswerMessageBox(c.setup == NoDifference ? pl::IDOK : pl::IDNO);
        if (c.setup == Fine) ui.host.PressInDialog(4020, pl::IDOK);
        if (c.setup == DateCancelled) ui.host.PressInDialog(4020, pl::IDCANCEL);
        Find(9030).handler();
        if (*c.said != '\0') {
            ASSERT_EQ(ui.host.MessageBoxes().size(), boxes + 1) << c.setup;
            EXPECT_EQ(ui.host.MessageBoxes().back().text, c.said);
        } else {
            EXPECT_EQ(ui.host.MessageBoxes().size(), boxes) << c.setup;
        }
        EXPECT_EQ(ledger->Transactions().RowCount() > before, c.added) << c.setup;
        // The window moves to the transactions before the date is asked, so a cancelled date
        // leaves them shown although nothing was added.
        ASSERT_EQ(!window->shown.empty(), c.shown) << c.setup;
        if (!c.shown) continue;
        EXPECT_EQ(window->shown.back().tableId, 103);
        // The old row count is also the index just after the old rows, which is where the first
        // new transaction goes.
        EXPECT_EQ(window->shown.back().row, before);
    }
}

TEST_F(Commands, AMergedLockedRowLeavesThisDocumentsLockValid) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "50"}});
    // The lock reaches to 20250228 and covers the stored row of 20250201. The other document's row
    // is dated 20250203, inside the locked period, so its date alone would not keep it out of the
    // check.
    ASSERT_TRUE(ApplyTransactionLock(Base(), ledger->Transactions(), "20250228", 52, 0));
    const TipoRiga theirs = DoubleEntryLedger::Row({{10, "20250203"},
                                                    {50, "1000"},
                                                    {51, "3000"},
                                                    {52, "9"},
                                                    {13, "7"},
                                                    {14, "abcdef"},
                                                    {48, "9"},
                                                    {49, "123"}});
    TipoRiga merged = theirs;
    merged.SetProtection(2);
    // Clearing the foreign lock values and the protection makes the row an ordinary unlocked one,
    // which the check of this document's chain then leaves aside.
    ASSERT_TRUE(ledger->kind->MergeRow(&ledger->Transactions(), &merged));
    ledger->Transactions().GetRows().AddRow(merged);
    EXPECT_TRUE(VerifyTransactionLock(Base(), ledger->Transactions()));
    // Taken over as it came, the other document's lock values break this chain.
    TipoRiga kept = theirs;
    // This copy starts from the same row but skips MergeRow, so it keeps protection 2 and the
    // foreign values. The failed check below shows that the clearing is what keeps the lock valid.
    kept.SetProtection(2);
    ledger->Transactions().GetRows().AddRow(kept);
    EXPECT_FALSE(VerifyTransactionLock(Base(), ledger->Transactions()));
}
