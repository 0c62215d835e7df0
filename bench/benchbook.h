// A book like a user's, for the benchmarks of importing, loading and rechecking: a chart of
// about 200 accounts in groups and classes, group rows chained up to "00" as the totals are,
// balanced openings, and a year of transactions from a fixed seed, two accounts each, no VAT,
// a few accounts (the banks, debtors, creditors, sales, purchases) in most of them.
// The same transactions are written as a text file for the import and made as rows for a
// saved book, so the two roads can be compared.
#pragma once
#include "tables/kdtabdati.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace benchbook {

constexpr int kTransactions = 1'000'000;
constexpr int kVariant = 100;  // double entry without VAT
constexpr unsigned kSeed = 20250101;

// One row of the accounts table; an empty account marks a group row.
struct ChartRow {
    std::string group, account, description, bclass, gr, opening;
};

namespace detail {

// A group row of the chart, preceded by the accounts that belong to it: count accounts
// numbered from first, each in the class given. Groups without accounts of their own
// gather the groups above them, as the classes and results of the totals table do: 1 and 2
// into 01, 3 and 4 into 02, both into 00.
struct Group {
    const char* group;
    const char* description;
    const char* gr;
    const char* bclass = "";
    int first = 0;
    int count = 0;
    const char* stem = "";
};

inline const Group kGroups[] = {
    {"100", "Cash and banks", "10", "1", 1000, 6, "Bank"},
    {"110", "Customers", "10", "1", 1100, 20, "Customer"},
    {"114", "Other receivables", "10", "1", 1140, 6, "Receivable"},
    {"120", "Stock", "10", "1", 1200, 5, "Stock"},
    {"130", "Prepaid expenses", "10", "1", 1300, 2, "Prepaid"},
    {"10", "Current assets", "1"},
    {"150", "Equipment", "14", "1", 1500, 10, "Equipment"},
    {"160", "Buildings", "14", "1", 1600, 4, "Building"},
    {"14", "Fixed assets", "1"},
    {"1", "Total assets", "01"},
    {"200", "Suppliers", "20", "2", 2000, 20, "Supplier"},
    {"210", "Other liabilities", "20", "2", 2100, 6, "Liability"},
    {"220", "Short-term bank loans", "20", "2", 2200, 3, "Bank loan"},
    {"20", "Short-term liabilities", "2"},
    {"240", "Long-term loans", "24", "2", 2400, 4, "Loan"},
    {"24", "Long-term liabilities", "2"},
    {"280", "Capital and reserves", "28", "2", 2800, 3, "Equity"},
    {"28", "Equity", "2"},
    {"2", "Total liabilities and equity", "01"},
    {"01", "Profit (+) or loss (-) from the balance sheet", "00"},
    {"400", "Cost of goods", "40", "3", 4000, 12, "Purchases"},
    {"40", "Cost of goods sold", "3"},
    {"500", "Personnel", "50", "3", 5000, 12, "Wages"},
    {"50", "Personnel expenses", "3"},
    {"600", "Rent", "60", "3", 6000, 6, "Rent"},
    {"610", "Maintenance", "60", "3", 6100, 8, "Maintenance"},
    {"620", "Vehicles", "60", "3", 6200, 8, "Vehicle"},
    {"630", "Insurance", "60", "3", 6300, 5, "Insurance"},
    {"640", "Energy", "60", "3", 6400, 5, "Energy"},
    {"650", "Administration", "60", "3", 6500, 15, "Office"},
    {"660", "Advertising", "60", "3", 6600, 6, "Advertising"},
    {"680", "Depreciation", "60", "3", 6800, 4, "Depreciation"},
    {"690", "Financial expenses", "60", "3", 6900, 4, "Interest"},
    {"60", "Operating expenses", "3"},
    {"3", "Total expenses", "02"},
    {"300", "Sales of goods", "30", "4", 3000, 12, "Sales"},
    {"320", "Services", "30", "4", 3200, 8, "Services"},
    {"340", "Other revenues", "30", "4", 3400, 4, "Revenue"},
    {"380", "Discounts", "30", "4", 3800, 4, "Discount"},
    {"30", "Revenues", "4"},
    {"4", "Total revenues", "02"},
    {"02", "Loss (+) or profit (-) from the profit and loss statement", "00"},
    {"00", "Difference, should be zero", ""},
};

inline std::string Cents(long long cents) {
    char buffer[32];
    const long long a = cents < 0 ? -cents : cents;
    std::snprintf(buffer, sizeof buffer, "%s%lld.%02lld", cents < 0 ? "-" : "", a / 100, a % 100);
    return buffer;
}

}  // namespace detail

