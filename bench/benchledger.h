// The double-entry document the benchmarks work on: accounts and transactions from a fixed
// seed, made through the table API and rechecked, so every run measures the same books.
#pragma once
#include "documents/cartellaappdes.h"
#include "documents/kelcartella.h"
#include "doubleentry/contdoppiabase.h"
#include "support/doubleentrykinds.h"
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <cstdio>
#include <random>

namespace benchledger {

inline CStringA Text(long long n) {
    CStringA text;
    text.SetInt(static_cast<int>(n), false);
    return text;
}

inline CStringA Amount(std::mt19937& rng) {
    const unsigned cents = static_cast<unsigned>(1 + rng() % 500000);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%u.%02u", cents / 100, cents % 100);
    return buffer;
}

// A document of type 100/number (without currencies) in doc; null when the kind or its
// tables could not be made.
inline ContDoppiaBase* Make(KelCartella& doc, DoubleEntryKinds& kinds, int accountCount,
                            int transactionCount, int number = 100) {
    CartellaAppDes type(100, number, 100);
    doc.CreateBasicTable();
    auto* kind = dynamic_cast<ContDoppiaBase*>(kinds.CreateDocumentKind(&doc, type));
    if (kind == nullptr || !kind->CreateTables()) return nullptr;
    doc.GetBasicData().DecimaliImporto.decimals = 2;
    kind->GetDatiBase().DataInizio = "20250101";
    kind->GetDatiBase().DataFine = "20251231";
    std::mt19937 rng(20250101);
    RigaList& accounts = kind->GetAccountsTable()->GetRows();
    accounts.RemoveAll();
    for (int i = 0; i < accountCount; ++i) {
        TipoRiga row;
        row.SetFieldText(11, Text(1000 + i * 10));
        row.SetFieldText(12, "Account " + Text(i));
        row.SetFieldText(13, Text(1 + i % 4));
        if (i % 4 < 2) row.SetFieldText(24, Amount(rng));
        accounts.AddRow(row);
    }
    RigaList& transactions = kind->GetTransactionsTable()->GetRows();
    transactions.RemoveAll();
    for (int j = 0; j < transactionCount; ++j) {
        TipoRiga row;
        char date[16];
        std::snprintf(date, sizeof date, "2025%02u%02u", static_cast<unsigned>(1 + rng() % 12),
                      static_cast<unsigned>(1 + rng() % 28));
        row.SetFieldText(10, date);
        row.SetFieldText(11, Text(j + 1));
        row.SetFieldText(12, "Transaction " + Text(j));
        row.SetFieldText(50, Text(1000 + static_cast<long long>(rng() % accountCount) * 10));
        row.SetFieldText(51, Text(1000 + static_cast<long long>(rng() % accountCount) * 10));
        row.SetFieldText(52, Amount(rng));
        transactions.AddRow(row);
    }
    kind->RecheckAccounting();
    return kind;
}

}  // namespace benchledger
