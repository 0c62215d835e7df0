/*
 * Builds both system columns from fixed header ids and one shared width and appends them to the
 * caller's list, RowID first; a null list is left alone.
 */
#include "documents/systemcolumns.h"

#include "tables/colonnalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"

namespace {
constexpr int kIdRowId = 3260;
constexpr int kIdSysCod = 3261;
constexpr double kWidth = 100;
}  // namespace

void AddRowIdSysCodColumns(int language, ColonnaList* columns) {
    if (columns == nullptr) return;
    const TipoDefCampo text;
    columns->InsertColumnAt(TipoColonna(language, kIdRowId, kFieldRowId, text, kWidth), -1);
    TipoColonna sysCod(language, kIdSysCod, kFieldSysCod, text, kWidth);
    // Only this column gets the protection.
    sysCod.SetAlwaysProtected(true);
    columns->InsertColumnAt(sysCod, -1);
}
