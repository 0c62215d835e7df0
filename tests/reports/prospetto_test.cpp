// External reports: definitions read from their own file, accounts grouped under their rows,
// the options, the balance reports into table 151 and the report dialog.
#include "reports/prospetto.h"

#include "accounting/kindregistry.h"
#include "accounting/tableids.h"
#include "documents/kelcartmgr.h"
#include "documents/storiaundo.h"
#include "platform/res.h"
#include "reportfixture.h"
#include "reports/contprosp1.h"
#include "reports/dlgcd_prospetto.h"
#include "reports/totaliperiodo.h"
#include "support/recordingview.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"

namespace {

enum : int { kGroup = 10, kAccount = 11, kGr = 14, kGr1 = 15, kTotOnly = 18, kKeepRow = 19 };

class ReportKinds : public KindRegistry {
public:
    ReportKinds() {
        RegisterDoubleEntryKinds(*this);
        RegisterReportKinds(*this);
    }
};

class ExternalReport : public ReportTest {
protected:
    ExternalReport() { manager->SetKindMaker(&kinds); }
    ~ExternalReport() override {
        if (ledger) ledger->doc.SetMainWindow(nullptr);
        manager->DeleteAll();
    }

    // A definition file of the rows given as {GROUP, GR, TOTONLY, KEEPROW}.
    std::string SaveDefinition(const std::string& name, std::vector<std::vector<const char*>> rows,
                               CartellaAppDes type = CartellaAppDes(100, 500, 100)) {
        KelCartella* doc = manager->NewDocument(type);
        EXPECT_NE(doc, nullptr);
        if (doc == nullptr) return {};
        if (KDTabDati* table = doc->FindTable(kIdReportDefinitions);
            table != nullptr && type.number == 500) {
            table->GetRows().RemoveAll();
            for (const auto& r : rows)
                table->GetRows().AddRow(DoubleEntryLedger::Row(
                    {{kGroup, r[0]}, {12, r[0]}, {kGr, r[1]}, {kTotOnly, r[2]}, {kKeepRow, r[3]}}));
        }
        const std::string path = dir.File(name);
        EXPECT_TRUE(doc->SaveToFile(CStringA(path)));
        manager->Close(doc);
        return path;
    }

    // Accounts 1000 and 2000 in A (only totals), 1100 idle in A, 3000 moved but in the unknown
    // Z, 4000 idle in Z, cost centre .10 moved in Z.
    void GroupedLedger() {
        Open(100);
        const struct {
            const char *account, *grouping;
        } groupings[] = {{"1000", "A"}, {"2000", "A"}, {"1100", "A"},
                         {"3000", "Z"}, {"4000", "Z"}, {".10", "Z"}};
        for (const auto& g : groupings) {
            TipoRiga row;
            const int at = Kind().FindAccountRow(g.account);
            ledger->Accounts().GetRow(at, row);
            row.SetFieldText(kGr1, g.grouping);
            ASSERT_TRUE(ledger->Accounts().SetRow(at, row));
        }
        ledger->AddStoredTransaction(
            {{10, "20250110"}, {50, "1000"}, {51, "3000"}, {52, "50"}, {20, "10"}});
        Recheck();
    }

    ProspettoParam Param(const std::string& path) {
        ProspettoParam param;
        param.fileName = CStringA(path);
        param.NcdCampoConti = kGr1;
        return param;
    }

    // Runs the report as the command server does: into a fresh table 151.
    bool Run(const ProspettoParam& param) {
        KDTabDati* report = MakeReportTable(Kind());
        CStringA slip;
        return report != nullptr && Kind().GetCartella() != nullptr &&
               GetServiziReportContDoppia()->RunExternalReport(Kind(), param, slip) ==
                   EsitoProspetto::Built;
    }

    // GROUP or ACCOUNT, GR, BALANCE and the keep mark of every row of table 151.
    std::vector<std::string> Report() {
        std::vector<std::string> out;
        const KDTabDati* report = ledger->doc.FindTable(151);
        if (report == nullptr) return out;
        for (int r = 0; r < report->RowCount(); ++r) {
            auto cell = [&](int f) { return DoubleEntryLedger::Cell(*report, r, f); };
            out.push_back(cell(kGroup) + cell(kAccount) + "," + cell(kGr) + "," + cell(25) + "," +
                          cell(kKeepRow));
        }
        return out;
    }

