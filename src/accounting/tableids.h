// Ids of the tables the accounting kinds keep; documents store them, so the values are fixed.
#pragma once

inline constexpr int kIdAccounts = 100;       // accounts (double entry), categories (cash book)
inline constexpr int kIdOldAccounts = 101;    // second accounts table of old cash books
inline constexpr int kIdTransactions = 103;
inline constexpr int kIdExchangeRates = 105;
inline constexpr int kIdVatCodes = 110;
inline constexpr int kIdVatReport = 111;
inline constexpr int kIdAccountCard = 120;
inline constexpr int kIdTotals = 150;
