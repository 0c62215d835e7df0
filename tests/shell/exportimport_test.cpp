// File › Export data, the HTML export, the archive and File › Import data in the program, with
// books open as a user has them: no export takes the place of an open book, and an import
// changes only what typing could change, keeping the figures as typing keeps them.
#include "base/msgmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "exchange/dlgcd_esportafile.h"
#include "platform/dialog.h"
#include "platform/frame.h"
#include "reports/dlgcd_archiviahtml.h"
#include "shell/shellapp.h"
#include "support/doubleentryledger.h"
#include "support/viewcolumn.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "view/dlgdatitabexport.h"
#include "view/dlgdatitabexporthtml.h"
#include "view/kdtview.h"
#include "view/kdtviewcommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace {

enum : int { kCmHtmlArchive = 2231, kCmExportToAccounting = 9043, kCmRecalculate = 2258 };
constexpr int kAccounts = 100;
constexpr int kPeriodView = 5;

class ExportImport : public ShellApp {
protected:
    // A book of the ledger's chart, saved at name.
    std::string WriteLedger(const std::string& name) {
        const std::string path = files.File(name);
        DoubleEntryLedger ledger(100);
        ledger.AddChartOfAccounts();
        ledger.doc.WriteBasicData();
        EXPECT_TRUE(SaveDocumentFile(ledger.doc, CStringA(path.c_str())));
        return path;
    }

    ContDoppiaBase* KindOf(const std::string& path) const {
        KelCartella* doc = GetCartMgr()->FindByPath(CStringA(path.c_str()), false);
        return doc != nullptr ? dynamic_cast<ContDoppiaBase*>(doc->GetAction()) : nullptr;
    }

    // The line of a text file for the view's columns, in their order, from values by field.
    static std::string LineFor(const KDTView& view, const std::map<int, std::string>& values) {
        std::string line;
        const ColonnaList& columns = view.GetColumns();
        TipoColonna col;
        for (int i = 0; columns.GetColumnAt(i, col); ++i) {
            if (i > 0) line += '\t';
            const auto found = values.find(col.GetFieldNumber());
            if (found != values.end()) line += found->second;
        }
        return line + "\r\n";
    }

    void AnswerTextDialog(const std::string& file, int format = 1) {
        ui.host.ScriptDialog(DlgDatiTabExport::kTemplateId, [=](pl::TDialog& d) {
            d.GetControl(DlgDatiTabExport::kFileName)->UserSetText(file);
            d.GetControl(DlgDatiTabExport::kFormat)->SetSelIndex(format - 1);
            d.Press(pl::IDOK);
        });
    }

    std::string LastMessage() const { return GetMsgMgr()->GetLast().CStr(); }
};

// Two books open, the second one's window in front: each way of writing a file out is pointed
// at the other book's file and at its own, and every one refuses, naming the file, before any
// question of writing over it.
TEST_F(ExportImport, NoExportWritesOverAnOpenBook) {
    const std::string other = WriteLedger("b.ac2");
    const std::string own = WriteLedger("a.ac2");
    Start({"/opt/kelmor/kelmor", other.c_str(), own.c_str()});
    ASSERT_EQ(GetCartMgr()->Count(), 2);
    KelDataWindow* window = WindowOf(own);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Client()->GetActiveMDIChild(), window->GetWindow());
    ASSERT_NE(window->ShowTable(kAccounts, -1, -1, -1), nullptr);
    const std::string otherBytes = ReadFileBytes(other), ownBytes = ReadFileBytes(own);

    struct Way {
        const char* name;
        std::function<void(const std::string&)> script;
        int command;
    };
    const Way ways[] = {
        {"export data", [this](const std::string& path) { AnswerTextDialog(path); },
         CmExportDataId},
        {"HTML export",
         [this](const std::string& path) {
             ui.host.ScriptDialog(DlgDatiTabExportHtml::kTemplateId, [=](pl::TDialog& d) {
                 d.GetControl(DlgDatiTabExportHtml::kFileName)->UserSetText(path);
                 d.Press(pl::IDOK);
             });
         },
         CmExportHtmlId},
        {"HTML archive",
         [this](const std::string& path) {
             ui.host.ScriptDialog(DlgCD_ArchiviaHtml::kTemplateId, [=](pl::TDialog& d) {
                 d.GetControl(DlgCD_ArchiviaHtml::kFileName)->UserSetText(path);
                 d.Press(pl::IDOK);
             });
         },
         kCmHtmlArchive},
        {"accounts as text",
         [this](const std::string& path) {
             ui.host.ScriptDialog(DlgCD_EsportaFile::kTemplateId, [=](pl::TDialog& d) {
                 d.GetControl(DlgCD_EsportaFile::kAccounts)->UserClick();
                 d.GetControl(DlgCD_EsportaFile::kFileName)->UserSetText(path);
                 d.Press(pl::IDOK);
             });
         },
         kCmExportToAccounting},
    };
    for (const Way& way : ways) {
        for (const std::string& target : {other, own}) {
            way.script(target);
            // The refusal is a message box of its own; a "Rewrite?" question would go unanswered.
            ui.host.AnswerDialog(MsgMgr::WarningDialogId, pl::IDOK);
            EXPECT_TRUE(host.Command(way.command)) << way.name;
            host.Flush();
            const std::string said = LastMessage();
            EXPECT_NE(said.find(target), std::string::npos) << way.name << ": " << said;
            EXPECT_NE(said.find("File already loaded"), std::string::npos)
                << way.name << ": " << said;
            EXPECT_EQ(ReadFileBytes(other), otherBytes) << way.name;
            EXPECT_EQ(ReadFileBytes(own), ownBytes) << way.name;
        }
    }
}

