#include "reports/reportcontdoppia.h"

#include "reports/schedaconto.h"

// The archive of a whole accounting is not written by this program yet.
bool ReportContDoppia::ArchiveAsHtml(ContDoppiaBase&) { return false; }

bool ReportContDoppia::BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) {
    ::BuildAccountCard(kind, account);
    return true;
}

bool ReportContDoppia::ShowAccountCard(ContDoppiaBase& kind, const CStringA& account) {
    ::ShowAccountCard(kind, account);
    return true;
}

bool ReportContDoppia::CalculatePeriodTotals(ContDoppiaBase&, const CStringA&, const CStringA&) {
    return false;
}

bool ReportContDoppia::RunCommand(ContDoppiaBase&, int) { return false; }

bool ReportContDoppia::RunExternalReport(ContDoppiaBase&, const ProspettoParam&) { return false; }
