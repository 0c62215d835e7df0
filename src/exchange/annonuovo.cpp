/*
 * Turns a finished year into the next one's document and holds the steps that the reload of last
 * year's balances uses too. Control runs from the warnings about the accounts to the choices
 * dialog, then to the new document, which receives balances, allocated profit or loss, and finally
 * its advanced period. The choices travel in one parameters object: read from the Basic table,
 * edited in the dialog, stored again and then applied. The order matters, because allocation adds
 * to openings that the carry must already have filled.
 */
#include "exchange/annonuovo.h"

#include "accounting/accountingcolumns.h"
#include "accounting/cambioanno.h"
#include "accounting/datibaseconta.h"
#include "base/filepath.h"
#include "base/loadresstring.h"
#include "base/msgmgr.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipocontidoppia.h"
#include "exchange/annonuovo_internal.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "platform/dialog.h"
#include "reports/stampabilancio.h"
#include "tables/kdtabdati.h"
#include "tables/keldataview.h"
#include "tables/kelwinmgr.h"

namespace {

constexpr int kIdProgramName = 3151;
constexpr int kMsgExchangeDifferences = 9440;
constexpr int kMsgImbalances = 9441;
constexpr int kMsgProfitLossNotAssigned = 9424;

// Any answer but Yes counts as a refusal, and the caller then stops before it has changed
// anything.
bool AskToContinue(pl::TWindow* parent, int messageId) {
    return pl::MessageBox(parent, LoadResString(messageId).View(),
                          LoadResString(kIdProgramName).View(), pl::MB_YESNO) == pl::IDYES;
}

}  // namespace

namespace riporto {

constexpr int kIdProfitLossGroup = 9239;  // "01": the profit or loss of the balance sheet
constexpr int kOpAdd = 1;

CStringA TotalToDivide(ContDoppiaBase& kind) {
    KDTabDati* totals = kind.GetTotalsTable();
    KelCartella* doc = kind.GetCartella();
    if (totals == nullptr || doc == nullptr) return CStringA();
    const int row = kind.FindTotalsRow(doc->LoadString(kIdProfitLossGroup));
    CStringA total;
    if (row < 0 || !totals->GetCellText(row, tot::Balance, total)) return CStringA();
    // A balance of -500.00 is offered for division as 500.00.
    total.ToggleSign();
    return total;
}

// In a document with foreign currencies the amounts go into the openings in the account's
// currency.
void AllocateProfitLoss(ContDoppiaBase& kind, const DlgCD_RiportaSaldi_Parametri& p,
                        const std::function<bool(int row, const CStringA& amount)>& spared) {
    KDTabDati* accounts = kind.GetAccountsTable();
    if (accounts == nullptr || !p.AllocationApplies()) return;
    const DatiBaseConta& base = kind.GetBaseData();
    const bool currencies = base.conDivise != 0;
    const int field = currencies ? conto::CurrencyOpen : conto::Opening;
    // The format goes with the column picked above: the currency format for openings in currency,
    // the accounting's amount format otherwise.
    const DecimalFormat format = currencies ? base.formatoDivise : kind.GetAmountFormat();
    for (int n = 0; n < DlgCD_RiportaSaldi_Parametri::kAllocations; ++n) {
        int row = -1;
        if (!accounts->FindRowByKey(conto::Account, p.account[n], row)) continue;
        // Asked before the cell is touched, so the callback can both note the amount and veto the
        // write; the reload uses this for protected accounts.
        if (spared && spared(row, p.amount[n])) continue;
        (void)accounts->CalcCell(row, field, p.amount[n], format, kOpAdd);
    }
}

namespace {

bool LoadChoices(KelCartella* doc, const char* key2, DlgCD_RiportaSaldi_Parametri& p) {
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    return basic != nullptr && p.LoadSave(false, basic->GetRows(), DlgCD_RiportaSaldi_Parametri::kKey1, key2);
}

}  // namespace

bool SaveChoices(KelCartella* doc, const char* key2, DlgCD_RiportaSaldi_Parametri& p) {
    KDTabDati* basic = doc != nullptr ? doc->GetBasicTable() : nullptr;
    return basic != nullptr && p.LoadSave(true, basic->GetRows(), DlgCD_RiportaSaldi_Parametri::kKey1, key2);
}

bool AskCarryChoices(ContDoppiaBase& kind, pl::TWindow* parent, const char* key2, int helpId,
                     const CStringA& total, DlgCD_RiportaSaldi_Parametri& p) {
    KelCartella* doc = kind.GetCartella();
    // The result is ignored on purpose of flow: when nothing can be loaded, the dialog still opens
    // with the parameters as they stand.
    LoadChoices(doc, key2, p);
    DlgCD_RiportaSaldi dialog(parent, &kind);
    // Zero leaves the dialog with the help id it already has.
    if (helpId != 0) dialog.SetHelpId(helpId);
    dialog.GetParameters() = p;
    dialog.SetTotalToDivide(total);
    if (dialog.Execute() != pl::IDOK) return false;
    p = dialog.GetParameters();
    p.total = total;
    // A null document makes the save return false, so doc is dereferenced only when it exists.
    if (SaveChoices(doc, key2, p)) doc->SetModified(true);
    return true;
}

}  // namespace riporto

