// Period totals of the accounts and the two balance reports that need no dialog: the balance
// sheet by classes and the accounts with a balance.
#pragma once
#include "base/cstringa.h"

class ContDoppiaBase;
class KDTabDati;

// The period columns (30 to 34) of every account from the transactions up to end (empty:
// open); what lies before start (empty: nothing) goes into the period's opening.
void CalculatePeriodTotals(ContDoppiaBase& kind, const CStringA& start, const CStringA& end);
// One posting into the period columns of an account row.
void AddPeriodAmount(ContDoppiaBase& kind, bool beforePeriod, int accountRow, bool credit,
                     const CStringA& amount);
// The accounts grouped by their base class under the rows of the totals table, in table 151.
void BalanceByClasses(ContDoppiaBase& kind);
// The accounts and headings with a balance, an opening or movements, in table 151.
void AccountsWithBalance(ContDoppiaBase& kind);

// Table 151 made or emptied, leading back to the accounts, named "Ext.Report"; null when the
// document has no accounts.
KDTabDati* MakeReportTable(ContDoppiaBase& kind);
// Table 151 at its tab position, shown in the document's main window when there is one.
void ShowReportTable(ContDoppiaBase& kind, KDTabDati& report);