// The rows of the accounts table, in table order: accounts, then the group row they belong to.
// Openings: assets positive, liabilities negative, the capital account taking what balances them.
inline const std::vector<ChartRow>& Chart() {
    static const std::vector<ChartRow> chart = [] {
        std::vector<ChartRow> rows;
        std::mt19937 rng(kSeed);
        long long openings = 0;
        std::size_t capital = 0;
        for (const detail::Group& g : detail::kGroups) {
            for (int k = 0; k < g.count; ++k) {
                ChartRow row;
                row.account = std::to_string(g.first + k);
                row.description = std::string(g.stem) + " " + std::to_string(k + 1);
                row.bclass = g.bclass;
                row.gr = g.group;
                const bool balanceSheet = row.bclass == "1" || row.bclass == "2";
                if (row.account == "2800") {
                    capital = rows.size();
                } else if (balanceSheet && rng() % 3 == 0) {
                    const long long cents = 1 + static_cast<long long>(rng() % 5'000'000);
                    const long long opening = row.bclass == "1" ? cents : -cents;
                    openings += opening;
                    row.opening = detail::Cents(opening);
                }
                rows.push_back(row);
            }
            rows.push_back({g.group, "", g.description, "", g.gr, ""});
        }
        rows[capital].opening = detail::Cents(-openings);
        return rows;
    }();
    return chart;
}

// The accounts table of a document replaced by the chart.
inline void FillAccounts(KDTabDati& accounts) {
    RigaList& rows = accounts.GetRows();
    rows.RemoveAll();
    for (const ChartRow& c : Chart()) {
        TipoRiga row;
        row.SetFieldText(10, c.group.c_str());
        row.SetFieldText(11, c.account.c_str());
        row.SetFieldText(12, c.description.c_str());
        row.SetFieldText(13, c.bclass.c_str());
        row.SetFieldText(14, c.gr.c_str());
        row.SetFieldText(24, c.opening.c_str());
        rows.AddRow(row);
    }
    accounts.UpdateKeyIndex(true);
}

// One transaction, as its line and its row hold it.
struct Transaction {
    char date[32];  // room for any int the format could be given
    std::string doc, description, debit, credit, amount;
};

// The year's transactions in date order. Accounts are drawn by rank with weights 1/rank, the
// first ranks being the accounts a business posts to most; the rest follow in a fixed shuffle.
class Transactions {
public:
    explicit Transactions(int count = kTransactions) : m_count(count), m_rng(kSeed) {
        std::vector<std::string> accounts;
        for (const ChartRow& c : Chart())
            if (!c.account.empty()) accounts.push_back(c.account);
        // The main bank, customers, suppliers, sales, purchases, cash, office, wages, services.
        const std::string busiest[] = {"1001", "1100", "2000", "3000", "4000",
                                       "1000", "6500", "5000", "3200", "1002"};
        std::vector<std::string> rest;
        for (const std::string& a : accounts) {
            if (std::find(std::begin(busiest), std::end(busiest), a) != std::end(busiest))
                m_ranked.push_back(a);
            else
                rest.push_back(a);
        }
        std::sort(m_ranked.begin(), m_ranked.end(),
                  [&](const std::string& a, const std::string& b) {
                      return std::find(std::begin(busiest), std::end(busiest), a) <
                             std::find(std::begin(busiest), std::end(busiest), b);
                  });
        std::mt19937 shuffle(kSeed + 1);
        for (std::size_t i = rest.size(); i > 1; --i) std::swap(rest[i - 1], rest[shuffle() % i]);
        m_ranked.insert(m_ranked.end(), rest.begin(), rest.end());
        std::uint64_t total = 0;
        for (std::size_t r = 0; r < m_ranked.size(); ++r) {
            total += 1'000'000 / (r + 1);
            m_cumulative.push_back(total);
        }
    }

