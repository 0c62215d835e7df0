/*
 * Reaches a document's parameter rows through one installed function and hands them to the
 * dialog's own LoadSave, which does the loading or storing.
 */
#include "tables/parametridlg.h"

#include "tables/rigalist.h"

namespace {
ParametriDlg::ParameterRowsOf g_rowsOf = nullptr;

RigaList* RowsOf(OsservaTab* document) {
    return document != nullptr && g_rowsOf != nullptr ? g_rowsOf(document) : nullptr;
}
}  // namespace

// Answers the lookup it replaces, so that a caller can put that one back later.
ParametriDlg::ParameterRowsOf ParametriDlg::SetParameterRowsLookup(ParameterRowsOf lookup) {
    ParameterRowsOf previous = g_rowsOf;
    g_rowsOf = lookup;
    return previous;
}

bool ParametriDlg::Load(OsservaTab* document, const CStringA& key1, const CStringA& key2) {
    RigaList* rows = RowsOf(document);
    return rows != nullptr && LoadSave(false, *rows, key1, key2);
}

bool ParametriDlg::Save(OsservaTab* document, const CStringA& key1, const CStringA& key2) {
    RigaList* rows = RowsOf(document);
    return rows != nullptr && LoadSave(true, *rows, key1, key2);
}
