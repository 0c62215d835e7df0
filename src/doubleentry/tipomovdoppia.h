// One row of the double-entry transactions table decoded and checked: its accounts, VAT,
// cost centres and currency, with one flag per problem found.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

class TipoMovDoppia {
public:
    struct CentroCosto {
        CStringA code;  // with its prefix
        CStringA currency;
        CStringA amountInCurrency;
        u8 isCredit = 0;
        i32 row = -1;
        u8 ok = 0;
        u8 notFound = 0;
        u8 notInCurrency = 0;
        u8 error = 0;
    };
    enum : int { CcThird = 0, Cc1 = 1, Cc2 = 2 };

    // The members' own initial values are the cleared record.
    explicit TipoMovDoppia(int rowIndex) : row(rowIndex) {}
    void Clear(int rowIndex) { *this = TipoMovDoppia(rowIndex, 0); }
    bool HasContent() const;
    // Whether the check's report (ContDoppiaBase::ReportTransactionErrors) says anything.
    bool HasFindings() const;

    i32 level = 0;
    i32 row = 0;
    u8 notRegistered = 0;
    CStringA date;
    CStringA sysCod;
    CStringA currencyAmount;
    CStringA amount;
    CStringA amountInCurrency;
    CStringA currencyAmountBasic;
    CStringA postingDifference;
    CStringA currency;
    CStringA rate;
    CStringA multiplier;
    CStringA tableRate;
    CStringA tableMultiplier;
    CStringA tableMinRate;
    CStringA tableMaxRate;
    CStringA tableFixed;
    u8 currencyErrors[11] = {};
    CStringA debitAccount;
    CStringA debitCurrency;
    CStringA debitAmount;
    CStringA debitCurrencyAmount;
    i32 debitRow = -1;
    u8 debitOk = 0;
    u8 debitErrors[5] = {};
    u8 debitError = 0;
    i32 debitClass = 0;
    CStringA creditAccount;
    CStringA creditCurrency;
    CStringA creditAmount;
    CStringA creditCurrencyAmount;
    i32 creditRow = -1;
    u8 creditOk = 0;
    u8 creditErrors[5] = {};
    u8 creditError = 0;
    i32 creditClass = 0;
    CStringA vatCode;
    i32 vatCodeRow = -1;
    u8 vatNoWarn = 0;
    u8 vatCodeNotFound = 0;
    u8 vatRateDiffers = 0;
    CStringA vatAccount;
    CStringA vatAccountCurrency;
    CStringA vatAmount;
    i32 vatAccountRow = -1;
    u8 vatOk = 0;
    u8 vatInCredit = 0;
    u8 vatErrors[5] = {};
    u8 vatError = 0;
    CentroCosto costCentres[3];
    u8 dateErrors[4] = {};

private:
    TipoMovDoppia(int rowIndex, int) : row(rowIndex) {}  // for Clear
};
