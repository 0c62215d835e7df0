/*
 * Holds the one global pointer to the report services; it is not owned, and stays null until an
 * implementation is set.
 */
#include "cashbook/servizireportcassa.h"

namespace {
ServiziReportContCassa* g_services = nullptr;
}

ServiziReportContCassa* SetServiziReportContCassa(ServiziReportContCassa* services) {
    ServiziReportContCassa* previous = g_services;
    g_services = services;
    return previous;
}

ServiziReportContCassa* GetServiziReportContCassa() { return g_services; }
