/*
 * Turns a file type, given as group and number, into the object that drives a document of that
 * type. CreateKindForType maps old codes and picks a maker by a chain of group and number tests;
 * CreateDocumentKind calls it and hands the result, with its first table and help context, to the
 * document. ListNewFileTypes stands apart and only fills a list from fixed groups.
 */
#include "accounting/kindfactory.h"

#include "documents/kelcartella.h"
#include "tables/kelaction.h"
#include "tables/listacontcampo.h"

namespace {

bool Is(const CartellaAppDes& t, int group, int number) { return t.group == group && t.number == number; }

}  // namespace

KindCreato CreateKindForType(KelCartella* document, CartellaAppDes& fileType) {
    KindCreato made;
    // Older files carry these codes for double entry without and with VAT.
    if (Is(fileType, 110, 100)) {
        fileType = CartellaAppDes(100, 100, CartellaAppDes::kCatalogueVersion);
        made.oldKind = true;
    } else if (Is(fileType, 110, 110)) {
        fileType = CartellaAppDes(100, 110, CartellaAppDes::kCatalogueVersion);
        made.oldKind = true;
    }
    // Read only after the mapping above, so that an old 110/100 is matched as 100/100.
    const int group = fileType.group;
    const int number = fileType.number;
    const bool variant = number == 100 || number == 110 || number == 140 || number == 150;
    if (group == 130 && variant) {
        made.kind = NewContCassaKind(document, number);
        made.firstTableId = 103;
        made.helpContextId = 1108;
    } else if (group == 100 && number >= 100 && number <= 150 && number % 10 == 0) {
        // Takes 100, 110, 120, 130, 140 and 150, whereas group 130 above has no 120 or 130.
        made.kind = NewContDoppiaKind(document, number);
        made.firstTableId = 103;
        made.helpContextId = 1102;
    } else if (Is(fileType, 100, 500)) {
        made.kind = NewContProsp1Kind(document);
        made.firstTableId = 100;
        made.helpContextId = 1105;
    } else if (Is(fileType, 100, 200)) {
        made.kind = NewStoricoCambiKind(document);
        made.firstTableId = 105;
        made.helpContextId = 1100;
    } else if (Is(fileType, 135, 100)) {
        made.kind = NewDichiarazioneIvaKind(document);
        made.firstTableId = 103;
        made.helpContextId = 1101;
    } else if (group == 400 && (number == 100 || number == 110 || number == 120)) {
        // Numbers 100, 110 and 120 become variants 0, 1 and 2.
        made.kind = NewKelRubricaKind(document, (number - 100) / 10);
        made.firstTableId = 100;
        made.helpContextId = 1106;
    }
    // Also covers a maker that returned null after the ids were set; oldKind keeps its value.
    if (!made.kind) {
        made.firstTableId = 0;
        made.helpContextId = 0;
    }
    return made;
}

KelAction* CreateDocumentKind(KelCartella* document, CartellaAppDes& fileType) {
    if (document == nullptr) return nullptr;
    KindCreato made = CreateKindForType(document, fileType);
    if (made.oldKind) document->SetOldKindCode(true);
    // Must follow the mapping, which replaces the whole type by one without names.
    fileType.LoadNames(document->GetBasicData().LangID_current);
    document->GetBasicData().appDes = fileType;
    if (!made.kind) return nullptr;
    document->SetFirstTableId(made.firstTableId);
    document->SetHelpContextId(made.helpContextId);
    // Taken before the move, which leaves made.kind null.
    KelAction* kind = made.kind.get();
    document->SetAction(std::move(made.kind));
    return kind;
}

void ListNewFileTypes(ListaContCampo* list) {
    if (list == nullptr) return;
    list->RemoveAll();
    for (int group : {100, 130, 135, 400}) AddAppGroupToList(group, list);
}
