// The table print command of the program's frame, with the PDF printer chosen in the print
// dialog's printer set-up, for the tests that read a printout back from its PDF.
#pragma once
#include "platform/printer.h"
#include "shell/appglobals.h"
#include "shell/shbasef.h"
#include "support/scriptedui.h"
#include "tables/dlgstampavai.h"

#include <string>

// Prints the current view of the window in front into the PDF file; false when the command
// was not carried out.
inline bool PrintToPdf(const std::string& pdf) {
    ScriptedUi ui;
    ui.host.ScriptDialog(DlgStampaVai::kTemplateId, [](pl::TDialog& d) {
        d.RouteCommand(DlgStampaVai::kPrinterSetupButton);
        d.RouteCommand(pl::IDOK);
    });
    ui.host.AnswerPrintSetup(pl::IDOK, [&pdf](pl::PrinterSettings& s) {
        s.deviceName = pl::kPdfDevice;
        s.port = pdf;
    });
    return GetFrame()->DispatchCommand(24337);
}
