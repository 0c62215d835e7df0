// The enhanced balance sheet as the double-entry kind's command runs it: the options from the
// kind's records, the dialog, the choices stored back, then the report built and previewed or
// printed on the program's printer.
#pragma once

class ContDoppiaBase;
struct CambioAnno;

void EnhancedBalanceSheet(ContDoppiaBase& kind);
// The report's kept header lines, column titles and texts of a new year's book moved on with
// the year.
void CarryEnhancedBalanceSheetIntoNewYear(ContDoppiaBase& kind, const CambioAnno& change);
