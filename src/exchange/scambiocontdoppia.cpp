/*
 * Forwards the kind's exchange commands to free functions; export and import hand back the result
 * they get, the other two report true once their call returns.
 */
#include "exchange/scambiocontdoppia.h"

#include "exchange/annonuovo.h"
#include "exchange/dlgcd_esportafile.h"
#include "exchange/dlgcd_importafile.h"

bool ScambioContDoppia::ExportFile(ContDoppiaBase& kind) { return ExportAccountingFile(kind); }

bool ScambioContDoppia::ImportFile(ContDoppiaBase& kind) { return ImportAccountingFile(kind); }

// The leading :: is needed: the bare name would find this method itself.
bool ScambioContDoppia::CreateNewYear(ContDoppiaBase& kind) {
    ::CreateNewYear(kind);
    return true;
}

bool ScambioContDoppia::ReloadBalances(ContDoppiaBase& kind) {
    ::ReloadBalances(kind);
    return true;
}
