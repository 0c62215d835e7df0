/*
 * Moves the accounting base data between a DatiBaseConta and the rows of the document's basic
 * table; without a document or that table, loading leaves data as it was and saving writes
 * nothing.
 */
#include "accounting/kindbasicdata.h"

#include "accounting/datibaseconta.h"
#include "documents/kelcartella.h"
#include "tables/kdtabdati.h"

void LoadKindBasicData(KelCartella* document, DatiBaseConta& data) {
    KDTabDati* basic = document != nullptr ? document->GetBasicTable() : nullptr;
    if (basic != nullptr) data.Load(basic->GetRows());
}

void SaveKindBasicData(KelCartella* document, const DatiBaseConta& data) {
    KDTabDati* basic = document != nullptr ? document->GetBasicTable() : nullptr;
    if (basic != nullptr) data.Save(basic->GetRows());
}

KDTabDati* FindKindTable(KelCartella* document, int id) {
    return document != nullptr ? document->FindTable(id) : nullptr;
}
