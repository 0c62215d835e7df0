// The kind factory: which document-kind class a file type gets, and the groups offered for
// new files. The kinds live in the subsystems above this one; each makes its own objects
// through the functions declared here, so that this layer never includes their headers.
#pragma once
#include "documents/cartellaappdes.h"

#include <memory>

class KelAction;
class KelCartella;
class ListaContCampo;

// What the factory made for a file type: the kind (null for a type it does not know) and
// what the kind gives its document.
struct KindCreato {
    std::unique_ptr<KelAction> kind;
    int firstTableId = 0;   // the table the document's windows show first
    int helpContextId = 0;
    bool oldKind = false;   // the type was an old code, now mapped to the current one
};

// Maps the two old double-entry codes (110/100 and 110/110) to their current types, as a
// whole (version 100, no names), then creates the kind. fileType is left mapped.
KindCreato CreateKindForType(KelCartella* document, CartellaAppDes& fileType);

// The kind of a document being made: maps old codes as above, loads the type's names in the
// document's language and copies the type into its basic data (also for a type that is
// refused), sets the old-kind flag, and gives the kind its first table and help context.
// The document owns the kind; null for a type without a kind.
KelAction* CreateDocumentKind(KelCartella* document, CartellaAppDes& fileType);

// The groups offered by the new-file dialog, in order; the development group is not.
void ListNewFileTypes(ListaContCampo* list);

// Defined by the kinds' own subsystems.
std::unique_ptr<KelAction> NewContDoppiaKind(KelCartella* document, int number);  // 100..150
std::unique_ptr<KelAction> NewContCassaKind(KelCartella* document, int number);   // 100..150
std::unique_ptr<KelAction> NewDichiarazioneIvaKind(KelCartella* document);
std::unique_ptr<KelAction> NewContProsp1Kind(KelCartella* document);
std::unique_ptr<KelAction> NewStoricoCambiKind(KelCartella* document);
std::unique_ptr<KelAction> NewKelRubricaKind(KelCartella* document, int variant);  // 0, 1, 2
