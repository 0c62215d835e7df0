// Field numbers of the double-entry tables as the stored rows hold them, one namespace per
// table: accounts (100), transactions (103), account card (120) and totals (150). The VAT
// fields that every accounting kind shares are named in accounting/accountingcolumns.h too.
#pragma once

namespace conto {
enum : int {
    Group = 10,
    Account = 11,
    Description = 12,
    BClass = 13,
    Gr = 14,
    Gr1 = 15,
    Gr2 = 16,
    GroupTotalled = 19,
    Opening = 24,
    Balance = 25,
    Debit = 26,
    Credit = 27,
    PeriodBegin = 30,
    PeriodDebit = 31,
    PeriodCredit = 32,
    PeriodBalance = 33,
    PeriodTotal = 34,
    Budget = 35,
    BudgetDiff = 36,
    Prior = 37,
    PriorDiff = 38,
    VatNumber = 40,
    CcThirdType = 41,
    Currency = 50,
    CurrencyOpen = 51,
    CurrencyBalance = 52,
    BalanceCalc = 53,
    ExchangeDiff = 54,
    Cur2Open = 55,
    Cur2Debit = 56,
    Cur2Credit = 57,
    Cur2Balance = 58,
    Cur2BalanceCalc = 59,
};
}  // namespace conto

namespace mov {
enum : int {
    SysCod = 2,
    Date = 10,
    Doc = 11,
    Description = 12,
    LockNum = 13,
    LockCrcProgr = 14,
    Cc1 = 20,
    Cc2 = 21,
    CcThird = 22,
    NotRegistered = 23,
    VatTaxable = 25,
    VatCode = 26,
    VatRate = 27,
    VatPercCc = 28,
    VatAccount = 29,
    VatAmount = 30,
    VatPercExempt = 31,
    VatPosted = 32,
    VatRateEff = 34,
    VatAccountDes = 35,
    CcThirdDes = 47,
    LockAmt = 48,
    LockCrcLine = 49,
    AcctDebit = 50,
    AcctCredit = 51,
    Amount = 52,
    DebitPosting = 53,
    CreditPosting = 54,
    CardOffset = 55,
    AcctDebitDes = 56,
    AcctCreditDes = 57,
    ChangeCurrency = 70,
    CurrencyAmt = 71,
    ChangeRate = 72,
    ChangeMult = 73,
};
}  // namespace mov

// The account card holds a transaction's fields and these of its own.
namespace card {
enum : int {
    OffsetDes = 58,
    Debit = 60,
    Credit = 61,
    Balance = 62,
    CurDebit = 75,
    CurCredit = 76,
    CurBalance = 77,
    Cur2Debit = 78,
    Cur2Credit = 79,
    Cur2Balance = 80,
};
}  // namespace card

namespace tot {
enum : int {
    Group = 10,
    Description = 12,
    Gr = 14,
    TotOnly = 18,
    KeepRow = 19,
    WithMouv = 20,
    Opening = 24,
    Balance = 25,
    GroupAccounts = 50,
};
// The fixed rows by position: "1" and "2" feed "01", "3" and "4" feed "02", all four "00".
enum : int {
    Class1 = 0,
    Class2 = 1,
    Result01 = 2,
    Class3 = 3,
    Class4 = 4,
    Result02 = 5,
    Result00 = 6
};
}  // namespace tot
