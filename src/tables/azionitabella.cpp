/*
 * Gives every hook its neutral answer, so a document kind overrides only those it cares about:
 * inputs and merged rows are accepted unchanged, and no field gets special treatment. The
 * notifications form a chain, from all rows to one row to the row hooks, and an override at any
 * step is reached through the steps above it.
 */
#include "tables/azionitabella.h"

#include "base/waittool.h"

namespace {

// Steps the progress after each row is handled; without a wait tool the rows are still handled.
// Zero rows do nothing.
template <class Fn>
void EachRowWithProgress(int rows, Fn fn) {
    WaitTool* progress = GetWaitTool();
    for (int r = 0; r < rows; ++r) {
        fn(r);
        if (progress != nullptr) progress->Step(1);
    }
}

}  // namespace

RiferimentoData AzioniTabella::DateInputReference(int, int, int) const { return {}; }
bool AzioniTabella::IsRowKeyDate(int, int) const { return false; }
bool AzioniTabella::RefusesZero(int, int) const { return false; }
bool AzioniTabella::KeepsZero(int, int) const { return false; }
bool AzioniTabella::AdjustCellInput(int, int, CStringA&) { return true; }
bool AzioniTabella::RowChanging(int, int, int) { return true; }
bool AzioniTabella::RowChanged(int, int, int) { return true; }
// Field -1 stands for the row as a whole. The answer is dropped, so a refusal from RowChanging
// stops nothing here.
void AzioniTabella::NotifyRowChanging(int tableId, int row) { RowChanging(tableId, row, -1); }
void AzioniTabella::NotifyRowChanged(int tableId, int row) { RowChanged(tableId, row, -1); }

void AzioniTabella::NotifyAllRowsChanging(int tableId, int rows) {
    EachRowWithProgress(rows, [&](int r) { NotifyRowChanging(tableId, r); });
}

void AzioniTabella::NotifyAllRowsChanged(int tableId, int rows) {
    EachRowWithProgress(rows, [&](int r) { NotifyRowChanged(tableId, r); });
}

void AzioniTabella::AdaptMergedTable(const KDTabDati&, KDTabDati&) {}
bool AzioniTabella::MergeRow(KDTabDati*, TipoRiga*) { return true; }
bool AzioniTabella::TakesMergedRow(KDTabDati&, const TipoRiga&) { return true; }
void AzioniTabella::WorkOutMergedRows(const KDTabDati&, const KDTabDati&, RigaList&) {}
bool AzioniTabella::IsBookFigure(int, int) const { return false; }
void AzioniTabella::RefreshMemorizedLines(int) {}