    int Count() const { return m_count; }

    // The next transaction; false after the last one.
    bool Next(Transaction& t) {
        if (m_made >= m_count) return false;
        static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        static const char* const kTexts[] = {"Invoice",
                                             "Payment",
                                             "Receipt",
                                             "Purchase of goods",
                                             "Bank charges",
                                             "Salary",
                                             "Rent",
                                             "Office supplies",
                                             "Fuel",
                                             "Customer refund",
                                             "Transfer",
                                             "Insurance premium",
                                             "Repair",
                                             "Cash sale",
                                             "Supplier invoice",
                                             "Interest"};
        int day = static_cast<int>(static_cast<long long>(m_made) * 365 / m_count);
        int month = 0;
        while (day >= kDays[month]) day -= kDays[month++];
        std::snprintf(t.date, sizeof t.date, "2025%02d%02d", month + 1, day + 1);
        t.doc = std::to_string(m_made + 1);
        t.description = std::string(kTexts[m_rng() % std::size(kTexts)]) + " " + t.doc;
        t.debit = Draw();
        do t.credit = Draw();
        while (t.credit == t.debit);
        static const unsigned kRanges[] = {10'000, 100'000, 1'000'000, 5'000'000};
        const unsigned range = kRanges[m_rng() % 4];
        t.amount = detail::Cents(1 + m_rng() % range);
        ++m_made;
        return true;
    }

private:
    const std::string& Draw() {
        const std::uint64_t high = m_rng();  // drawn in turn: operands of | are unsequenced
        const std::uint64_t x = (high << 32 | m_rng()) % m_cumulative.back();
        std::size_t lo = 0, hi = m_cumulative.size() - 1;
        while (lo < hi) {
            const std::size_t mid = (lo + hi) / 2;
            if (x < m_cumulative[mid])
                hi = mid;
            else
                lo = mid + 1;
        }
        return m_ranked[lo];
    }

    int m_count;
    int m_made = 0;
    std::mt19937 m_rng;
    std::vector<std::string> m_ranked;
    std::vector<std::uint64_t> m_cumulative;
};

// The transactions as the import reads them for a document without VAT: date, doc,
// description, debit account, credit account, amount, and three empty cost centres.
inline bool WriteTextFile(const std::string& path, int count = kTransactions) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    Transactions book(count);
    Transaction t;
    while (book.Next(t))
        std::fprintf(f, "%s\t%s\t%s\t%s\t%s\t%s\t\t\t\r\n", t.date, t.doc.c_str(),
                     t.description.c_str(), t.debit.c_str(), t.credit.c_str(), t.amount.c_str());
    return std::fclose(f) == 0;
}

// The transactions table of a document replaced by the transactions, their fields set in the
// order the import writes them.
inline void FillTransactions(KDTabDati& transactions, int count = kTransactions) {
    RigaList& rows = transactions.GetRows();
    rows.RemoveAll();
    Transactions book(count);
    Transaction t;
    while (book.Next(t)) {
        TipoRiga row;
        row.SetFieldText(10, t.date);
        row.SetFieldText(11, t.doc.c_str());
        row.SetFieldText(12, t.description.c_str());
        row.SetFieldText(50, t.debit.c_str());
        row.SetFieldText(51, t.credit.c_str());
        row.SetFieldText(52, t.amount.c_str());
        rows.AddRow(row);
    }
}

}  // namespace benchbook
