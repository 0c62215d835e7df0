// Decoding and checking of one account row.
#include "accounting/accountingcolumns.h"
#include "accounting/amountarithmetic.h"
#include "base/msgmgr.h"
#include "doubleentry/contdoppiabase.h"
#include "doubleentry/contdoppiacampi.h"
#include "doubleentry/tipocontidoppia.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

void TipoContiDoppia::Clear(int rowIndex) {
    for (CStringA* text : {&group, &account, &baseClass, &groupOf, &currency, &opening, &openingBasic,
                           &currencyOpening, &balance, &currencyBalance, &balanceBasic,
                           &exchangeDifference, &rate, &openingRate, &multiplier})
        text->Clear();
    fixedRate = 0;
    level = 0;
    row = rowIndex;
    // Row indexes start at 0, so -1 is what stands for no row found.
    groupRow = -1;
    totalsRow = -1;
    classNumber = 0;
    isAccount = isCostCentre1 = isCostCentre2 = isCostCentre3 = 0;
    for (u8& e : errors) e = 0;
}

// The opening amounts come from the decoded record, but debit and credit are not kept there and
// are read from the table row. With a null row only the openings count.
bool TipoContiDoppia::HasMovement(const TipoRiga* accountRow) const {
    if (opening.HasText() || currencyOpening.HasText()) return true;
    return accountRow != nullptr && (accountRow->FieldText(conto::Debit).HasText() ||
                                     accountRow->FieldText(conto::Credit).HasText());
}

// Decodes one row and notes its faults in errors and level; the result is true in every case, even
// for null arguments. Flags are only ever set here, so the caller has to call Clear first, or the
// findings of an earlier row remain.
bool ContDoppiaBase::ReadAccount(KDTabDati* accounts, TipoRiga* row, TipoContiDoppia* out) {
    if (row == nullptr || out == nullptr) return true;
    TipoContiDoppia& r = *out;
    r.group = row->FieldText(conto::Group);
    r.account = row->FieldText(conto::Account);
    r.baseClass = row->FieldText(conto::BClass);
    r.groupOf = row->FieldText(conto::Gr);
    r.opening = row->FieldText(conto::Opening);
    r.balance = row->FieldText(conto::Balance);
    r.classNumber = r.baseClass.ToInt();
    if (r.account.HasText()) {
        // The first character alone tells the kind: a name beginning with a full stop, comma or
        // semicolon is a cost centre of the first, second or third sort, and all others are
        // accounts.
        switch (r.account.CStr()[0]) {
            case '.': r.isCostCentre1 = 1; break;
            case ',': r.isCostCentre2 = 1; break;
            case ';': r.isCostCentre3 = 1; break;
            default: r.isAccount = 1; break;
        }
    }
    if (r.isAccount && !r.baseClass.HasText() && (r.balance.HasText() || r.opening.HasText()))
        r.errors[TipoContiDoppia::WarnAccountWithoutClass] = 1;

    if (m_datiBase.conDivise) {
        r.currency = row->FieldText(conto::Currency);
        r.currencyOpening = row->FieldText(conto::CurrencyOpen);
        r.currencyBalance = row->FieldText(conto::CurrencyBalance);
        if (!r.currency.HasText()) {
            if (r.account.HasText() && r.currencyOpening.HasText())
                r.errors[TipoContiDoppia::ErrCurrencyMissing] = 1;
        } else if (r.currency == m_datiBase.DivisaBase) {
            // An amount in the basic currency needs no rate, only the right number of decimals.
            RoundBasicAmount(r.currencyOpening, r.openingBasic);
            RoundBasicAmount(r.currencyBalance, r.balanceBasic);
        } else {
            TipoRiga rateRow;
            if (!LookupExchangeRate(r.currency, &rateRow)) {
                if (r.currencyOpening.HasText() || r.account.HasText())
                    r.errors[TipoContiDoppia::ErrCurrencyMissing] = 1;
            } else {
                r.multiplier = rateRow.FieldText(kFieldRateMult);
                r.rate = rateRow.FieldText(kFieldRate);
                r.openingRate = rateRow.FieldText(kFieldRateOpening);
                r.fixedRate = rateRow.FieldText(kFieldRateFixed).HasText() ? 1 : 0;
                // A fixed rate holds at the opening too. It goes into the row as well as the
                // record, because ConvertToBasicAmountAtOpeningRate takes it from the row.
                if (r.fixedRate) {
                    r.openingRate = r.rate;
                    rateRow.SetFieldText(kFieldRateOpening, r.rate);
                }
                if (!r.openingRate.HasText() && r.currencyOpening.HasText()) {
                    r.errors[TipoContiDoppia::ErrOpeningRateMissing] = 1;
                } else {
                    // The conversion at the opening rate overwrites the current rate in its row;
                    // the copy keeps rateRow fit for converting the balance below.
                    TipoRiga atOpening(rateRow);
                    ConvertToBasicAmountAtOpeningRate(&atOpening, r.currencyOpening, r.openingBasic);
                }
                // A currency balance without a rate is not converted, and the exchange difference
                // stays as it was. Otherwise the difference is the booked balance less the
                // currency balance at the current rate: 1100 booked against 1050 converted leaves
                // 50.
                if (r.rate.HasText() || !r.currencyBalance.HasText()) {
                    ConvertToBasicAmount(&rateRow, r.currencyBalance, r.balanceBasic);
                    r.exchangeDifference = r.balance;
                    AddAmount(r.exchangeDifference, r.balanceBasic, kCalcSubtract, GetAmountFormat());
                }
                if ((r.classNumber == 3 || r.classNumber == 4) && !r.fixedRate)
                    r.errors[TipoContiDoppia::WarnClassInFloatingCurrency] = 1;
            }
        }
    }
    if (!r.account.HasText() && !r.groupOf.HasText() && !r.group.HasText() && r.opening.HasText())
        r.errors[TipoContiDoppia::ErrOpeningWithoutAccount] = 1;
    if (r.group.HasText()) {
        if (r.account.HasText()) r.errors[TipoContiDoppia::ErrGroupWithAccount] = 1;
        if (r.baseClass.HasText()) r.errors[TipoContiDoppia::ErrGroupWithClass] = 1;
        // The row itself is among the matches, so it takes two to make a duplicate; the account
        // name is checked the same way below.
        if (m_conti != nullptr && m_conti->GetRows().CountMatches(conto::Group, r.group, 2) >= 2)
            r.errors[TipoContiDoppia::ErrGroupTwice] = 1;
    }
    if (r.IsCostCentre() && r.baseClass.HasText()) r.errors[TipoContiDoppia::ErrCostCentreClass] = 1;
    if (r.groupOf.HasText()) {
        int found = -1;
        // The index is kept only when the group is found; otherwise groupRow stays at its cleared
        // value and the error is set.
        if (accounts != nullptr && accounts->GetRows().FindRow(conto::Group, r.groupOf, found))
            r.groupRow = found;
        else r.errors[TipoContiDoppia::ErrGrUnknown] = 1;
        if (r.groupOf == r.group) r.errors[TipoContiDoppia::ErrGrIsOwnGroup] = 1;
    }
    if (r.baseClass.HasText()) {
        int found = -1;
        if ((found = FindTotalsRow(r.baseClass)) >= 0)
            r.totalsRow = found;
        else r.errors[TipoContiDoppia::ErrClassUnknown] = 1;
    }
    if (r.account.HasText() && accounts != nullptr &&
        accounts->GetRows().CountMatches(conto::Account, r.account, 2) >= 2)
        r.errors[TipoContiDoppia::ErrAccountTwice] = 1;

    if (r.errors[TipoContiDoppia::WarnClassInFloatingCurrency] || r.errors[TipoContiDoppia::WarnAccountWithoutClass])
        r.level = 1;
    // Runs after the warnings, so that an error replaces their level 1 with 2. Indexes 10 and 11
    // are passed over and never raise the level here.
    for (int e = 0; e <= TipoContiDoppia::ErrOpeningWithoutAccount; ++e)
        if (e != 10 && e != 11 && r.errors[e]) r.level = 2;
    return true;
}

