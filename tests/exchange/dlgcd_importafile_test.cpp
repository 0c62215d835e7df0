// The import command: its dialog, the dispatch of each type to its importer, and the checks of
// the other document, which is closed again unless the user had it open.
#include "exchange/dlgcd_importafile.h"

#include "accounting/tableids.h"
#include "exchange/cd_importacambi.h"
#include "exchange/cd_importaconti.h"
#include "exchange/cd_importamovimenti.h"
#include "exchange/dlgcd_riprendicassa.h"
#include "exchangefixture.h"
#include "tables/kdtabdati.h"

namespace {

using D = DlgCD_ImportaFile;

class ImportDialog : public ExchangeTest {
protected:
    static std::vector<std::string> Types(pl::TDialog& dialog) { return dialog.GetControl(D::kTypes)->Items(); }
};

TEST_F(ImportDialog, RatesAreOfferedOnlyWhereTheKindHasARateTable) {
    // The expected result comes from each ledger's own GetExchangeRatesTable, not from its number,
    // so one script serves both the kinds with a rate table and those without.
    for (int variant : {100, 120, 140}) {
        Open(variant);
        const bool rates = Kind().GetExchangeRatesTable() != nullptr;
        // This only queues the script. It runs when ImportAccountingFile opens the dialog further
        // down, which is why it can capture rates and variant by reference.
        ui.host.ScriptDialog(D::kTemplateId, [&](pl::TDialog& dialog) {
            EXPECT_EQ((dialog.GetControl(D::kRates)->Attr.Style & pl::WS_VISIBLE) != 0, rates) << variant;
            EXPECT_TRUE(IsCheckBoxChecked(dialog.GetControl(D::kTransactions)));
            EXPECT_EQ(Types(dialog), (std::vector<std::string>{
                                         "Cash book (*.ac2)", "Double-entry accounting transactions (*.ac2)",
                                         "Double-entry accounting transactions (text file *.txt)",
                                         "Receipt/payment transactions (text file *.txt)"}));
            // The click is sent even where the radio button is hidden, which drives the fallback
            // path as well as the normal one.
            dialog.GetControl(D::kRates)->UserClick();
            // Without a rate table the rates choice falls back to the accounts.
            EXPECT_EQ(Types(dialog).front(), rates ? "Import exchange rate from double-entry (*.ac2)"
                                                   : "Double-entry accounts (*.ac2)")
                << variant;
            dialog.Press(pl::IDCANCEL);
        });
        // A cancelled dialog makes the command return false.
        EXPECT_FALSE(ImportAccountingFile(Kind()));
    }
}

TEST_F(ImportDialog, TheFileNameIsKeptPerTypeAndNoSelectionImportsNothing) {
    Open(100);
    // The names are stored under one section per list entry. TIPO201 belongs to the second
    // accounts entry, so selecting index 1 shows old.txt, while index 0 has nothing stored and
    // shows an empty name.
    ledger->doc.SetBasicValue("old.txt", "IMPORTACONTA", "TIPO201", "FILENAME");
    std::vector<std::string> seen;
    ui.host.ScriptDialog(D::kTemplateId, [&](pl::TDialog& dialog) {
        dialog.GetControl(D::kAccounts)->UserClick();
        EXPECT_EQ(dialog.GetControl(D::kTypes)->GetSelIndex(), -1);
        dialog.GetControl(D::kTypes)->UserSelect(1);
        seen.push_back(dialog.GetControl(D::kFileName)->GetText());
        dialog.GetControl(D::kTypes)->UserSelect(0);
        seen.push_back(dialog.GetControl(D::kFileName)->GetText());
        // A mode switch leaves no entry chosen and the name as it is.
        dialog.GetControl(D::kFileName)->UserSetText("typed.txt");
        dialog.GetControl(D::kTransactions)->UserClick();
        EXPECT_EQ(dialog.GetControl(D::kTypes)->GetSelIndex(), -1);
        // OK is pressed with no entry selected. The command then returns false, yet the typed name
        // is still written, under TIPO0.
        dialog.Press(pl::IDOK);
    });
    // SetBasicValue above may have marked the document as changed. Clearing the mark here means
    // the IsModified check at the end can only be met by what the command itself writes.
    ledger->doc.SetModified(false);
    EXPECT_FALSE(ImportAccountingFile(Kind()));
    EXPECT_EQ(seen, (std::vector<std::string>{"old.txt", ""}));
    EXPECT_EQ(Stored("IMPORTACONTA", "TIPO0", "FILENAME"), "typed.txt");
    EXPECT_TRUE(ledger->doc.IsModified());
}

TEST_F(ImportDialog, BrowseAsksForAnExistingFileOfTheType) {
    Open(100);
    const std::string file = dir.Write("mov.txt", "");
    std::string shown;
    ui.host.ScriptDialog(D::kTemplateId, [&](pl::TDialog& dialog) {
        dialog.GetControl(D::kTypes)->UserSelect(2);
        dialog.Press(D::kBrowse);
        shown = dialog.GetControl(D::kFileName)->GetText();
        dialog.Press(pl::IDCANCEL);
    });
    // The answer is queued after the script but before the command runs, so it is waiting when the
    // script presses Browse.
    ui.host.AnswerFileDialog(pl::IDOK, file);
    ImportAccountingFile(Kind());
    EXPECT_EQ(shown, file);
    // Exactly one file dialog may have opened, and it must be an open dialog, not a save dialog.
    // Its filter follows the selected entry: index 2 is a text type, so *.txt comes first.
    ASSERT_EQ(ui.host.FileDialogs().size(), 1u);
    EXPECT_FALSE(ui.host.FileDialogs()[0].save);
    EXPECT_NE(ui.host.FileDialogs()[0].flags & pl::OFN_FILEMUSTEXIST, 0u);
    EXPECT_EQ(ui.host.FileDialogs()[0].filter, "Text (*.txt)|*.txt|All files (*.*)|*.*|");
}

// Each type of another document's file: the kinds it takes and the words for the others.
TEST_F(ImportDialog, EachTypeChecksTheKindOfTheOtherFileAndClosesIt) {
    Open(120);
    const std::string doubleEntry = SaveDocument("plain.ac2", CartellaAppDes(100, 100, 100));
    const std::string cashBook = SaveDocument("cash.ac2", CartellaAppDes(130, 100, 100));
    // This file shares its first number with the cash book above and differs in the second, 140
    // against 100. The cash book entry must refuse it too, so the first number alone does not
    // decide.
    const std::string cashBookCurrency = SaveDocument("cash2.ac2", CartellaAppDes(130, 140, 100));
    // Each row gives the radio button to click, the index in the list it then shows, the file to
    // import and the words that must follow the quoted path in the message.
    const struct {
        int radio, index;
        std::string path;
        const char* said;
    } cases[] = {
        {D::kTransactions, 1, cashBook, "File is not double-entry accounting"},
        {D::kTransactions, 0, doubleEntry, "File is not a cash book"},
        {D::kTransactions, 0, cashBookCurrency, "File is not a cash book"},
        {D::kAccounts, 0, cashBook, "File is not double-entry accounting"},
        {D::kRates, 0, cashBook, "The file contains no exchange rates"},
        {D::kRates, 1, doubleEntry, "The file contains no exchange rates"},
    };
    for (const auto& c : cases) {
        // Said() is compared with a list of exactly one message, so those of the previous case
        // have to go first.
        ForgetMessages();
        ChooseImport(c.radio, c.index, c.path);
        EXPECT_FALSE(ImportAccountingFile(Kind())) << c.path;
        EXPECT_EQ(Said(), std::vector<std::string>{"\"" + c.path + "\" " + c.said}) << c.path;
        // A refused source must not remain loaded: the manager holds no document after each case.
        EXPECT_EQ(manager->Count(), 0) << c.path;
    }
}

TEST_F(ImportDialog, ACashBookIsHandedOverAndAMissingFileImportsNothing) {
    Open(100);
    const std::string cashBook = SaveDocument("cash.ac2", CartellaAppDes(130, 110, 100));
    ChooseImport(D::kTransactions, 0, cashBook);
    // The cash-book importer asks for its choices: seeing its dialog shows the hand-over.
    ui.host.PressInDialog(DlgCD_RiprendiCassa::kTemplateId, pl::IDCANCEL);
    // The result is true although the importer's own dialog is cancelled. It tells that the file
    // was handed over, not that rows were imported.
    EXPECT_TRUE(ImportAccountingFile(Kind()));
    EXPECT_EQ(manager->Count(), 0);

    ChooseImport(D::kTransactions, 1, dir.File("missing.ac2"));
    ui.host.AnswerDialog(4015, pl::IDOK);  // the manager says it could not load the file
    EXPECT_FALSE(ImportAccountingFile(Kind()));
    EXPECT_EQ(manager->Count(), 0);
}

TEST_F(ImportDialog, ASourceTheUserHasOpenStaysOpenWithItsChanges) {
    Open(100);
    const std::string path = SaveDocument("source.ac2", CartellaAppDes(100, 100, 100));
    // Starts as true so that the false checked below must have been written by OpenFile.
    bool alreadyOpen = true;
    KelCartella* open = manager->OpenFile(CStringA(path), &alreadyOpen, false);
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(alreadyOpen);
    auto* other = dynamic_cast<ContDoppiaBase*>(open->GetAction());
    ASSERT_NE(other, nullptr);
    RigaList& rows = other->GetTransactionsTable()->GetRows();
    // The rows are replaced in the open document with no save in between. Finding 12.00 in the
    // ledger afterwards therefore shows that the import read the open document and not the file on
    // disk.
    rows.RemoveAll();
    rows.AddRow(DoubleEntryLedger::Row({{10, "20250301"}, {50, "1000"}, {51, "3000"}, {52, "12.00"}}));

    ChooseImport(D::kTransactions, 1, path);
    Confirm(DlgCD_ImportaMov::kTemplateId);
    EXPECT_TRUE(ImportAccountingFile(Kind()));
    EXPECT_EQ(manager->Count(), 1);
    // The same object must still be in the manager; a count of one alone would also fit a source
    // that was closed and loaded again.
    EXPECT_EQ(manager->GetAt(0), open);
    const KDTabDati& mine = ledger->Transactions();
    EXPECT_EQ(DoubleEntryLedger::Cell(mine, mine.RowCount() - 1, 52), "12.00");
}

}  // namespace
