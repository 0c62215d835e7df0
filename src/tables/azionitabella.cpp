#include "tables/azionitabella.h"

bool AzioniTabella::AdjustCellInput(int, int, CStringA&) { return true; }
bool AzioniTabella::RowChanging(int, int, int) { return true; }
bool AzioniTabella::RowChanged(int, int, int) { return true; }
void AzioniTabella::NotifyRowChanging(int tableId, int row) { RowChanging(tableId, row, -1); }
void AzioniTabella::NotifyRowChanged(int tableId, int row) { RowChanged(tableId, row, -1); }
bool AzioniTabella::MergeRow(KDTabDati*, TipoRiga*) { return true; }
void AzioniTabella::RefreshMemorizedLines(int) {}
