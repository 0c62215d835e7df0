/*
 * Makes document kinds from a table of rows filled through Add: a file type's group and number
 * find a row, whose maker builds the kind and whose ids go with it. Rows must be added before
 * their types are asked for, as an unmatched type gets no kind. ChooseNewFile runs the dialog that
 * picks a type and does not consult the rows.
 */
#include "accounting/kindregistry.h"

#include "accounting/dlgkelcartellasceglinuova.h"
#include "documents/kelaction.h"
#include "tables/listacontcampo.h"

#include <algorithm>

namespace {

bool Is(const CartellaAppDes& t, int group, int number) { return t.group == group && t.number == number; }

}  // namespace

void KindRegistry::Add(Row row) { m_rows.push_back(std::move(row)); }

// The first matching row wins, so a later one with the same group and number is not reached. The
// pointer goes into m_rows and holds only until the next Add.
const KindRegistry::Row* KindRegistry::Find(int group, int number) const {
    for (const Row& row : m_rows) {
        if (row.group != group) continue;
        if (std::find(row.numbers.begin(), row.numbers.end(), number) != row.numbers.end()) return &row;
    }
    return nullptr;
}

int KindRegistry::ChooseNewFile(pl::TWindow* parent, const ListaContCampo& templateLines,
                                NewFileChoice& choice) const {
    DlgKelCartellaScegliNuova dialog(parent);
    dialog.TemplateLines() = templateLines;
    const int result = dialog.Execute();
    // On any other result choice keeps what the caller had in it.
    if (result != pl::IDOK) return result;
    choice.group = dialog.GetGroup();
    choice.number = dialog.GetKindNumber();
    choice.example = dialog.GetExampleFile();
    return result;
}

KindCreato KindRegistry::CreateKindForType(KelCartella* document, CartellaAppDes& fileType) const {
    KindCreato made;
    // Older files carry these codes for double entry without and with VAT.
    if (Is(fileType, 110, 100)) {
        fileType = CartellaAppDes(100, 100, CartellaAppDes::kCatalogueVersion);
        made.oldKind = true;
    } else if (Is(fileType, 110, 110)) {
        fileType = CartellaAppDes(100, 110, CartellaAppDes::kCatalogueVersion);
        made.oldKind = true;
    }
    const Row* row = Find(fileType.group, fileType.number);
    // An old code is still reported through oldKind when no kind comes of it.
    if (row == nullptr || row->maker == nullptr) return made;
    made.kind = row->maker(document, fileType.number);
    if (made.kind) {
        made.firstTableId = row->firstTableId;
        made.helpContextId = row->helpContextId;
    }
    return made;
}

void ListNewFileTypes(ListaContCampo* list) {
    if (list == nullptr) return;
    list->RemoveAll();
    for (int group : {100, 130, 135, 400}) AddAppGroupToList(group, list);
}
