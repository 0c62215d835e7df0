// Writes the fuzzers' seed corpora: small valid documents made by the saver, and files of the
// two older formats made by the tests' writer of their layouts.
//   fuzz_make_seeds <folder> <folder of the oldest format's files>
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "support/oldfilewriter.h"
#include "support/sampledocument.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

// Makes each seed from fixed contents, so the corpus can be written again at will. Current
// documents are built in memory and saved, while the older formats are composed as byte strings
// and written here unchanged, in binary mode. The oldest format goes to the second folder,
// everything else to the first. Both folders must exist already, since opening a stream creates no
// folder.
bool WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    // A failed open leaves the stream in a failed state and the output is then skipped, so this
    // one test covers both steps.
    return static_cast<bool>(out);
}

oldfile::TableSpec SeedTable(int id) {
    oldfile::TableSpec t;
    t.id = id;
    t.columns = {{"Code", 1}, {"Name", 11}, {"High", 130}};
    // Two row lists of different shape: the first holds a single row with an empty first part, the
    // second two rows, of which the latter has no value for column 130.
    t.rowLists = {{oldfile::Row{{}, {{1, "memo"}}}},
                  {oldfile::Row{{{3, "2"}, {5, "7"}}, {{1, "1000"}, {11, "Cash"}, {130, "x"}}},
                   oldfile::Row{{{3, "1"}}, {{1, "1010"}, {11, "Bank"}}}}};
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <folder> <folder of the oldest format>\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string dir2 = argv[2];
    bool ok = true;
    {
        KelCartella empty;
        // The save stands left of && so that it runs even after an earlier failure: if this file
        // fails, basic.ac2 is still written and the program ends with 1.
        ok = SaveDocumentFile(empty, (dir + "/empty.ac2").c_str()) && ok;
    }
    {
        KelCartella basic;
        basic.CreateBasicTable();
        basic.SetBasicValue("value", "KEY1", "KEY2", "");
        ok = SaveDocumentFile(basic, (dir + "/basic.ac2").c_str()) && ok;
    }
    {
        KelCartella one;
        one.CreateBasicTable();
        KDTabDati* table = sample::AddTable(one, 100, 2, 3);
        table->GetViews().DeleteView(1000);
        ok = SaveDocumentFile(one, (dir + "/onetable.ac2").c_str()) && ok;
    }
    {
        // Enough rows that the fuzz build reads them on helper threads, several blocks over.
        KelCartella many;
        many.CreateBasicTable();
        sample::AddTable(many, 100, 40, 4);
        ok = SaveDocumentFile(many, (dir + "/manyrows.ac2").c_str()) && ok;
    }
    {
        KelCartella full;
        sample::Fill(full);
        ok = SaveDocumentFile(full, (dir + "/full.ac2").c_str()) && ok;
    }
    ok = WriteBytes(dir + "/v300.ac2",
                    oldfile::Document300(100, 110, {{10, "Firm"}, {20, "2"}, {21, ""}}, {{{10, "19990101"}}, {{2, "1"}}},
                                         {SeedTable(100), SeedTable(103)})) &&
         ok;
    for (const auto& [group, number] : {std::pair{100, 100}, std::pair{130, 100}, std::pair{400, 100}}) {
        oldfile::Document2Spec spec;
        spec.group = group;
        spec.number = number;
        spec.applicationData = {{10, "2200"}, {11, "2210"}};
        spec.header1 = "Firm";
        spec.tables = {SeedTable(100), SeedTable(101)};
        // Only the group enters the name, giving v2_100, v2_130 and v2_400; a repeated group would
        // overwrite the earlier file.
        ok = WriteBytes(dir2 + "/v2_" + std::to_string(group) + ".ac2", oldfile::Document2(spec)) && ok;
    }
    return ok ? 0 : 1;
}
