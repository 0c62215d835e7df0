// A double-entry file that opens on its accounts: the information pane tells about its rows.
#pragma once
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "support/doubleentryfile.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <string>

// That many account rows: the second is group 10, described so, and every other one an
// account of that group (1000 plus its row).
inline bool WriteAccountsBook(const std::string& path, int rows,
                              const std::string& groupDescription) {
    KelCartella doc;
    doc.GetBasicData().appDes = CartellaAppDes(100, 100, 100);
    doc.CreateBasicTable();
    AddDoubleEntryTables(doc);
    for (int i = 0; i < rows; ++i) {
        TipoRiga row;
        if (i == 1) {
            row.SetFieldText(10, "10");
            row.SetFieldText(12, CStringA(groupDescription.c_str()));
        } else {
            row.SetFieldText(11, CStringA(std::to_string(1000 + i).c_str()));
            row.SetFieldText(14, "10");
        }
        doc.FindTable(100)->GetRows().AddRow(row);
    }
    doc.SetFirstTableId(100);
    doc.WriteBasicData();
    return SaveDocumentFile(doc, CStringA(path.c_str()));
}
