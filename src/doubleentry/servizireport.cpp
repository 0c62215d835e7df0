#include "doubleentry/servizireport.h"

namespace {
ServiziReportContDoppia* g_reports = nullptr;
}

ServiziReportContDoppia* SetServiziReportContDoppia(ServiziReportContDoppia* services) {
    ServiziReportContDoppia* previous = g_reports;
    g_reports = services;
    return previous;
}

ServiziReportContDoppia* GetServiziReportContDoppia() { return g_reports; }
