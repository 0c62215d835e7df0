/*
 * Lets the user choose which balances open the new year and how the profit or loss is divided
 * among up to three accounts. One parameter object carries the choices: LoadSave moves them to and
 * from the parameter rows, SetupWindow shows them and ReadBack takes them from the controls. The
 * total to divide has to be set before the window is set up, because the first amount is proposed
 * from it there. A click on the balance-sheet or profit-and-loss box reads the controls without
 * refusing anything and enables or disables the allocation; OK refuses the first bad field and
 * closes only when there is none.
 */
#include "exchange/dlgcd_riportasaldi.h"

#include "accounting/datibaseconta.h"
#include "base/loadresstring.h"
#include "base/numeroletto.h"
#include "doubleentry/contdoppiacampi.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <string>

namespace {

constexpr const char* kKeyTotal = "ImportoDaRipartireOri";
constexpr const char* kKeyProfitLoss = "riportaAperturaEconomico";

// Appends a single digit, so n must lie between 0 and 9: "Conto" and 2 give "Conto2".
CStringA Numbered(const char* key, int n) {
    CStringA text = key;
    text.AppendChar(static_cast<char>('0' + n));
    return text;
}

constexpr u32 kNotANumber = 3381;
constexpr u32 kAboveMaximum = 3022;  // "Upper value has reached maximum allowed"
constexpr u32 kBelowMinimum = 3023;
constexpr u32 kNotInBasicCurrency = 9791;

// The amount typed, all of it, in the regional form or the stored one, in the document's amount
// format; blanks alone or zero give empty. True when read, else false with the words that
// refuse it.
bool AmountFromInput(const CStringA& text, const DecimalFormat& format, CStringA& out,
                     CStringA& why) {
    // The second reading is used only for a text that can be read two ways, where the refusal
    // names both.
    NumeroLetto read, other;
    switch (ReadTypedNumber(text.View(), read, &other)) {
    case Digitato::Number: break;
    case Digitato::Blank: out.Clear(); return true;
    case Digitato::NotANumber: why = LoadResString(kNotANumber); return false;
    case Digitato::TwoWays: why = TwoReadingsText(read, other); return false;
    }
    // Beyond what the format holds exactly the amount carried would be another.
    if (!IsHeldExactly(read, format.decimals)) {
        // The sign picks the words: a negative amount is below the minimum, any other above the
        // maximum.
        why = LoadResString(read.value < 0 ? kBelowMinimum : kAboveMaximum);
        return false;
    }
    StoreNumber(read, format, out);
    return true;
}

// Works on a copy, so the stored amount keeps its stored form. AmountFromInput accepts the
// regional form when the field is read back.
CStringA AmountForInput(CStringA amount) {
    amount.DecimalToRegional();
    return amount;
}

}  // namespace

// ---- the stored choices ----

bool DlgCD_RiportaSaldi_Parametri::LoadSave(bool save, RigaList& rows, const CStringA& key1,
                                            const CStringA& key2) {
    struct Flag { const char* key; u8* value; };
    // One table serves both directions, so a flag is read under the same key it was written with.
    const Flag flags[] = {{"riportaAperturaBilancio", &riportaAperturaBilancio},
                          {kKeyProfitLoss, &riportaAperturaEconomico},
                          {"riportaAperturaFB", &riportaAperturaFB},
                          {"riportaAperturaCC1", &riportaAperturaCC1},
                          {"riportaAperturaCC2", &riportaAperturaCC2},
                          {"riportaAperturaCCTerzo", &riportaAperturaCCTerzo}};
    if (save) {
        // The results are joined with |= and not with ||, which would stop calling once something
        // had changed and leave the later values unwritten.
        bool changed = rows.SetParameter(total, key1, key2, kKeyTotal);
        for (const Flag& f : flags) changed |= rows.SetParameterBool(*f.value != 0, key1, key2, f.key);
        for (int n = 0; n < kAllocations; ++n) {
            changed |= rows.SetParameter(account[n], key1, key2, Numbered("Conto", n));
            changed |= rows.SetParameter(amount[n], key1, key2, Numbered("Importo", n));
        }
        return changed;
    }
    // Saving writes this key whatever the flag's value, so its absence means that nothing was
    // stored. Returning before the first assignment is what keeps the defaults.
    if (!rows.HasParameter(key1, key2, kKeyProfitLoss)) return false;
    total.Clear();
    rows.GetParameter(total, key1, key2, kKeyTotal);
    for (const Flag& f : flags) {
        CStringA v;
        rows.GetParameter(v, key1, key2, f.key);
        *f.value = v.ToInt() != 0 ? 1 : 0;
    }
    for (int n = 0; n < kAllocations; ++n) {
        // Cleared first, so that a missing key cannot leave an account or amount of an earlier
        // load in place.
        account[n].Clear();
        amount[n].Clear();
        rows.GetParameter(account[n], key1, key2, Numbered("Conto", n));
        rows.GetParameter(amount[n], key1, key2, Numbered("Importo", n));
    }
    // Derived from the two flags just read, as it has no key of its own: balance sheet 1 with
    // profit and loss 0 gives 1, both at 1 give 0.
    allocate = AllocationApplies() ? 1 : 0;
    return true;
}

