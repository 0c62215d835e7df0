// Books whose amounts reach the ends of what whole units hold: the largest amount a format
// takes exactly and the first it does not, with 0, 2, 5 and 9 decimals; runs of amounts whose
// sums leave the range where whole units give the texts' sums, or pass 2^63 units; an opening
// beyond 2^63 units. Each row posts from Cash (1000) to Sales (3000), but for two of the first
// ten, from Rent (4200) to Cash, so Cash moves both ways.
#pragma once
#include "support/doubleentryledger.h"

#include <string>
#include <utility>
#include <vector>

namespace largeamounts {

// `digits` nines with the last `decimals` of them after the point: the largest amount of
// that many digits counted in units of the format.
inline std::string Nines(int digits, int decimals) {
    std::string text(static_cast<size_t>(digits), '9');
    if (decimals > 0) text.insert(text.size() - static_cast<size_t>(decimals), ".");
    return text;
}

struct Run {
    std::string amount;
    int rows;
};

struct Case {
    std::string what;
    int decimals = 2;
    std::vector<Run> runs;
    bool longRun = false;
    std::string cashOpening;  // in place of the chart's, when given
};

// Enough rows of the largest exact amount for their sum to pass 2^63 units.
constexpr int kPastTwoToThe63 = 9300;

inline std::vector<Case> Cases() {
    auto make = [](std::string what, int decimals, std::vector<Run> runs) {
        Case c;
        c.what = std::move(what);
        c.decimals = decimals;
        c.runs = std::move(runs);
        return c;
    };
    std::vector<Case> cases = {
        // Fifteen digits of text, twenty in units: 184467440737096 * 10^5 wraps past 2^64.
        make("15 digits of text with 5 decimals", 5, {{"184467440737096", 1}, {"1.5", 1}}),
    };
    for (int d : {0, 2, 5, 9})
        cases.push_back(
            make("at the limit with " + std::to_string(d) + " decimals", d,
                 {{Nines(15, d), 3}, {"1", 1}, {Nines(16, d), 1}, {"2", 2}, {Nines(15, 0), 1}}));
    // Past the range where whole units give the texts' sums, still far from 2^63 units.
    cases.push_back(make("sums past 10^17 units with 9 decimals", 9,
                         {{Nines(15, 9), 120}, {"-" + Nines(15, 9), 10}, {"3", 1}}));
    // Small amounts posted to an account that holds more than 2^63 units already.
    cases.push_back(make("an opening past 2^63 units with 2 decimals", 2,
                         {{"0.01", 40}, {"12.34", 40}, {"-0.07", 40}}));
    cases.back().cashOpening = "92233720368547758.08";
    // Whole units are the same whatever the decimals: one format shows the run, of some
    // nine thousand rows, which a test may leave out where it shows nothing new.
    cases.push_back(make("sums past 2^63 units with 2 decimals", 2,
                         {{Nines(15, 2), kPastTwoToThe63}, {"-" + Nines(15, 2), 40}}));
    cases.back().longRun = true;
    return cases;
}

// Small amounts first, enough for the passes to share the rows with helper threads.
constexpr int kSmallRows = 100;

// The case's rows appended without telling the kind, in the case's format.
inline void AddRows(DoubleEntryLedger& ledger, const Case& c) {
    ledger.doc.GetBasicData().DecimaliImporto.decimals = c.decimals;
    if (!c.cashOpening.empty())
        ledger.Accounts().GetRows().SetCellText(ledger.kind->FindAccountRow("1000"), 24,
                                                c.cashOpening.c_str());
    std::vector<Run> runs = {{"12", kSmallRows}};
    runs.insert(runs.end(), c.runs.begin(), c.runs.end());
    int n = 0;
    for (const Run& run : runs)
        for (int i = 0; i < run.rows; ++i, ++n) {
            const bool rent = n < 10 && n % 5 == 4;
            ledger.AddStoredTransaction({{10, "20250210"},
                                         {50, rent ? "4200" : "1000"},
                                         {51, rent ? "1000" : "3000"},
                                         {52, run.amount.c_str()}});
        }
}

}  // namespace largeamounts
