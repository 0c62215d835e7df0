#include "base/appprinter.h"

namespace {
AppPrinterHost* g_printerHost = nullptr;
}

AppPrinterHost* SetAppPrinterHost(AppPrinterHost* host) {
    AppPrinterHost* previous = g_printerHost;
    g_printerHost = host;
    return previous;
}

AppPrinterHost* GetAppPrinterHost() { return g_printerHost; }
