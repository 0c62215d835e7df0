// The year-end commands of a double-entry accounting: the next year's document with the
// balances carried into it, and the openings refreshed later from last year's file.
#pragma once

class ContDoppiaBase;

// A copy of the accounting without transactions, whose accounts open with this year's
// closing balances by the classes the user chooses; the profit or loss can go to up to three
// accounts. The copy's period and the choices it keeps of the dialogs move on with the year;
// it is shown and its basic data edited; this document stays as it was but for the stored
// choices.
void CreateNewYear(ContDoppiaBase& kind);

// The openings and prior-year balances of this accounting taken again from a previous year's
// file the user chooses, as one undo step.
void ReloadBalances(ContDoppiaBase& kind);