// Tells the faults ReadAccount has noted, so it has to run after it on the same record. The place
// comes from the row number given to Clear, which ReadAccount does not set.
bool ContDoppiaBase::ReportAccountErrors(KDTabDati* accounts, TipoContiDoppia* record) {
    MsgMgr* messages = GetMsgMgr();
    if (messages == nullptr || record == nullptr) return true;
    const TipoContiDoppia& r = *record;
    const Posizione at(r.row, -1);
    struct Report {
        int error;
        int message;
        const CStringA* item;
    };
    // The order of this list is the order of the messages when a row has several faults. An entry
    // with a null item gets a message that names only the place.
    const Report reports[] = {
        {TipoContiDoppia::ErrCurrencyMissing, 9400, &r.currency},
        {TipoContiDoppia::ErrOpeningRateMissing, 9501, &r.currency},
        {TipoContiDoppia::ErrCostCentreClass, 9502, nullptr},
        {TipoContiDoppia::ErrAccountTwice, 5251, &r.account},
        {TipoContiDoppia::ErrGroupTwice, 5249, &r.group},
        {TipoContiDoppia::ErrGroupWithAccount, 5254, &r.account},
        {TipoContiDoppia::ErrGroupWithClass, 9505, &r.group},
        {TipoContiDoppia::ErrClassUnknown, 9506, &r.baseClass},
        {TipoContiDoppia::ErrGrIsOwnGroup, 5253, &r.groupOf},
        {TipoContiDoppia::ErrGrUnknown, 5252, &r.groupOf},
        {TipoContiDoppia::ErrOpeningWithoutAccount, 9510, nullptr},
        {TipoContiDoppia::WarnAccountWithoutClass, 9513, nullptr},
    };
    for (const Report& report : reports) {
        if (!r.errors[report.error]) continue;
        if (report.item != nullptr) messages->ShowItemMessageAt(accounts, *report.item, report.message, at);
        else messages->ShowMessageAt(accounts, report.message, at);
    }
    return true;
}
