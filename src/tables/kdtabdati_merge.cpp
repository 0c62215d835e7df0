// Taking over the same table of another document: its columns are matched to ours by number
// and then by name, and its rows come over one by one as the document kind allows.
#include "tables/kdtabdati.h"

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

}  // namespace

bool KDTabDati::MergeFrom(const KelDataUnit& other, int addUnmatched) {
    const auto* table = dynamic_cast<const KDTabDati*>(&other);
    if (table == nullptr) return false;
    KDTabDati copy(*table);
    if (AzioniTabella* kind = GetAction()) kind->AdaptMergedTable(*this, copy);
    MergeColumnsFrom(copy, addUnmatched != 0);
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
        const u32 type = c.GetFieldDef().GetType();
        TipoColonna same;
        bool unmatched = true;
        if (mine.GetColumn(field, same)) {
            unmatched = same.GetFieldDef().GetType() != type;
        } else {
            int byName = 0;
            TipoColonna named;
            if (mine.FindFieldByName(c.GetName(), byName) && mine.GetColumn(byName, named) &&
                named.GetFieldDef().GetType() == type) {
                renumber(field, byName);
                unmatched = false;
            }
        }
        if (!unmatched) continue;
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
