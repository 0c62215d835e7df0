// One row of the double-entry accounts table decoded and checked: an account, a cost centre
// or a group, with its amounts in the basic currency and the problems found in it.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

class TipoRiga;

class TipoContiDoppia {
public:
    // Indexes of the problem flags.
    enum Errore : int {
        ErrCurrencyMissing = 0,
        ErrOpeningRateMissing = 1,
        ErrCostCentreClass = 2,
        ErrAccountTwice = 3,
        ErrGroupWithAccount = 4,
        ErrGroupWithClass = 5,
        ErrClassUnknown = 6,
        ErrGroupTwice = 7,
        ErrGrUnknown = 8,
        ErrGrIsOwnGroup = 9,
        ErrOpeningWithoutAccount = 12,
        WarnClassInFloatingCurrency = 14,
        WarnAccountWithoutClass = 15,
        ErrCount = 16,
    };

    explicit TipoContiDoppia(int rowIndex) { Clear(rowIndex); }
    void Clear(int rowIndex);
    bool HasValidClass() const { return classNumber >= 1 && classNumber <= 4; }
    bool HasBalance() const { return balance.HasText() || currencyBalance.HasText(); }
    bool HasMovement(const TipoRiga* accountRow) const;
    bool IsCostCentre() const { return isCostCentre1 || isCostCentre2 || isCostCentre3; }

    CStringA group;
    CStringA account;
    CStringA baseClass;
    CStringA groupOf;
    CStringA currency;
    CStringA opening;
    CStringA openingBasic;
    CStringA currencyOpening;
    CStringA balance;
    CStringA currencyBalance;
    CStringA balanceBasic;
    CStringA exchangeDifference;
    CStringA rate;
    CStringA openingRate;
    CStringA multiplier;
    u8 fixedRate = 0;
    i32 level = 0;
    i32 row = 0;
    i32 groupRow = -1;
    i32 totalsRow = -1;
    i32 classNumber = 0;
    u8 isAccount = 0;
    u8 isCostCentre1 = 0;
    u8 isCostCentre2 = 0;
    u8 isCostCentre3 = 0;
    u8 errors[ErrCount] = {};
};