// The Period view after Calculate period: a line that carries values for the calculated
// columns gives the new account only what typing could, and the import names what it left out.
TEST_F(ExportImport, ImportLeavesTheCalculatedColumnsToTheProgramAndSaysWhich) {
    const std::string path = WriteLedger("books.ac2");
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    KDTView* view = WindowOf(path)->ShowTable(kAccounts, kPeriodView, -1, -1);
    ASSERT_NE(view, nullptr);
    ASSERT_GE(ViewColumnOf(*view, conto::PeriodTotal), 0);
    KDTabDati& accounts = *KindOf(path)->GetAccountsTable();
    const int row = accounts.RowCount();
    const std::string file =
        files.Write("period.txt", LineFor(*view, {{conto::Account, "1111"},
                                                  {conto::Description, "Imported"},
                                                  {conto::PeriodDebit, "1.00"},
                                                  {conto::PeriodBalance, "100.00"},
                                                  {conto::PeriodTotal, "999.00"}}));
    AnswerTextDialog(file);
    ASSERT_TRUE(host.Command(CmImportDataId));
    ASSERT_EQ(accounts.RowCount(), row + 1);
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, conto::Account), "1111");
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, conto::Description), "Imported");
    for (int field : {conto::PeriodDebit, conto::PeriodBalance, conto::PeriodTotal})
        EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, field), "") << field;
    EXPECT_EQ(LastMessage(),
              "\"Period.Debit, Period.Balance, Period.Total\" Columns calculated by the "
              "program: not imported");
}

// An imported opening moves the balance as a typed one does, and a new opening typed later
// moves it to the new figure; F9 leaves nothing for Shift+F9 to put right.
TEST_F(ExportImport, AnImportedOpeningGivesTheBalanceAsTypingDoes) {
    const std::string path = WriteLedger("books.ac2");
    Start({"/opt/kelmor/kelmor", path.c_str()});
    GetMsgMgr()->SetShowDialogs(false);
    KDTView* view = WindowOf(path)->ShowTable(kAccounts, -1, -1, -1);
    ASSERT_NE(view, nullptr);
    ContDoppiaBase& kind = *KindOf(path);
    KDTabDati& accounts = *kind.GetAccountsTable();
    const int row = accounts.RowCount();
    const std::string file =
        files.Write("accounts.txt", LineFor(*view, {{conto::Account, "1111"},
                                                    {conto::Description, "Till"},
                                                    {conto::BClass, "1"},
                                                    {conto::Opening, "50.00"}}) +
                                        LineFor(*view, {{conto::Account, "1112"},
                                                        {conto::Description, "Safe"},
                                                        {conto::BClass, "1"},
                                                        {conto::Opening, "1.23"},
                                                        {conto::Balance, "7.00"}}));
    AnswerTextDialog(file);
    ASSERT_TRUE(host.Command(CmImportDataId));
    ASSERT_EQ(accounts.RowCount(), row + 2);
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, conto::Balance), "50.00");
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row + 1, conto::Balance), "1.23");
    ASSERT_TRUE(host.Command(kCmRecalculate));
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row, conto::Balance), "50.00");
    EXPECT_FALSE(kind.GetDatiBase().DeveRicalcolareTotali);
    EXPECT_FALSE(kind.GetDatiBase().DeveRicalcolareTutto);
    ASSERT_TRUE(
        view->SetCellTextAt(row + 1, ViewColumnOf(*view, conto::Opening), CStringA("1234.56")));
    EXPECT_EQ(DoubleEntryLedger::Cell(accounts, row + 1, conto::Balance), "1234.56");
}

}  // namespace
