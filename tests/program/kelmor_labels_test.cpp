// Printing an address book's labels on the Qt host (offscreen) into a PDF, through the kind's
// menu command, the label print dialog and the PDF printer.
#include "platform/qt/qthost.h"

#include "accounting/kindregistry.h"
#include "addressbook/kelrubrica.h"
#include "addressbook/stampalabeldlg.h"
#include "base/impostazionibase.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "platform/printer.h"
#include "platform/reg.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "shell/vt2app.h"
#include "support/commandoutput.h"
#include "support/configfolder.h"
#include "support/programstrings.h"
#include "support/qtenvironment.h"
#include "support/scriptedui.h"
#include "support/startedprogram.h"
#include "support/tempdir.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An address book of that many addresses, "Name <i>" in "Town <i>".
bool WriteAddressBook(const std::string& path, int count) {
    ScopedSettings settings;
    KindRegistry kinds;
    RegisterAddressBookKinds(kinds);
    KelCartMgr mgr;
    mgr.SetKindMaker(&kinds);
    KelCartella* doc = mgr.NewDocument(CartellaAppDes(400, 120, 100));
    if (doc == nullptr) return false;
    RigaList& rows = doc->FindTable(kIdAddresses)->GetRows();
    rows.RemoveAll();
    for (int i = 1; i <= count; ++i) {
        TipoRiga row;
        row.SetFieldText(kFieldName, CStringA("Name"));
        row.SetFieldText(kFieldSurname, CStringA(std::to_string(i).c_str()));
        row.SetFieldText(kFieldTown, CStringA(("Town " + std::to_string(i)).c_str()));
        rows.AddRow(row);
    }
    const bool saved = doc->SaveToFile(path.c_str());
    mgr.DeleteAll();
    return saved;
}

}  // namespace

TEST(KelmorLabels, FiftyAddressesPrintOnThreeSheetsOfLabelsIntoAPdf) {
    if (CommandOutput("command -v pdfinfo").empty() || CommandOutput("command -v pdftotext").empty())
        GTEST_SKIP() << "poppler-utils missing";
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string book = files.File("addresses.ac2");
    ASSERT_TRUE(WriteAddressBook(book, 50));
    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {book}));

    const std::string pdf = files.File("labels.pdf");
    {
        ScriptedUi ui;
        ui.host.ScriptDialog(StampaLabelDlg::kTemplateId, [](pl::TDialog& d) {
            d.SetDlgItemText(StampaLabelDlg::FirstRow, "1");
            d.SetDlgItemText(StampaLabelDlg::FirstColumn, "1");
            d.Press(StampaLabelDlg::PrinterButton);
            d.Press(pl::IDOK);
        });
        ui.host.AnswerPrintSetup(pl::IDOK, [&pdf](pl::PrinterSettings& s) {
            s.deviceName = pl::kPdfDevice;
            s.port = pdf;
        });
        ui.host.AnswerPrintSetup(pl::IDOK);  // the printer's own dialog before the run
        ASSERT_TRUE(GetFrame()->DispatchCommand(kCmPrintLabel1));
    }
    const std::string info = CommandOutput("pdfinfo '" + pdf + "'");
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_NE(info.find(" 3\n", pages), std::string::npos) << info;
    const std::string text = PdfText(pdf);
    for (const char* expected : {"Name 1\n", "Town 1\n", "Name 50\n", "Town 50\n"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_LT(text.find("Town 1\n"), text.find("Town 50\n"));

    CloseProgram();
}
