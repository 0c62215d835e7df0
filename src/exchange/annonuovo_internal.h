// What the new year and the reload of last year's balances do alike.
#pragma once
#include "base/cstringa.h"

#include <functional>

class ContDoppiaBase;
class DlgCD_RiportaSaldi_Parametri;
class KelCartella;
namespace pl {
class TWindow;
}

namespace riporto {

inline constexpr const char* kKeyBase = "CONTADATIBASE";
inline constexpr const char* kKeyVarious = "VARIA";
inline constexpr const char* kKeyPreviousFile = "FileAnnoPrecedente";

// The profit or loss of the balance sheet with its sign turned, as it is to be divided;
// empty without the totals row.
CStringA TotalToDivide(ContDoppiaBase& kind);
// The allocated amounts added to the openings of their accounts; accounts not found are
// skipped, and so is a row for which spared, given its row and amount, answers true.
void AllocateProfitLoss(
    ContDoppiaBase& kind, const DlgCD_RiportaSaldi_Parametri& p,
    const std::function<bool(int row, const CStringA& amount)>& spared = nullptr);
// The stored choices under the second key, in the rows of the document's Basic table.
bool SaveChoices(KelCartella* doc, const char* key2, DlgCD_RiportaSaldi_Parametri& p);
// The stored choices shown in the dialog over the parent; on OK they are taken back with the
// total and stored again. False when cancelled.
bool AskCarryChoices(ContDoppiaBase& kind, pl::TWindow* parent, const char* key2, int helpId,
                     const CStringA& total, DlgCD_RiportaSaldi_Parametri& p);

}  // namespace riporto
