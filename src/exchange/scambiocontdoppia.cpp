#include "exchange/scambiocontdoppia.h"

#include "exchange/dlgcd_esportafile.h"
#include "exchange/dlgcd_importafile.h"

bool ScambioContDoppia::ExportFile(ContDoppiaBase& kind) { return ExportAccountingFile(kind); }

bool ScambioContDoppia::ImportFile(ContDoppiaBase& kind) { return ImportAccountingFile(kind); }
