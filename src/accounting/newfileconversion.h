// What the accounting kinds share when they copy a document into a new, unsaved one of another
// variant of their group: the choice of the variant and the making of the new document with
// the source's base data and rows, fitted by the kind to what the variant keeps, and the check
// that the copy holds the book's figures.
#pragma once
#include "accounting/contabilitabase.h"
#include "base/cstringa.h"

#include <functional>
#include <span>
#include <vector>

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

// The kind's part of a conversion, run on the new document before it is registered: its rows
// fitted to the variant, the book's lock carried, the whole rechecked. False when the user
// would rather not have it as it came out: it is then dropped and the settings asked again.
using FitConvertedKind = std::function<bool(ContabilitaBase&)>;

// The new document of a conversion: the new-file settings asked over the source's main window
// (they become the program's), the document made, the source's accounting base data (the
// lock date among them) and headers carried, the amount formats and rounding from the
// settings, the second currency's format from sourceBase, and every row and memorized line of
// each persistent, unprotected table but the basic data taken in the new document's columns;
// then fit, and the document registered. Null when a question was cancelled, no document was
// made or its kind is not one that isWanted accepts (that document is then dropped
// unregistered).
ContabilitaBase* CreateConvertedAccounting(KelCartella& source, const DatiBaseConta& sourceBase,
                                           const CartellaAppDes& target,
                                           const std::function<bool(const KelAction*)>& isWanted,
                                           const FitConvertedKind& fit);

template <class Kind, class Fit>
Kind* CreateConvertedKind(KelCartella& source, const DatiBaseConta& sourceBase,
                          const CartellaAppDes& target, Fit fit) {
    ContabilitaBase* made = CreateConvertedAccounting(
        source, sourceBase, target,
        [](const KelAction* kind) { return dynamic_cast<const Kind*>(kind) != nullptr; },
        [&fit](ContabilitaBase& kind) { return fit(static_cast<Kind&>(kind)); });
    return static_cast<Kind*>(made);
}

// The copy goes on with the book's lock: the lock date (so that the rows the book leaves out,
// within the lock or without a date, stay out) and its locked rows, which keep what they were
// locked with. Rows the conversion changed are sealed again, in their lock order, with the
// copy's columns and format, when the book's own lock holds; a lock the book no longer
// verifies is carried as it stands. The columns are those the kind's lock sums.
void CarryTransactionLock(KelCartella& source, const DatiBaseConta& sourceBase,
                          ContabilitaBase& copy, int addColumn, int subtractColumn);

// A figure of the book that its copy holds otherwise.
struct CifraDiversa {
    int table = 0;  // the accounts' or transactions' id; 0 for the book's cash balance
    int row = -1;
    int field = 0;
    CStringA book, copy;
};

// The figures a copy must keep and does not, compared by value: every account's opening,
// every row's VAT where both have VAT, every account's balance (and currency balance where
// both have currencies) unless the copy drops the VAT, and a cash book's cash balance.
// Accounts and rows are compared in table order, as the conversion keeps them.
std::vector<CifraDiversa> FiguresTheCopyChanged(const KelCartella& source,
                                                const DatiBaseConta& sourceBase,
                                                const KelCartella& copy,
                                                const DatiBaseConta& copyBase);

// Nothing changed, or the user, told what changes, will have the copy all the same. lost names
// the figures of rows the kind found the copy cannot hold; they are told first.
bool ConfirmConvertedFigures(KelCartella& source, const DatiBaseConta& sourceBase,
                             ContabilitaBase& copy, const std::vector<CifraDiversa>& lost = {});
