// What the accounting kinds share when they copy a document into a new, unsaved one of another
// variant of their group: the choice of the variant and the making of the new document with
// the source's base data and rows. Each kind then adapts the rows to what the variant keeps.
#pragma once
#include "accounting/contabilitabase.h"

#include <functional>
#include <span>

class CartellaAppDes;
class DatiBaseConta;
class KelCartella;
namespace pl {
class TWindow;
}

// One line of the variant list: the key the user picks and the type number it stands for.
struct ConversionTarget {
    int key;
    int number;
};

// The list of variants over the parent, the prompt naming the document's own type in the
// language (0: the program's). False on any answer but OK; otherwise out is the chosen type
// of the group with the document's kind version (an unknown key keeps the document's own
// type).
bool ChooseConversionTarget(KelCartella& source, int language, pl::TWindow* parent, int group,
                            std::span<const ConversionTarget> targets, CartellaAppDes& out);

// The new document of a conversion: the new-file settings asked over the source's main window
// (they become the program's), the document made and registered, the source's accounting base
// data and headers carried, the amount formats and rounding from the settings, the second
// currency's format from sourceBase, no lock date, and every row and memorized line of each
// persistent, unprotected table but the basic data taken in the new document's columns.
// Null when a question was cancelled, no document was made or its kind is not one that
// isWanted accepts (that document is then dropped unregistered).
ContabilitaBase* CreateConvertedAccounting(KelCartella& source, const DatiBaseConta& sourceBase,
                                           const CartellaAppDes& target,
                                           const std::function<bool(const KelAction*)>& isWanted);

template <class Kind>
Kind* CreateConvertedKind(KelCartella& source, const DatiBaseConta& sourceBase,
                          const CartellaAppDes& target) {
    ContabilitaBase* made = CreateConvertedAccounting(
        source, sourceBase, target,
        [](const KelAction* kind) { return dynamic_cast<const Kind*>(kind) != nullptr; });
    return static_cast<Kind*>(made);
}
