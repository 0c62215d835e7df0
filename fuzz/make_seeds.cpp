// Writes the fuzzer's seed corpus: small valid documents made by the saver.
//   fuzz_make_seeds <folder>
#include "documents/kelcartella.h"
#include "documents/storagetype.h"
#include "support/sampledocument.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = true;
    {
        KelCartella empty;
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
        KelCartella full;
        sample::Fill(full);
        ok = SaveDocumentFile(full, (dir + "/full.ac2").c_str()) && ok;
    }
    return ok ? 0 : 1;
}
