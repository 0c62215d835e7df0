// The reports of the accounting kinds as the kinds reach them: account cards, period totals,
// balance reports, external reports and the HTML archive. The program installs them at
// start-up.
#pragma once
#include "cashbook/servizireportcassa.h"
#include "doubleentry/servizireport.h"

class ReportContDoppia : public ServiziReportContDoppia {
public:
    bool ArchiveAsHtml(ContDoppiaBase& kind) override;
    bool BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) override;
    bool ShowAccountCard(ContDoppiaBase& kind, const CStringA& account) override;
    bool CalculatePeriodTotals(ContDoppiaBase& kind, const CStringA& start, const CStringA& end) override;
    bool RunCommand(ContDoppiaBase& kind, int commandId) override;
    EsitoProspetto RunExternalReport(ContDoppiaBase& kind, const ProspettoParam& param,
                                     CStringA& slip) override;
};

class ReportContCassa : public ServiziReportContCassa {
public:
    bool ArchiveAsHtml(ContCassaBase& kind) override;
};
