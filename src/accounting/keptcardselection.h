// The card choices a command-server command sets for its own run and puts back at the end;
// what the command's recalculation produced stays in the base data.
#pragma once
#include "accounting/datibaseconta.h"

class KeptCardSelection {
public:
    explicit KeptCardSelection(DatiBaseConta& d)
        : base(d), one(d.schedaUna), sort(d.campoSortCorrente), start(d.periodoInizioCorrente),
          end(d.periodoFineCorrente), only(d.soloPeriodoCorrente), lines(d.schedaConRighe) {}
    ~KeptCardSelection() {
        base.schedaUna = one;
        base.campoSortCorrente = sort;
        base.periodoInizioCorrente = start;
        base.periodoFineCorrente = end;
        base.soloPeriodoCorrente = only;
        base.schedaConRighe = lines;
    }
    KeptCardSelection(const KeptCardSelection&) = delete;
    KeptCardSelection& operator=(const KeptCardSelection&) = delete;

private:
    DatiBaseConta& base;
    SelezioneSalvata one;
    i32 sort;
    CStringA start, end;
    u8 only, lines;
};
