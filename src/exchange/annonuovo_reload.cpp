// Reloading last year's closing balances into the openings of this accounting.
#include "exchange/annonuovo.h"

#include "accounting/accountingcolumns.h"
#include "accounting/accountinghelpers.h"
#include "accounting/datibaseconta.h"
#include "accounting/exchangerates.h"
#include "base/filepath.h"
#include "base/msgmgr.h"
#include "base/waittool.h"
#include "documents/altradivisa.h"
#include "documents/kelcartella.h"
#include "documents/kelcartmgr.h"
#include "documents/operazioneundo.h"
#include "documents/storiaundo.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipocontidoppia.h"
#include "exchange/annonuovo_internal.h"
#include "exchange/dlgcd_riportasaldi.h"
#include "exchange/opzioniimporta.h"
#include "tables/kdtabdati.h"
#include "tables/kelwinmgr.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"
#include "view/gridops.h"

#include <map>
#include <memory>
#include <utility>

namespace {

using namespace riporto;

constexpr int kMsgAccountNotFound = 5156;
constexpr int kMsgOtherMultiplier = 9425;
constexpr int kMsgOtherCurrency = 9426;
constexpr int kMsgCurrenciesOnOneSide = 9427;
constexpr int kMsgDataPreparation = 3130;
constexpr int kUndoImportOpening = 5227;
constexpr int kHelpReload = 2273;

}  // namespace

namespace riporto {

namespace {

// The rows of a table as they are, for the step that gives them back.
std::unique_ptr<OperazioneUndo> SavedRowsOf(KDTabDati& table, int name) {
    auto saved = std::make_unique<OperazioneUndo>(OperazioneUndo::ReplaceRows,
                                                  static_cast<KelDataUnit*>(&table), 0, 0);
    saved->SetName(name);
    saved->GetSavedRows().Assign(table.GetRows());
    return saved;
}

}  // namespace

std::unique_ptr<OperazioneUndo> MakeOpeningsStep(ContDoppiaBase& kind, int name, bool withRates) {
    KelCartella* doc = kind.GetCartella();
    StoriaUndo* history = doc != nullptr ? doc->GetUndoHistory() : nullptr;
    KDTabDati* accounts = kind.GetAccountsTable();
    if (history == nullptr || !history->IsEnabled() || accounts == nullptr) return nullptr;
    doc->WriteBasicData();
    std::unique_ptr<OperazioneUndo> step = SavedRowsOf(*accounts, name);
    if (KDTabDati* basic = doc->GetBasicTable()) {
        RigaList saved;
        saved.CopyParameters(basic->GetRows(), kKeyBase, kKeyTotals, CStringA());
        step->SetSavedParameters(saved);
    }
    OperazioneUndo* last = step.get();
    auto chain = [&last](std::unique_ptr<OperazioneUndo> next) {
        OperazioneUndo* added = next.get();
        last->SetNext(next.release());
        last = added;
    };
    if (KDTabDati* totals = kind.GetTotalsTable()) chain(SavedRowsOf(*totals, name));
    KDTabDati* rates = kind.GetExchangeRatesTable();
    if (withRates && kind.GetBaseData().conDivise != 0 && rates != nullptr)
        chain(SavedRowsOf(*rates, name));
    return step;
}

}  // namespace riporto

