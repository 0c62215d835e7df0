/*
 * Scans, filters and computes over the rows of a table, and adds rows up into the group rows they
 * name, where a group may itself sum into another. Totalling has a fixed order: old group totals
 * are cleared, group keys are indexed by row, rows get a level in a temporary field, and the
 * amounts then go up level by level. The two walks share that index and that field, so no row may
 * be added, removed or moved between them. The temporary field is dropped again whether the levels
 * could be assigned or not.
 */
#include "accounting/rowhelpers.h"

#include "accounting/amountarithmetic.h"
#include "accounting/eachrow.h"
#include "base/contcampo.h"
#include "base/msgmgr.h"
#include "base/posizione.h"
#include "base/waittool.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/listacontcampo.h"
#include "tables/rigalist.h"
#include "tables/tipochiavicontainer.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

#include <limits>

namespace {

constexpr int kIdRecalculation = 3127;
constexpr int kIdGroupNotFound = 3125;
constexpr int kIdInfiniteRecurrence = 3021;
constexpr int kMaxPasses = 100;
// Start value of the minimum search: only texts that compare below it can be found, and a result
// still equal to it counts as no minimum.
const char* const kNoMinimum = "999999999";

void StepProgress() {
    if (WaitTool* w = GetWaitTool()) w->Step(1);
}

void SetProgressTotal(int total) {
    if (WaitTool* w = GetWaitTool()) w->SetTotal(total);
}

void SetProgressPosition(int position) {
    if (WaitTool* w = GetWaitTool()) w->SetPosition(position);
}

CStringA CellText(const RigaList& rows, int row, int field) {
    CStringA text;
    rows.GetCellText(row, field, text);
    return text;
}

// A row without a level must read as 0, because the first pass picks up its rows by that value.
int LevelOf(const RigaList& rows, int row) { return CellText(rows, row, kFieldTotalizeLevel).ToInt(); }

void ShowItemMessage(KDTabDati* table, const CStringA& item, int id, Posizione at) {
    if (MsgMgr* m = GetMsgMgr()) m->ShowItemMessageAt(table, item, id, at);
}

// Both the column definition and the texts in the rows have to go, or the temporary level would
// stay behind in the table.
void DropLevelField(KDTabDati* table) {
    table->GetColumnList().DeleteColumn(kFieldTotalizeLevel);
    table->GetRows().RemoveField(kFieldTotalizeLevel);
}

// Gives every group row its depth: 1 above the rows it totals, and so on up. False when
// the passes do not end (a loop of groups, or groups nested too deep). Each key it tells of
// is kept in slip, when that is still empty.
bool AssignGroupLevels(KDTabDati* table, int sumInField, bool minusSubtracts, bool reportMissing,
                       const TipoChiaviContainer& index, CStringA& slip) {
    RigaList& rows = table->GetRows();
    const int count = rows.RowCount();
    CStringA lastKey;
    int pass = 1;
    for (;; ++pass) {
        // The number of passes is not known beforehand, so the total grows by one table length
        // with each pass.
        SetProgressTotal(count * pass);
        bool anySet = false;
        for (int r = 0; r < count; ++r) {
            StepProgress();
            // Only rows at the previous level push their group up, and a group met again later is
            // raised once more. With rows C, B, A, where A sums into B, B into C and C into
            // nothing, pass 1 sets C and B to 1, pass 2 reads B at 1 and sets C to 2, and pass 3
            // sets nothing and ends. The result does not depend on the row order.
            if (LevelOf(rows, r) != pass - 1) continue;
            CStringA key = CellText(rows, r, sumInField);
            // The sign has to leave the key before the lookup; whether it was there matters only
            // when the amounts are added.
            if (minusSubtracts) TakeMinusSign(key, 0);
            lastKey = key;
            int group = -1;
            if (index.FindRow(key, group)) {
                CStringA level;
                level.SetInt(pass, false);
                // Without its level a group would be added up at the wrong depth: no totals
                // rather than wrong ones. The table has said why.
                if (!table->SetCellText(group, kFieldTotalizeLevel, level)) {
                    if (!slip.HasText()) slip = key;
                    return false;
                }
                anySet = true;
            } else if (key.HasText()) {
                // Where the table's own checks tell it, the slip is still the total's: a
                // request reads it.
                if (reportMissing) ShowItemMessage(table, key, kIdGroupNotFound, Posizione(r, -1));
                if (!slip.HasText()) slip = key;
            }
        }
        // Groups that sum into each other raise their levels in every pass, so only the limit
        // stops them. Reaching pass 100 counts as failure even if that pass set nothing, which
        // makes 98 the deepest level accepted.
        if (!anySet || pass >= kMaxPasses) break;
    }
    if (pass < kMaxPasses) return true;
    ShowItemMessage(table, lastKey, kIdInfiniteRecurrence, Posizione(-1, -1));
    if (!slip.HasText()) slip = lastKey;
    return false;
}

// Relies on levels that AssignGroupLevels completed. Rows at level 0 are added first, then those
// at level 1, and so on; all members of a group lie at lower levels, so its sum is final before it
// is passed on. Levels have no gaps, hence the first level without rows ends the walk.
void AddLevelsIntoGroups(KDTabDati* table, int sumInField,
                         const TotalizeColumn columns[kTotalizeColumns], bool minusSubtracts,
                         int markField, const TipoChiaviContainer& index) {
    RigaList& rows = table->GetRows();
    const int count = rows.RowCount();
    SetProgressPosition(0);
    for (int pass = 1;; ++pass) {
        SetProgressTotal(count * pass);
        bool anyMet = false;
        for (int r = 0; r < count; ++r) {
            StepProgress();
            if (LevelOf(rows, r) != pass - 1) continue;
            anyMet = true;
            CStringA key = CellText(rows, r, sumInField);
            const bool subtract = minusSubtracts && TakeMinusSign(key, 0);
            int group = -1;
            // A row whose group does not exist adds to no total; the level pass has already noted
            // such a key.
            if (!index.FindRow(key, group)) continue;
            TipoRiga source, target;
            rows.GetRow(r, source);
            rows.GetRow(group, target);
            AddRowIntoGroup(source, target, columns, subtract);
            // The mark shows that at least one row was added into this group, even if the amounts
            // cancel out.
            if (markField != 0) target.SetFieldText(markField, "1");
            rows.SetRow(group, target);
        }
        if (!anyMet) break;
    }
}

}  // namespace

