// Takes the transactions of a cash book into a double-entry accounting, one by one or summed
// by period.
#pragma once

class ContCassaBase;
class ContDoppiaBase;

class CD_ImportaMovCassa {
public:
    // Neither is owned; the caller keeps the cash book open for the importer's life.
    CD_ImportaMovCassa(ContDoppiaBase* kind, ContCassaBase* cashBook);

    bool Run();

private:
    ContDoppiaBase* m_kind;
    ContCassaBase* m_cassa;
};
