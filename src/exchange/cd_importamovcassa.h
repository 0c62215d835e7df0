// Takes the transactions of a cash book into a double-entry accounting, one by one or summed
// by period.
#pragma once
#include "exchange/dlgcd_riprendicassa.h"

class ContCassaBase;
class ContDoppiaBase;
class KDTabDati;

class CD_ImportaMovCassa {
public:
    static constexpr int kIdWorkTable = 1002;

    // Neither is owned; the caller keeps the cash book open for the importer's life.
    CD_ImportaMovCassa(ContDoppiaBase* kind, ContCassaBase* cashBook);

    // The dialog, then the new transactions appended as one undo step; false when the
    // importing document has no window or the dialog was cancelled.
    bool Run();

    // The cash book's transactions of the period into the work table, one row each or one row
    // per group, with the double-entry account of the category in column 50.
    void CollectRows(KDTabDati& work);
    // One double-entry transaction per work row, appended to the accounting.
    void CreateTransactions(KDTabDati& work);

    DlgCD_RiprendiCassa_Parametri& GetParameters() { return m_param; }

private:
    ContDoppiaBase* m_kind;
    ContCassaBase* m_cassa;
    DlgCD_RiprendiCassa_Parametri m_param;
};
