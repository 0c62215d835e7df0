// What the new year and the reload of last year's balances do alike.
#pragma once
#include "base/cstringa.h"

#include <functional>
#include <memory>

class ContDoppiaBase;
class DlgCD_RiportaSaldi_Parametri;
class KelCartella;
class OperazioneUndo;
namespace pl {
class TWindow;
}

namespace riporto {

inline constexpr const char* kKeyBase = "CONTADATIBASE";
inline constexpr const char* kKeyVarious = "VARIA";
inline constexpr const char* kKeyPreviousFile = "FileAnnoPrecedente";
inline constexpr const char* kKeyTotals = "CONTAVALORI";

// The one undo step of a command that changes the openings, made before it changes anything:
// the accounts with the stored totals, the totals table the groups are summed into and, with
// withRates where there are foreign currencies, the rates. Each part named name; none without
// an undo.
std::unique_ptr<OperazioneUndo> MakeOpeningsStep(ContDoppiaBase& kind, int name, bool withRates);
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
