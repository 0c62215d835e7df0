// How the document layer gets a document's kind without knowing the kinds: the document
// manager holds a kind maker, which the layers that define the kinds install.
#pragma once
#include "base/cstringa.h"

#include <memory>

class CartellaAppDes;
class KelAction;
class KelCartella;
class ListaContCampo;
namespace pl {
class TWindow;
}

// What a new document will be, as the user chose it.
struct NewFileChoice {
    int group = 0;
    int number = 0;
    CStringA example;  // the example file to start from; empty for a blank document
};

// What a maker made for a file type: the kind (null for a type it does not know) and what the
// kind gives its document.
struct KindCreato {
    std::unique_ptr<KelAction> kind;
    int firstTableId = 0;   // the table the document's windows show first
    int helpContextId = 0;
    bool oldKind = false;   // the type was an old code, now mapped to the current one
};

class KindMaker {
public:
    virtual ~KindMaker() = default;

    // May map an old type code to the current one in fileType (then oldKind is set).
    virtual KindCreato CreateKindForType(KelCartella* document, CartellaAppDes& fileType) const = 0;

    // Asks the user what a new document will be, offering the catalogue's examples; the
    // dialog's code (IDOK with the choice filled in).
    virtual int ChooseNewFile(pl::TWindow* parent, const ListaContCampo& templateLines,
                              NewFileChoice& choice) const = 0;

    // The kind of a document being made: maps old codes as above, loads the type's names in
    // the document's language and copies the type into its basic data (also for a type that is
    // refused), sets the old-kind flag, and gives the kind its first table and help context.
    // The document owns the kind; null for a type without a kind.
    KelAction* CreateDocumentKind(KelCartella* document, CartellaAppDes& fileType) const;
};