void ListTableColumns(KDTabDati* table, ListaContCampo* out, bool withEmpty) {
    if (out == nullptr) return;
    out->RemoveAll();
    if (table == nullptr) return;
    ListaContCampo sorted;
    const ColonnaList& cols = table->GetColumnList();
    for (int i = 0; i < cols.GetColumnCount(); ++i) {
        TipoColonna col;
        if (!cols.GetColumnAt(i, col)) continue;
        CStringA number;
        number.SetInt(col.GetFieldNumber(), false);
        ContCampo entry;
        entry.SetField(1, number);
        entry.SetField(3, col.GetName());
        entry.SetField(2, col.GetName());
        sorted.Add(entry);
    }
    sorted.SortByTag3(true);
    // Added after the sort, directly to the output, so that the empty record is sure to come
    // first. Without a table the list stays empty, even with withEmpty.
    if (withEmpty) out->Add(ContCampo());
    for (int i = 0; i < static_cast<int>(sorted.Count()); ++i) {
        ContCampo entry;
        sorted.GetAt(i, entry);
        out->Add(entry);
    }
}

// One walk over the rows each: positional access would make these quadratic.
CStringA GetColumnMinimum(KDTabDati* table, int field) {
    CStringA minimum = kNoMinimum;
    if (table == nullptr) return CStringA();
    CStringA text;
    ForEachRowOf(table->GetRows(), [&](const TipoRiga& row, int) {
        // Wholly blank rows are passed over, otherwise their empty text would become the minimum.
        if (!row.GetFieldStore().HasText()) return;
        row.GetFieldText(field, text);
        if (text.Less(minimum)) minimum = text;
    });
    return minimum == kNoMinimum ? CStringA() : minimum;
}

CStringA GetColumnMaximum(KDTabDati* table, int field) {
    CStringA maximum;
    if (table == nullptr) return maximum;
    CStringA text;
    ForEachRowOf(table->GetRows(), [&](const TipoRiga& row, int) {
        row.GetFieldText(field, text);
        if (text.Greater(maximum)) maximum = text;
    });
    return maximum;
}

long double GetColumnMaxNumber(KDTabDati* table, int field) {
    if (table == nullptr || table->GetRows().RowCount() == 0) return 0;
    // Starting from minus infinity lets a column of negatives give its true maximum: -5 and -3
    // yield -3, not 0. The row count check above keeps the infinity from being returned for an
    // empty table.
    long double best = -std::numeric_limits<long double>::infinity();
    CStringA text;
    ForEachRowOf(table->GetRows(), [&](const TipoRiga& row, int) {
        row.GetFieldText(field, text);
        const long double v = text.ToLongDouble();
        if (v > best) best = v;
    });
    return best;
}