namespace {

using namespace riporto;

// What an account the user protected would have taken from the reload: it keeps what it
// holds, and each cell whose figure differs from this is said.
struct WouldTake {
    CStringA prior, opening;
    bool allocated = false;
};
using ProtectedAccounts = std::map<int, WouldTake>;

bool IsProtected(KDTabDati& table, int row) {
    const TipoRiga* held = table.GetRows().RowAt(row);
    return held != nullptr && held->GetProtection() != 0;
}

bool SameFigure(const CStringA& a, const CStringA& b) {
    return ImportedNumber(a) == ImportedNumber(b);
}

// Said at its place as Replace says it; the caller keeps these in the Messages pane.
void SayProtected(KDTabDati* table, int row, int field) {
    if (MsgMgr* messages = GetMsgMgr())
        messages->TellRefusal(table, CStringA(), gridops::kMsgProtectedCell, Posizione(row, field));
}

void StepProgress() {
    if (WaitTool* tool = GetWaitTool()) tool->Step();
}

// Undated rates open at last year's current rate of the same pair, unless its multiplier
// differs.
void ReloadOpeningRates(ContDoppiaBase& kind, ContDoppiaBase& previous) {
    KDTabDati* rates = kind.GetExchangeRatesTable();
    KDTabDati* theirs = previous.GetExchangeRatesTable();
    if (kind.GetBaseData().conDivise == 0 || rates == nullptr || theirs == nullptr) return;
    // Each book's rows that name no reference quote against its own basic currency.
    const CStringA basic = kind.GetBaseData().DivisaBase;
    RigaList lastYear(theirs->GetRows());
    ReadEmptyReferencesAs(lastYear, previous.GetBaseData().DivisaBase);
    for (int r = 0; r < rates->RowCount(); ++r) {
        CStringA date, reference, currency, mult;
        rates->GetCellText(r, kFieldRateDate, date);
        if (date.HasText()) continue;
        rates->GetCellText(r, kFieldRateReference, reference);
        if (!reference.HasText()) reference = basic;
        rates->GetCellText(r, kFieldRateCurrency, currency);
        rates->GetCellText(r, kFieldRateMult, mult);
        TipoRiga found;
        if (!FindRateBetweenCurrencies(&lastYear, CStringA(), reference, currency, found)) continue;
        CStringA foundMult, foundRate;
        found.GetFieldText(kFieldRateMult, foundMult);
        found.GetFieldText(kFieldRate, foundRate);
        if (!(foundMult == mult)) {
            if (MsgMgr* messages = GetMsgMgr())
                messages->ShowMessageAt(rates, kMsgOtherMultiplier, Posizione(r, -1));
            continue;
        }
        if (IsProtected(*rates, r)) {
            CStringA held;
            rates->GetCellText(r, kFieldRateOpening, held);
            if (!SameFigure(held, foundRate)) SayProtected(rates, r, kFieldRateOpening);
            continue;
        }
        (void)rates->SetCellText(r, kFieldRateOpening, foundRate);
    }
}

// Every account of last year with a balance gives its prior-year figure and, for the chosen
// classes, its opening to the account of the same number here.
void ReloadAccountBalances(ContDoppiaBase& kind, ContDoppiaBase& previous,
                           const DlgCD_RiportaSaldi_Parametri& p, ProtectedAccounts& kept) {
    KDTabDati* accounts = kind.GetAccountsTable();
    KDTabDati* theirs = previous.GetAccountsTable();
    if (theirs == nullptr) return;
    const bool currencies = kind.GetBaseData().conDivise != 0;
    const RiportoAnnoNuovo carry = p.Carry();
    MsgMgr* messages = GetMsgMgr();
    for (int r = 0; r < theirs->RowCount(); ++r) {
        StepProgress();
        TipoRiga row;
        theirs->GetRow(r, row);
        TipoContiDoppia old(r);
        previous.ReadAccount(theirs, &row, &old);
        if (!old.account.HasText() || !old.HasBalance()) continue;
        int mine = -1;
        if (!accounts->FindRowByKey(conto::Account, old.account, mine)) {
            if (messages != nullptr)
                messages->ShowItemMessageAt(accounts, old.account, kMsgAccountNotFound, Posizione(-1, -1));
            continue;
        }
        CStringA currency;
        if (currencies) accounts->GetCellText(mine, conto::Currency, currency);
        if (currencies && !(currency == old.currency)) {
            if (messages != nullptr)
                messages->ShowItemMessageAt(accounts, old.account, kMsgOtherCurrency, Posizione(mine, -1));
            continue;
        }
        if (const auto spared = kept.find(mine); spared != kept.end()) {
            spared->second.prior = old.balance;
            if (carry.Carries(old))
                spared->second.opening = currencies ? old.currencyBalance : old.balance;
            continue;
        }
        CStringA prior = old.balance;
        (void)accounts->SetCellText(mine, conto::Prior, prior);
        if (!carry.Carries(old)) continue;
        CStringA opening = currencies ? old.currencyBalance : old.balance;
        (void)accounts->SetCellText(mine, currencies ? conto::CurrencyOpen : conto::Opening, opening);
    }
}

// Only where the reload would have brought another figure: a protected account that already
// holds last year's says nothing.
void SayWhatProtectedAccountsKept(KDTabDati& accounts, int openingField,
                                  const ProtectedAccounts& kept) {
    for (const auto& [row, would] : kept) {
        CStringA opening, prior;
        accounts.GetCellText(row, openingField, opening);
        accounts.GetCellText(row, conto::Prior, prior);
        std::pair<int, bool> cells[] = {
            {openingField, would.allocated || !SameFigure(opening, would.opening)},
            {conto::Prior, !SameFigure(prior, would.prior)}};
        if (cells[0].first > cells[1].first) std::swap(cells[0], cells[1]);
        for (const auto& [field, differs] : cells)
            if (differs) SayProtected(&accounts, row, field);
    }
}

}  // namespace

