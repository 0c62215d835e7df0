// The data exchange of the double-entry kind as the kind reaches it: the export and import
// commands, the new year and the reload of last year's balances. The program installs one at
// start-up.
#pragma once
#include "doubleentry/serviziscambio.h"

class ScambioContDoppia : public ServiziScambioContDoppia {
public:
    bool ExportFile(ContDoppiaBase& kind) override;
    bool ImportFile(ContDoppiaBase& kind) override;
    bool CreateNewYear(ContDoppiaBase& kind) override;
    bool ReloadBalances(ContDoppiaBase& kind) override;
};
