// The double-entry menu commands and enablers, the command-server commands, the statistics
// lines and merging.
#include "doubleentry/contdoppiabase.h"

#include "base/dlgavvisamessaggi.h"
#include "base/dlgdateperiodo.h"
#include "base/md5hex.h"
#include "base/msgmgr.h"
#include "base/paramdde.h"
#include "documents/kelaction.h"
#include "doubleentry/servizireport.h"
#include "platform/menu.h"
#include "platform/res.h"
#include "platform/scopedinstall.h"
#include "support/doubleentryledger.h"
#include "support/programstrings.h"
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
#include <string>
#include <vector>

namespace {

// A window whose current table the test chooses.
class Window : public RecordingWindow {
public:
    using RecordingWindow::RecordingWindow;
    KelDataUnit* GetCurrentDataUnit() const override { return current; }
    KelDataUnit* current = nullptr;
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
    bool BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) override {
        const DatiBaseConta& d = kind.GetDatiBase();
        cards.push_back({account.CStr(), d.campoSortCorrente, d.soloPeriodoCorrente != 0});
        return true;
    }
    bool ShowAccountCard(ContDoppiaBase&, const CStringA&) override { return false; }
    bool CalculatePeriodTotals(ContDoppiaBase&, const CStringA&, const CStringA&) override { return true; }
    bool RunCommand(ContDoppiaBase&, int id) override {
        commands.push_back(id);
        return true;
    }
    bool RunExternalReport(ContDoppiaBase&, const ProspettoParam& p) override {
        report = p;
        return true;
    }
    std::vector<Card> cards;
    std::vector<int> commands;
    ProspettoParam report;
};

class Commands : public ::testing::Test {
protected:
    Commands() { previous = SetServiziReportContDoppia(&reports); }
    void Open(int number) {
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
        SetServiziReportContDoppia(previous);
        if (window != nullptr) winMgr->RemoveWindow(window.get());
    }
    KindCommand Find(int id) {
        KindCommand command;
        command.id = id;
        EXPECT_TRUE(ledger->kind->Find(command)) << id;
        return command;
    }
    bool Enabled(int id) {
        KindCommand command = Find(id);
        if (!command.enabler) return true;
        pl::TCommandEnabler ce(id);
        command.enabler(ce);
        return ce.IsEnabled();
    }
    DatiBaseConta& Base() { return ledger->kind->GetDatiBase(); }

    ProgramStrings strings;
    ScopedInstall<MsgMgr> msgMgr;
    ScopedInstall<StackNotifyChange> changeGuard;
    ScopedInstall<KelDataViewMgr> viewMgr;
    ScopedInstall<KelWinMgr> winMgr;
    ScriptedUi ui;
    RecordingReports reports;
    ServiziReportContDoppia* previous = nullptr;
    std::unique_ptr<DoubleEntryLedger> ledger;
    std::unique_ptr<Window> window;
};

}  // namespace

TEST_F(Commands, EveryCommandRoutesAndTheReportCommandsGoToTheReports) {
    Open(110);
    for (int id : {9010, 9006, 9032, 9012, 9011, 2235, 9030, 5010, 9043, 9042, 5015, 5002, 5004, 2258,
                   2259, 5000, 5001, 9024, 5014, 5012, 9005, 5003}) {
        KindCommand command = Find(id);
        EXPECT_TRUE(static_cast<bool>(command.handler)) << id;
    }
    for (int id : {9006, 9032, 9012, 9011, 9043, 9042, 5015, 9024}) Find(id).handler();
    EXPECT_EQ(reports.commands, (std::vector<int>{9006, 9032, 9012, 9011, 9043, 9042, 5015, 9024}));
    KindCommand unknown;
    unknown.id = 4711;
    EXPECT_FALSE(ledger->kind->Find(unknown));
}

