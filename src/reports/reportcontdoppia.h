// The reports of the double-entry kind as the kind reaches them: account cards, period totals,
// balance reports and external reports. The program installs one at start-up.
#pragma once
#include "doubleentry/servizireport.h"

class ReportContDoppia : public ServiziReportContDoppia {
public:
    bool ArchiveAsHtml(ContDoppiaBase& kind) override;
    bool BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) override;
    bool ShowAccountCard(ContDoppiaBase& kind, const CStringA& account) override;
    bool CalculatePeriodTotals(ContDoppiaBase& kind, const CStringA& start, const CStringA& end) override;
    bool RunCommand(ContDoppiaBase& kind, int commandId) override;
    bool RunExternalReport(ContDoppiaBase& kind, const ProspettoParam& param) override;
};
