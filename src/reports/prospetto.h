// External reports: the accounts of a double-entry document arranged under the rows of a
// report definition kept in a file of its own, grouped by a chosen column, totalled and
// filtered into table 151. The settings of up to twenty reports live in the document.
#pragma once
#include "doubleentry/servizireport.h"

class ContDoppiaBase;
class KDTabDati;

// The report command: the dialog over the stored settings; OK stores them in one undo step
// and runs the current report.
void EditExternalReport(ContDoppiaBase& kind);
// The current stored report into table 151.
void RunExternalReport(ContDoppiaBase& kind);
// The rows of the definition file into the report table; missing or no report definition
// (after saying why) leaves it as it was. A definition the run opened is closed again.
EsitoProspetto LoadReportDefinition(ContDoppiaBase& kind, KDTabDati& report,
                                    const ProspettoParam& param);
// The accounts into the report's rows, the groups totalled, the unused rows dropped, shown.
// The first slip it told, which leaves a total wrong (a group of the definition written twice
// or named by no row, an account left without a group when that is to be signalled, groups
// that sum into each other); empty when none.
CStringA BuildExternalReport(ContDoppiaBase& kind, KDTabDati& report, const ProspettoParam& param);