TEST_F(Commands, TheTwoMenusCarryTheirTitlesAndOnlyCommandsTheKindAnswers) {
    Open(130);
    std::vector<int> ids;
    for (int index = 0; index < 2; ++index) {
        std::unique_ptr<pl::TMenu> menu = pl::TMenu::Load(ledger->kind->GetMenuId(index), pl::ProgramModule());
        ASSERT_NE(menu, nullptr) << index;
        ASSERT_EQ(menu->GetMenuItemCount(), 1) << index;
        ASSERT_TRUE(menu->Item(0).IsPopup()) << index;
        EXPECT_EQ(menu->Item(0).text, LoadResString(ledger->kind->GetMenuTitleId(index)).CStr()) << index;
        const pl::TMenu& popup = *menu->Item(0).popup;
        for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
            if (popup.Item(i).IsSeparator()) continue;
            const int id = popup.Item(i).id;
            EXPECT_TRUE(static_cast<bool>(Find(id).handler)) << id;
            ids.push_back(id);
        }
    }
    EXPECT_EQ(ledger->kind->GetMenuId(2), 0);
    // Every command of the kind is on one of its menus but the conversion, which the main menu offers.
    ids.push_back(2235);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int>{2235, 2258, 2259, 5000, 5001, 5002, 5003, 5004, 5010, 5012, 5014,
                                     5015, 9005, 9006, 9010, 9011, 9012, 9024, 9030, 9032, 9042, 9043}));
}

TEST_F(Commands, EnablersFollowTheCurrentTableTheLockDateAndTheVariant) {
    Open(110);
    EXPECT_TRUE(Enabled(5004));
    window->current = &ledger->Accounts();
    EXPECT_FALSE(Enabled(5000));
    window->current = &ledger->Transactions();
    EXPECT_TRUE(Enabled(5000));
    EXPECT_FALSE(Enabled(5001));
    Base().DataMaxBloccoRegistrazioni = "20250301";
    EXPECT_TRUE(Enabled(5001));
    Open(100);
    EXPECT_FALSE(Enabled(5004));
}

TEST_F(Commands, ThePeriodProposalNeverWidensTheTransactionDates) {
    struct Caso {
        const char *storedStart, *storedEnd, *start, *end;
    };
    const Caso casi[] = {
        {"", "", "20250201", "20250901"},
        {"20250301", "20250601", "20250301", "20250601"},  // inside: kept
        {"20250101", "20251231", "20250201", "20250901"},  // outside: the transaction dates
    };
    for (const Caso& c : casi) {
        Open(100);
        ledger->AddStoredTransaction({{10, "20250901"}, {50, "1000"}, {51, "3000"}, {52, "5"}});
        ledger->AddStoredTransaction({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "5"}});
        ledger->doc.SetBasicValue(c.storedStart, "CONTADATIBASE", "PERIODO_BILANCIO", "DataInizio");
        ledger->doc.SetBasicValue(c.storedEnd, "CONTADATIBASE", "PERIODO_BILANCIO", "DataFine");
        std::string start, end;
        ui.host.ScriptDialog(DlgDatePeriodo::kTemplateId, [&](pl::TDialog& dialog) {
            auto& period = dynamic_cast<DlgDatePeriodo&>(dialog);
            start = period.GetStart().CStr();
            end = period.GetEnd().CStr();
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
    end.FormatDateLong();
    ColonnaList view;
    TipoColonna column;
    ledger->Accounts().GetViews().GetView(view, ledger->Accounts().GetColumnList().GetViewId());
    ASSERT_TRUE(view.GetColumn(33, column));
    EXPECT_EQ(column.GetHeader2(), end);
}

TEST_F(Commands, SearchForTheDifferenceFindsTheUncompensatedRow) {
    const TipoRiga first = DoubleEntryLedger::Row({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "50"}});
    const TipoRiga second = DoubleEntryLedger::Row({{10, "20250202"}, {50, "1100"}, {51, "3000"}, {52, "20"}});
    const TipoRiga oneSided = DoubleEntryLedger::Row({{10, "20250201"}, {50, "1200"}, {52, "7"}});
    struct Caso {
        bool withOneSided;
        const char* said;
    };
    for (const Caso& c : {Caso{false, "Difference not found"}, Caso{true, "\"7.00\" Difference found"}}) {
        Open(100);
        RigaList& rows = ledger->Transactions().GetRows();
        rows.RemoveAll();
        rows.AddRow(first);
        if (c.withOneSided) rows.AddRow(oneSided);
        rows.AddRow(second);
        ledger->kind->RecheckAccounting();  // the posting amounts, as the rows' hooks leave them
        const int before = msgMgr->GetMessageCount();
        ui.host.AnswerDialog(MsgMgr::WarningDialogId, DlgAvvisaMessaggi::kDontWarnResult);
        ledger->kind->SearchTransactionDifference();
        ASSERT_GT(msgMgr->GetMessageCount(), before);
        const std::string last = msgMgr->GetMessage(0)->text.CStr();
        EXPECT_NE(last.find(c.said), std::string::npos) << last;
        if (!c.withOneSided) continue;
        ASSERT_FALSE(window->shown.empty());
        EXPECT_EQ(window->shown.back().tableId, 103);
        EXPECT_EQ(window->shown.back().row, 1);
    }
}

TEST_F(Commands, AccountCardByTheServerKeepsTheSavedChoices) {
    Open(100);
    Base().schedaUna.PeriodoDataInizio = "20250105";
    Base().soloPeriodoCorrente = 1;
    ParamDDE whole("ACC_ACCOUNTCARD;books;1000;;;");
    EXPECT_TRUE(ledger->kind->ExecuteDdeCommand(&whole));
    EXPECT_TRUE(whole.IsDone());
    ParamDDE sorted("ACC_ACCOUNTCARD;books;1000;20250101;;description");
    EXPECT_TRUE(ledger->kind->ExecuteDdeCommand(&sorted));
    ASSERT_EQ(reports.cards.size(), 2u);
    EXPECT_EQ(reports.cards[0].sort, 10);
    EXPECT_FALSE(reports.cards[0].onlyPeriod);
    EXPECT_EQ(reports.cards[1].sort, 12);
    EXPECT_TRUE(reports.cards[1].onlyPeriod);
    EXPECT_EQ(Base().schedaUna.PeriodoDataInizio, "20250105");
    EXPECT_EQ(Base().soloPeriodoCorrente, 1);
}

TEST_F(Commands, ExternalReportOptionsAndWhatStaysNotDone) {
    Open(100);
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
    ledger->doc.SetMainWindow(nullptr);
    ParamDDE windowless("ACC_RECALCULATESIMPLE;books");
    EXPECT_FALSE(ledger->kind->ExecuteDdeCommand(&windowless));
    EXPECT_FALSE(windowless.IsDone());
}

TEST_F(Commands, RecheckByTheServerLeavesWhatItComputed) {
    Open(100);
    ledger->AddStoredTransaction({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "50"}});
    Base().DifferenzaDareAvere = "99.00";
    Base().DeveRicalcolareTutto = 1;
    ParamDDE all("ACC_RECALCULATEALL;books");
    EXPECT_TRUE(ledger->kind->ExecuteDdeCommand(&all));
    EXPECT_EQ(Base().DifferenzaDareAvere, "");
    EXPECT_EQ(Base().DeveRicalcolareTutto, 0);
}

