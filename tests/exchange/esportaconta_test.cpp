// The accounting text export: the fields of each variant, empty rows and tables, the accounts
// file, failures that keep an earlier file, and the export dialog.
#include "exchange/esportaconta.h"

#include "base/dlgavvisamessaggi.h"
#include "doubleentry/servizireport.h"
#include "exchange/dlgcd_esportafile.h"
#include "exchangefixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

using Cells = DoubleEntryLedger::Cells;

// Open switches the message boxes off, yet a failing export below still raises a box with this
// template id, so its answer is queued before the call.
constexpr int kWarning = DlgAvvisaMessaggi::kTemplateId;

// Open has to run before Transactions, because it creates the ledger the helper fills. A further
// Open replaces that ledger, so a test that loops over variants sets its rows again on each pass.
class Export : public ExchangeTest {
protected:
    // The transactions table holding exactly these rows.
    void Transactions(const std::vector<Cells>& rows) {
        RigaList& list = ledger->Transactions().GetRows();
        // The tests compare whole files byte for byte, so a row left in the table would show up in
        // the result and break them.
        list.RemoveAll();
        // An empty set of cells still adds a row, one without values; the table stays empty only
        // when the list of rows itself is empty.
        for (const Cells& cells : rows) list.AddRow(DoubleEntryLedger::Row(cells));
    }
};

const Cells kFullRow = {{10, "20250110"}, {11, "D1"},  {12, "Rent"},  {50, "4200"},
                        {51, "1000"},     {52, "90.00"}, {26, "V1"},  {71, "100.00"},
                        {70, "USD"},      {72, "0.9"},  {20, ".10"},  {21, ",30"},
                        {22, ";40"}};

// Field 26 is written for variants 110, 130 and 150, and fields 71, 70 and 72 come before field 52
// from 120 on. So 120 and 140 share one line, and 130 and 150 another.
TEST_F(Export, TransactionLinesHoldTheFieldsOfTheVariant) {
    const struct {
        int variant;
        const char* line;
    } cases[] = {
        {100, "20250110\tD1\tRent\t4200\t1000\t90.00\t.10\t,30\t;40\r\n"},
        {110, "20250110\tD1\tRent\t4200\t1000\t90.00\tV1\t.10\t,30\t;40\r\n"},
        {120, "20250110\tD1\tRent\t4200\t1000\t100.00\tUSD\t0.9\t90.00\t.10\t,30\t;40\r\n"},
        {130, "20250110\tD1\tRent\t4200\t1000\t100.00\tUSD\t0.9\t90.00\tV1\t.10\t,30\t;40\r\n"},
        {140, "20250110\tD1\tRent\t4200\t1000\t100.00\tUSD\t0.9\t90.00\t.10\t,30\t;40\r\n"},
        {150, "20250110\tD1\tRent\t4200\t1000\t100.00\tUSD\t0.9\t90.00\tV1\t.10\t,30\t;40\r\n"},
    };
    for (const auto& c : cases) {
        Open(c.variant);
        Transactions({kFullRow, {}});
        const std::string path = dir.File("mov" + std::to_string(c.variant) + ".txt");
        ASSERT_TRUE(ExportTransactionsAsText(&Kind(), CStringA(path))) << c.variant;
        // A row without values is a line of TABs alone: one fewer than the fields.
        const std::string line = c.line;
        // Variant 100 writes 9 fields, so its empty row is 8 TABs; variant 130 writes 13, so it is
        // 12.
        const std::string empty = std::string(std::count(line.begin(), line.end(), '\t'), '\t') + "\r\n";
        EXPECT_EQ(ReadFileBytes(path), line + empty) << c.variant;
    }
}

TEST_F(Export, AnEmptyTableGivesAnEmptyFile) {
    Open(110);
    Transactions({});
    // With content already there, the empty result shows that the export replaces the file even
    // when it has no row to write.
    const std::string path = dir.Write("mov.txt", "older content");
    ASSERT_TRUE(ExportTransactionsAsText(&Kind(), CStringA(path)));
    EXPECT_EQ(ReadFileBytes(path), "");
}

TEST_F(Export, AccountsKeepGroupRowsAndTakeTheCurrencyBalanceWithCurrencies) {
    for (int variant : {100, 120}) {
        Open(variant);
        RigaList& rows = ledger->Accounts().GetRows();
        rows.RemoveAll();
        // Fields 25 and 52 hold different amounts, 750.00 and 800.00, so the file tells which of
        // them was taken. The currency is in small letters and has to come out that way.
        rows.AddRow(DoubleEntryLedger::Row({{11, "1000"}, {12, "Cash"}, {25, "750.00"}, {50, "usd"}, {52, "800.00"}}));
        // This row has its code in field 10 and nothing in field 11, the one written first, so its
        // line starts with a TAB.
        rows.AddRow(DoubleEntryLedger::Row({{10, "11"}, {12, "Current assets"}, {25, "750.00"}}));
        const std::string path = dir.File("accounts.txt");
        ASSERT_TRUE(ExportAccountsAsText(&Kind(), CStringA(path)));
        // In variant 120 the group row ends in two TABs: fields 52 and 50 are empty, and the
        // 750.00 of field 25 is not put in their place.
        EXPECT_EQ(ReadFileBytes(path), variant == 100
                                           ? "1000\tCash\t750.00\r\n\tCurrent assets\t750.00\r\n"
                                           : "1000\tCash\t800.00\tusd\r\n\tCurrent assets\t\t\r\n")
            << variant;
    }
}

