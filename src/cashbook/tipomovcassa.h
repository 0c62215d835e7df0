// One row of the cash book's transactions decoded and checked: its amounts, its category,
// VAT and cost centres with the rows where they were found, and one flag per problem.
#pragma once
#include "base/cstringa.h"
#include "platform/core.h"

class TipoMovCassa {
public:
    // A code the row names, looked up in the categories (or, for the VAT code, the VAT codes).
    struct Voce {
        CStringA code;     // cost centres with their prefix; without a leading '-'
        u8 negative = 0;   // the cell began with '-'
        i32 row = -1;
        u8 found = 0;
        u8 notFound = 0;
    };
    enum : int { CcThird = 0, Cc1 = 1, Cc2 = 2 };

    explicit TipoMovCassa(int rowIndex) { Clear(rowIndex); }
    void Clear(int rowIndex) { *this = TipoMovCassa(rowIndex, 0); }
    // Anything that would be posted: a category, VAT account, cost centre or amount.
    bool HasContent() const;

    i32 status = 0;  // 0 correct, 2 error
    i32 row = 0;
    CStringA date;
    CStringA sysCod;
    CStringA income;         // INCREASE
    CStringA expense;        // DECREASE
    CStringA gross;          // hidden 54: what the cash moves, signed
    CStringA gross2;         // hidden 62
    CStringA difference;     // empty when the row balances
    u8 differenceNotZero = 0;
    CStringA currency2Amount;            // CURRENCY2_AMT
    CStringA calculatedCurrency2Amount;  // of INCREASE - DECREASE
    u8 currency2Mismatch = 0;
    u8 currency2WithoutRate = 0;  // an amount typed, and no rate to give its basic one
    Voce category;
    CStringA net;            // hidden 55: what the category receives, signed
    CStringA net2;           // hidden 63
    Voce vatCode;            // row in the VAT codes
    u8 vatCodeNoWarn = 0;
    Voce vatAccount;         // negative: VAT due
    CStringA vatPosted;      // VAT_POSTED without its sign
    Voce costCentres[3];     // third, 1, 2
    u8 dateBeforeOpening = 0;
    u8 dateAfterClosing = 0;
    u8 dateMissing = 0;
    u8 dateNotAfterLock = 0;
    u8 notRegistered = 0;

private:
    TipoMovCassa(int rowIndex, int) : row(rowIndex) {}
};
