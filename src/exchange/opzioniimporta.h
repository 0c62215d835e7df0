// Where the importers keep their options: among the receiving document's parameter rows,
// keyed by the importer's section and "FILENAME_" with the source path as it was received, so
// that each source file remembers its own.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

class ContDoppiaBase;
class ParametriDlg;
class RigaList;

RigaList* ParameterRowsOf(ContDoppiaBase* kind);
CStringA FileNameKey(const CStringA& path);  // "FILENAME_" and the path
bool LoadOptions(ContDoppiaBase* kind, ParametriDlg& options, const char* section, const CStringA& path);
bool SaveOptions(ContDoppiaBase* kind, ParametriDlg& options, const char* section, const CStringA& path);

// One flag of an option record: stored as "1" or the empty text.
void LoadSaveFlag(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2,
                  const char* key3, u8& flag);

// A number as an import reads it: "." as decimal point, up to the first character that cannot
// belong to it; empty is 0.
long double ImportedNumber(const CStringA& text);
// Blanks gone at both ends and upper-cased: account, currency, VAT and cost-centre codes.
CStringA ImportedCode(CStringA text);