bool DeleteRowsOutsideRange(RigaList* rows, CStringA from, CStringA to, int field) {
    if (rows == nullptr || (!from.HasText() && !to.HasText())) return true;
    // Goes from the last row to the first, since removing a row shifts those after it. Both bounds
    // belong to the range, and the comparison is of texts, not of numbers.
    for (int r = rows->RowCount() - 1; r >= 0; --r) {
        const CStringA text = CellText(*rows, r, field);
        if (text.Less(from) || (to.HasText() && text.Greater(to))) rows->RemoveRow(r);
    }
    return true;
}

void ComputeColumnDifference(KDTabDati* table, int fieldA, int fieldB, int fieldResult,
                             DecimalFormat fmt) {
    if (table == nullptr || fieldA == 0 || fieldB == 0 || fieldResult == 0) return;
    RigaList& rows = table->GetRows();
    WaitToolAccess progress(rows.RowCount(), LabelIfNone(kIdRecalculation));
    // Old results are wiped before anything is read, so they do not survive when fieldB is empty
    // throughout. For the same reason fieldResult must be neither fieldA nor fieldB.
    rows.RemoveField(fieldResult);
    bool anyB = false;
    for (int r = 0; r < rows.RowCount() && !anyB; ++r) anyB = CellText(rows, r, fieldB).HasText();
    if (!anyB) return;
    for (int r = 0; r < rows.RowCount(); ++r) {
        // The cell first takes fieldA and is then reduced in place: 100 and 40 leave 60.
        rows.SetCellText(r, fieldResult, CellText(rows, r, fieldA));
        rows.CalcCell(r, fieldResult, CellText(rows, r, fieldB), fmt, kCalcSubtract);
        StepProgress();
    }
}

void ClearGroupTotals(KDTabDati* table, int groupField,
                      const TotalizeColumn columns[kTotalizeColumns]) {
    if (table == nullptr) return;
    RigaList& rows = table->GetRows();
    for (int r = 0; r < rows.RowCount(); ++r) {
        // A text in groupField is what makes a row a group row; other rows keep their amounts.
        // Figures typed into a group row's totalled columns are lost here.
        if (!CellText(rows, r, groupField).HasText()) continue;
        TipoRiga row;
        rows.GetRow(r, row);
        for (int c = 0; c < kTotalizeColumns; ++c)
            if (columns[c].field > 0) row.RemoveField(columns[c].field);
        rows.SetRow(r, row);
    }
}

void AddRowIntoGroup(const TipoRiga& source, TipoRiga& group,
                     const TotalizeColumn columns[kTotalizeColumns], bool subtract) {
    for (int c = 0; c < kTotalizeColumns; ++c) {
        const int field = columns[c].field;
        if (field <= 0) continue;
        CStringA add, have;
        source.GetFieldText(field, add);
        if (!add.HasText()) continue;
        group.GetFieldText(field, have);
        const long double v = subtract ? have.ToLongDouble() - add.ToLongDouble()
                                       : have.ToLongDouble() + add.ToLongDouble();
        // A zero sum removes the field, so the cell is empty instead of showing a zero: 30 less 30
        // leaves no text. Other sums are stored as text in the column's format, and the next
        // addition starts from that text.
        if (v != 0) {
            CStringA text;
            text.SetNumber(v, columns[c].format, false);
            group.SetFieldText(field, text);
        } else {
            group.RemoveField(field);
        }
    }
}

CStringA TotalizeGroups(KDTabDati* table, int groupField, int sumInField,
                        const TotalizeColumn columns[kTotalizeColumns], bool minusSubtracts,
                        bool reportMissing, int markField) {
    CStringA slip;
    if (table == nullptr) return slip;
    // Without this, a second run would add the rows on top of the previous totals. If the levels
    // then fail, the group rows stay cleared.
    ClearGroupTotals(table, groupField, columns);
    TipoChiaviContainer index;
    table->BuildKeyIndex(&index, groupField);
    table->GetColumnList().AddTempColumn(kFieldTotalizeLevel, TipoDefCampo(TipoDefCampo::Number));
    WaitToolAccess progress(table->GetRows().RowCount(), kIdRecalculation);
    // Totals go up level by level, so a group row is complete before it is added on.
    if (AssignGroupLevels(table, sumInField, minusSubtracts, reportMissing, index, slip))
        AddLevelsIntoGroups(table, sumInField, columns, minusSubtracts, markField, index);
    DropLevelField(table);
    return slip;
}