// Converts each flag byte to a bool, any value but 0 counting as set. The allocation is not part
// of the result.
RiportoAnnoNuovo DlgCD_RiportaSaldi_Parametri::Carry() const {
    RiportoAnnoNuovo carry;
    carry.riportaAperturaBilancio = riportaAperturaBilancio != 0;
    carry.riportaAperturaEconomico = riportaAperturaEconomico != 0;
    carry.riportaAperturaFB = riportaAperturaFB != 0;
    carry.riportaAperturaCC1 = riportaAperturaCC1 != 0;
    carry.riportaAperturaCC2 = riportaAperturaCC2 != 0;
    carry.riportaAperturaCCTerzo = riportaAperturaCCTerzo != 0;
    return carry;
}

// ---- the dialog ----

DlgCD_RiportaSaldi::DlgCD_RiportaSaldi(pl::TWindow* parent, ContDoppiaBase* kind)
    : KelDialogWindow(parent, kTemplateId), m_kind(kind) {
    SetHelpId(kHelpId);
    // Filled here and not in SetupWindow, so GetAccountChoices has its list before the dialog is
    // shown. It reads m_kind, which the initializer list has already set.
    FillAccountList();
}

bool DlgCD_RiportaSaldi::Find(pl::TEventInfo& ev) {
    // Built once and shared by all instances; the instance is passed at dispatch. Only these two
    // boxes need a handler, as AllocationApplies depends on no other flag. What the table does not
    // take goes on to the base class.
    static const auto table = pl::TResponseTable<DlgCD_RiportaSaldi>()
                                  .Command(kBalanceSheet, &DlgCD_RiportaSaldi::CmCarryChanged)
                                  .Command(kProfitLoss, &DlgCD_RiportaSaldi::CmCarryChanged);
    return table.Dispatch(*this, ev) || KelDialogWindow::Find(ev);
}

// Only balance-sheet accounts in the basic currency can take the profit or loss; a blank
// first line lets a combo box be emptied.
void DlgCD_RiportaSaldi::FillAccountList() {
    // Without a kind or an accounts table the list stays empty, without even the blank line.
    m_choices.RemoveAll();
    KDTabDati* accounts = m_kind != nullptr ? m_kind->GetAccountsTable() : nullptr;
    if (accounts == nullptr) return;
    ContCampo blank;
    blank.SetField(1, " ");
    blank.SetField(2, " ");
    blank.SetField(3, " ");
    m_choices.Add(blank);
    const DatiBaseConta& base = m_kind->GetBaseData();
    const bool currencies = base.conDivise != 0;
    for (int r = 0; r < accounts->RowCount(); ++r) {
        CStringA number, klass, currency;
        accounts->GetCellText(r, conto::Account, number);
        accounts->GetCellText(r, conto::BClass, klass);
        if (!number.HasText()) continue;
        // Only classes 1 and 2 pass; an account whose class is empty or something else is left
        // out.
        const int k = klass.ToInt();
        if (k != 1 && k != 2) continue;
        // The currency column is consulted only when the accounting uses currencies; otherwise the
        // class alone decides.
        if (currencies) {
            accounts->GetCellText(r, conto::Currency, currency);
            if (!(currency == base.DivisaBase)) continue;
        }
        // Field 2 is the text SetupWindow puts in the combo boxes and field 3 the sort key, so
        // both take the account number.
        ContCampo choice;
        choice.SetField(1, number);
        choice.SetField(2, number);
        choice.SetField(3, number);
        m_choices.Add(choice);
    }
    m_choices.SortByTag3(true);
}

void DlgCD_RiportaSaldi::SetupWindow() {
    KelDialogWindow::SetupWindow();
    // The first amount is compared with the total of the last confirmation, not with the new one.
    // With 500.00 stored for both and a new total of 620.00 the amount becomes 620.00; a stored
    // amount of 300.00 stays.
    DlgCD_RiportaSaldi_Parametri& p = m_param;
    // A first amount the user typed stays; one that was the proposal follows the new total.
    if (!p.amount[0].HasText() || p.amount[0] == p.total) p.amount[0] = m_total;
    if (m_total.HasText()) {
        // The thousands separators go into a copy, since m_total must keep the stored form in
        // which it is proposed as an amount.
        CStringA shown = m_total;
        shown.InsertThousands();
        SetItemText(kTotal, shown);
    }
    CheckButton(kBalanceSheet, p.riportaAperturaBilancio != 0);
    CheckButton(kProfitLoss, p.riportaAperturaEconomico != 0);
    CheckButton(kOffBalance, p.riportaAperturaFB != 0);
    CheckButton(kCostCentres1, p.riportaAperturaCC1 != 0);
    CheckButton(kCostCentres2, p.riportaAperturaCC2 != 0);
    CheckButton(kCostCentresThird, p.riportaAperturaCCTerzo != 0);
    for (int n = 0; n < DlgCD_RiportaSaldi_Parametri::kAllocations; ++n) {
        // The control ids run on without gaps: accounts 33 to 35, amounts 36 to 38. Adding n
        // relies on that.
        if (pl::TControl* combo = GetControl(kAccount0 + n)) {
            combo->ClearList();
            for (int i = 0; i < static_cast<int>(m_choices.Count()); ++i) {
                ContCampo choice;
                CStringA text;
                if (m_choices.GetAt(i, choice)) choice.GetField(2, text);
                combo->AddString(std::string(text.View()));
            }
        }
        SetItemText(kAccount0 + n, p.account[n]);
        SetItemText(kAmount0 + n, AmountForInput(p.amount[n]));
    }
    UpdateAllocationEnabling();
}

