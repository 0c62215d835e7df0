// A table's rows sorted as the grid's Sort command sorts them, with the undo step it makes: the
// order made and what the sort wrote, made before the sort so that it holds the table's
// modified flag of before. The caller pushes it.
#pragma once
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "tables/ordineprecedente.h"
#include "tables/strurighesort.h"

#include <memory>

inline std::unique_ptr<OperazioneUndo> SortWithStep(KDTabDati& table, int field, bool ascending) {
    auto step = std::make_unique<OperazioneUndo>(OperazioneUndo::ReorderRows,
                                                 static_cast<KelDataUnit*>(&table), 0, 0);
    step->SetName(kUndoSortRows);
    auto former = std::make_unique<OrdinePrecedente>(true, true);
    StruRigheSort order;
    order.keyField[0] = field;
    order.ascending[0] = ascending ? 1 : 0;
    table.SortRows(order, former.get());
    step->SetFormerOrder(std::move(former));
    return step;
}
