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

#include <functional>
#include <string>

namespace {

// An address book of that many addresses, "Name <i>" in "Town <i>"; the street of the first,
// when given.
bool WriteAddressBook(const std::string& path, int count, const std::string& firstStreet = {}) {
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
        if (i == 1 && !firstStreet.empty()) row.SetFieldText(kFieldStreet, CStringA(firstStreet.c_str()));
        rows.AddRow(row);
    }
    const bool saved = doc->SaveToFile(path.c_str());
    mgr.DeleteAll();
    return saved;
}

// Label 1 printed into the PDF through the print dialog, whose first label the script may
// choose, the printer set-up and the printer's own dialog before the run.
void ScriptLabelsToPdf(ScriptedUi& ui, const std::string& pdf,
                       std::function<void(pl::TDialog&)> first = {}) {
    ui.host.ScriptDialog(StampaLabelDlg::kTemplateId, [first](pl::TDialog& d) {
        if (first) first(d);
        d.Press(StampaLabelDlg::PrinterButton);
        d.Press(pl::IDOK);
    });
    ui.host.AnswerPrintSetup(pl::IDOK, [&pdf](pl::PrinterSettings& s) {
        s.deviceName = pl::kPdfDevice;
        s.port = pdf;
    });
    ui.host.AnswerPrintSetup(pl::IDOK);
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
        ScriptLabelsToPdf(ui, pdf, [](pl::TDialog& d) {
            d.SetDlgItemText(StampaLabelDlg::FirstRow, "1");
            d.SetDlgItemText(StampaLabelDlg::FirstColumn, "1");
        });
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

// In the real fonts too: a street longer than its label keeps its start and the mark on paper,
// the line below it is printed whole, and the box at the end names the address.
TEST(KelmorLabels, AStreetLongerThanItsLabelIsPrintedCutWithTheMarkAndNamed) {
    if (CommandOutput("command -v pdftotext").empty()) GTEST_SKIP() << "poppler-utils missing";
    ConfigFolder config;
    ASSERT_TRUE(config.WriteStartedBefore());
    ProgramStrings strings;
    TempDir files;
    const std::string book = files.File("addresses.ac2");
    const std::string street = "Long Street " + std::string(288, 'z');
    ASSERT_TRUE(WriteAddressBook(book, 2, street));
    Vt2App app;
    ASSERT_TRUE(StartProgram(app, {book}));

    const std::string pdf = files.File("labels.pdf");
    std::string box;
    {
        ScriptedUi ui;
        ScriptLabelsToPdf(ui, pdf);
        ui.host.AnswerMessageBox(pl::IDOK);
        ASSERT_TRUE(GetFrame()->DispatchCommand(kCmPrintLabel1));
        ASSERT_EQ(ui.host.MessageBoxes().size(), 1u);
        box = ui.host.MessageBoxes()[0].text;
    }
    EXPECT_EQ(box, "These labels do not fit and are cut at their edge:\nRow 1: Name 1, Long Street " +
                       std::string(40, 'z') + "\x85");
    const std::string text = PdfText(pdf);
    const size_t at = text.find("Long Street zz");
    ASSERT_NE(at, std::string::npos) << text;
    const std::string line = text.substr(at, text.find('\n', at) - at);
    EXPECT_LT(line.size(), street.size()) << line;
    EXPECT_EQ(line.substr(line.size() - 3), "\u2026") << line;  // the mark, in UTF-8
    for (const char* whole : {"Name 1\n", "Town 1\n", "Name 2\n", "Town 2\n"})
        EXPECT_NE(text.find(whole), std::string::npos) << whole << "\n" << text;

    CloseProgram();
}
