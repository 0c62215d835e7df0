// The data exchange of the double-entry kind as the kind reaches it: the export and import
// commands. The program installs one at start-up.
#pragma once
#include "doubleentry/serviziscambio.h"

class ScambioContDoppia : public ServiziScambioContDoppia {
public:
    bool ExportFile(ContDoppiaBase& kind) override;
    bool ImportFile(ContDoppiaBase& kind) override;
};
