// Books of the two older formats as a user still finds them on disk: a cash book of the
// previous format and a double entry of the oldest one, each with its accounts and a sale.
#pragma once
#include "support/oldfilewriter.h"
#include "support/tempdir.h"

#include <string>

namespace olderbooks {

inline oldfile::TableSpec Table(int id, std::vector<oldfile::Column> columns,
                                std::vector<oldfile::Row> rows) {
    oldfile::TableSpec t;
    t.id = id;
    t.columns = std::move(columns);
    t.rowLists = {{}, std::move(rows)};
    return t;
}

// A cash book of the previous format (header version 300).
inline std::string WriteVersion300(const TempDir& dir, const std::string& name) {
    return dir.Write(
        name, oldfile::Document300(
                  130, 100, {{10, "Shop"}, {20, "2"}}, {{{10, "12.50"}, {11, "99"}}},
                  {Table(100, {{"Account", 11}}, {{{}, {{11, "SALES"}, {12, "Sales"}}}}),
                   Table(103, {{"Date", 10}},
                         {{{}, {{10, "19990105"}, {12, "Sale"}, {50, "SALES"}, {51, "10"}}}})}));
}

// A double entry of the oldest format (no file header).
inline std::string WriteVersion2(const TempDir& dir, const std::string& name) {
    oldfile::Document2Spec spec;
    spec.header1 = "Firm";
    spec.tables = {
        Table(100, {{"Account", 1}}, {{{}, {{1, "1000"}, {2, "Cash"}}}, {{}, {{1, "3000"}, {2, "Sales"}}}}),
        Table(101, {{"Date", 1}},
              {{{}, {{1, "19980105"}, {4, "1000"}, {5, "3000"}, {6, "100"}}}}),
    };
    return dir.Write(name, oldfile::Document2(spec));
}

}  // namespace olderbooks
