/*
 * Keeps the global pointer to the printer's host and brackets a group of print jobs into one run.
 */
#include "base/appprinter.h"

#include "base/msgmgr.h"
#include "platform/printer.h"
#include "platform/text.h"

#include <string>

namespace {
AppPrinterHost* g_printerHost = nullptr;
constexpr int kNotSavedMsg = 3061;  // "Error: saving to disk not possible"
}

AppPrinterHost* SetAppPrinterHost(AppPrinterHost* host) {
    AppPrinterHost* previous = g_printerHost;
    g_printerHost = host;
    return previous;
}

AppPrinterHost* GetAppPrinterHost() { return g_printerHost; }

// The printer is remembered, so the run ends on the one it began on even if the host changes
// meanwhile.
StampaUnica::StampaUnica()
    : m_printer(g_printerHost != nullptr ? g_printerHost->GetPrinter() : nullptr) {
    if (m_printer != nullptr) m_printer->BeginRun();
}

StampaUnica::~StampaUnica() {
    if (m_printer == nullptr || m_printer->EndRun()) return;
    std::string name;  // as the code page shows it
    pl::Utf8ToAnsi(m_printer->GetFailedFile(), name);
    if (MsgMgr* messages = GetMsgMgr()) {
        // Switched on and left on, so the failure is not missed.
        messages->SetShowDialogs(true);
        messages->ShowItemMessage(CStringA(name.c_str()), kNotSavedMsg);
    }
}
