#include "documents/tablecopy.h"

#include "base/waittool.h"
#include "documents/kelcartella.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tipocolonna.h"
#include "tables/tiporiga.h"
#include "tables/tipovistelist.h"

namespace {

// 8192 belongs to no column but is still carried; temporary fields from 8193 are not.
constexpr int kLastCopiedField = 8192;

void CopyListMapped(RigaList& into, const RigaList& from, const int map[kFieldMapSize], bool progress) {
    const int count = from.RowCount();
    WaitTool* tool = progress ? GetWaitTool() : nullptr;
    for (int i = 0; i < count; ++i) {
        TipoRiga row, mapped;
        from.GetRow(i, row);
        MapRow(row, mapped, map);
        into.AddRow(mapped);
        if (tool != nullptr) tool->Step();
    }
}

}  // namespace

bool ClearFieldMap(int map[kFieldMapSize]) {
    for (int i = 0; i < kFieldMapSize; ++i) map[i] = 0;
    return true;
}

bool MapRow(const TipoRiga& from, TipoRiga& out, const int map[kFieldMapSize]) {
    out = from;
    out.SetContext(nullptr);
    ContCampo& values = out.GetFieldStore();
    values.Clear();
    const ContCampo& source = from.GetFieldStore();
    CStringW value;
    for (const WChar* f = source.NextField(nullptr); f != nullptr; f = source.NextField(f)) {
        const int tag = *f;
        if (tag < kFirstUserField || tag > kLastCopiedField) continue;
        source.GetFieldW(tag, value);
        values.SetFieldW(tag, value);
    }
    // The map is applied after the user fields, so a mapped value wins where both meet.
    for (const WChar* f = source.NextField(nullptr); f != nullptr; f = source.NextField(f)) {
        const int tag = *f;
        if (tag >= kFieldMapSize || map[tag] <= 0) continue;
        source.GetFieldW(tag, value);
        values.SetFieldW(map[tag], value);
    }
    // The transaction lock belongs to the old file's chain; the user's own protection stays.
    if (out.GetProtection() == 2) out.SetProtection(0);
    return true;
}

bool CopyUserColumns(KDTabDati* target, KDTabDati* source) {
    if (target == nullptr || source == nullptr) return false;
    ColonnaList mine, theirs;
    target->GetViews().GetView(mine, 0);
    source->GetViews().GetView(theirs, 0);
    ColonnaList user;
    TipoColonna c;
    for (int i = 0; theirs.GetColumnAt(i, c); ++i)
        if (c.GetFieldNumber() >= kFirstUserField) user.InsertColumnAt(c, -1);
    if (user.GetColumnCount() == 0) return true;
    mine.AppendColumns(user);  // appended as they are, even where target has the number
    // The current view shows them; every other view gets them hidden.
    target->GetViews().StoreView(mine);
    target->ApplyFieldDefinitions(mine);
    if (KelCartella* doc = CartellaOf(target)) doc->PropagateFieldDefinitions(target->GetId(), mine);
    return true;
}

bool CopyRowsMapped(KDTabDati* target, const KDTabDati* source, const int map[kFieldMapSize]) {
    if (target == nullptr || source == nullptr) return false;
    WaitToolAccess progress(source->RowCount());
    CopyListMapped(target->GetRows(), source->GetRows(), map, true);
    return true;
}

bool CopyMemorizedLinesMapped(KDTabDati* target, const KDTabDati* source, const int map[kFieldMapSize]) {
    if (target == nullptr || source == nullptr) return false;
    CopyListMapped(target->GetSecondRows(), source->GetSecondRows(), map, false);
    return true;
}
