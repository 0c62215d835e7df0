/*
 * Connects the accounting kinds to the report code: the methods pass the kind on to free functions
 * or to the HTML archiver and keep no state between calls. For cards, period totals and known
 * commands, true means the request was taken up, not that a report resulted.
 */
#include "reports/reportcontdoppia.h"

#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "reports/prospetto.h"
#include "reports/schedaconto.h"
#include "reports/stampabilancio.h"
#include "reports/totaliperiodo.h"
#include "reports/zr_archiviahtml.h"

namespace {

enum : int {
    kCmExternalReport = 9006,
    kCmAccountsWithBalance = 9011,
    kCmBalanceByClasses = 9012,
    kCmEnhancedBalance = 9032,
};
constexpr int kIdExternalReport = 151;

}  // namespace

bool ReportContDoppia::ArchiveAsHtml(ContDoppiaBase& kind) { return ZR_ArchiviaHtml(kind).Run(); }

bool ReportContCassa::ArchiveAsHtml(ContCassaBase& kind) { return ZR_ArchiviaHtml(kind).Run(); }

// The leading :: is needed: a plain call would find this method again, with the same parameters,
// and recurse without end.
bool ReportContDoppia::BuildAccountCard(ContDoppiaBase& kind, const CStringA& account) {
    ::BuildAccountCard(kind, account);
    // Also true when the kind has no card or transactions table and nothing was built.
    return true;
}

bool ReportContDoppia::ShowAccountCard(ContDoppiaBase& kind, const CStringA& account) {
    ::ShowAccountCard(kind, account);
    // Also true when the account sheet is dismissed and no card is shown.
    return true;
}

bool ReportContDoppia::CalculatePeriodTotals(ContDoppiaBase& kind, const CStringA& start,
                                             const CStringA& end) {
    ::CalculatePeriodTotals(kind, start, end);
    return true;
}

bool ReportContDoppia::RunCommand(ContDoppiaBase& kind, int commandId) {
    switch (commandId) {
    case kCmExternalReport: EditExternalReport(kind); return true;
    case kCmAccountsWithBalance: AccountsWithBalance(kind); return true;
    case kCmBalanceByClasses: BalanceByClasses(kind); return true;
    case kCmEnhancedBalance: EnhancedBalanceSheet(kind); return true;
    default: return false;  // the year-end work is not done here
    }
}

// The command server has made table 151 and read the settings from its parameters.
EsitoProspetto ReportContDoppia::RunExternalReport(ContDoppiaBase& kind,
                                                   const ProspettoParam& param, CStringA& slip) {
    // Cleared first, so slip is empty on a return where nothing was built.
    slip.Clear();
    KelCartella* doc = kind.GetCartella();
    KDTabDati* report = doc != nullptr ? doc->FindTable(kIdExternalReport) : nullptr;
    if (report == nullptr) return EsitoProspetto::NotADefinition;
    const EsitoProspetto loaded = LoadReportDefinition(kind, *report, param);
    // The status returned is that of the load; what the build gives reaches the caller through
    // slip alone.
    if (loaded == EsitoProspetto::Built) slip = BuildExternalReport(kind, *report, param);
    return loaded;
}