TEST_F(Commands, InitialBalanceDigestFollowsTheAccountOrder) {
    auto digest = [&](bool swapped) {
        Open(100);
        if (swapped) {
            TipoRiga a, b;
            ledger->Accounts().GetRow(0, a);
            ledger->Accounts().GetRow(1, b);
            ledger->Accounts().GetRows().SetRow(0, b);
            ledger->Accounts().GetRows().SetRow(1, a);
        }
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
        return std::string("<none>");
    };
    const std::string plain = digest(false);
    EXPECT_EQ(plain.size(), 8u);
    EXPECT_NE(plain, "        ");
    EXPECT_NE(digest(true), plain);
}

TEST_F(Commands, MergedLockedRowsArriveUnlockedAndCurrencyFieldsGo) {
    Open(100);
    TipoRiga locked = DoubleEntryLedger::Row({{10, "20250201"}, {13, "1"}, {14, "abc"}, {48, "5"}, {49, "def"}});
    locked.SetProtection(2);
    EXPECT_TRUE(ledger->kind->MergeRow(&ledger->Transactions(), &locked));
    EXPECT_EQ(locked.GetProtection(), 0);
    CStringA text;
    for (int f : {13, 14, 48, 49}) {
        locked.GetFieldText(f, text);
        EXPECT_EQ(text, "") << f;
    }
    ledger->Accounts().GetRows().AddRow(DoubleEntryLedger::Row({{11, "9000"}, {50, "USD"}, {51, "10"}}));
    ledger->Transactions().GetRows().AddRow(
        DoubleEntryLedger::Row({{10, "20250201"}, {50, "1000"}, {51, "3000"}, {52, "5"}, {70, "USD"}, {71, "4.5"}}));
    EXPECT_TRUE(ledger->kind->MergeDocument(nullptr, false));
    const int last = ledger->Accounts().RowCount() - 1;
    EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Accounts(), last, 50), "");
    EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Accounts(), last, 51), "");
    const int tr = ledger->Transactions().RowCount() - 1;
    EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Transactions(), tr, 70), "");
    EXPECT_EQ(DoubleEntryLedger::Cell(ledger->Transactions(), tr, 71), "");
}
