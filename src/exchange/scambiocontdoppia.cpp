#include "exchange/scambiocontdoppia.h"

#include "exchange/dlgcd_esportafile.h"

bool ScambioContDoppia::ExportFile(ContDoppiaBase& kind) { return ExportAccountingFile(kind); }

// No importer is offered yet: nothing is read.
bool ScambioContDoppia::ImportFile(ContDoppiaBase& /*kind*/) { return false; }