// ---- the new year ----

void CreateNewYear(ContDoppiaBase& kind) {
    using namespace riporto;
    KelCartella* doc = kind.GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    if (window == nullptr) return;
    pl::TWindow* parent = window->GetWindow();
    if (kind.HasExchangeDifferences() && !AskToContinue(parent, kMsgExchangeDifferences)) return;
    if (kind.HasAccountingImbalances() && !AskToContinue(parent, kMsgImbalances)) return;
    DlgCD_RiportaSaldi_Parametri p;
    // On OK the choices are already stored in this year's document, even if creating the new one
    // then fails.
    if (!AskCarryChoices(kind, parent, DlgCD_RiportaSaldi_Parametri::kKeyClosing, 0,
                         TotalToDivide(kind), p))
        return;

    ContDoppiaBase* next = kind.CreateNewYearDocument();
    if (next == nullptr) return;
    KelCartella* nextDoc = next->GetCartella();
    // Stored under the receiving key, which is the one ReloadBalances reads, so a later reload in
    // the new document starts from these choices.
    SaveChoices(nextDoc, DlgCD_RiportaSaldi_Parametri::kKeyReceiving, p);
    next->CarryBalancesIntoNewYear(p.Carry());
    CStringA path;
    doc->GetPath(path);
    nextDoc->SetBasicValue(path, kKeyBase, kKeyVarious, kKeyPreviousFile);
    // Must follow the carry: an account carried at 1000.00 and allocated 200.00 opens at 1200.00.
    AllocateProfitLoss(*next, p);
    DatiBaseConta& nextBase = next->GetDatiBase();
    nextBase.NomeFileAnnoPrecedente = GetFullPath(path);
    next->RecheckAllInPane();
    // Looked at only after the recheck, which itself follows the allocation, so that a remaining
    // opening difference is reported and not one the allocation has settled.
    if (nextBase.DifferenzaSaldiIniziali.HasText()) {
        if (MsgMgr* messages = GetMsgMgr())
            messages->ShowItemMessageAt(next->GetAccountsTable(), nextBase.DifferenzaSaldiIniziali,
                                        kMsgProfitLossNotAssigned, Posizione(-1, -1));
    }
    DatiBaseCartella& headers = nextDoc->GetBasicData();
    // Taken before AdvanceYear, while the copy still has the old period; both carry steps below
    // work from this change.
    CambioAnno change = nextBase.NextYear(headers.Intestazione1, headers.Intestazione2);
    change.oldPath = path;
    nextBase.AdvanceYear(headers.Intestazione1, headers.Intestazione2);
    CarryChoicesIntoNewYear(*nextDoc, change);
    CarryEnhancedBalanceSheetIntoNewYear(*next, change);
    nextDoc->SetModified(true);
    next->EditBasicData(parent);
}
