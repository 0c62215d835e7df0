/*
 * Refills a box in one pass, taking a record's position in the list as its line's position when it
 * selects the wanted key.
 */
#include "tables/filllistbox.h"

#include "base/contcampo.h"
#include "base/keldialogwindow.h"
#include "tables/listacontcampo.h"

void FillListBox(pl::TControl* box, ListaContCampo& records, const CStringA& key, bool sort) {
    if (box == nullptr) return;
    box->ClearList();
    // This reorders the caller's own list, which stays sorted afterwards.
    if (sort) records.SortByTag3(true);
    int selected = -1;
    ContCampo record;
    for (int i = 0; records.GetAt(i, record); ++i) {
        CStringA shown, recordKey;
        record.GetField(2, shown);
        record.GetField(1, recordKey);
        AddListString(box, shown);
        if (selected < 0 && recordKey.Equals(key)) selected = i;
    }
    if (selected >= 0) box->SetSelIndex(selected);
}
