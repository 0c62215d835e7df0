// A double-entry file is refused on opening unless it holds the tables of its type. Tests that
// write such a file around tables of their own add these empty ones to it.
#pragma once
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "tables/colonnalist.h"
#include "tables/kdtabdati.h"
#include "tables/tipocolonna.h"
#include "tables/tipodefcampo.h"
#include "tables/tipovistelist.h"

#include <string>
#include <vector>

inline void AddDoubleEntryTables(KelCartella& doc) {
    const CartellaAppDes& type = doc.GetBasicData().appDes;
    if (type.group != 100) return;
    std::vector<int> ids = {100, 103, 120, 150};
    if (type.number == 110 || type.number == 130 || type.number == 150) ids.insert(ids.end(), {110, 111});
    if (type.number == 120 || type.number == 130) ids.push_back(105);
    for (int id : ids) {
        if (doc.FindTable(id) != nullptr) continue;
        auto* table = new KDTabDati(&doc, id);
        ColonnaList columns;
        columns.SetViewId(1);
        // Transactions with DOC_PROT and named columns are of the current layout: opening
        // them upgrades nothing.
        const std::vector<int> fields = id == 103 ? std::vector<int>{10, 11, 19} : std::vector<int>{10};
        for (int field : fields) {
            TipoColonna col("Text", field, TipoDefCampo(TipoDefCampo::Text), 100);
            col.SetXmlName(("F" + std::to_string(field)).c_str());
            columns.InsertColumnAt(col, -1);
        }
        table->GetViews().StoreView(columns);
        table->SetPersistent(true);
        doc.AddDataUnit(table);
    }
}

// A plain double-entry file with one more table, "Data" (id 200), of these columns and rows;
// with opensOnData the document opens on it.
inline bool WriteBooksWithData(const std::string& path, const std::vector<TipoColonna>& columns,
                               const std::vector<TipoRiga>& rows, bool opensOnData) {
    KelCartella doc;
    doc.GetBasicData().appDes = CartellaAppDes(100, 100, 100);
    doc.CreateBasicTable();
    AddDoubleEntryTables(doc);
    auto* table = new KDTabDati(&doc, 200);
    table->SetPersistent(true);
    table->SetName("Data");
    ColonnaList view;
    view.SetViewId(1);
    for (const TipoColonna& column : columns) view.InsertColumnAt(column, -1);
    table->GetViews().StoreView(view);
    for (const TipoRiga& row : rows) table->GetRows().AddRow(row);
    doc.AddDataUnit(table);
    if (opensOnData) doc.SetFirstTableId(200);
    doc.WriteBasicData();
    return SaveDocumentFile(doc, CStringA(path.c_str()));
}

inline TipoColonna TextColumn(const char* name, int field, int width) {
    return TipoColonna(name, field, TipoDefCampo(TipoDefCampo::Text), width);
}

// A plain double-entry file with one more table, "Data", whose column VALUE holds one row.
inline bool WriteBooksWithDataValue(const std::string& path, const char* value) {
    TipoRiga row;
    row.SetFieldText(10, value);
    return WriteBooksWithData(path, {TextColumn("Value", 10, 10)}, {row}, false);
}
