// The program's one printer as dialogs and printouts below the shell reach it; the
// application object owns the printer and installs itself here.
#pragma once
#include "base/cstringa.h"

namespace pl {
class TPrinter;
class TWindow;
}  // namespace pl

class AppPrinterHost {
public:
    virtual ~AppPrinterHost() = default;
    virtual pl::TPrinter* GetPrinter() = 0;
    // The print set-up dialog over the printer's settings.
    virtual bool SetupPrinter(pl::TWindow* parent) = 0;
    // What the print dialog names the printer by: its device and where its output goes;
    // either may be empty.
    virtual CStringA PrinterDeviceName() = 0;
    virtual CStringA PrinterOutputName() = 0;
};

AppPrinterHost* SetAppPrinterHost(AppPrinterHost* host);  // returns the previous one
inline AppPrinterHost* InstallGlobal(AppPrinterHost* host) { return SetAppPrinterHost(host); }
AppPrinterHost* GetAppPrinterHost();  // null before the application is built

// While one lives, the jobs printed make one printout (pl::TPrinter::BeginRun): a PDF file is
// chosen once and holds them all. A file that could not be written is told when it ends.
class StampaUnica {
public:
    StampaUnica();
    ~StampaUnica();
    StampaUnica(const StampaUnica&) = delete;
    StampaUnica& operator=(const StampaUnica&) = delete;

private:
    pl::TPrinter* m_printer;
};
