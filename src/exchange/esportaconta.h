// The accounting text format: a document's accounts or transactions, one line per row in table
// order, the cells of a fixed list of columns joined by TAB and ended by CR LF, each written
// exactly as the row stores it. The text imports read these files back field by field.
#pragma once
#include "base/contcampo.h"
#include "base/cstringa.h"

class ContDoppiaBase;
class RigaList;

// The column ids of a transactions line for the kind's variant (9, 10, 12 or 13 fields), and
// of an accounts line (3 fields, 4 with foreign currencies), as fields 1, 2, ... of the list.
ContCampo TransactionExportColumns(const ContDoppiaBase& kind);
ContCampo AccountExportColumns(const ContDoppiaBase& kind);

bool ExportAccountsAsText(ContDoppiaBase* kind, CStringA path);
bool ExportTransactionsAsText(ContDoppiaBase* kind, CStringA path);

// Writes the rows to path, replacing a file there only once the new one is complete. False,
// after message 3061, when any part of it could not be written; an earlier file stays.
bool WriteTabSeparatedRows(ContDoppiaBase* kind, CStringA path, const RigaList* rows,
                           const ContCampo& columns);