    TempDir dir;
    ReportKinds kinds;
    ScopedInstall<KelCartMgr> manager;
};

TEST_F(ExternalReport, HiddenAccountsCountInTheirRowAndUnusedRowsGo) {
    GroupedLedger();
    const std::string path =
        SaveDefinition("def.ac2", {{"A", "C", "1", ""}, {"B", "", "", "1"}, {"C", "", "", ""}});
    ASSERT_TRUE(Run(Param(path)));
    // A holds 1000 and 2000, hidden; C would receive A's total but holds no account.
    EXPECT_EQ(Report(), (std::vector<std::string>{"A,C,750.00,1", "B,,,1"}));
    // Accounts with a balance or movements but no row to go under are said, once each: those
    // without a grouping and 3000 under the unknown Z; idle accounts and cost centres never.
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"[Row 2,Column 1] \"1010\" Account without grouping",
                                        "[Row 4,Column 1] \"1200\" Account without grouping",
                                        "[Row 7,Column 1] \"2800\" Account without grouping",
                                        "[Row 8,Column 1] \"3000\" Account without grouping"}));
    EXPECT_EQ(ledger->doc.FindTable(151)->GetReportBaseId(), kIdAccounts);
    EXPECT_EQ(manager->Count(), 0);  // the definition the run opened is closed again
}

TEST_F(ExternalReport, OptionsDecideWhichAccountsAreTakenAndShown) {
    GroupedLedger();
    const std::string path = SaveDefinition("def.ac2", {{"A", "", "", ""}});
    ProspettoParam param = Param(path);
    param.OpzioneSegnalaMancaRagr = 0;
    ASSERT_TRUE(Run(param));
    EXPECT_EQ(Report(),
              (std::vector<std::string>{"1000,A,1050.00,1", "2000,A,-300.00,1", "A,,750.00,1"}));
    EXPECT_TRUE(Said().empty());
    param.OpzioneSenzaMovimento = 1;  // the idle 1100 too
    ASSERT_TRUE(Run(param));
    EXPECT_EQ(Report(), (std::vector<std::string>{"1000,A,1050.00,1", "1100,A,,1",
                                                  "2000,A,-300.00,1", "A,,750.00,1"}));
    param.OpzioneSoloTotali = 1;
    ASSERT_TRUE(Run(param));
    EXPECT_EQ(Report(), (std::vector<std::string>{"A,,750.00,1"}));
}

TEST_F(ExternalReport, AMissingDefinitionIsSaidAndOneMovedWithItsDocumentIsFound) {
    GroupedLedger();
    EXPECT_FALSE(Run(Param(dir.File("missing.ac2"))));
    EXPECT_EQ(Said(),
              (std::vector<std::string>{"\"" + dir.File("missing.ac2") + "\" Report not found"}));
    EXPECT_TRUE(Report().empty());

    // Saved beside the ledger, named with a folder that no longer exists.
    SaveDefinition("def.ac2", {{"A", "", "", ""}});
    ASSERT_TRUE(ledger->doc.SaveToFile(CStringA(dir.File("books.ac2"))));
    ForgetMessages();
    EXPECT_TRUE(Run(Param("/nowhere/def.ac2")));
    EXPECT_FALSE(Report().empty());
}

TEST_F(ExternalReport, AFileOfAnotherKindIsNoReportAndAnOpenDefinitionStaysOpen) {
    GroupedLedger();
    const std::string books = SaveDefinition("books.ac2", {}, CartellaAppDes(100, 100, 100));
    EXPECT_FALSE(Run(Param(books)));
    EXPECT_EQ(Said(), (std::vector<std::string>{"\"" + books + "\" File is not a report"}));
    EXPECT_EQ(manager->Count(), 0);

    const std::string path = SaveDefinition("def.ac2", {{"A", "", "", ""}});
    bool wasOpen = false;
    KelCartella* open = manager->OpenFile(CStringA(path), &wasOpen, true);
    ASSERT_NE(open, nullptr);
    EXPECT_TRUE(Run(Param(path)));
    EXPECT_EQ(manager->Count(), 1);
    EXPECT_EQ(manager->FindByPath(CStringA(path), false), open);
}