// Works from the flags in m_param and not from the boxes, so after a click ReadBack has to run
// first.
void DlgCD_RiportaSaldi::UpdateAllocationEnabling() {
    m_param.allocate = m_param.AllocationApplies() ? 1 : 0;
    const bool on = m_param.allocate != 0;
    // The numbers 33 to 38 are the three account and three amount fields.
    for (int id : {int(kAllocationGroup), 33, 34, 35, 36, 37, 38, int(kTotalLabel)})
        if (pl::TControl* control = GetControl(id)) control->EnableWindow(on);
}

bool DlgCD_RiportaSaldi::ReadBack(bool refuse) {
    DlgCD_RiportaSaldi_Parametri& p = m_param;
    const DecimalFormat format = m_kind != nullptr ? m_kind->GetAmountFormat() : DecimalFormat();
    // The amounts are collected here first, so a refusal returns before anything in m_param has
    // changed.
    CStringA amounts[DlgCD_RiportaSaldi_Parametri::kAllocations];
    for (int n = 0; n < DlgCD_RiportaSaldi_Parametri::kAllocations; ++n) {
        CStringA why;
        if (AmountFromInput(GetItemText(kAmount0 + n), format, amounts[n], why)) continue;
        // A check box clicked meanwhile leaves the amount as it was, to be refused at OK.
        amounts[n] = p.amount[n];
        if (refuse) {
            RefuseField(kAllocationGroup, kAmount0 + n, why);
            return false;
        }
    }
    // Checked after the amounts and before anything is stored. A click on a box skips it, as an
    // allocation still being filled in must not be refused.
    if (refuse && !AccountsInBasicCurrency()) return false;
    p.riportaAperturaBilancio = IsButtonChecked(kBalanceSheet) ? 1 : 0;
    p.riportaAperturaEconomico = IsButtonChecked(kProfitLoss) ? 1 : 0;
    p.riportaAperturaFB = IsButtonChecked(kOffBalance) ? 1 : 0;
    p.riportaAperturaCC1 = IsButtonChecked(kCostCentres1) ? 1 : 0;
    p.riportaAperturaCC2 = IsButtonChecked(kCostCentres2) ? 1 : 0;
    p.riportaAperturaCCTerzo = IsButtonChecked(kCostCentresThird) ? 1 : 0;
    for (int n = 0; n < DlgCD_RiportaSaldi_Parametri::kAllocations; ++n) {
        p.account[n] = GetItemText(kAccount0 + n);
        p.amount[n] = amounts[n];
    }
    // Brought into line with the two flags just taken from the boxes.
    p.allocate = p.AllocationApplies() ? 1 : 0;
    return true;
}

// Reads the boxes and the account fields directly, because ReadBack calls it before it stores them
// in m_param.
bool DlgCD_RiportaSaldi::AccountsInBasicCurrency() {
    KDTabDati* accounts = m_kind != nullptr ? m_kind->GetAccountsTable() : nullptr;
    // With a null kind the table is null too, so the test ends before m_kind is used.
    if (accounts == nullptr || m_kind->GetBaseData().conDivise == 0) return true;
    // Nothing is allocated while profit and loss is carried, or the balance sheet is not.
    if (!IsButtonChecked(kBalanceSheet) || IsButtonChecked(kProfitLoss)) return true;
    const CStringA& basic = m_kind->GetBaseData().DivisaBase;
    for (int n = 0; n < DlgCD_RiportaSaldi_Parametri::kAllocations; ++n) {
        const CStringA account = GetItemText(kAccount0 + n);
        int row = -1;
        // Found as the allocation finds it; an account it does not find takes nothing.
        if (!accounts->FindRowByKey(conto::Account, account, row)) continue;
        CStringA currency;
        accounts->GetCellText(row, conto::Currency, currency);
        if (currency == basic) continue;
        CStringA why = LoadResString(kNotInBasicCurrency);
        why.Replace("@1", account);
        RefuseField(kAllocationGroup, kAccount0 + n, why);
        return false;
    }
    return true;
}

void DlgCD_RiportaSaldi::CmOk() {
    if (ReadBack(true)) EndDialog(pl::IDOK);
}

// The result can be ignored: without refuse ReadBack returns true. A text that does not read stays
// in its field while m_param keeps the former amount. The enabling comes second because it needs
// the new flags.
void DlgCD_RiportaSaldi::CmCarryChanged() {
    ReadBack(false);
    UpdateAllocationEnabling();
}
