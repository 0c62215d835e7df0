// What a command driver needs besides its book and its commands: a row as the checks see it,
// the rows of a list, what differs between two lists, the seeds a run takes, and a seed run in
// a bounded child whose steps go to a file, so that a failure names its seed and the steps
// that replay it.
#pragma once
#include "base/contcampo.h"
#include "support/boundedrun.h"
#include "tables/rigalist.h"
#include "tables/tiporiga.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace driver {

// One row: its non-empty cells in field order and what else the user gives a row.
struct Row {
    int protection = 0, style = 0;
    bool pageBreak = false;
    std::vector<std::pair<int, std::string>> cells;
    bool operator==(const Row&) const = default;
    std::string Text(int field) const {
        for (const auto& [f, text] : cells)
            if (f == field) return text;
        return {};
    }
    // The cell takes the text; an empty one leaves the row.
    void Set(int field, const std::string& text) {
        cells.erase(std::remove_if(cells.begin(), cells.end(),
                                   [field](const auto& c) { return c.first == field; }),
                    cells.end());
        if (!text.empty()) {
            cells.emplace_back(field, text);
            std::sort(cells.begin(), cells.end());
        }
    }
};
using Rows = std::vector<Row>;

inline Row RowOf(const TipoRiga& r) {
    Row out;
    out.protection = r.GetProtection();
    out.style = r.GetStyle();
    out.pageBreak = r.HasPageBreak();
    const ContCampo& store = r.GetFieldStore();
    for (const WChar* f = store.NextField(nullptr); f != nullptr; f = store.NextField(f)) {
        CStringA text;
        store.GetField(*f, text);
        if (text.HasText()) out.cells.emplace_back(*f, text.CStr());
    }
    std::sort(out.cells.begin(), out.cells.end());
    return out;
}

inline Rows RowsOf(const RigaList& list) {
    Rows out;
    for (int r = 0; r < list.RowCount(); ++r) {
        TipoRiga row;
        list.GetRow(r, row);
        out.push_back(RowOf(row));
    }
    return out;
}

inline std::string Show(const Row& r) {
    std::string s = "prot " + std::to_string(r.protection) + " style " + std::to_string(r.style) +
                    (r.pageBreak ? " break" : "") + " |";
    for (const auto& [f, text] : r.cells) s += " " + std::to_string(f) + "=" + text;
    return s;
}

// The rows that differ, each as it is and as it should be.
inline std::string Diff(const Rows& got, const Rows& want) {
    std::string s = got.size() == want.size() ? ""
                                              : std::to_string(got.size()) + " rows where " +
                                                    std::to_string(want.size()) + " should be\n";
    for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
        const std::string g = i < got.size() ? Show(got[i]) : "none",
                          w = i < want.size() ? Show(want[i]) : "none";
        if (g != w) s += "  row " + std::to_string(i) + " is " + g + "\n     should be " + w + "\n";
    }
    return s;
}

// The seeds CI runs, first to last; KEL_RANDOM_SEEDS="first-last" runs others, to hunt or to
// replay one.
inline std::vector<unsigned> SeedsToRun(unsigned first, unsigned last) {
    if (const char* range = std::getenv("KEL_RANDOM_SEEDS")) {
        char* end = nullptr;
        first = static_cast<unsigned>(std::strtoul(range, &end, 10));
        last = *end == '-' ? static_cast<unsigned>(std::strtoul(end + 1, nullptr, 10)) : first;
    }
    std::vector<unsigned> seeds;
    for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
    return seeds;
}

// The seed's run in a bounded child, given the file its steps go to as they are taken; "" when
// it ended without a failure, else what went wrong followed by the steps that replay it.
inline std::string RunSeed(unsigned seed, const std::function<void(const std::string&)>& run,
                           unsigned extraMegabytes, unsigned seconds) {
    char path[] = "/tmp/keldriverXXXXXX";
    const int fd = ::mkstemp(path);
    if (fd < 0) return "no file for the steps";
    ::close(fd);
    const std::string outcome =
        bounded::Run([&] { run(path); }, extraMegabytes, seconds);
    std::ifstream in(path);
    std::stringstream steps;
    steps << in.rdbuf();
    ::unlink(path);
    if (outcome.empty()) return {};
    return outcome + "; replay with KEL_RANDOM_SEEDS=" + std::to_string(seed) + ":\n" + steps.str();
}

}  // namespace driver
