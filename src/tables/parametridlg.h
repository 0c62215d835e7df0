// The settings a dialog keeps between uses, stored as parameter rows of the document.
#pragma once
#include "base/cstringa.h"

class OsservaTab;
class RigaList;

class ParametriDlg {
public:
    ParametriDlg() = default;
    virtual ~ParametriDlg() = default;

    // Loads (save false) or stores (save true) each setting as the parameter row
    // (key1, key2, the setting's own name).
    virtual bool LoadSave(bool save, RigaList& rows, const CStringA& key1, const CStringA& key2) = 0;

    // Through the rows of the document's basic-data table; false when there is no document
    // or it has no such table.
    bool Load(OsservaTab* document, const CStringA& key1, const CStringA& key2);
    bool Save(OsservaTab* document, const CStringA& key1, const CStringA& key2);

    // The document layer tells how a document's parameter rows are reached; until it does,
    // no document has any.
    using ParameterRowsOf = RigaList* (*)(OsservaTab* document);
    static ParameterRowsOf SetParameterRowsLookup(ParameterRowsOf lookup);
};
