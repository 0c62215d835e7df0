#include "accounting/cifrericalcolate.h"

#include "base/numeroletto.h"
#include "documents/kelcartella.h"
#include "documents/storiaundo.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <algorithm>

namespace {

// A figure in the internal form, empty being zero; false for a text that is none.
bool FigureOf(const CStringA& text, long double& value) {
    value = 0;
    if (!text.HasText()) return true;
    NumeroLetto read;
    if (!ReadStoredNumber(text.View(), read)) return false;
    value = read.value;
    return true;
}

StoriaUndo* HistoryOf(KelCartella* document) {
    return document != nullptr ? document->GetUndoHistory() : nullptr;
}

}  // namespace

// Only a table with steps is copied: the figure tables are the small ones, and a recheck with
// an empty history copies nothing.
CifreRicalcolate::CifreRicalcolate(KelCartella* document, std::initializer_list<KDTabDati*> tables)
    : m_document(document) {
    StoriaUndo* history = HistoryOf(document);
    if (history == nullptr) return;
    for (KDTabDati* table : tables) {
        if (table == nullptr || !history->HasStepsOn(table)) continue;
        Tabella noted{table->GetId(), table, {}};
        const RigaList& rows = table->GetRows();
        noted.rows.reserve(static_cast<size_t>(rows.RowCount()));
        for (int i = 0; i < rows.RowCount(); ++i)
            noted.rows.push_back(rows.RowAt(i)->GetFieldStore());
        m_tables.push_back(std::move(noted));
    }
}

void CifreRicalcolate::Settle() {
    StoriaUndo* history = HistoryOf(m_document);
    if (history != nullptr)
        for (const Tabella& noted : m_tables)
            if (m_document->FindTable(noted.id) == noted.table && Changed(noted))
                history->FiguresRebuilt(noted.table);
    m_tables.clear();
}

bool CifreRicalcolate::Changed(const Tabella& noted) {
    const RigaList& rows = noted.table->GetRows();
    if (rows.RowCount() != static_cast<int>(noted.rows.size())) return true;
    for (int i = 0; i < rows.RowCount(); ++i) {
        const ContCampo& now = rows.RowAt(i)->GetFieldStore();
        const ContCampo& was = noted.rows[static_cast<size_t>(i)];
        if (!(now == was) && !SameFigures(now, was)) return true;
    }
    return false;
}

// The recheck writes its amounts in the internal form, where the file or the hooks may have
// kept the format's decimals ("500" for "500.00"): the same figure, not a change.
bool CifreRicalcolate::SameFigures(const ContCampo& now, const ContCampo& was) {
    const int last = std::max(now.MaxTag(), was.MaxTag());
    for (int tag = 1; tag <= last; ++tag) {
        CStringA a, b;
        now.GetField(tag, a);
        was.GetField(tag, b);
        long double x = 0, y = 0;
        if (a != b && !(FigureOf(a, x) && FigureOf(b, y) && x == y)) return false;
    }
    return true;
}
