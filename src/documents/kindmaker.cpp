/*
 * Applies what a maker returns to the document, storing the type before the null check so that a
 * refused type is still recorded.
 */
#include "documents/kindmaker.h"

#include "documents/kelaction.h"
#include "documents/kelcartella.h"

KelAction* KindMaker::CreateDocumentKind(KelCartella* document, CartellaAppDes& fileType) const {
    if (document == nullptr) return nullptr;
    KindCreato made = CreateKindForType(document, fileType);
    if (made.oldKind) document->SetOldKindCode(true);
    fileType.LoadNames(document->GetBasicData().LangID_current);
    document->GetBasicData().appDes = fileType;
    if (!made.kind) return nullptr;
    document->SetFirstTableId(made.firstTableId);
    document->SetHelpContextId(made.helpContextId);
    // The raw pointer is taken first because the move below leaves made.kind empty.
    KelAction* kind = made.kind.get();
    document->SetAction(std::move(made.kind));
    return kind;
}
