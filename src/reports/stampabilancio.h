// The enhanced balance sheet as the double-entry kind's command runs it: the options from the
// kind's records, the dialog, the choices stored back, then the report built and previewed or
// printed on the program's printer.
#pragma once

class ContDoppiaBase;

void EnhancedBalanceSheet(ContDoppiaBase& kind);