TEST_F(ExternalReport, ByClassesPutsTheAccountsAboveTheirClassRow) {
    GroupedLedger();
    BalanceByClasses(Kind());
    const std::vector<std::string> rows = Report();
    auto at = [&](const std::string& start) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].rfind(start, 0) == 0) return static_cast<int>(i);
        return -1;
    };
    // Assets, in table order, then their class row; the idle 1100 is not there.
    EXPECT_EQ(at("1000,1,"), 0);
    EXPECT_EQ(at("1010,1,"), 1);
    EXPECT_EQ(at("1200,1,"), 2);
    EXPECT_EQ(at("1,"), 3);
    EXPECT_EQ(at("1100,"), -1);
    EXPECT_LT(at("2000,2,"), at("2800,2,"));
    EXPECT_EQ(at("2800,2,") + 1, at("2,"));
    EXPECT_EQ(at("3000,4,") + 1, at("4,"));
    EXPECT_EQ(at("4000,"), -1);
    EXPECT_EQ(rows[static_cast<std::size_t>(at("1,"))].substr(0, 10), "1,01,1800.");
}

TEST_F(ExternalReport, WithBalanceKeepsOpeningsMovementsAndHeadings) {
    GroupedLedger();
    ledger->Accounts().GetRows().AddRow(DoubleEntryLedger::Row({{12, "Heading"}}));
    AccountsWithBalance(Kind());
    const std::vector<std::string> rows = Report();
    auto has = [&](const std::string& start) {
        for (const std::string& r : rows)
            if (r.rfind(start, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("1000,"));  // opening and movements
    EXPECT_TRUE(has("1200,"));  // opening only
    EXPECT_TRUE(has("3000,"));  // movements only
    EXPECT_TRUE(has(".10,"));   // a moved cost centre
    EXPECT_FALSE(has("1100,"));
    EXPECT_FALSE(has("4100,"));
    EXPECT_TRUE(has(",,,"));  // the heading, which has neither group nor account
    const KDTabDati* report = ledger->doc.FindTable(151);
    TipoRiga first;
    report->GetRow(0, first);
    EXPECT_EQ(first.GetProtection(), 1);
    EXPECT_EQ(first.GetOriginalRow(), Kind().FindAccountRow("1000"));
}

// The report command with its dialog over a main window.
class ReportDialog : public ExternalReport {
protected:
    void OpenWithWindow() {
        GroupedLedger();
        window = std::make_unique<RecordingWindow>(&ledger->doc);
        winMgr->AddWindow(window.get());
        ledger->doc.SetMainWindow(window.get());
    }
    ~ReportDialog() override {
        if (window) winMgr->RemoveWindow(window.get());
    }
    static std::vector<std::string> Files(pl::TDialog& dialog) {
        std::vector<std::string> out;
        const pl::TControl* files = dialog.GetControl(DlgCD_Prospetto::kReportFile);
        for (int i = 0; i < files->GetCount(); ++i) out.push_back(files->GetString(i));
        return out;
    }
    std::string Stored(const char* section, const char* key) {
        CStringA value;
        ledger->doc.GetBasicTable()->GetRows().GetParameter(value, "PROSPETTI", section, key);
        return value.CStr();
    }

    ScopedInstall<KelWinMgr> winMgr;
    std::unique_ptr<RecordingWindow> window;
};

TEST_F(ReportDialog, AddTwiceRemoveTheMiddleAndCalculateAsOneStep) {
    OpenWithWindow();
    // New reports group by GR: the chart's current assets are under 11.
    const std::string path = SaveDefinition("def.ac2", {{"11", "", "", ""}});
    ledger->doc.GetUndoHistory()->SetMaxLevels(10);
    const int steps = ledger->doc.GetUndoHistory()->CountUndo();
    std::vector<std::string> afterAdds, afterRemove;
    ui.host.ScriptDialog(DlgCD_Prospetto::kTemplateId, [&](pl::TDialog& dialog) {
        // No report yet: the defaults show as report 0.
        EXPECT_TRUE(Files(dialog).empty());
        EXPECT_TRUE(IsCheckBoxChecked(dialog.GetControl(DlgCD_Prospetto::kSignalMissing)));
        dialog.GetControl(DlgCD_Prospetto::kReportFile)->UserSetText("one.ac2");
        dialog.Press(DlgCD_Prospetto::kAdd);
        dialog.GetControl(DlgCD_Prospetto::kReportFile)->UserSetText("two.ac2");
        dialog.Press(DlgCD_Prospetto::kAdd);
        dialog.GetControl(DlgCD_Prospetto::kReportFile)->UserSetText(path);
        afterAdds = Files(dialog);
        dialog.GetControl(DlgCD_Prospetto::kReportFile)->UserSelect(1);
        dialog.Press(DlgCD_Prospetto::kRemove);
        afterRemove = Files(dialog);
        dialog.GetControl(DlgCD_Prospetto::kReportFile)->UserSelect(1);
        dialog.Press(1);
    });
    Kind().EditExternalReport();
    EXPECT_EQ(afterAdds, (std::vector<std::string>{"one.ac2", "two.ac2", " "}));
    EXPECT_EQ(afterRemove, (std::vector<std::string>{"one.ac2", path}));
    EXPECT_EQ(Stored("1", "FileName"), path);
    EXPECT_EQ(Stored("2", "InUse"), "");
    EXPECT_EQ(Stored("COMUNE", "IndexScelta"), "1");
    EXPECT_EQ(Stored("1", "NcdCampoConti"), "14");
    EXPECT_EQ(Stored("1", "OpzioneSegnalaMancaRagr"), "1");
    // The current report ran and is shown.
    EXPECT_EQ(Report().back(), "11,,1800.00,1");
    ASSERT_FALSE(window->shown.empty());
    EXPECT_EQ(window->shown.back().tableId, 151);

    StoriaUndo& history = *ledger->doc.GetUndoHistory();
    ASSERT_EQ(history.CountUndo(), steps + 1);
    EXPECT_EQ(history.GetUndoOp()->GetName(), 5231);
    ASSERT_TRUE(history.Undo(&ledger->Accounts()));
    EXPECT_EQ(Stored("0", "InUse"), "");
    EXPECT_EQ(Stored("1", "FileName"), "");
}

// A definition that checks itself: assets and liabilities add into CHECK, and so should the
// result, so that CHECK is 0. The chart's assets are 1,800.00 (openings of 1,750.00 and the
// sale's 50.00), its liabilities -1,750.00 and its result -50.00. A result that adds into ZZ,
// a row the definition lacks, leaves CHECK at 50.00; liabilities written twice take every
// account under the first and print the second empty. Each is told, naming the group, as the
// accounts table tells it, whether accounts without grouping are signalled or not.
TEST_F(ReportDialog, AGrThatNamesNoRowAndAGroupWrittenTwiceAreTold) {
    OpenWithWindow();
    struct Case {
        const char* name;
        std::vector<std::vector<const char*>> rows;  // GROUP, GR, TOTONLY, KEEPROW
        bool signal;
        std::vector<std::string> said;
        std::vector<std::string> report;
    };
    const Case cases[] = {
        {"sound",
         {{"11", "CHECK", "1", ""},
          {"21", "CHECK", "1", ""},
          {"31", "CHECK", "1", ""},
          {"CHECK", "", "", "1"}},
         true,
         {},
         {"11,CHECK,1800.00,1", "21,CHECK,-1750.00,1", "31,CHECK,-50.00,1", "CHECK,,,1"}},
        {"result into ZZ",
         {{"11", "CHECK", "1", ""},
          {"21", "CHECK", "1", ""},
          {"31", "ZZ", "1", ""},
          {"CHECK", "", "", "1"}},
         true,
         {"\"ZZ\" Group not found"},
         {"11,CHECK,1800.00,1", "21,CHECK,-1750.00,1", "31,ZZ,-50.00,1", "CHECK,,50.00,1"}},
        {"liabilities twice",
         {{"11", "CHECK", "1", ""},
          {"21", "CHECK", "1", ""},
          {"31", "CHECK", "1", ""},
          {"21", "CHECK", "", "1"},
          {"CHECK", "", "", "1"}},
         false,
         {"\"21\" Group already exists"},
         {"11,CHECK,1800.00,1", "21,CHECK,-1750.00,1", "31,CHECK,-50.00,1", "21,CHECK,,1",
          "CHECK,,,1"}},
    };
    for (const Case& c : cases) {
        const std::string path = SaveDefinition(std::string(c.name) + ".ac2", c.rows);
        ui.host.ScriptDialog(DlgCD_Prospetto::kTemplateId, [&](pl::TDialog& dialog) {
            dialog.GetControl(DlgCD_Prospetto::kReportFile)->UserSetText(path);
            dialog.CheckDlgButton(DlgCD_Prospetto::kSignalMissing,
                                  c.signal ? pl::BST_CHECKED : pl::BST_UNCHECKED);
            dialog.Press(1);
        });
        ForgetMessages();
        Kind().EditExternalReport();
        EXPECT_EQ(Said(), c.said) << c.name;
        EXPECT_EQ(Report(), c.report) << c.name;
    }
}

// A report file typed with a character the program cannot keep is refused by each way that
// would store it (another report chosen, Add, Calculate), the typed text left on view with the
// report it was typed for; it is never stored with '?' in the character's place. A file chosen
// with Browse takes its place, and Calculate then stores it and runs the report.
TEST_F(ReportDialog, AFileNameWithACharacterTheProgramCannotKeepIsRefusedNeverStored) {
    OpenWithWindow();
    const std::string path = SaveDefinition("def.ac2", {{"11", "", "", ""}});
    std::vector<int> shown;
    std::vector<std::string> texts;
    bool ended = true;
    ui.host.ScriptDialog(DlgCD_Prospetto::kTemplateId, [&](pl::TDialog& dialog) {
        pl::TControl* files = dialog.GetControl(DlgCD_Prospetto::kReportFile);
        files->UserSetText("one.ac2");
        dialog.Press(DlgCD_Prospetto::kAdd);
        EXPECT_TRUE(files->UserType("\u0141\u00f3d\u017a.ac2"));
        files->UserSelect(0);
        shown.push_back(static_cast<DlgCD_Prospetto&>(dialog).GetCurrentIndex());
        texts.push_back(files->GetText());
        dialog.Press(DlgCD_Prospetto::kAdd);
        shown.push_back(files->GetCount());
        dialog.Press(pl::IDOK);
        ended = dialog.HasEnded();
        texts.push_back(files->GetText());
        dialog.Press(DlgCD_Prospetto::kBrowse);
        dialog.Press(pl::IDOK);
    });
    for (int i = 0; i < 3; ++i) ui.host.AnswerMessageBox(pl::IDOK);
    ui.host.AnswerFileDialog(pl::IDOK, path);
    Kind().EditExternalReport();
    EXPECT_EQ(shown, (std::vector<int>{1, 2}));
    EXPECT_EQ(texts, (std::vector<std::string>{"?\xF3"
                                               "d?.ac2",
                                               "?\xF3"
                                               "d?.ac2"}));
    EXPECT_FALSE(ended);
    ASSERT_EQ(ui.host.MessageBoxes().size(), 3u);
    for (const auto& box : ui.host.MessageBoxes())
        EXPECT_NE(box.text.find("The text holds a character the program cannot keep"),
                  std::string::npos)
            << box.text;
    EXPECT_EQ(Stored("0", "FileName"), "one.ac2");
    EXPECT_EQ(Stored("1", "FileName"), path);
    EXPECT_EQ(Stored("2", "InUse"), "");
    EXPECT_EQ(Report().back(), "11,,1800.00,1");
}

TEST_F(ReportDialog, ALongFileNameIsKeptWhole) {
    OpenWithWindow();
    const std::string name = "/" + std::string(300, 'r') + ".ac2";
    ui.host.ScriptDialog(DlgCD_Prospetto::kTemplateId, [&](pl::TDialog& dialog) {
        dialog.GetControl(DlgCD_Prospetto::kReportFile)->UserSetText(name);
        dialog.Press(1);
    });
    Kind().EditExternalReport();
    EXPECT_EQ(Stored("0", "FileName"), name);
    EXPECT_EQ(Said(), (std::vector<std::string>{"\"" + name + "\" Report not found"}));
}

// The dialog and the kind's menu share a number; each is found by its own type.
TEST(ReportResources, TheDialogAndTheMenuOfOneNumberAreBothThere) {
    const pl::ResModule* program = pl::ProgramModule();
    ASSERT_NE(program, nullptr);
    const pl::ResEntry* dialog = program->Find(pl::RT_DIALOG, DlgCD_Prospetto::kTemplateId);
    const pl::ResEntry* menu = program->Find(pl::RT_MENU, DlgCD_Prospetto::kTemplateId);
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(dialog->offset, menu->offset);
}

TEST_F(ReportDialog, CancelStoresNothing) {
    OpenWithWindow();
    ui.host.ScriptDialog(DlgCD_Prospetto::kTemplateId, [](pl::TDialog& dialog) {
        dialog.Press(DlgCD_Prospetto::kAdd);
        dialog.Press(2);
    });
    Kind().EditExternalReport();
    EXPECT_EQ(Stored("0", "InUse"), "");
    EXPECT_TRUE(window->shown.empty());
}

}  // namespace