void ReloadBalances(ContDoppiaBase& kind) {
    KelCartella* doc = kind.GetCartella();
    KelDataWindow* window = doc != nullptr ? doc->GetMainWindow() : nullptr;
    KDTabDati* accounts = kind.GetAccountsTable();
    KelCartMgr* documents = GetCartMgr();
    if (window == nullptr || accounts == nullptr || documents == nullptr) return;
    if (MsgMgr* messages = GetMsgMgr()) {
        messages->ClearMessages();
        messages->SetShowDialogs(true);
    }
    CStringA stored;
    if (!doc->GetBasicValue(stored, kKeyBase, kKeyVarious, kKeyPreviousFile))
        doc->SetBasicValue(CStringA(), kKeyBase, kKeyVarious, kKeyPreviousFile);
    bool wasOpen = false;
    KelCartella* previousDoc = documents->ChooseAndOpenFileFrom(stored, &wasOpen, true);
    if (previousDoc == nullptr) return;
    auto* previous = dynamic_cast<ContDoppiaBase*>(previousDoc->GetAction());
    if (previous == nullptr || previous == &kind) {
        documents->CloseUnlessKept(previousDoc, wasOpen);
        return;
    }
    const bool currencies = kind.GetBaseData().conDivise != 0;
    if (currencies != (previous->GetBaseData().conDivise != 0)) {
        if (MsgMgr* messages = GetMsgMgr())
            messages->ShowMessageAt(nullptr, kMsgCurrenciesOnOneSide, Posizione(-1, -1));
        documents->CloseUnlessKept(previousDoc, wasOpen);
        return;
    }
    // Every balance of last year is in its basic currency: where the two years name different
    // ones, none of them is a figure of this book, and no opening is cleared for them.
    if (OtherBasicCurrency(*previousDoc, *doc)) {
        TellOtherCurrency(*previousDoc, previous->GetBaseData().DivisaBase,
                          kind.GetBaseData().DivisaBase);
        documents->CloseUnlessKept(previousDoc, wasOpen);
        return;
    }
    if (stored.HasText()) {
        CStringA path;
        previousDoc->GetPath(path);
        doc->SetBasicValue(GetFullPath(path), kKeyBase, kKeyVarious, kKeyPreviousFile);
    }
    DlgCD_RiportaSaldi_Parametri p;
    if (!AskCarryChoices(kind, window->GetWindow(), DlgCD_RiportaSaldi_Parametri::kKeyReceiving,
                         kHelpReload, TotalToDivide(*previous), p)) {
        documents->CloseUnlessKept(previousDoc, wasOpen);
        return;
    }
    ClearPeriodColumns(*accounts);
    {
        // What it finds of each account and rate (not in this book, another multiplier) is
        // listed in the Messages pane, not a box for each.
        const RigheNelPannello pane;
        WaitToolAccess progress(accounts->RowCount() + previous->GetAccountsTable()->RowCount(),
                                kMsgDataPreparation);
        std::unique_ptr<OperazioneUndo> step = MakeOpeningsStep(kind, kUndoImportOpening, true);
        // An account the user protected keeps its opening and prior balance: none of the steps
        // below writes into it.
        const int openingField = currencies ? conto::CurrencyOpen : conto::Opening;
        ProtectedAccounts kept;
        for (int r = 0; r < accounts->RowCount(); ++r) {
            StepProgress();
            if (IsProtected(*accounts, r)) {
                kept.emplace(r, WouldTake());
                continue;
            }
            accounts->GetRows().RowAt(r)->RemoveField(conto::Prior);
            CStringA empty;
            (void)accounts->SetCellText(r, openingField, empty);
        }
        ReloadOpeningRates(kind, *previous);
        ReloadAccountBalances(kind, *previous, p, kept);
        AllocateProfitLoss(kind, p, [&kept](int row, const CStringA& amount) {
            const auto spared = kept.find(row);
            if (spared == kept.end()) return false;
            spared->second.allocated = spared->second.allocated || ImportedNumber(amount) != 0;
            return true;
        });
        SayWhatProtectedAccountsKept(*accounts, openingField, kept);
        documents->CloseUnlessKept(previousDoc, wasOpen);
        kind.RecalculateGroups(nullptr);
        kind.RecheckAccounts(accounts);
        if (step != nullptr) doc->GetUndoHistory()->Push(std::move(step));
    }
    accounts->SetModified(true);
}