// Cells are written as stored, without quoting: a TAB inside a text goes out as it is.
// A text holding the separator or a quote is quoted, its quotes doubled, as File > Export data
// writes it; any other cell goes as it is.
TEST_F(Export, TextsWithTheSeparatorOrAQuoteAreQuoted) {
    Open(100);
    // The 3 characters of "7" become 7: both quotes are doubled and a pair goes round the whole.
    // The comma and semicolon of the second row call for no quoting, as the separator is the TAB.
    Transactions({{{10, "20250110"}, {11, "\"7\""}, {12, "a\tb \"q\""}, {52, "5"}},
                  {{10, "20250111"}, {11, "D, 1; x"}, {12, "plain"}, {52, "6"}}});
    const std::string path = dir.File("mov.txt");
    ASSERT_TRUE(ExportTransactionsAsText(&Kind(), CStringA(path)));
    EXPECT_EQ(ReadFileBytes(path),
              "20250110\t\"\"\"7\"\"\"\t\"a\tb \"\"q\"\"\"\t\t\t5\t\t\t\r\n"
              "20250111\tD, 1; x\tplain\t\t\t6\t\t\t\r\n");
}

TEST_F(Export, AFileThatCannotBeWrittenSaysSoAndKeepsWhatWasThere) {
    Open(100);
    ui.host.AnswerDialog(kWarning, pl::IDOK);
    const std::string missing = dir.File("no/such/folder/mov.txt");
    EXPECT_FALSE(ExportTransactionsAsText(&Kind(), CStringA(missing)));
    // Open marks the messages there so far as seen, so comparing with a single text also proves
    // that the failure is told just once.
    EXPECT_EQ(Said(), std::vector<std::string>{"Error: saving to disk not possible"});
    // Open had switched the boxes off, so the failing export switched them on itself, and they
    // stay on.
    EXPECT_TRUE(msgMgr->GetShowDialogs());
    struct stat st;
    EXPECT_NE(stat(missing.c_str(), &st), 0);

    // A folder that takes no new file: the temporary file cannot be made, the old one stays.
    const std::string sub = dir.File("locked");
    ASSERT_EQ(mkdir(sub.c_str(), 0700), 0);
    const std::string kept = sub + "/mov.txt";
    FILE* f = fopen(kept.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("earlier", f);
    fclose(f);
    // The folder alone loses its write permission; the file in it keeps its own and could still be
    // opened for writing, so the refusal has to come from the folder.
    ASSERT_EQ(chmod(sub.c_str(), 0500), 0);
    if (access(sub.c_str(), W_OK) != 0) {  // not when the tests run with every right
        ui.host.AnswerDialog(kWarning, pl::IDOK);
        EXPECT_FALSE(ExportTransactionsAsText(&Kind(), CStringA(kept)));
        EXPECT_EQ(ReadFileBytes(kept), "earlier");
    }
    // The file could not be deleted from a folder without write permission, so the right comes
    // back whether or not the branch above ran.
    chmod(sub.c_str(), 0700);
}

// The reports' HTML archive, counted.
class CountingArchive : public ServiziReportContDoppia {
public:
    // The comma expression counts the call and then reports success, so the HTML test can expect
    // true from the export.
    bool ArchiveAsHtml(ContDoppiaBase&) override { return ++archives, true; }
    bool BuildAccountCard(ContDoppiaBase&, const CStringA&) override { return false; }
    bool ShowAccountCard(ContDoppiaBase&, const CStringA&) override { return false; }
    bool CalculatePeriodTotals(ContDoppiaBase&, const CStringA&, const CStringA&) override { return false; }
    int archives = 0;
};

class ExportDialog : public Export {
protected:
    static std::vector<std::string> Types(pl::TDialog& dialog) {
        return dialog.GetControl(DlgCD_EsportaFile::kTypes)->Items();
    }
    static std::string Text(pl::TDialog& dialog, int id) { return dialog.GetControl(id)->GetText(); }
    static bool Enabled(pl::TDialog& dialog, int id) { return dialog.GetControl(id)->IsWindowEnabled(); }

    // Declared before reports, which holds its address: members are destroyed in reverse order, so
    // the installation ends while the archive still exists.
    CountingArchive archive;
    ScopedInstall<ServiziReportContDoppia> reports{&archive};
};

TEST_F(ExportDialog, EachModeOffersItsTypeWithItsOwnFileName) {
    Open(100);
    ledger->doc.SetBasicValue("accounts.txt", "ESPORTACONTA", "TIPO201", "FILENAME");
    const std::string path = dir.File("out.txt");
    // The script runs only when ExportFile opens the dialog further down, so what it captures by
    // reference has to live until then.
    ui.host.ScriptDialog(DlgCD_EsportaFile::kTemplateId, [&](pl::TDialog& dialog) {
        // Transactions first, their type selected, no name stored for them yet.
        EXPECT_TRUE(IsCheckBoxChecked(dialog.GetControl(DlgCD_EsportaFile::kTransactions)));
        EXPECT_EQ(Types(dialog), std::vector<std::string>{"Transactions as text file (*.txt)"});
        EXPECT_EQ(dialog.GetControl(DlgCD_EsportaFile::kTypes)->GetSelIndex(), 0);
        EXPECT_EQ(Text(dialog, DlgCD_EsportaFile::kFileName), "");
        dialog.GetControl(DlgCD_EsportaFile::kAccounts)->UserClick();
        EXPECT_FALSE(IsCheckBoxChecked(dialog.GetControl(DlgCD_EsportaFile::kTransactions)));
        EXPECT_EQ(Types(dialog), std::vector<std::string>{"Accounts in text files (*.txt)"});
        EXPECT_EQ(Text(dialog, DlgCD_EsportaFile::kFileName), "accounts.txt");
        // The archive needs no name here: the name, its label and Browse go grey.
        dialog.GetControl(DlgCD_EsportaFile::kAccounting)->UserClick();
        EXPECT_EQ(Types(dialog), std::vector<std::string>{"Files in HTML format"});
        for (int id : {DlgCD_EsportaFile::kBrowse, DlgCD_EsportaFile::kFileName, DlgCD_EsportaFile::kFileLabel})
            EXPECT_FALSE(Enabled(dialog, id)) << id;
        dialog.GetControl(DlgCD_EsportaFile::kTransactions)->UserClick();
        for (int id : {DlgCD_EsportaFile::kBrowse, DlgCD_EsportaFile::kFileName, DlgCD_EsportaFile::kFileLabel})
            EXPECT_TRUE(Enabled(dialog, id)) << id;
        dialog.GetControl(DlgCD_EsportaFile::kFileName)->UserSetText(path);
        dialog.Press(pl::IDOK);
    });
    // Storing the accounts name above may have marked the document, so the flag is cleared to let
    // the later check speak for the export alone.
    ledger->doc.SetModified(false);
    Kind().ExportFile();
    EXPECT_EQ(Stored("ESPORTACONTA", "TIPO100", "FILENAME"), path);
    EXPECT_TRUE(ledger->doc.IsModified());
    EXPECT_FALSE(ReadFileBytes(path).empty());
}

TEST_F(ExportDialog, TheHtmlChoiceRunsTheArchive) {
    Open(110);
    ui.host.ScriptDialog(DlgCD_EsportaFile::kTemplateId, [&](pl::TDialog& dialog) {
        dialog.GetControl(DlgCD_EsportaFile::kAccounting)->UserClick();
        dialog.Press(pl::IDOK);
    });
    // No file name is typed in the script, and the HTML choice still has to succeed.
    EXPECT_TRUE(ExportAccountingFile(Kind()));
    EXPECT_EQ(archive.archives, 1);
}

TEST_F(ExportDialog, CancelWritesAndStoresNothingAndNoWindowMeansNoDialog) {
    Open(100);
    const std::string path = dir.File("out.txt");
    ui.host.ScriptDialog(DlgCD_EsportaFile::kTemplateId, [&](pl::TDialog& dialog) {
        dialog.GetControl(DlgCD_EsportaFile::kFileName)->UserSetText(path);
        dialog.Press(pl::IDCANCEL);
    });
    // Cleared first, so that a set flag after Cancel could come only from the export.
    ledger->doc.SetModified(false);
    EXPECT_FALSE(ExportAccountingFile(Kind()));
    EXPECT_EQ(Stored("ESPORTACONTA", "TIPO100", "FILENAME"), "");
    EXPECT_FALSE(ledger->doc.IsModified());
    struct stat st;
    EXPECT_NE(stat(path.c_str(), &st), 0);

    ledger->doc.SetMainWindow(nullptr);
    EXPECT_FALSE(ExportAccountingFile(Kind()));  // a dialog here would be unexpected
}

TEST_F(ExportDialog, BrowseOffersTheTypesFilterForSaving) {
    Open(100);
    const std::string chosen = dir.File("chosen.txt");
    std::string shown;
    ui.host.ScriptDialog(DlgCD_EsportaFile::kTemplateId, [&](pl::TDialog& dialog) {
        dialog.Press(DlgCD_EsportaFile::kBrowse);
        // The text is copied out while the dialog is open, and Cancel then ends it, since Browse
        // alone is tested.
        shown = Text(dialog, DlgCD_EsportaFile::kFileName);
        dialog.Press(pl::IDCANCEL);
    });
    ui.host.AnswerFileDialog(pl::IDOK, chosen);
    ExportAccountingFile(Kind());
    EXPECT_EQ(shown, chosen);
    ASSERT_EQ(ui.host.FileDialogs().size(), 1u);
    EXPECT_TRUE(ui.host.FileDialogs()[0].save);
    EXPECT_EQ(ui.host.FileDialogs()[0].filter, "Text (*.txt)|*.txt|All files (*.*)|*.*|");
}

}  // namespace
