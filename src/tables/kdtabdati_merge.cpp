// Taking over the same table of another document: its columns are matched to ours by number
// and then by name, and its rows come over one by one as the document kind allows.
#include "tables/kdtabdati.h"

#include "base/numeroletto.h"
#include "base/waittool.h"
#include "tables/colonnalist.h"
#include "tables/azionitabella.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tiporiga.h"

namespace {

bool IsEmptyRow(const TipoRiga& row) {
    return !row.GetFieldStore().HasText() && !row.GetEnteredTexts().HasText();
}

// The column of mine that the data of another table's column comes into: the one of its
// number, or where mine has none of that number, one of its name; of its type in either case.
// -1 for none.
int MatchingField(const ColonnaList& mine, const TipoColonna& column) {
    const u32 type = column.GetFieldDef().GetType();
    TipoColonna same;
    if (mine.GetColumn(column.GetFieldNumber(), same))
        return same.GetFieldDef().GetType() == type ? column.GetFieldNumber() : -1;
    int byName = 0;
    if (mine.FindFieldByName(column.GetName(), byName) && mine.GetColumn(byName, same) &&
        same.GetFieldDef().GetType() == type)
        return byName;
    return -1;
}

// The amount rounded to the column's format; false when it fits the column as it is.
bool RoundedToColumn(const CStringA& value, DecimalFormat format, CStringA& out) {
    NumeroLetto read;
    if (!value.HasText() || !ReadStoredNumber(value.View(), read) ||
        read.DecimalsNeeded() <= format.decimals)
        return false;
    out.SetNumber(read.value, format, false);
    return true;
}

}  // namespace

std::vector<KDTabDati::FinerAmounts> KDTabDati::FinerAmountColumns(const KDTabDati& other) const {
    std::vector<FinerAmounts> out;
    const ColonnaList& mine = GetColumnList();
    TipoColonna column, ours;
    for (int i = 0; other.GetColumnList().GetColumnAt(i, column); ++i) {
        if (column.GetFieldDef().GetType() != TipoDefCampo::Amount) continue;
        const int field = MatchingField(mine, column);
        if (field < 0 || !mine.GetColumn(field, ours)) continue;
        DecimalFormat theirs, format;
        column.GetFieldDef().GetDecimalFormat(theirs);
        ours.GetFieldDef().GetDecimalFormat(format);
        // A column keeps no amount finer than its own places: only finer columns are read.
        if (theirs.decimals > format.decimals)
            out.push_back({column.GetFieldNumber(), field, !ours.IsAlwaysProtected(), format});
    }
    return out;
}

std::vector<KDTabDati::AmountRounded> KDTabDati::AmountsRoundedByMerge(const KDTabDati& other) {
    std::vector<AmountRounded> typed, worked;
    const std::vector<FinerAmounts> finer = FinerAmountColumns(other);
    if (finer.empty()) return typed;
    AzioniTabella* kind = GetAction();
    const RigaList& rows = other.GetRows();
    CStringA value, merged;
    for (int r = 0; r < rows.RowCount(); ++r) {
        const TipoRiga* row = rows.RowAt(r);
        if (row == nullptr || (kind != nullptr && !kind->TakesMergedRow(*this, *row))) continue;
        for (const FinerAmounts& f : finer) {
            rows.GetCellText(r, f.theirs, value);
            if (RoundedToColumn(value, f.format, merged))
                (f.typed ? typed : worked).push_back({r, f.theirs, value, merged});
        }
    }
    typed.insert(typed.end(), worked.begin(), worked.end());
    return typed;
}

bool KDTabDati::MergeFrom(const KelDataUnit& other, int addUnmatched) {
    const auto* table = dynamic_cast<const KDTabDati*>(&other);
    if (table == nullptr) return false;
    KDTabDati copy(*table);
    if (AzioniTabella* kind = GetAction()) kind->AdaptMergedTable(*this, copy);
    const std::vector<FinerAmounts> finer = FinerAmountColumns(copy);
    MergeColumnsFrom(copy, addUnmatched != 0);
    // What the book counts of such an amount is the rounded one: it holds that.
    if (!finer.empty()) {
        RigaList& rows = copy.GetRows();
        CStringA value, rounded;
        for (int r = 0; r < rows.RowCount(); ++r) {
            for (const FinerAmounts& f : finer) {
                rows.GetCellText(r, f.ours, value);
                if (RoundedToColumn(value, f.format, rounded)) rows.SetCellText(r, f.ours, rounded);
            }
        }
    }
    AppendRowsFrom(copy);
    m_memorized->AppendRows(copy.GetSecondRows());
    if (AzioniTabella* kind = GetAction()) kind->RefreshMemorizedLines(GetId());
    SetModified(true);
    return true;
}

void KDTabDati::MergeColumnsFrom(KDTabDati& other, bool addUnmatched) {
    ColonnaList mine(GetColumnList());
    const ColonnaList theirs(other.GetColumnList());
    auto renumber = [&other](int from, int to) {
        other.GetRows().RenumberField(from, to);
        other.GetSecondRows().RenumberField(from, to);
    };
    TipoColonna c;
    for (int i = 0; theirs.GetColumnAt(i, c); ++i) {
        const int field = c.GetFieldNumber();
        const int matched = MatchingField(mine, c);
        if (matched >= 0) {
            if (matched != field) renumber(field, matched);
            continue;
        }
        if (field >= kFirstUserField) {
            mine.InsertColumnAt(c, -1);  // refused when the number is taken: the data keeps it
        } else if (addUnmatched) {
            const int freeField = mine.GetFreeFieldNumber();
            if (freeField < 0) {
                other.GetRows().RemoveField(field);
                other.GetSecondRows().RemoveField(field);
                continue;
            }
            TipoColonna added(c);
            added.SetFieldNumber(freeField);
            added.SetSystem(false);
            added.SetAlwaysProtected(false);
            added.SetProtected(c.IsProtected());
            mine.InsertColumnAt(added, -1);
            renumber(field, freeField);
        }
    }
    GetViews().StoreView(mine);
    ApplyFieldDefinitions(mine);
}

bool KDTabDati::AppendRowsFrom(const KDTabDati& other) {
    const int count = other.RowCount();
    if (count == 0) return true;
    // A new document's one empty row does not survive the merge.
    TipoRiga first;
    if (RowCount() == 1 && GetRow(0, first) && IsEmptyRow(first)) m_rows->RemoveRow(0);
    WaitToolAccess progress(count);
    AzioniTabella* kind = GetAction();
    for (int i = 0; i < count; ++i) {
        TipoRiga row;
        other.GetRow(i, row);
        if (kind == nullptr || kind->MergeRow(this, &row)) m_rows->AddRow(row);
        if (WaitTool* tool = GetWaitTool()) tool->Step();
    }
    m_keyDirty = true;
    return true;
}
