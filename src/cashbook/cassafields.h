// Field numbers of the cash book's own columns and hidden values; the shared transaction
// columns (dates, VAT, lock) are those of accounting/accountingcolumns.h. Documents store
// them, so the values are fixed.
#pragma once

namespace cassa {

// Categories (100).
enum : int {
    kCatGroup = 10,
    kCatAccount = 11,
    kCatDescription = 12,
    kCatGr = 14,
    kCatBalance = 25,
    kCatIncrease = 26,
    kCatDecrease = 27,
    kCatPeriodBegin = 30,
    kCatPeriodIncrease = 31,
    kCatPeriodDecrease = 32,
    kCatPeriodBalance = 33,
    kCatPeriodTotal = 34,
    kCatBudget = 35,
    kCatBudgetDiff = 36,
    kCatPrior = 37,  // no column here; rows merged from elsewhere may carry it
    kCatPriorDiff = 38,
    kCatVatNumber = 40,
    kCatCcThirdType = 41,
    kCatDeAccount = 50,
    kCatCur2Increase = 60,
    kCatCur2Decrease = 61,
    kCatCur2Balance = 63,
};

// Transactions (103), and the account card (120), which shares their layout.
enum : int {
    kTrSysCod = 2,
    kTrDescription = 12,
    kTrCc1 = 20,
    kTrCc2 = 21,
    kTrCcThird = 22,
    kTrNotRegistered = 23,  // hidden: "1" while the row is not registered
    kTrVatIsDue = 36,       // hidden: the VAT code's ISDUE
    kTrVatIsNet = 37,       // hidden: the VAT code's ISNET_AMOUNT
    kTrCategory = 50,
    kTrIncrease = 51,
    kTrDecrease = 52,
    kTrBalance = 53,
    kTrGross = 54,          // hidden: the cash the row moves, signed
    kTrNet = 55,            // hidden: what the category receives, signed
    kTrCategoryDes = 56,
    kTrCurrency2Amt = 60,
    kTrCurrency2Balance = 61,
    kTrGross2 = 62,         // hidden: 54 in the second currency
    kTrNet2 = 63,           // hidden: 55 in the second currency
};

}  // namespace cassa
